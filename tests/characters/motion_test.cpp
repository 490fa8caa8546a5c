// A body on its movement controller, frame by frame on a flat floor: speeds,
// sprint and stamina, jumps, swimming and breath, ladders, flying, the
// grappling-hook pull, the ground under it, parachutes, walking noise, the
// game-speed freeze, pushing and platforms.
#include "body_fixture.h"

#include "characters/body/controller_contacts.h"
#include "characters/body/parachute_fall.h"

#include "engine/render/primitives.h"

#include <cmath>

namespace {

using namespace body_test;

// The tests set input fields or call the button methods, let frames run, and then compare
// positions, timers and fake counters. A second is 60 frames here, so a limit such as 180 loop
// passes means 3 s of game time.
class CharacterMotion : public BodyTest {
 protected:
  // Horizontal metres per second over the next `secs`.
  float speedOver(Character* ch, float secs) {
    // Speed comes from the net displacement between two samples, not from the path walked, so the
    // body must keep one heading while it is measured. Dropping the y part lets the same helper
    // measure a jump's flight.
    const glm::vec3 a = ch->object()->position();
    seconds(secs);
    glm::vec3 d = ch->object()->position() - a;
    d.y = 0;
    return glm::length(d) / secs;
  }
  // A player body standing on a floor at 0, started and settled.
  Character* standingPlayer(const glm::vec3& at = {0, 0, 0}) {
    floor();
    Character* p = player(at);
    frames(3);
    return p;
  }
  // The fake audio is hooked up before the first frames, so the counters cover the body's whole
  // life and tests can expect exact totals.
  std::pair<Character*, FakeAudio*> standingPlayerWithAudio() {
    floor();
    Character* p = player({0, 0, 0});
    auto* audio = p->object()->addComponent<FakeAudio>();
    p->chrAudio = audio;
    frames(3);
    return {p, audio};
  }
};

// Stamina is counted in seconds of sprint. The sprint button stays held through the exhaustion and
// the rest, so the return to 9.5 m/s comes from the timers alone and not from a new press.
TEST_F(CharacterMotion, SprintRunsOutOfStaminaAndRestsThreeSecondsBeforeItCanRestart) {
  Character* p = standingPlayer();
  EXPECT_TRUE(p->controller->isGrounded());
  CharacterInput& in = input(p);
  in.forwardMove = 1;
  in.bSprint = true;
  EXPECT_NEAR(speedOver(p, 1), 9.5f, 0.2f);
  // With the second measured above this makes 9.1 s of sprinting, so the forced rest is about 0.1
  // s old when it is checked.
  seconds(8.1f);  // 9 s of sprint leave less than 1 s of stamina
  EXPECT_GT(p->forcedNoSprintTime, 0);
  EXPECT_FALSE(p->isSprinting());
  EXPECT_NEAR(speedOver(p, 1), 4, 0.1f) << "resting: back to the run speed";
  // About 0.1 s of rest had passed before the 1 s speed check, so this brings it to roughly 3.3 s,
  // just past the 3 s lock.
  seconds(2.2f);
  EXPECT_TRUE(p->isSprinting()) << "after 3 s of rest with more than 0.5 s of stamina regained";
  EXPECT_NEAR(speedOver(p, 0.5f), 9.5f, 0.2f);
  p->toggleCrouch();
  EXPECT_FALSE(p->bCrouch) << "a sprinting body does not crouch";
  // Written straight into the field with no frame afterwards: isSprinting reads the current
  // stamina, so the crouch that was refused a moment ago is accepted at once although the sprint
  // button is still down.
  p->curSprintTime = 0.45f;
  EXPECT_FALSE(p->isSprinting()) << "a sprint needs more than 0.5 s of stamina";
  p->toggleCrouch();
  EXPECT_TRUE(p->bCrouch);
  // Regained stamina stops at the upgraded capacity, addStamina at the base one.
  in.bSprint = false;
  in.forwardMove = 0;
  p->maxSprintTimeWithUpgrades = 12;
  // Long enough to climb from 0.45 s to the raised limit. The exact comparison works because the
  // value is clamped to 12 rather than landing near it.
  seconds(20);
  EXPECT_FLOAT_EQ(p->curSprintTime, 12);
  p->addStamina(5);
  EXPECT_FLOAT_EQ(p->curSprintTime, 10);
}

// The factors multiply. Aiming and crouching each halve the 4 m/s run and full side input takes 65
// % of it, so all three give 4 * 0.5 * 0.5 * 0.65 = 0.65 m/s. Super speed multiplies the run by 4.
TEST_F(CharacterMotion, GroundSpeedsFollowTheInputAimCrouchAndSuperSpeed) {
  struct Case {
    const char* what;
    float forward, side;
    bool aim, crouch, superSpeed;
    float speed;
  };
  const Case cases[] = {
      {"run", 1, 0, false, false, false, 4},
      {"full sideways moves at 65 %", 0, 1, false, false, false, 2.6f},
      {"aiming", 1, 0, true, false, false, 2},
      {"crouched", 1, 0, false, true, false, 2},
      {"aiming, crouched and sideways", 0, -1, true, true, false, 0.65f},
      {"super speed", 1, 0, false, false, true, 16},
      {"no input", 0.005f, 0.005f, false, false, false, 0},
  };
  Character* p = standingPlayer();
  CharacterInput& in = input(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one body, so it goes back to the start, slightly above the floor, before
    // each one; a super speed case alone carries it about 19 m.
    p->object()->setPosition({0, 0.1f, 0});
    in.forwardMove = c.forward;
    in.sideMove = c.side;
    in.bAim = c.aim;
    // Set directly instead of through toggleCrouch, so each case states its crouch outright and
    // does not depend on the one before.
    p->bCrouch = c.crouch;
    // 100 s outlasts the 1.2 s a case takes, and zero ends the mode for the case that follows.
    p->remainingSuperSpeedModeTime = c.superSpeed ? 100.0f : 0.0f;
    // Lets the body drop the 0.1 m and reach its new speed before the measurement starts.
    seconds(0.2f);
    // The 0.01 floor matters for the case with speed 0. An input of 0.005 scaled by 4 m/s would
    // give 0.02 m/s and fail, so tiny input has to be ignored, not just scaled.
    EXPECT_NEAR(speedOver(p, 1), c.speed, c.speed * 0.02f + 0.01f);
  }
}

// The run speed of 4 m/s becomes 6 in the air. The speed is sampled from about 0.17 s to 0.47 s
// after the button, inside the flight, and again after landing to show that the boost ends.
TEST_F(CharacterMotion, AJumpKeepsOneAndAHalfTimesTheRunSpeedForTheWholeFlight) {
  auto [p, audio] = standingPlayerWithAudio();
  input(p).forwardMove = 1;
  seconds(0.5f);
  p->onButtonJump();
  frame();
  EXPECT_EQ(audio->jumps, 1);
  seconds(0.15f);
  EXPECT_TRUE(p->isInAir());
  // This is the height about 0.17 s into the jump, not its peak, which is why the check asks only
  // for more than 0.5 m.
  const float top = p->object()->position().y;
  EXPECT_NEAR(speedOver(p, 0.3f), 6, 0.1f);
  EXPECT_GT(top, 0.5f);
  seconds(0.5f);
  EXPECT_FALSE(p->isInAir()) << "landed";
  EXPECT_EQ(audio->landings, 1);
  EXPECT_NEAR(speedOver(p, 0.5f), 4, 0.1f);
}

TEST_F(CharacterMotion, ASwimmerIsHeldUnderTheSurfaceAndJumpsOutOnlyNearIt) {
  floor(-6);
  Character* p = player({0, 0, 0});
  seconds(0.5f);  // a body counts as swimming 0.2 s after its last jump
  // The water is added after the wait, so the body is already past the jump delay when it first
  // touches it.
  addWater(0);
  p->object()->setPosition({0, -1, 0});
  seconds(3);
  EXPECT_NEAR(p->object()->position().y, -1.2f, 0.05f) << "pushed down toward 1.2 m under the surface";
  EXPECT_TRUE(p->hasSwimmingAnim());
  EXPECT_EQ(p->groundType, GroundType::Water);
  p->onButtonJump();
  // Starts below the sea floor so that the first frame replaces it. The peak has to be tracked
  // because the swimmer may have fallen back by the end of the second.
  float highest = -10;
  for (int i = 0; i < 60; ++i) {
    frame();
    highest = std::max(highest, p->object()->position().y);
  }
  EXPECT_GT(highest, 0.3f) << "out of the water";
  seconds(3);
  // From the sea floor, 6 m down, a jump does nothing.
  p->object()->setPosition({0, -5.9f, 0});
  // The body settles first, so that the later comparison measures the jump and not the last of the
  // sinking.
  seconds(2);
  const float bottom = p->object()->position().y;
  p->onButtonJump();
  seconds(0.5f);
  EXPECT_NEAR(p->object()->position().y, bottom, 0.05f);
}

// The times add up across the test: 7.5 s leaves half the bar, 14.9 s is still just inside the 15
// s limit, and 17 s is 2 s beyond it.
TEST_F(CharacterMotion, BreathLastsFifteenSecondsUnderWaterThenTheSwimmerDrowns) {
  std::vector<float> air;
  // The hook passes two values, which must agree on each call; recording one of them is then
  // enough for the checks below.
  CharacterHudHooks::updateAirBar = [&](float a, float b) {
    EXPECT_EQ(a, b);
    air.push_back(a);
  };
  std::vector<bool> airBarShown;
  CharacterHudHooks::setAirBarVisible = [&](bool v) { airBarShown.push_back(v); };
  floor(-6);
  Character* p = player({0, 0, 0});
  frames(3);
  EXPECT_FALSE(airBarShown.back());
  EXPECT_FLOAT_EQ(air.back(), 1);
  const float full = p->health;
  addWater(0);
  seconds(7.5f);
  EXPECT_NEAR(air.back(), 0.5f, 0.01f);
  EXPECT_TRUE(airBarShown.back());
  seconds(7.4f);
  EXPECT_FLOAT_EQ(p->health, full) << "still breathing";
  seconds(2.1f);
  EXPECT_FLOAT_EQ(air.back(), 0);
  // Losing the frame time each frame adds up to one health point a second, so 2 s past the limit
  // costs 2 points whatever the frame rate.
  EXPECT_NEAR(full - p->health, 2, 0.1f) << "the frame time each frame once breath is out";
  // Surfacing refills the breath.
  p->object()->setPosition({0, 0.5f, 0});
  // A single frame is enough: breath jumps back to full above the surface instead of refilling
  // gradually.
  frame();
  EXPECT_FLOAT_EQ(air.back(), 1);
}

// The body is in p->ladders while it touches a ladder's trigger, and activeLadder is the one being
// climbed. The two get-out flags tell which end it left by, so the test watches them frame by
// frame.
TEST_F(CharacterMotion, ALadderIsClimbedAtFourMetresASecondAndLeftAtItsFootOrTop) {
  CharacterSurvivalHooks::isLadder = [](eng::Object* o) { return o->name() == "Ladder"; };
  floor();
  // A ladder 6 m high whose trigger reaches 1 m above it.
  eng::Object* ladder = engine.createObject("Ladder");
  ladder->setPosition({0, 3.5f, 2});
  auto* box = ladder->addComponent<eng::BoxCollider>();
  // Centred at 3.5 m, the trigger spans 0 to 7 m. The rungs sit 0.5 m lower with a height of 6, so
  // they end at 6 m and the trigger still holds the body as it passes the top.
  box->setSize({1, 7, 0.6f});
  box->setTrigger(true);
  eng::Object* rungs = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Rungs", ladder);
  rungs->setLocalPosition({0, -0.5f, 0});
  rungs->setLocalScale({1, 6, 0.1f});
  Character* p = player({0, 0, 2});
  frames(3);
  ASSERT_EQ(p->ladders.size(), 1u);
  CharacterInput& in = input(p);
  in.forwardMove = 1;
  // Gives the climb time to begin, so the half second measured next is all climbing: 0.5 s at 4
  // m/s is 2 m.
  frames(2);
  const float y0 = p->object()->position().y;
  seconds(0.5f);
  EXPECT_NEAR(p->object()->position().y - y0, 2, 0.05f);
  EXPECT_EQ(p->activeLadder.get(), ladder);

  // Pushing back climbs down to the ground, then steps off at the foot.
  in.forwardMove = -1;
  bool leftAtFoot = false;
  // Stops as soon as the body is out of the trigger, or after 3 s. The flag is gathered along the
  // way because it need not still be set on the last frame.
  for (int i = 0; i < 180 && !p->ladders.empty(); ++i) {
    frame();
    leftAtFoot |= p->bLadderGetOutDown;
  }
  EXPECT_TRUE(leftAtFoot);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Ladder get out down?"));
  EXPECT_TRUE(p->ladders.empty()) << "walked out of the ladder's trigger";
  // The trigger is 0.6 m deep around z = 2, so its near face is at 1.7.
  EXPECT_LT(p->object()->position().z, 2 - 0.3f);

  // Climbing past the top leaves over it.
  p->object()->setPosition({0, 0.1f, 2});
  in.forwardMove = 1;
  bool overTop = false;
  for (int i = 0; i < 300 && !overTop; ++i) {
    frame();
    overTop = p->bLadderGetOut;
  }
  EXPECT_TRUE(overTop);
  EXPECT_GT(p->object()->position().y, 6);
  // A destroyed ladder is dropped from the list.
  p->object()->setPosition({0, 0.1f, 2});
  in.forwardMove = 0;
  frames(3);
  // Confirms that the ladder is listed again; otherwise the empty list after its destruction would
  // prove nothing.
  ASSERT_EQ(p->ladders.size(), 1u);
  engine.destroy(ladder);
  frames(2);
  EXPECT_TRUE(p->ladders.empty());
}

// dirToCam points from the body to the camera, so the flight direction is its opposite. Both modes
// are given 30 s, well beyond the roughly 8 s flown here, so neither runs out midway.
TEST_F(CharacterMotion, FlyingMovesAlongTheViewAndStopsAtTwoHundredMetres) {
  Character* p = standingPlayer();
  FakePlayer* pc = playerOf(p);
  pc->dirToCam = {0, 0, -1};  // the camera behind: the view is forward
  input(p).forwardMove = 1;
  p->enableFlyingMode(30);
  frames(2);
  EXPECT_NEAR(speedOver(p, 1), 10, 0.2f);
  p->enableSuperSpeedMode(30);
  frames(2);
  EXPECT_NEAR(speedOver(p, 1), 40, 0.5f);
  pc->dirToCam = {0, -1, 0};  // looking straight up
  // At 40 m/s this is 240 m of climb, enough to reach the ceiling from near the ground. The clamp
  // comes before the move, so the resting height is one frame's step above 200.
  seconds(6);
  // Put back to 200 before each move of 40 m/s.
  EXPECT_NEAR(p->object()->position().y, 200 + 40.0f / 60.0f, 0.01f);
}

// A pull needs a harpoon as the current weapon, a hook at its target and a harpoon without a
// parent. The first is checked when the pull is requested, the last once a frame runs.
TEST_F(CharacterMotion, TheGrapplingHookPullsTheBodyToItAtSixtyMetresASecond) {
  Character* p = standingPlayer();
  auto* harpoon = engine.createObject("Harpoon", p->object())->addComponent<Weapon>();
  harpoon->itemType = ItemType::WP_Harpoon;
  p->curWeapon = harpoon;
  eng::Object* hook = harpoon->object();  // the whole harpoon flies
  auto* logic = hook->addComponent<FakeHookLogic>();
  logic->hookState = HookState::AtTarget;
  harpoon->itemType = ItemType::Axe;
  p->requestGrappleUse();
  EXPECT_FALSE(p->bGrappleAction) << "only a harpoon pulls";
  harpoon->itemType = ItemType::WP_Harpoon;
  p->requestGrappleUse();
  ASSERT_TRUE(p->bGrappleAction);
  frame();
  EXPECT_FALSE(p->bGrappleAction) << "a hook that hangs on something (here, still the hand) does not pull";
  hook->setParent(nullptr);
  // The body starts near the origin, so the pull is about 30 m: 15 m in the first quarter second
  // and about as much again in the loop.
  hook->setPosition({0, 1, 30});
  p->requestGrappleUse();
  const glm::vec3 start = p->object()->position();
  seconds(0.25f);
  EXPECT_NEAR(glm::distance(p->object()->position(), start), 15, 0.1f);
  for (int i = 0; i < 60 && logic->pulledOut == 0; ++i) frame();
  // Compared with the fixed point because by now the harpoon is back in the hand and its own
  // position has moved.
  EXPECT_LT(glm::distance(p->object()->position(), glm::vec3(0, 1, 30)), 0.11f);
  EXPECT_EQ(logic->pulledOut, 1) << "at the hook it comes back into the hand";
  EXPECT_EQ(hook->parent(), p->lastHandBone.get());
  EXPECT_EQ(p->wpState, CharWeaponState::Idle);
  EXPECT_TRUE(p->bHookThrowLocked);
  EXPECT_FALSE(p->bGrappleAction);
}

TEST_F(CharacterMotion, TheGroundTypeComesFromTagsAndLayersAndIsProbedEveryFifthOfASecond) {
  eng::Object* ground = floor(0, 0, "Terrain");
  Character* p = player({0, 0, 0});
  frames(3);
  EXPECT_EQ(p->detectGroundType(true), GroundType::Terrain);
  ground->setTag("Road");
  EXPECT_EQ(p->detectGroundType(true), GroundType::Terrain) << "cached";
  // Longer than the 0.2 s between probes, so the next call looks at the ground again; the table
  // below waits for the same reason.
  seconds(0.3f);
  EXPECT_EQ(p->detectGroundType(true), GroundType::Road);
  struct Case {
    const char* tag;
    int layer;
    GroundType type;
  };
  for (const Case& c : {Case{"Boat", 0, GroundType::Boat}, Case{"Untagged", 22, GroundType::Wood},
                        Case{"Untagged", 0, GroundType::Default}, Case{"Untagged", 29, GroundType::None}}) {
    ground->setTag(c.tag);
    ground->setLayer(c.layer);
    seconds(0.3f);
    EXPECT_EQ(p->detectGroundType(true), c.type) << c.tag << " on layer " << c.layer;
  }
  p->bOnGround = false;
  EXPECT_EQ(p->detectGroundType(false), GroundType::None) << "in the air, unless forced";
}

TEST_F(CharacterMotion, AParachuteGlidesDownAndIsDroppedOnLanding) {
  Character* p = standingPlayer();
  p->object()->setPosition({0, 30, 0});
  frame();  // off the ground: a parachute on the ground is dropped at once
  p->enableParachute();
  ASSERT_TRUE(p->isParachuting());
  // Kept apart from p->parachute because the canopy is followed after the body has let go of it.
  eng::Object* chute = p->parachute.get();
  EXPECT_EQ(chute->parent(), p->object());
  EXPECT_FLOAT_EQ(chute->localPosition().y, 4);
  input(p).sideMove = 1;
  const float yaw0 = p->angles.y;
  seconds(1);
  EXPECT_NEAR(p->angles.y - yaw0, 45, 1) << "side input turns the glider 45 degrees a second";
  input(p).sideMove = 0;
  // At most 15 s of gliding; the loop ends on the frame the parachute is dropped.
  for (int i = 0; i < 900 && p->isParachuting(); ++i) frame();
  EXPECT_FALSE(p->isParachuting()) << "detached on landing";
  EXPECT_EQ(chute->parent(), nullptr);
  ASSERT_NE(chute->getComponent<ParachuteFallWithoutPlayer>(), nullptr);
  // The canopy destroys itself during the waits below, so its end is tested through a handle,
  // which turns false, and not through the raw pointer.
  eng::Handle<eng::Object> released(chute);
  const float y0 = chute->position().y;
  seconds(1);
  EXPECT_NEAR(y0 - chute->position().y, 3, 0.1f) << "the canopy sinks 3 m a second";
  // With the second before it this makes 5.2 s since the landing, just past the canopy's 5 s.
  seconds(4.2f);
  EXPECT_FALSE(released) << "gone within 5 s";
}

TEST_F(CharacterMotion, WalkingMakesNoiseOnceASecondForTheBotsAndFootstepsEveryFrame) {
  int noises = 0;
  float noiseSpeed = 0;
  CharacterBotHooks::onCharacterWalking = [&](Character*, GroundType, float s) {
    ++noises;
    noiseSpeed = s;
  };
  auto [p, audio] = standingPlayerWithAudio();
  input(p).forwardMove = 1;
  seconds(1);
  EXPECT_EQ(noises, 0) << "nobody listens without the bot manager";
  EXPECT_EQ(audio->steps, 0);
  CharacterBotHooks::aiManagerExists = [] { return true; };
  // Noises fall at about 0, 1, 2 and 3 s, which makes four. The same time holds 210 frames, so
  // more than 170 steps means nearly one per frame with some slack.
  seconds(3.5f);
  EXPECT_EQ(noises, 4) << "at once, then once a second";
  EXPECT_FLOAT_EQ(noiseSpeed, 4);
  EXPECT_GT(audio->steps, 170);
  input(p).forwardMove = 0;
  // Taken before a frame runs without input, so even the first such frame may not add a step.
  const int steps = audio->steps;
  seconds(1);
  EXPECT_EQ(audio->steps, steps) << "standing still makes no steps";
}

// The speed is a global read by the bodies; frames still run while it is 0, which is why the
// camera count goes on. Immunity, a countdown on another body, shows that timers stop as well as
// movement.
TEST_F(CharacterMotion, AZeroGameSpeedFreezesEveryBody) {
  Character* p = standingPlayer();
  Character* b = bot({5, 0, 0});
  b->spawnImmunityTimeLeft = 3;
  frame();
  const float immunity = b->spawnImmunityTimeLeft;
  input(p).forwardMove = 1;
  System_Main::gameSpeed = 0;
  const glm::vec3 at = p->object()->position();
  const int cams = playerOf(p)->cameraUpdates;
  seconds(1);
  EXPECT_EQ(p->object()->position(), at);
  EXPECT_FLOAT_EQ(b->spawnImmunityTimeLeft, immunity);
  EXPECT_EQ(playerOf(p)->cameraUpdates, cams + 60) << "the camera keeps following";
  System_Main::gameSpeed = 1;
  seconds(0.5f);
  EXPECT_LT(b->spawnImmunityTimeLeft, immunity);
  EXPECT_GT(glm::distance(p->object()->position(), at), 1);
}

TEST_F(CharacterMotion, ClearingTheVelocityReplacesTheControllerWithTheSameShape) {
  Character* p = standingPlayer();
  eng::Handle<eng::CharacterController> old = p->controller;
  // A value set by hand after creation, so finding it on the new controller shows that it was
  // carried over.
  old->setStepOffset(0.4f);
  p->clearVelocity();
  // No frame runs between the call and this check: the old controller is gone at once, and
  // p->controller must already point to the replacement.
  EXPECT_FALSE(old);
  eng::CharacterController* cc = p->controller.get();
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(p->getComponent<eng::CharacterController>(), cc);
  EXPECT_FLOAT_EQ(cc->height(), 1.65f);
  EXPECT_FLOAT_EQ(cc->radius(), 0.25f);
  EXPECT_FLOAT_EQ(cc->stepOffset(), 0.4f);
  EXPECT_FLOAT_EQ(cc->center().y, 0.875f);
  input(p).forwardMove = 1;
  seconds(0.1f);
  EXPECT_NEAR(speedOver(p, 0.5f), 4, 0.1f) << "the body walks on with the new one";
}

TEST_F(CharacterMotion, ABodyPushesLooseObjectsAndRidesPlatforms) {
  eng::Object* platform = floor(0, 0, "Platform");
  Character* p = player({0, 0, 0});
  p->object()->addComponent<CharacterPlatformsSupport>();
  p->object()->addComponent<CharacterPushing>();
  eng::Object* crate = engine.createObject("Crate");
  crate->setLayer(24);
  crate->setPosition({0, 0.5f, 2});
  crate->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
  crate->addComponent<eng::Rigidbody>()->setMass(1);
  frames(3);
  EXPECT_EQ(p->object()->parent(), platform) << "rides the platform it stands on";
  // Fast enough that the touch is not steeply downward.
  p->enableSuperSpeedMode(10);
  input(p).forwardMove = 1;
  seconds(0.5f);
  // The crate starts at z = 2, so it has to travel more than 1.5 m within the half second.
  EXPECT_GT(crate->position().z, 3.5f) << "pushed away at the push power";
}

}  // namespace
