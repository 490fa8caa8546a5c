#pragma once
// Shared set-up for the bot tests: the weapon fixture (bodies, the built-in
// weapon table, a main camera) plus a bot manager, a flat 100 m floor with a
// navigation mesh, walls that block sight, and a tear-down that leaves no
// marker list, hook or run figure behind.

#include "characters/weapons_fixture.h"

#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "bots/difficulty_manager.h"

#include "core/core_hooks.h"
#include "core/debug_overlays.h"
#include "core/settings_appliers.h"
#include "script/scene_hooks.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"

namespace bots_test {

using namespace weapons_test;

class BotsTest : public WeaponTest {
 protected:
  BotsTest() {
    declareBotServices();
    manager = engine.createObject("AIManager")->addComponent<AIManager>();
    CharacterFigure::figureTemplate(engine);  // the characters manager and its models
  }
  ~BotsTest() override {
    AI_CampSpot::allCampSpots.clear();
    AI_RandomTarget::all.clear();
    AI_SpawnHereOnDrawDistance::allSpawns.clear();
    AutoCameraUpdater::zFarReadOnly = 0;
    DifficultyManager::difficulty = Difficulty::Error;
    AIManager::stats = {0, 0, 0};
    BotModeHooks::resetAll();
    CoreHooks::Reset();
    SVM::scriptSceneHooks().executeSpawn = nullptr;
    CharacterDebugText::botInfo = nullptr;
  }

  // A flat walkable floor, 100 m square, its top at y = 0, with its navigation mesh.
  void navFloor() {
    floor(0);
    eng::Object* root = engine.createObject("StaticWorldParent");
    engine.createObject("Ground", root)->addComponent<eng::NavGeometry>()->addBox({0, -0.5f, 0}, {50, 0.5f, 50});
    auto* surface = root->addComponent<eng::NavMeshSurface>();
    ASSERT_TRUE(surface->buildNavMesh());
  }
  // A wall on the default layer (sight stops there), not part of the mesh.
  eng::Object* wall(const glm::vec3& centre, const glm::vec3& size) {
    eng::Object* o = engine.createObject("Wall");
    o->setPosition(centre);
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
  }
  // A bot of the default model through the manager, started (its first frame ran).
  CharacterAI* spawn(const glm::vec3& at, AITeam team = AITeam::Blues, ItemType weapon = ItemType::WP_Ak47) {
    CharacterAI* ai = manager->spawnAI(at, team, weapon, CharacterType::BopBop, false);
    if (ai) frame();
    return ai;
  }
  static Character* bodyOf(CharacterAI* ai) { return ai ? ai->body() : nullptr; }

  AIManager* manager = nullptr;
};

}  // namespace bots_test
