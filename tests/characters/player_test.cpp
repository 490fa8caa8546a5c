// The local player's controller on the built-in figure: moves and looks into
// the body's input, the blocking window, time away, the building presses,
// the zone warning and free mode; the camera's orbit, walls and the view
// over the eyes, first person, seats; aim assist and recoil; the water
// probe; and the terrain check.
#include "player_fixture.h"

#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_content.h"

#include "core/running_game.h"

#include "engine/input/input.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_file/scene_file.h"
#include "engine/physics/physics.h"

#include <cmath>

using namespace body_test;

namespace {

// Each test here spawns a player, sets axes, hooks or fields, runs frames and compares the yaw,
// the pitch, the camera's place or the calls that were recorded. Hooks often capture a test's
// locals by reference, and the fixture's destructor clears them. Angles and input carry over from
// one step of a test to the next unless it sets them back. This is the length of one frame, by
// which the turns expected from a single call are worked out.
constexpr float kDt = 1.0f / 60.0f;

glm::vec3 camPos(const eng::Camera* c) { return c->object()->position(); }

// --- the frame ------------------------------------------------------------------------------------

class PlayerController : public PlayerFixture {
 protected:
  // The floor is laid before a test can spawn, so the body has ground under it from its first
  // frame.
  PlayerController() { floor(); }
};

// The same look of 10 and 4 is fed twice: it turns the view by 10 and -4 degrees freely, and by
// half of that, 5 and -2, while aiming. The moves are not scaled.
TEST_F(PlayerController, MovesAndLooksBecomeTheBodysInputScaledWhileAiming) {
  PlayerCharacter* pc = spawn();
  CharacterInput& in = *pc->inp;
  struct Case {
    bool aim;
    float lookX, lookY;
    float yawTurn, pitchTurn;  // a positive "LookY" looks up: the pitch falls
  };
  for (const Case& c : {Case{false, 10, 4, 10, -4}, Case{true, 10, 4, 5, -2}}) {
    in.bAim = c.aim;
    // The second pass starts at the angles the first one left, so turns are measured as
    // differences and not as absolute angles.
    const float yaw0 = pc->camYaw, pitch0 = pc->camPitch;
    axes = {0.5f, 1, c.lookX, c.lookY};
    frame();
    EXPECT_FLOAT_EQ(pc->camYaw - yaw0, c.yawTurn);
    EXPECT_FLOAT_EQ(pc->camPitch - pitch0, c.pitchTurn);
    EXPECT_FLOAT_EQ(in.forwardMove, 1);
    EXPECT_FLOAT_EQ(in.sideMove, 0.5f);
    // The body's yaw is the camera's plus half a turn and is not wrapped: a camera at its starting
    // 180 gives 360, which faces +z.
    EXPECT_FLOAT_EQ(in.yaw, pc->camYaw + 180);
    EXPECT_FLOAT_EQ(in.camYaw, pc->camYaw);
    EXPECT_FLOAT_EQ(in.pitch, pc->camPitch);
  }
  // Values that are no numbers turn and move nothing.
  const float yaw0 = pc->camYaw;
  // A NaN once added to the yaw would stay there through every later sum, so the value has to be
  // dropped before it is used. The side move comes out as 0, not as the last good 0.5.
  axes = {NAN, 0, INFINITY, NAN};
  frame();
  EXPECT_FLOAT_EQ(pc->camYaw, yaw0);
  EXPECT_FLOAT_EQ(in.sideMove, 0);
}

TEST_F(PlayerController, HeldForwardWalksThePlayerTheWayTheCameraLooksAndTheCameraFollows) {
  PlayerCharacter* pc = spawn();
  eng::Object* o = pc->object();
  const glm::vec3 start = o->position();
  // The camera's own start is kept so that its travel can be compared with the body's, which
  // leaves out the fixed distance between them.
  const glm::vec3 camStart = camPos(cam);
  axes.moveY = 1;
  seconds(1);
  const glm::vec3 walked = o->position() - start;
  EXPECT_NEAR(walked.z, 4, 0.5f) << "the run speed, straight ahead (+z at yaw 180)";
  EXPECT_NEAR(walked.x, 0, 0.05f);
  EXPECT_NEAR(camPos(cam).z - camStart.z, walked.z, 0.1f);
  // The test never hands the camera over: the controller has found the fixture's main camera by
  // itself.
  EXPECT_EQ(pc->cameraUsedByPlayer.get(), cam);
}

TEST_F(PlayerController, AWindowThatBlocksPlayStopsThePlayerAndTheTimeAway) {
  PlayerCharacter* pc = spawn();
  CharacterInput& in = *pc->inp;
  // Both moves are non-zero before the window opens, so the zeros below show that old input is
  // cleared and not merely left unread.
  axes = {1, 1, 5, 0};
  frame();
  ASSERT_FLOAT_EQ(in.forwardMove, 1);
  windowOpen = true;
  in.bAttack = in.bSprint = true;
  // Ten seconds are already on the clock. The buttons set it to 0 in the first blocked frame, and
  // if time still ran, the nine frames after it would show as 0.15 s.
  pc->afkTime = 10;
  const float yaw = pc->camYaw;
  const glm::vec3 at = pc->object()->position();
  frames(10);
  EXPECT_FLOAT_EQ(in.forwardMove, 0);
  EXPECT_FLOAT_EQ(in.sideMove, 0);
  EXPECT_FALSE(in.bAttack);
  EXPECT_FALSE(in.bSprint);
  EXPECT_FLOAT_EQ(pc->camYaw, yaw) << "no look either";
  EXPECT_FLOAT_EQ(pc->afkTime, 0) << "the held buttons of the first frame count as input; the rest do not add";
  // The body may still slide a little from the one frame it walked, hence 10 cm and not an exact
  // match.
  EXPECT_LT(glm::distance(pc->object()->position(), at), 0.1f);
}

TEST_F(PlayerController, WithoutTheInputControllerTheControllerDoesNothing) {
  // This is cleared before the spawn because the spawn already runs the controller's first frame.
  controllerPresent = false;
  PlayerCharacter* pc = spawn();
  axes = {1, 1, 5, 5};
  frames(5);
  EXPECT_FLOAT_EQ(pc->inp->forwardMove, 0);
  // 180 is the yaw the camera starts with; five frames of a look of 5 would otherwise have turned
  // it by 25.
  EXPECT_FLOAT_EQ(pc->camYaw, 180);
  EXPECT_FLOAT_EQ(pc->afkTime, 0);
}

TEST_F(PlayerController, AMinuteAwayIsReportedOnceAndAnyInputEndsIt) {
  std::vector<int> reports;
  PlayerNetHooks::onAFKTimeReached = [&](int s) { reports.push_back(s); };
  PlayerCharacter* pc = spawn();
  // The two waits lie on either side of the limit: the spawn's frame and 59.5 s stay under a
  // minute, and one more second crosses it.
  seconds(59.5f);
  EXPECT_TRUE(reports.empty());
  seconds(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], 60);
  EXPECT_EQ(pc->afkLevel, AFKLevel::OneMinute);
  // The level is still OneMinute, so five more seconds away must not report again.
  seconds(5);
  EXPECT_EQ(reports.size(), 1u);
  axes.lookX = 0.02f;  // just outside the dead zone
  frame();
  axes.lookX = 0;
  ASSERT_EQ(reports.size(), 2u);
  // The return goes out through the same hook as the absence, as 0 seconds.
  EXPECT_EQ(reports[1], 0);
  EXPECT_EQ(pc->afkLevel, AFKLevel::None);
}

