// Props map makers place: the flashlight's modes, the paused platform, the
// pickup held until the island is ready, and objects kept only online.
#include "world/prop_behaviours.h"
#include "world/terrain_generator_state.h"

#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/light.h"

#include <gtest/gtest.h>

namespace {

class Props : public ::testing::Test {
 protected:
  // These settings outlive a test, so each one is put back for the next. The destructor body runs
  // before the engine member is destroyed, so the objects still exist while the settings change.
  ~Props() override {
    gameHooks = {};
    RunningGame::reset();
    System_Main::ResetGameSpeed();
    TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }
  eng::Engine engine;
};

TEST_F(Props, FlashlightModesCycleOffNearFar) {
  eng::Object* o = engine.createObject("LocalPlayerFlashlight");
  auto* light = o->addComponent<eng::Light>();
  auto* f = o->addComponent<LocalplayerFlashlight>();
  ASSERT_EQ(f->light, light);
  // The first step lands on mode 2, so a new flashlight starts in mode 1; the cycle is 0, 1, 2 and
  // back to 0.
  f->NextMode();
  EXPECT_EQ(f->curMode, 2);
  EXPECT_TRUE(light->enabled());
  EXPECT_EQ(light->range, 250.0f);
  EXPECT_EQ(light->spotAngle, 4.0f);
  EXPECT_EQ(light->intensity, 6.0f);
  f->NextMode();
  EXPECT_EQ(f->curMode, 0);
  EXPECT_FALSE(light->enabled()) << "from mode 2 the light goes off";
  f->NextMode();
  EXPECT_EQ(f->curMode, 1);
  EXPECT_TRUE(light->enabled());
  EXPECT_EQ(light->range, 30.0f);
  EXPECT_EQ(light->spotAngle, 35.0f);
  EXPECT_EQ(light->intensity, 2.0f);
}

TEST_F(Props, PlatformNeitherMovesNorCountsWhilePausedAndTurnsRound) {
  eng::Object* o = engine.createObject("Platform");
  auto* p = o->addComponent<PlatformSimpleUpDown>();
  p->moveTime = 1.0f;
  System_Main::SetGameSpeed(0.0f);
  // Ten frames make 1 s, as long as moveTime, so a platform that ignored the pause would have
  // moved and counted visibly.
  frames(10);
  EXPECT_EQ(o->position(), glm::vec3(0.0f));
  EXPECT_EQ(p->curTime, 0.0f);
  System_Main::SetGameSpeed(1.0f);
  frames(10);  // 1 s: 50 steps of 0.02
  EXPECT_NEAR(o->position().y, 1.0f, 1e-3);
  frames(5);
  EXPECT_LT(o->position().y, 1.0f) << "it came back after moveTime";
  EXPECT_EQ(p->d, glm::vec3(0, -1, 0));
}

TEST_F(Props, PickupStaysFrozenUntilTheWorldIsReadyThenWithinNineSeconds) {
  eng::Object* o = engine.createObject("Pickup");
  auto* body = o->addComponent<eng::Rigidbody>();
  auto* e = o->addComponent<EnablePhysicsWhenTerrainIsReady>();
  EXPECT_GE(e->extraWaitLeft, 1.0f);
  EXPECT_LE(e->extraWaitLeft, 9.0f);
  EXPECT_TRUE(body->isKinematic());
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Loading;
  // This is 20 s, longer than the longest extra wait of 9 s, so it shows that the wait doesn't end
  // the freeze while the terrain is loading.
  frames(200);
  EXPECT_TRUE(body->isKinematic()) << "still loading";
  EXPECT_NE(o->getComponent<EnablePhysicsWhenTerrainIsReady>(), nullptr);
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Ready;
  // 9.2 s covers the longest possible wait with two frames to spare, whatever wait was drawn.
  frames(92);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(o->getComponent<EnablePhysicsWhenTerrainIsReady>(), nullptr);
}

TEST_F(Props, RemoveInSinglePlayerKeepsItsObjectOnlyOnline) {
  for (int state : {0, 3}) {
    RunningGame::netState = state;
    eng::Object* o = engine.createObject("OnlineOnly");
    // The handle turns null once the object is destroyed, whereas a raw pointer would dangle in
    // the offline case.
    eng::Handle<eng::Object> h = o->addComponent<RemoveInSinglePlayer>()->objectHandle();
    // Removal needn't be immediate; it has two frames to take effect.
    frames(2);
    EXPECT_EQ(h.get() != nullptr, state == 3) << "net state " << state;
  }
}

}  // namespace
