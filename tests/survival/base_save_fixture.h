#pragma once
// A survival base under the building managers with saves in a temporary data
// folder: the save service loaded, the local player standing, and stand-ins
// for what is not built yet behind the save hooks — stations that keep the
// record they were given, food and drink bars, a catcher net component and
// bots made from the built-in figure with a brain that only holds its task.

#include "building_fixture.h"

#include "survival/base_save.h"
#include "survival/base_save_hooks.h"
#include "survival/base_scene.h"
#include "survival/data_system.h"

#include "characters/body/character_drivers.h"

#include "engine/files.h"

#include <map>
#include <string>
#include <vector>

namespace survival_test {

// Holds what a net holds; the items it catches keep a handle to it.
class FakeCatcherNet : public eng::Component {
  ENG_TYPE(FakeCatcherNet, eng::Component)
};

class FakeBotBrain : public body_test::FakeAI {
  ENG_TYPE(FakeBotBrain, body_test::FakeAI)

 public:
  int task = 0;
};

class BaseSaveTest : public BuildingTest {
 protected:
  BaseSaveTest() {
    eng::files::setDataFolder(dataDir.path());
    BaseSaveHooks& h = baseSaveHooks();
    h.captureStation = [this](eng::Object* o, ItemType) -> std::optional<StationRecord> {
      auto it = stations.find(o);
      if (it == stations.end()) return std::nullopt;
      return it->second;
    };
    h.applyStation = [this](eng::Object* o, const StationRecord& r) { stations[o] = r; };
    h.lifeBar = [this](bool drink) -> std::optional<LifeBarRecord> { return drink ? drinkBar : foodBar; };
    h.setLifeBar = [this](bool drink, const LifeBarRecord& r) { (drink ? drinkBar : foodBar) = r; };
    // Every catcher piece carries a net, as the catcher's template does.
    h.catcherNetOf = [](eng::Object* piece) -> eng::Component* {
      if (auto* net = piece->getComponentInChildren<FakeCatcherNet>(true)) return net;
      return piece->addComponent<FakeCatcherNet>();
    };
    h.spawnBot = [this](const glm::vec3& at, AITeam team, ItemType) -> Character* {
      Character* ch = CharacterFigure::assembleFigureBody(engine, at, false);
      if (!ch) return nullptr;
      auto* brain = ch->object()->addComponent<FakeBotBrain>();
      brain->ch = ch;
      ch->myAI = brain;
      ch->team = team;
      return ch;
    };
    h.botTask = [](Character& bot) {
      const auto* b = dynamic_cast<const FakeBotBrain*>(bot.myAI.get());
      return b ? b->task : 0;
    };
    h.setBotTask = [](Character& bot, int task, Character*) {
      if (auto* b = dynamic_cast<FakeBotBrain*>(bot.myAI.get())) b->task = task;
    };
    Core::LoadSystem<System_DataSystem>();
    frames(2);
    body = player({0, 1, 0});
    mainCamera();
    frame();
  }
  ~BaseSaveTest() override {
    baseSaveHooks() = {};
    DataSystem::curMapName.clear();
    DataSystem::lastReadErrorText.clear();
    DataSystem::bIsBusyWriting = false;
    DataSystem::bErrorOccured = false;
    DataSystem::lastMapSource = LastMapSource::None;
    eng::files::setDataFolder({});
  }

  eng::files::Path savePath(const std::string& file) const { return dataDir.path() / file; }
  std::vector<uint8_t> fileBytes(const std::string& file) const {
    return eng::files::readAll(savePath(file)).value_or(std::vector<uint8_t>{});
  }
  void writeFile(const std::string& file, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(eng::files::writeAll(savePath(file), bytes));
  }

  // A bot of the raiders' side, spawned as a save would.
  Character* bot(const glm::vec3& at, int task) {
    Character* ch = baseSaveHooks().spawnBot(at, AITeam::Reds, ItemType::None);
    baseSaveHooks().setBotTask(*ch, task, nullptr);
    return ch;
  }
  eng::Object* construct(ItemType t, const glm::vec3& at) {
    eng::Object* o = constructing().instantiateConstructable(t, at, glm::vec3(0, 30, 0));
    EXPECT_NE(o, nullptr) << itemTypeName(t);
    if (o) o->setActive(true);
    return o;
  }

  testing_support::TempDir dataDir;
  Character* body = nullptr;
  std::map<eng::Object*, StationRecord> stations;
  LifeBarRecord foodBar{100, 40}, drinkBar{100, 60};
};

}  // namespace survival_test