// A press counts as new only when the button has been up long enough before it: two released
// frames are too few, four are enough. A change to that pause has to stay between those two
// lengths, or the steps need new frame counts.
TEST_F(PlayerController, TheBuildingToolsHearOnePressPerNewPress) {
  int presses = 0;
  PlayerSurvivalHooks::onPlayerAttackDownAfterInterval = [&] { ++presses; };
  PlayerCharacter* pc = spawn();
  CharacterInput& in = *pc->inp;
  struct Step {
    bool held;
    int frames;
    // A running total since the spawn, not the presses of this step alone.
    int pressesAfter;
  };
  const Step steps[] = {
      {true, 10, 1},  // held: one press
      {false, 2, 1},  // released for 0.033 s
      {true, 5, 1},   // not a new press yet
      {false, 4, 1},  // released for 0.067 s
      {true, 1, 2},   // a new press
  };
  for (const Step& s : steps) {
    in.bAttack = s.held;
    frames(s.frames);
    EXPECT_EQ(presses, s.pressesAfter);
  }
}

TEST_F(PlayerController, TheZoneWarningRepeatsEveryFiveSecondsOfGameTime) {
  CharacterModeHooks::gameZoneExists = [] { return true; };
  // The body counts as outside wherever it stands, so the test need not move it.
  CharacterModeHooks::isWithinGameZone = [](const glm::vec3&) { return false; };
  spawn();
  seconds(11);
  EXPECT_EQ(toasts.size(), 3u) << "at once, after 5 s and after 10 s";
  EXPECT_EQ(toasts.front(), PlayerCharacter::kZoneWarning);
  System_Main::gameSpeed = 0;
  seconds(11);
  EXPECT_EQ(toasts.size(), 3u) << "the countdown stands still while the game is stopped";
  // The clock must run again before the last phase: with the countdown still stopped, silence
  // would prove nothing about being inside the zone.
  System_Main::gameSpeed = 1;
  CharacterModeHooks::isWithinGameZone = [](const glm::vec3&) { return true; };
  seconds(11);
  EXPECT_EQ(toasts.size(), 3u);
}

