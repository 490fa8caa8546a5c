#pragma once
// Shared set-up for the supply-drop, raiding-boat and wave tests: the modes'
// fixture with the airdrop and boat scenes on call, a bot manager with the
// built-in figure, a referee object, and a tear-down that leaves no
// registry or game-wide value of theirs behind.

#include "modes_fixture.h"

#include "modes/air_drop.h"
#include "modes/air_drop_areas.h"
#include "modes/air_drop_box.h"
#include "modes/air_drop_plane.h"
#include "modes/enemy_boats.h"
#include "modes/raid_services.h"
#include "modes/referee_registries.h"

#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/difficulty_manager.h"
#include "characters/body/figure.h"
#include "core/scene_play.h"

#include "engine/physics/physics.h"

namespace modes_test {

class SupplyTest : public ModesTest {
 protected:
  SupplyTest() { registerAirDropAndBoatScenes(engine); }
  ~SupplyTest() override {
    ownedEngine.reset();
    System_AirDrop::airDropMgr.reset();
    AirDropSpawnAreaManager::singleton.reset();
    EnemyBoatsManager::Singleton.reset();
    EnemyBoat::allBoats.clear();
    RefereeRegistries::reset();
    DifficultyManager::difficulty = Difficulty::Error;
    AIManager::stats = {0, 0, 0};
    BotModeHooks::resetAll();
    GameMode_BR::currentDelayUntilNextSave = 0;
  }

  AirDropManager* loadAirDrops() {
    engine.loadScene(System_AirDrop::kScene, eng::LoadMode::Additive);
    frames(2);
    return System_AirDrop::airDropMgr.get();
  }
  EnemyBoatsManager* loadBoats() {
    engine.loadScene(System_EnemyBoatsManager::kScene, eng::LoadMode::Additive);
    frames(2);
    return EnemyBoatsManager::Singleton.get();
  }
  // The bot manager and the characters' models, so that spawnAI makes bots.
  AIManager* bots() {
    declareBotServices();
    auto* ai = engine.createObject("AIManager")->addComponent<AIManager>();
    CharacterFigure::figureTemplate(engine);
    return ai;
  }
  GameMode_BR* referee() {
    auto* br = engine.createObject("GameMode_BR")->addComponent<GameMode_BR>();
    frame();
    return br;
  }
  // The living bots of a team, in the order they were made.
  static std::vector<Character*> botsOf(AITeam team) {
    std::vector<Character*> out;
    for (Character* c : Character::chars)
      if (c->myAI.alive() && c->team == team && c->isAlive()) out.push_back(c);
    return out;
  }
};

}  // namespace modes_test
