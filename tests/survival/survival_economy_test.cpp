// The item economy end to end: a survival base on the generated island
// "RandomIsland-1234" played from the menu gets its starter pickups on dry
// land, where they settle; taken into the inventory they craft, trade with a
// chest and gold bars pay gold that outlives the preference store's closing.
#include "core/game_fixture.h"

#include "core/game_scenes.h"
#include "survival/box_of_items.h"
#include "survival/crafting.h"
#include "survival/gold.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"
#include "survival/survival_hooks.h"
#include "survival/survival_services.h"
#include "world/content_seams.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/water.h"
#include "world/world_preparation.h"
#include "world/world_services.h"

#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using T = ItemType;

class SurvivalEconomy : public game_test::GameFixture {
 protected:
  SurvivalEconomy() {
    TerrainManager::navPrebuildFrameMillis = 1e12;  // frame counts independent of the machine
    declareWorldServices();
    declareSurvivalServices();
    registerWorldServiceScenes(engine);
    registerSurvivalServiceScenes(engine);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
  ~SurvivalEconomy() override {
    Core::UnloadAllSystems();
    Core::Stop();
    TerrainPool::RemoveAll();
    WorldPreparationHooks::resetAll();
    SurvivalItemSeams::resetAll();
    survivalHooks() = {};
    Scene_Play::pref_prefered_seed = 0;
    TerrainManager::navPrebuildFrameMillis = kDefaultPrebuildMillis;
    System_Items::clearAllEntriesForTests();
    UI_GoldWindow::lastRewardedAdTime = 0;
  }
  static inline const double kDefaultPrebuildMillis = TerrainManager::navPrebuildFrameMillis;
  bool playUntilReady(int budget = 900) {
    for (int i = 0; i < budget; ++i) {
      frame();
      if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) return true;
    }
    return false;
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) frame();
  }
  static std::vector<ItemPickup*> pickups() {
    std::vector<ItemPickup*> out;
    for (ItemPickup* p : eng::Engine::current().findObjectsOfType<ItemPickup>())
      if (!p->object()->isTemplate()) out.push_back(p);
    return out;
  }
};

TEST_F(SurvivalEconomy, ANewIslandBaseGetsItsStarterItemsOnDryLandAndTheyBecomeTools) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  WorldPreparationHooks::lastMapSource = [] { return MapSource::Created; };  // a base just created
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  // The island's sea at 0 m, as the streamed island fixture has it.
  ASSERT_TRUE(bootUntilReady("Play", 60));
  System_Water::SetWaterLevel(0);
  ASSERT_TRUE(playUntilReady()) << "the world never became Ready";
  ASSERT_NE(ItemManager::Singleton, nullptr) << "the item manager came with \"Additive_RaftItems\"";

  // Each is dropped onto the ground below its spot; a spot over the deep sea
  // has no ground within reach of the drop's ray and its item falls from the sky.
  const std::vector<ItemPickup*> starters = pickups();
  ASSERT_EQ(starters.size(), 30u);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Starter items: 30 of 30 pickups placed"));
  const uint32_t ground = eng::Layers::mask({"Default", "Rock"});
  std::vector<eng::Handle<eng::Object>> onLand;
  for (ItemPickup* p : starters) {
    const glm::vec3 at = p->object()->position();
    EXPECT_EQ(p->count, 1);
    if (TerrainManager::instance->SampleHeightAt(at.x, at.z) < 0.0f) {
      EXPECT_EQ(at.y, 1000.0f) << "over the sea floor";
      continue;
    }
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::raycast(at + glm::vec3(0, 1, 0), {0, -1, 0}, &hit, 3.0f, ground))
        << at.x << " " << at.y << " " << at.z;
    EXPECT_NEAR(hit.point.y, at.y - 0.25f, 0.01f) << "dropped just above the ground";
    EXPECT_GT(at.y, 0.0f) << "above the sea";
    onLand.emplace_back(p->object());
  }
  EXPECT_GE(onLand.size(), 20u) << "the island's middle is mostly dry";
  // Each settles and loses its body, some after sliding down a steep slope.
  seconds(60);
  for (const auto& o : onLand) {
    EXPECT_EQ(o->getComponent<eng::Rigidbody>(), nullptr) << o->name() << " still moves";
    EXPECT_TRUE(o->isStatic());
  }

  // The player gathers them all (the player's take: deactivate, add).
  std::map<T, int> found;
  for (ItemPickup* p : pickups()) {
    found[p->itemType] += p->count;
    p->object()->setActive(false);
    EXPECT_TRUE(p->moveIntoInventory(p->count));
  }
  frame();
  EXPECT_TRUE(pickups().empty());
  System_Inventory& inv = *System_Inventory::singleton;
  for (auto [type, n] : found) EXPECT_EQ(inv.getItemCount(type), n) << itemTypeName(type);

  // Metal becomes a mug and wood goes into a chest and back.
  System_Crafting& crafting = *System_Crafting::singleton;
  inv.addItem(T::Scrap, 2);
  ASSERT_TRUE(crafting.CraftItem(T::EmptyMug));
  EXPECT_EQ(inv.getItemCount(T::EmptyMug), 1);
  eng::Object* chestObject = engine.createObject("Cn_Chest");
  auto* chest = chestObject->addComponent<BoxOfItems>();
  chest->cameFromAirDrop = chest->bSetRandomContentsOnStart = false;
  frame();
  inv.addItem(T::Plank, 120);
  const int planks = inv.getItemCount(T::Plank);
  ASSERT_TRUE(chest->tryAddItem(inv.slots[0], T::Plank, planks));
  EXPECT_EQ(inv.getItemCount(T::Plank), 0);
  EXPECT_EQ(chest->calculateTotalItemCount(T::Plank), planks);
  ASSERT_TRUE(chest->tryTakeItem(chest->items.back(), T::Plank, planks));
  EXPECT_EQ(inv.getItemCount(T::Plank), planks);
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, "")) << "the island plays without an error";
}

TEST_F(SurvivalEconomy, GoldFromBarsAndTheGoldWindowOutlivesTheStore) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_NE(System_Gold::singleton, nullptr) << "the menu loads the gold service";
  ASSERT_TRUE(System_Gold::singleton->ui_goldWindow) << "its window came with \"Additive_UIGold\"";
  System_Gold::singleton->ui_goldWindow->RequestGoldRewardAd();
  EXPECT_EQ(System_Gold::GetGold(), 20);

  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  ASSERT_TRUE(bootUntilReady("Play", 60));
  System_Inventory& inv = *System_Inventory::singleton;
  EXPECT_FALSE(inv.addItem(T::GoldBar, 1));
  const int balance = System_Gold::GetGold();
  EXPECT_GE(balance, 22);
  EXPECT_LE(balance, 30);
  EXPECT_TRUE(System_Gold::TryTakeGold(balance - 5));

  eng::prefs().close();
  ASSERT_TRUE(eng::openPrefs(prefsDir.path()));
  EXPECT_EQ(System_Gold::GetGold(), 5);
}

}  // namespace