TEST_F(PlayerController, InFreeModeTheBodyRunsWhereTheStickPointsAndASprintRunsStraight) {
  PlayerCharacter* pc = spawn();
  Character* body = pc->ch.get();
  CharacterInput& in = *pc->inp;
  // A running custom animation is what switches the controller to free mode in this test.
  body->startCustomAnim(3);
  axes = {1, 0, 0, 0};  // right
  frame();
  EXPECT_FLOAT_EQ(in.forwardMove, 1);
  EXPECT_FLOAT_EQ(in.sideMove, 0);
  // The stick's direction becomes a turn of the body: right is 90 degrees, added to the camera's
  // 180 and the half turn, which makes 450 without wrapping. That is why the move itself is plain
  // forward and the side move 0.
  EXPECT_FLOAT_EQ(in.yaw, 90 + pc->camYaw + 180);
  axes = {};
  frame();
  EXPECT_FLOAT_EQ(in.forwardMove, 0);
  body->stopCustomAnim();

  axes = {1, 0, 0, 0};
  // The animation has ended, so here it is the sprint alone that turns a pure side move into
  // forward 1 and side 0.
  in.bSprint = true;
  frame();
  EXPECT_FLOAT_EQ(in.forwardMove, 1);
  EXPECT_FLOAT_EQ(in.sideMove, 0);
}

TEST_F(PlayerController, TheCrosshairIsSentOnlyWhenItChanges) {
  std::vector<bool> sent;
  PlayerHudHooks::toggleCrosshair = [&](bool b) { sent.push_back(b); };
  PlayerCharacter* pc = spawn();
  frames(3);
  EXPECT_TRUE(sent.empty()) << "no weapon: no crosshair, as last sent";
  // The state is set by hand and no weapon is held, which shows that the crosshair follows the
  // weapon state. Three frames in the new state must give one call.
  pc->ch->wpState = CharWeaponState::Idle;
  frames(3);
  EXPECT_EQ(sent, std::vector<bool>{true});
  pc->ch->wpState = CharWeaponState::Reload;
  frames(2);
  EXPECT_EQ(sent, (std::vector<bool>{true, false}));
}

TEST_F(PlayerController, TheUpgradeLevelsAreReadAtCreationAndAgainOnEachChange) {
  float jump = 2;
  IListener_Upgrades* listener = nullptr;
  // Keys other than the jump's read as 1, which is where the health of 1 and the extra 0.1 of
  // sprint time come from.
  PlayerSurvivalHooks::upgradeValue = [&](const std::string& key) { return key == "extrajumpforce" ? jump : 1.0f; };
  PlayerSurvivalHooks::addUpgradesListener = [&](IListener_Upgrades* l) { listener = l; };
  // The listener is cleared only for the pointer that was added, so the null at the end also shows
  // that the controller took off its own registration.
  PlayerSurvivalHooks::removeUpgradesListener = [&](IListener_Upgrades* l) {
    if (listener == l) listener = nullptr;
  };
  PlayerCharacter* pc = spawn();
  EXPECT_FLOAT_EQ(pc->upgrade_jumpForce, 2);
  EXPECT_FLOAT_EQ(pc->upgrade_health, 1);
  EXPECT_FLOAT_EQ(pc->ch->maxSprintTimeWithUpgrades, pc->ch->maxSprintTime + 0.1f);
  ASSERT_EQ(listener, pc);
  // The hook's value is raised before the call, because the controller may read the level again
  // through the hook; the hook and the argument then agree on 5.
  jump = 5;
  listener->OnUpgradeValueChanged("extrajumpforce", 2, 5);
  EXPECT_FLOAT_EQ(pc->upgrade_jumpForce, 5);
  engine.destroy(pc->object());
  // The removal is looked for only after a frame, which gives the destruction time to be carried
  // out.
  frame();
  EXPECT_EQ(listener, nullptr);
}

// --- the camera ----------------------------------------------------------------------------------

class PlayerCamera : public PlayerFixture {
 protected:
  PlayerCamera() { floor(); }
  // The look-at point over the right shoulder at yaw 180: 0.75 right, 2 up, 0.15 back.
  glm::vec3 shoulder(const PlayerCharacter* pc) const {
    // The offset is written in world axes, with +x to the right of a body facing +z, so it holds
    // only while the player keeps its starting yaw.
    return pc->object()->position() + glm::vec3(0.75f, 2.0f, -0.15f);
  }
};

TEST_F(PlayerCamera, TheOrbitLooksOverTheShoulderFromTwoMetresBehind) {
  PlayerCharacter* pc = spawn();
  frame();
  // Behind is -z at this yaw, so the camera stands 2.15 m behind the body: 0.15 to the shoulder
  // point and 2 of orbit.
  const glm::vec3 expected = shoulder(pc) + glm::vec3(0, 0, -2);
  EXPECT_NEAR(glm::distance(camPos(cam), expected), 0, 0.01f);
  EXPECT_NEAR(glm::dot(camera->forward(), glm::vec3(0, 0, 1)), 1, 1e-4f);
  EXPECT_FALSE(PlayerCharacter::bCameraHasCollision);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, AutoCameraUpdater::defaultNearClipPlane);
  // The direction runs from the look-at point to the camera and has length 1, hence -z alone.
  EXPECT_NEAR(glm::length(pc->dirToCam - glm::vec3(0, 0, -1)), 0, 1e-4f);
}

TEST_F(PlayerCamera, ThePitchIsHeldAtItsLimitAndTheOrbitAtFortyFiveDegrees) {
  PlayerCharacter* pc = spawn();
  // A look of -10000 drives the pitch to +89.9 and one of 10000 to -89.9, since a positive look
  // lowers the pitch.
  for (float look : {-10000.0f, 10000.0f}) {
    axes.lookY = look;
    frame();
    // The look is set back to 0 and a second frame run, so the camera is measured at rest with the
    // pitch held at its limit.
    axes.lookY = 0;
    frame();
    EXPECT_FLOAT_EQ(std::abs(pc->camPitch), 89.9f);
    const glm::vec3 d = camPos(cam) - pc->camLookAt;
    // The elevation comes from the camera's real place and not from the pitch, since the two
    // differ here: 89.9 degrees of pitch against 45 of orbit. At the lowest point the camera sinks
    // 2 x sin 45 = 1.41 m from a look-at point 2 m up, so it stays about 0.6 m above the floor.
    const float elevation = std::asin(d.y / glm::length(d)) * eng::kRadToDeg;
    EXPECT_NEAR(std::abs(elevation), 45, 0.05f);
    EXPECT_EQ(elevation > 0, pc->camPitch > 0) << "a positive pitch looks down from above";
  }
}

TEST_F(PlayerCamera, AWallBehindPutsTheCameraHalfwayToIt) {
  PlayerCharacter* pc = spawn();
  // A wall behind the player, its near face at z = -1.25, 1.1 m behind the shoulder point.
  box({0, 2, -1.5f}, {6, 6, 0.5f});
  frame();
  const glm::vec3 lookAt = shoulder(pc);
  // The shoulder point is at z = -0.15, so the wall is 1.1 m away and the camera belongs 0.55 m
  // behind the point, at z = -0.7.
  const float wall = lookAt.z - (-1.25f);
  EXPECT_NEAR(camPos(cam).z, lookAt.z - wall / 2, 0.01f);
  EXPECT_NEAR(camPos(cam).x, lookAt.x, 0.01f);
  EXPECT_TRUE(PlayerCharacter::bCameraHasCollision);
  // The near plane moves in with the camera, since what lies closer than that plane is not drawn.
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.01f);
}

TEST_F(PlayerCamera, SomethingBetweenTheEyesAndTheCameraGivesTheViewOverTheEyes) {
  PlayerCharacter* pc = spawn();
  // Low enough that the shoulder point sees the camera, in the way of the eyes.
  box({0.35f, 1.375f, -1.05f}, {0.3f, 0.55f, 0.3f});
  // The box spans x 0.2 to 0.5 and y 1.1 to 1.65, while the line from the shoulder to the camera
  // runs at x 0.75 and y 2. It therefore misses the shoulder's line, and only the check from the
  // eyes can notice it.
  frame();
  const eng::Object* o = pc->object();
  // The fallback view stands half a metre in front of the body and 1.6 m up, so the body itself is
  // not in the picture.
  const glm::vec3 expected = o->position() + o->forward() * 0.5f + glm::vec3(0, 1.6f, 0);
  EXPECT_NEAR(glm::distance(camPos(cam), expected), 0, 0.01f);
  EXPECT_NEAR(glm::dot(camera->forward(), o->forward()), 1, 1e-4f);
  EXPECT_TRUE(PlayerCharacter::bCameraHasCollision);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.01f);
  // Crouching, the eyes are lower.
  pc->ch->bCrouch = true;
  frame();
  EXPECT_NEAR(camPos(cam).y - o->position().y, 1.1f, 0.01f);
}

TEST_F(PlayerCamera, FirstPersonHidesTheBodyAndTheF8KeyTogglesIt) {
  PlayerCharacter* pc = spawn();
  Character* body = pc->ch.get();
  // The figure's number of parts is not fixed here: the count before the switch is the reference
  // for hidden (0) and for shown again.
  auto shownParts = [&] {
    int n = 0;
    std::vector<eng::Renderer*> rs;
    pc->object()->getComponentsInChildren(rs);
    for (eng::Renderer* r : rs) n += r->enabled() ? 1 : 0;
    return n;
  };
  const int parts = shownParts();
  ASSERT_GT(parts, 0);
  pc->toggleCam();
  frame();
  const eng::Object* o = pc->object();
  EXPECT_NEAR(glm::distance(camPos(cam), o->position() + o->forward() * 0.1f + glm::vec3(0, 1.7f, 0)), 0, 0.01f);
  EXPECT_TRUE(pc->bPreparedForFPSView);
  EXPECT_EQ(shownParts(), 0);
  EXPECT_TRUE(pc->isUsingAimInFPPMode());

  // One press must toggle the view once. The key is released and another frame run, so a toggle
  // that repeated or also answered to the release would leave first person on.
  eng::Input::of(engine).injectKeyDown(eng::KeyCode::F8);
  frame();
  eng::Input::of(engine).injectKeyUp(eng::KeyCode::F8);
  frame();
  EXPECT_FALSE(pc->bFirstPerson);
  EXPECT_FALSE(pc->bPreparedForFPSView);
  EXPECT_EQ(shownParts(), parts);

  // Hidden in a prop the view stays third person.
  auto* prop = engine.createObject("Prop")->addComponent<IPropCamo>();
  // Only the field is set and no disguise is put on, so the refusal has to come from toggleCam
  // looking at curProp.
  body->curProp = prop;
  pc->toggleCam();
  EXPECT_FALSE(pc->bFirstPerson);
}

TEST_F(PlayerCamera, TheHeldWeaponGoesToTheFirstPersonHolderAndBackAndItsScopeIsUsed) {
  PlayerCharacter* pc = spawn();
  Character* body = pc->ch.get();
  auto* sniper = engine.createObject("Sniper")->addComponent<Weapon>();
  sniper->itemType = ItemType::WP_Sniper;
  sniper->bHasScope = true;
  body->setWeaponNow(sniper);
  // The parent that setWeaponNow gave the weapon is kept, so that the way back can be compared
  // with the same object.
  const eng::Object* hand = sniper->object()->parent();
  ASSERT_NE(hand, nullptr);

  // No frame runs between the two calls: the weapon has to change its parent inside the call
  // itself.
  pc->setFirstPersonView(true);
  const eng::Object* holder = sniper->object()->parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "FPPTag");
  EXPECT_EQ(holder->parent(), camera);
  // The holder is a child of the camera, so this offset moves with the view.
  EXPECT_NEAR(glm::distance(sniper->object()->localPosition(), glm::vec3(0.152f, -0.176f, 0.145f)), 0, 1e-4f);
  pc->setFirstPersonView(false);
  EXPECT_EQ(sniper->object()->parent(), hand) << "back in the hand";

  // Aiming a scoped weapon is aiming through its scope; the gun itself hides.
  pc->inp->bAim = true;
  frame();
  EXPECT_TRUE(pc->inp->bAimScope);
  EXPECT_FALSE(sniper->object()->activeSelf());
}

TEST_F(PlayerCamera, InAVehicleTheOrbitIsWiderAndAimsTheVehicle) {
  PlayerCharacter* pc = spawn();
  Character* body = pc->ch.get();
  eng::Object* car = engine.createObject("Car");
  car->setPosition({0, 0.5f, 5});
  auto* vehicle = car->addComponent<FakeVehicle>();
  body->warpToVehicle(vehicle, 0);
  pc->camPitch = 10;
  // A seated body does not move itself: the vehicle's update places the camera.
  pc->updatePlayerCam();
  // The camera's pitch is passed on to the vehicle's gun unchanged.
  EXPECT_FLOAT_EQ(vehicle->targetGunRot, 10);
  const glm::vec3 base = car->position() + glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::distance(pc->camLookAt, base + body->object()->rotation() * pc->focusOfs), 0, 0.01f);
  // The usual 2 m of orbit times 3.5, that is 7 m.
  EXPECT_NEAR(glm::distance(camPos(cam), pc->camLookAt), 2.0f * 3.5f, 0.01f);

  // A tank's turret is the base, and it turns where the camera looks.
  eng::Object* turret = engine.createObject("Turret", car);
  turret->setLocalPosition({0, 1.5f, 0});
  vehicle->turret = turret;
  pc->camYaw = 200;
  pc->updatePlayerCam();
  // The turret gets the camera's yaw plus half a turn without wrapping: 200 + 180 = 380.
  EXPECT_FLOAT_EQ(vehicle->targetTurretRot, 380);
  EXPECT_NEAR(glm::distance(pc->camLookAt, turret->position() + body->object()->rotation() * pc->focusOfs), 0, 0.01f);

  // The air-drop plane: 10 times 3.5 around the plane plus a metre, no offset.
  vehicle->turret.reset();
  PlayerModeHooks::isAirDropPlane = [](const IVehicle&) { return true; };
  pc->updatePlayerCam();
  EXPECT_NEAR(glm::distance(pc->camLookAt, base), 0, 0.01f);
  EXPECT_NEAR(glm::distance(camPos(cam), base), 35, 0.01f);
}

// --- aim assist and recoil ----------------------------------------------------------------------

class PlayerAimAssist : public PlayerFixture {
 protected:
  PlayerAimAssist() {
    floor();
    // The setting is on for the whole suite, so a case without a pull is refused for its own
    // reason.
    aimAssistSetting(1);
  }
};

TEST_F(PlayerAimAssist, ThePullGoesToABodyInSightThatThePlayerMayShoot) {
  struct Case {
    const char* what;
    glm::vec3 at;  // the target's feet; the player stands at the origin facing +z
    AIGameMode mode;
    AITeam team;
    bool follower, wall, dead, online, firstPerson, aiming;
    bool pulled;
  };
  const glm::vec3 ahead{2, 0, 10};  // about 11 degrees right of the view
  // Blues stands for the player's own side. The body far off the view is about 68 degrees to the
  // right, the others about 11.
  const Case cases[] = {
      {"an enemy ahead", ahead, AIGameMode::Deathmatch, AITeam::Reds, false, false, false, false, false, true, true},
      {"a team mate in deathmatch", ahead, AIGameMode::Deathmatch, AITeam::Blues, false, false, false, false, false,
       true, true},
      {"a team mate in team deathmatch", ahead, AIGameMode::TeamDeathMatch, AITeam::Blues, false, false, false, false,
       false, true, false},
      {"a team mate in a zombie game", ahead, AIGameMode::ZombieTDM, AITeam::Blues, false, false, false, false, false,
       true, false},
      {"an enemy of team deathmatch", ahead, AIGameMode::TeamDeathMatch, AITeam::Reds, false, false, false, false,
       false, true, true},
      {"a follower", ahead, AIGameMode::Deathmatch, AITeam::Reds, true, false, false, false, false, true, false},
      {"a body behind a wall", ahead, AIGameMode::Deathmatch, AITeam::Reds, false, true, false, false, false, true,
       false},
      {"a dead body", ahead, AIGameMode::Deathmatch, AITeam::Reds, false, false, true, false, false, true, false},
      {"a body far off the view", {10, 0, 4}, AIGameMode::Deathmatch, AITeam::Reds, false, false, false, false, false,
       true, false},
      {"online", ahead, AIGameMode::Deathmatch, AITeam::Reds, false, false, false, true, false, true, false},
      {"in first person", ahead, AIGameMode::Deathmatch, AITeam::Reds, false, false, false, false, true, true, false},
      {"without aiming", ahead, AIGameMode::Deathmatch, AITeam::Reds, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningGame::aiGameMode = c.mode;
    // The game's mode and net state are shared statics, so they are set before the spawn and put
    // back at the end of each case.
    RunningGame::netState = c.online ? 3 : 0;
    PlayerCharacter* pc = spawn();
    pc->ch->wpState = CharWeaponState::Idle;
    pc->inp->bAim = c.aiming;
    pc->bFirstPerson = c.firstPerson;
    Character* target = bot(c.at, c.team);
    if (c.follower) aiOf(target)->myLeader = pc->ch.get();
    // The wall covers x -1 to 3 at z = 6 and is 3 m high; a straight line from the player to the
    // target crosses there at about x 1.2.
    eng::Object* wall = c.wall ? box({1, 1.5f, 6}, {4, 3, 0.3f}) : nullptr;
    frame();
    if (c.dead) target->health = 0;  // after its start, which stands it up whole
    const float yaw = pc->camYaw;
    frames(3);
    // The target is on the right, where the yaw grows, and a pull has to exceed half a degree
    // within three frames to count.
    EXPECT_EQ(pc->camYaw > yaw + 0.5f, c.pulled) << "yaw " << yaw << " -> " << pc->camYaw;
    // Player, target and wall go before the next case, with a frame to carry that out; a body left
    // over could draw the next case's pull.
    engine.destroy(pc->object());
    engine.destroy(target->object());
    if (wall) engine.destroy(wall);
    frame();
    RunningGame::reset();
  }
}

TEST_F(PlayerAimAssist, OfTwoBodiesTheOneNearestTheCentreInSightIsPicked) {
  PlayerCharacter* pc = spawn();
  pc->ch->wpState = CharWeaponState::Idle;
  pc->inp->bAim = true;
  bot({1.5f, 0, 20}, AITeam::Reds);    // nearly straight ahead, but behind a wall
  bot({-3.0f, 0, 15}, AITeam::Reds);   // farther off to the left, in sight
  // Seen from the player, the first body is about 4 degrees to the right and the second about 11
  // to the left. The wall covers x 0.6 to 1.8 at z = 10, across the line to the first, so going by
  // angle alone would turn the view right and raise the yaw.
  box({1.2f, 1.5f, 10}, {1.2f, 3, 0.3f});
  frame();
  const float yaw = pc->camYaw;
  frames(3);
  EXPECT_LT(pc->camYaw, yaw - 0.5f) << "turned left, to the body in sight";
}

TEST_F(PlayerAimAssist, AimingTurnsAtTheGivenSpeedAndSlowsWithinFifteenDegrees) {
  PlayerCharacter* pc = spawn();
  frame();
  const eng::Object* eye = camera;
  auto targetAt = [&](float degreesRight) {
    // A camera yaw plus half a turn is a heading with 0 along +z, which is why x takes the sine
    // and z the cosine. At 200 m the camera's own small shifts hardly change the angle.
    const float a = (pc->camYaw + 180 + degreesRight) * eng::kDegToRad;
    return eye->position() + glm::vec3(std::sin(a), 0, std::cos(a)) * 200.0f;
  };
  // 30 degrees off: a full step of speed x frame time.
  const float yaw0 = pc->camYaw;
  // The result is the angle before the turn, 30, while the yaw has moved by 60 / 60 = 1 degree.
  const float off = pc->aimTowards(targetAt(30), 60);
  EXPECT_NEAR(off, 30, 0.05f);
  EXPECT_NEAR(pc->camYaw - yaw0, 60 * kDt, 1e-3f);
  // 3 degrees off: a fifth of it.
  frame();
  const float yaw1 = pc->camYaw;
  pc->aimTowards(targetAt(3), 60);
  // Within 15 degrees the step shrinks in proportion: 3 / 15 of one degree is 0.2.
  EXPECT_NEAR(pc->camYaw - yaw1, 60 * kDt * 3 / 15, 1e-3f);
  camera->setActive(false);
  // 9999 is no possible angle, so a caller comparing it with a limit finds the target far off.
  EXPECT_EQ(pc->aimTowards(targetAt(3), 60), 9999) << "no camera";
}

TEST_F(PlayerAimAssist, AShotKicksTheViewUp) {
  PlayerCharacter* pc = spawn();
  struct Case {
    ItemType weapon;
    bool scoped;
    float kick;
  };
  // The Enfield kicks by 2.5 without a scope, the Ak47 only through one, and a shot without a
  // weapon not at all, even with the scope flag set.
  for (const Case& c : {Case{ItemType::WP_Enfield, false, 2.5f}, Case{ItemType::WP_Ak47, false, 0},
                        Case{ItemType::WP_Ak47, true, 1}, Case{ItemType::None, true, 0}}) {
    pc->inp->bAimScope = c.scoped;
    pc->camPitch = 0;
    Weapon* held = nullptr;
    if (c.weapon != ItemType::None) {
      held = engine.createObject("Gun")->addComponent<Weapon>();
      held->itemType = c.weapon;
    }
    // The handler is called directly and no frame runs, so nothing but the kick can change the
    // pitch. Looking up is negative, hence the minus.
    pc->OnShoot(pc->ch.get(), eng::Ray{{0, 1, 0}, {0, 0, 1}}, held);
    EXPECT_FLOAT_EQ(pc->camPitch, -c.kick) << itemTypeName(c.weapon);
  }
}

// --- the water probe and the terrain check ----------------------------------------------------------

class PlayerWaterProbe : public PlayerFixture {
 protected:
  PlayerWaterProbe() {
    addWater(0);
    // Only the empty mug is ever owned, and a request succeeds up to the number in mugs: with 0,
    // asking for one fails.
    PlayerSurvivalHooks::hasItem = [this](ItemType t, int n) { return t == ItemType::EmptyMug && n <= mugs; };
    spot = engine.createObject("FakeWaterInteraction")->addComponent<IWaterInteraction>();
  }
  int mugs = 1;
  IWaterInteraction* spot = nullptr;
};

TEST_F(PlayerWaterProbe, WithAnEmptyMugTheSeaAheadBecomesTheSaltWaterSpot) {
  struct Case {
    const char* what;
    float ground;     // the top of the ground under the player
    int surfaceLayer;  // what lies ahead at the water line (4 the water surface)
    int mugs;
    bool accessible;
  };
  const Case cases[] = {
      {"the sea ahead", 0.5f, 4, 1, true},
      {"no mug", 0.5f, 4, 0, false},
      {"ground ahead", 0.5f, 0, 1, true},  // another layer changes nothing
      {"more than 4 m above the sea", 6, 4, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two rows start as accessible and must stay so: their true means that the probe left the spot
    // alone, not that it found water. The sea ahead has to turn false into true, and without a mug
    // false remains.
    spot->accessible = c.what == std::string("ground ahead") || c.ground > 4;  // what it was before
    // The ground ends at z = 0.5, half a metre in front of the player, and its top is at the
    // case's height.
    eng::Object* ground = box({0, c.ground - 0.5f, -4.75f}, {4, 1, 10.5f});
    // The top of this box is at the water line, y = 0, and it reaches from z = 1 to 4, beyond the
    // edge of the ground.
    eng::Object* surface = box({0, -0.05f, 2.5f}, {4, 0.1f, 3}, c.surfaceLayer);
    mugs = c.mugs;
    PlayerCharacter* pc = spawn({0, c.ground + 0.1f, 0});
    frames(12);
    EXPECT_EQ(spot->accessible, c.accessible);
    // The place is checked only in the row where the probe itself chose it; in the others the
    // target holds nothing to compare.
    if (c.surfaceLayer == 4 && c.accessible && c.ground < 4) {
      EXPECT_NEAR(spot->targetPos.y, 0, 0.01f);
      EXPECT_GT(spot->targetPos.z, 0.5f);
      EXPECT_NEAR(glm::distance(spot->object()->position(), spot->targetPos), 0, 0.01f) << "placed there at once";
    }
    engine.destroy(pc->object());
    engine.destroy(ground);
    engine.destroy(surface);
    frame();
  }
}

// The suite lays no floor of its own, so a test has to do it before the spawn.
class PlayerTerrainCheck : public PlayerFixture {};

TEST_F(PlayerTerrainCheck, APlayerBelowTheGroundIsPutAMetreAboveIt) {
  floor(0);
  PlayerCharacter* pc = spawn();
  eng::Object* o = pc->object();
  struct Case {
    float y;
    float after;
  };
  // The ground's top is at 0; a standing body rests a few centimetres into it.
  for (const Case& c : {Case{-3, 1}, Case{-0.05f, -0.05f}, Case{2, 2}}) {
    o->setPosition({0, c.y, 0});
    // The check is called directly, so neither falling nor walking can change the height before it
    // is compared. Three metres under is lifted to 1, while 5 cm under is still standing and 2 m
    // up is not pulled down.
    pc->makeSureThatPlayerIsOverTerrain();
    EXPECT_NEAR(o->position().y, c.after, 1e-3f) << c.y;
  }
}

}  // namespace

// --- the player's shot ---------------------------------------------------------------------------

class PlayerShot : public PlayerFixture {
 protected:
  PlayerShot() {
    floor();
    // The weapons are put into the scene and given a frame before a test asks for one by its type.
    weaponsFile()->instantiate(engine);
    frame();
  }
};

// The crosshair is the camera's centre ray from over the shoulder, 2 m up:
// level, it passes over a standing figure's head (1.65 m), so a player who
// never looks down hits nobody; looking down onto the bot, the shot hurts it.
TEST_F(PlayerShot, AShotAtABotUnderTheCrosshairHurtsItAndALevelOneFliesOverItsHead) {
  PlayerCharacter* pc = spawn();
  Character* me = pc->ch.get();
  me->setWeaponNow(ItemType::WP_Ak47);
  // The bot stands at x = 0.75, in line with the shoulder point, so the shot needs no turn and
  // only the pitch decides.
  Character* target = bot({0.75f, 0, 12}, AITeam::Reds);
  struct Case {
    float pitch;  // degrees, positive looks down
    bool hurt;
  };
  // At 4.5 degrees the ray drops about 0.96 m over the 12.15 m from the shoulder point to the bot
  // and arrives about 1.04 m up, well below the head.
  for (const Case& c : {Case{0, false}, Case{4.5f, true}}) {
    SCOPED_TRACE(c.pitch);
    pc->camPitch = c.pitch;
    // The pitch is set by hand, so the camera needs frames to take it up before the first shot is
    // aimed along its view.
    frames(2);
    // Health is read anew in each pass, so only this burst counts.
    const float before = target->health;
    me->inp->bAttack = true;
    frames(12);  // a burst of the rifle: a shot every 0.1 s
    me->inp->bAttack = false;
    frame();
    EXPECT_EQ(target->health < before, c.hurt);
  }
}
