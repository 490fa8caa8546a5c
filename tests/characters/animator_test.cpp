// The character animator on bodies of the built-in models: which body and
// torso states a situation selects, how many parameters a frame writes, the
// completion calls of weapon clips that have played through, the spine and
// head adjustments per model type, helmets, hit reactions and the game speed.
#include "looks_fixture.h"

#include "characters/looks/character_addons.h"
#include "characters/weapons/weapon.h"

#include "core/system_main.h"

#include "engine/scene_data/animator.h"

#include <functional>

namespace {

using namespace body_test;
using looks_test::LooksTest;
using S = CharacterState;
using T = CharacterTorsoState;

// Puts bodies of the built-in models into chosen situations and checks what their animator makes
// of them. A test writes plain fields on the character and its input record; the animator turns
// these into a body state and a torso state, and from there into parameters, clip speed and bone
// rotations. Tests of selection and of single bone steps call the animator directly on bodies that
// are not stepped, so no other code changes the set-up first. Tests of timing, counters and clips
// run whole frames. The fake network player lets a body count as moving without physics.
class FakeNetPlayer : public INetPlayer {
  ENG_TYPE(FakeNetPlayer, INetPlayer)
};

// The public section is needed by the language: the set-up functions reach the fixture through a
// reference to this class, and a test derived from it may not use protected members that way.
class CharacterAnimatorTest : public LooksTest {
 public:  // the situation table's set-ups use these
  using LooksTest::engine;
  // A body standing on the ground, not stepped, so the test's set-up is what the selection sees.
  Character* standing() {
    Character* ch = spawn(CharacterType::BopBop);
    // A body off the ground is given the in-air state, which would hide the state most rows are
    // after.
    ch->bOnGround = true;
    return ch;
  }
  // Moving the way a network player moves: its received positions changed just now.
  void moving(Character* ch) {
    auto* np = ch->object()->addComponent<FakeNetPlayer>();
    // Zero time since the received movement stopped reads as moving now. No velocity is needed.
    np->timeSinceDeltaBecameZero = 0;
    ch->myNetPlayer = np;
  }
  // A weapon of the table's kind for the item (class as in the weapon table).
  eng::Object* holding(Character* ch, ItemType item, WeaponClass kind = WeaponClass::Rifle) {
    auto* w = engine.createObject("Weapon")->addComponent<Weapon>();
    w->itemType = item;
    w->weaponClass = kind;
    // Sets the weapon but not wpState; the set-ups add that themselves, since the torso state
    // depends on both.
    ch->curWeapon = w;
    return w->object();
  }
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between them, so 0.9999 lets through a difference of about 1.6
  // degrees.
  static bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }
};

struct Situation {
  const char* name;
  // Runs on a fresh standing body, so it sets only what differs from standing still on the ground,
  // unarmed.
  std::function<void(CharacterAnimatorTest&, Character*)> setUp;
  S body;
  T torso;
};

TEST_F(CharacterAnimatorTest, SituationsSelectTheirBodyAndTorsoStates) {
  using F = CharacterAnimatorTest;
  // Body and torso are chosen separately, and the rows show where they part. Movement alone gives
  // the running body with a plain torso; the torso's running state appears once there is movement
  // input as well. Rows that combine two conditions fix which of them wins.
  const std::vector<Situation> cases = {
      {"standing still", [](F&, Character*) {}, S::UnarmedIdle, T::Unarmed},
      {"crouched still", [](F&, Character* c) { c->bCrouch = true; }, S::UnarmedCrouchIdle, T::Unarmed},
      {"running", [](F& f, Character* c) { f.moving(c); }, S::UnarmedRunForward, T::Unarmed},
      {"side input of exactly 0.5 is no strafe",
       [](F& f, Character* c) {
         f.moving(c);
         // The strafe limit is strict: 0.5 still runs forward, 0.6 in the next row strafes. The
         // torso runs in both, as it needs no more than some input.
         input(c).sideMove = 0.5f;
       },
       S::UnarmedRunForward, T::UnarmedRunForward},
      {"strafing right",
       [](F& f, Character* c) {
         f.moving(c);
         input(c).sideMove = 0.6f;
       },
       S::PistolStrafeRight, T::UnarmedRunForward},
      {"crouched strafing left",
       [](F& f, Character* c) {
         f.moving(c);
         c->bCrouch = true;
         input(c).sideMove = -0.6f;
       },
       S::CrouchStrafeLeft, T::UnarmedRunForward},
      {"crouched walking", [](F& f, Character* c) { f.moving(c), c->bCrouch = true; }, S::UnarmedCrouchForward, T::Unarmed},
      {"a zombie walking",
       [](F& f, Character* c) {
         f.moving(c);
         c->team = AITeam::Zombies;
         // The scary walk needs movement; the standing zombie in the next row has the same torso
         // as anybody else.
         input(c).forwardMove = 1;
       },
       S::UnarmedRunForward, T::ScaryWalk},
      {"a zombie standing", [](F&, Character* c) { c->team = AITeam::Zombies; }, S::UnarmedIdle, T::Unarmed},
      {"sprinting",
       [](F& f, Character* c) {
         f.moving(c);
         c->inp = &input(c);  // the body's start links its record; these bodies are not stepped
         input(c).bSprint = true;
         c->curSprintTime = 1;
       },
       S::SprintForward, T::Unarmed},
      {"in the air", [](F&, Character* c) { c->bOnGround = false; }, S::InAir, T::Unarmed},
      {"off the ground while getting off a ladder",
       [](F&, Character* c) {
         c->bOnGround = false;
         // Without this flag the row would be the same as the one before it and give the in-air
         // state.
         c->bLadderGetOut = true;
       },
       S::UnarmedIdle, T::Unarmed},
      {"on a ladder", [](F& f, Character* c) { c->activeLadder = f.engine.createObject("Ladder"); }, S::ClimbLadder, T::Unarmed},
      {"swimming", [](F&, Character* c) { c->bForceSwimming = true; }, S::Swimming, T::Unarmed},
      {"swimming just after a shot",
       [](F& f, Character* c) {
         c->bForceSwimming = true;
         f.holding(c, ItemType::WP_Revolver, WeaponClass::WP_Pistol);
         c->wpState = CharWeaponState::Aim;
         // A wait still left before the next attack stands for the shot just fired, and gives the
         // torso its shooting state although the body swims.
         c->timeUntilNextAttack = 0.1f;
       },
       S::Swimming, T::TorsoProneShoot},
      {"parachuting", [](F& f, Character* c) { c->parachute = f.engine.createObject("Chute"); }, S::InAir, T::Unarmed},
      {"in a vehicle",
       [](F& f, Character* c) { c->currentVehicle = f.engine.createObject("Car")->addComponent<FakeVehicle>(); },
       S::SittingIdle, T::Unarmed},
      {"on a turret",
       [](F& f, Character* c) { c->usingTurret = f.engine.createObject("Gun")->addComponent<FakeTurret>(); },
       S::UnarmedIdle, T::Unarmed},
      {"dancing the second dance while raising a weapon",
       [](F&, Character* c) {
         c->customAnimIndex = 2;
         // Raising a weapon normally gives the torso its raise clip; a dance must win over it, so
         // the torso stays unarmed.
         c->wpState = CharWeaponState::Raise;
       },
       S::CustomAnim2, T::Unarmed},
      {"burning", [](F&, Character* c) { c->burningDamage_timeLeft = 2; }, S::Burning, T::Unarmed},
      {"raising a weapon", [](F&, Character* c) { c->wpState = CharWeaponState::Raise; }, S::UnarmedIdle,
       T::RifleRaiseFromShoulderToLowerHold},
      {"putting a weapon away", [](F&, Character* c) { c->wpState = CharWeaponState::Lower; }, S::UnarmedIdle,
       T::RiflePutBackToShoulderFromLower},
      {"reloading", [](F&, Character* c) { c->wpState = CharWeaponState::Reload; }, S::UnarmedIdle, T::RifleReload},
      {"punching", [](F&, Character* c) { c->wpState = CharWeaponState::Melee; }, S::UnarmedIdle, T::MeleePunch},
      {"punching mirrored", [](F&, Character* c) { c->wpState = CharWeaponState::MeleeMirrored; }, S::UnarmedIdle,
       T::MeleePunchMirrored},
      {"casting the rod", [](F&, Character* c) { c->wpState = CharWeaponState::FishingThrow; }, S::UnarmedIdle,
       T::FishingThrow},
      {"throwing a grenade",
       [](F& f, Character* c) {
         f.holding(c, ItemType::Grenade, WeaponClass::Grenade);
         c->wpState = CharWeaponState::ThrowGrenade;
       },
       S::UnarmedIdle, T::Throw},
      {"holding the torch",
       [](F& f, Character* c) {
         f.holding(c, ItemType::Torch, WeaponClass::Melee);
         c->wpState = CharWeaponState::Idle;
       },
       S::UnarmedIdle, T::TorchLeft},
      {"aiming a bazooka (a rifle-class weapon)",
       [](F& f, Character* c) {
         // Takes the default rifle class, so the rifle's aiming state is expected.
         f.holding(c, ItemType::WP_Bazooka);
         c->wpState = CharWeaponState::Aim;
       },
       S::UnarmedIdle, T::RifleAim},
      {"aiming a pistol",
       [](F& f, Character* c) {
         f.holding(c, ItemType::WP_Makarov, WeaponClass::WP_Pistol);
         c->wpState = CharWeaponState::Aim;
       },
       S::UnarmedIdle, T::PistolAim},
      {"reloading a pistol",
       [](F& f, Character* c) {
         f.holding(c, ItemType::WP_Makarov, WeaponClass::WP_Pistol);
         c->wpState = CharWeaponState::Reload;
       },
       S::UnarmedIdle, T::PistolReload},
      {"running with an axe (a melee weapon)",
       [](F& f, Character* c) {
         f.moving(c);
         f.holding(c, ItemType::Axe, WeaponClass::Melee);
         // A melee weapon held idle does not change the run: the torso state is the one of an
         // unarmed runner with input.
         c->wpState = CharWeaponState::Idle;
         input(c).forwardMove = 1;
       },
       S::UnarmedRunForward, T::UnarmedRunForward},
  };
  for (const Situation& s : cases) {
    SCOPED_TRACE(s.name);
    // A new body for each row, so flags and links set by one row cannot leak into the next.
    Character* ch = standing();
    s.setUp(*this, ch);
    CharacterAnimator& a = animatorOf(ch);
    EXPECT_EQ(a.selectAnimState(), s.body);
    EXPECT_EQ(a.selectTorsoAnimState(), s.torso);
    engine.destroyImmediate(ch->object());
  }
}

TEST_F(CharacterAnimatorTest, OverrideStatesWinAndWeaponStatesSetTheClipSpeed) {
  Character* ch = standing();
  CharacterAnimator& a = animatorOf(ch);
  auto* animator = ch->getComponent<eng::Animator>();
  ch->wpState = CharWeaponState::Raise;
  // Called for its side effect: choosing a raise or reload state also sets the animator's speed,
  // which is what gets checked.
  a.selectTorsoAnimState();
  EXPECT_FLOAT_EQ(animator->speed, CharacterAnimator::weaponChangeAnimSpeedTPP);
  ch->wpState = CharWeaponState::Reload;
  a.selectTorsoAnimState();
  EXPECT_FLOAT_EQ(animator->speed, CharacterAnimator::weaponReloadAnimSpeedTPP);

  // In the air and with the reload still on, the two selections would give the in-air and reload
  // states; the override must hide both.
  ch->bOnGround = false;
  a.useStateOverride = true;
  EXPECT_EQ(a.selectAnimState(), S::UnarmedIdle);
  EXPECT_EQ(a.selectTorsoAnimState(), T::Unarmed);
}

TEST_F(CharacterAnimatorTest, ParametersAreWrittenOnlyWhenAStateChanges) {
  floor();
  Character* ch = bot({0, 0.05f, 0});
  CharacterAnimator& a = animatorOf(ch);
  auto* animator = ch->getComponent<eng::Animator>();
  frames(30);  // lands and settles
  const int settled = a.boolWrites;
  // 18 body bools and 17 torso bools make 35. It is a lower bound because the landing may change a
  // state and write a table again.
  EXPECT_GE(settled, 35) << "the first frame writes every bool of both tables";

  frames(60);
  EXPECT_EQ(a.boolWrites, settled) << "a steady body writes nothing";
  EXPECT_TRUE(animator->getBool("bUnarmedIdle"));
  EXPECT_TRUE(animator->getBool("bTorsoUnarmed"));

  // Makes the animator write both tables again although neither state has changed.
  a.forceRefresh();
  frame();
  EXPECT_EQ(a.boolWrites, settled + 35) << "after forceRefresh all 18 body and 17 torso bools";

  ch->bCrouch = true;
  frame();
  // A change of state rewrites its whole table of 18, not just the two bools that differ.
  // Crouching leaves the torso state alone, so its 17 are not written.
  EXPECT_EQ(a.boolWrites, settled + 35 + 18) << "only the body table changes";
  EXPECT_TRUE(animator->getBool("bUnarmedCrouchIdle"));
  EXPECT_FALSE(animator->getBool("bUnarmedIdle"));
}

TEST_F(CharacterAnimatorTest, AWeaponClipThatPlayedThroughCompletesEveryFrameAfterItsTimer) {
  floor();
  Character* ch = bot({0, 0.05f, 0});
  CharacterAnimator& a = animatorOf(ch);
  frames(10);
  // The weapon code finishes a raise 0.8 s / change speed after it begins.
  ch->wpState = CharWeaponState::Raise;
  // Runs exactly as long as the weapon code's own timer. A completion call this early would mean
  // that the clip overtakes the timer.
  seconds(0.8f / CharacterAnimator::weaponChangeAnimSpeedTPP);
  EXPECT_EQ(a.completions, 0) << "the clip ends after the weapon code's timer";
  // Time enough for the clip to play through; the count reached by then is left open and serves as
  // the base for the next check.
  seconds(0.25f);
  const int first = a.completions;
  EXPECT_GT(first, 0);
  frames(5);
  // One call per frame, so whatever handles the completion must bear being called again and again.
  EXPECT_EQ(a.completions, first + 5) << "the call repeats while the finished clip stays current";

  ch->wpState = CharWeaponState::Idle;
  // Gives the torso time to leave the raise clip before the count is read; until it has left,
  // calls may still come.
  frames(20);
  const int after = a.completions;
  frames(5);
  EXPECT_EQ(a.completions, after) << "no more once the torso left the clip";
}

TEST_F(CharacterAnimatorTest, TheSpineTurnsByTheModelTypesRows) {
  // Aim pitch 100 x 0.31 + pitch offset 2 = X 33, yaw offset Y 10 (the tuning values give the offsets).
  const float X = 33, Y = 10;
  struct Row {
    int type;
    glm::quat spine, spine1;
  };
  const glm::quat none = eng::identityQuat();
  // Type 1 leaves both bones alone. Type 16 has its axes swapped, with the yaw in the first place
  // and the negative pitch in the second. In type 21 the first factor is (33 - 25, 60, 28) = (8,
  // 60, 28), and the order of the product matters, since rotations do not commute.
  const std::vector<Row> rows = {
      {1, none, none},
      {3, eng::quatFromEuler(-X, Y, 0), eng::quatFromEuler(0, Y, X)},
      {12, none, eng::quatFromEuler(0, Y, X)},  // the spine row needs the "OneHandAimByEngine2" clip
      {16, eng::quatFromEuler(Y, -X, 0), none},
      {21, none, eng::quatFromEuler(X - 25, 60, 28) * eng::quatFromEuler(0, Y, X)},
  };
  Character* ch = standing();
  CharacterAnimator& a = animatorOf(ch);
  // Makes the animator take its offsets from the fields set below, so the expected angles are
  // known numbers.
  a.useTuning = true;
  a.pitchOff = 2;
  a.yaw2 = Y;
  input(ch).pitch = 100;
  ASSERT_TRUE(a.bone_spine && a.bone_spine1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    a.setCharType(static_cast<CharacterType>(r.type));
    // Starting from no rotation makes the result the adjustment alone. Without the reset, type 12,
    // which expects an untouched spine, would still show the turn that type 3 gave it.
    a.bone_spine->setLocalRotation(none);
    a.bone_spine1->setLocalRotation(none);
    // Called directly instead of running a frame, so no clip lays a pose over the bones before
    // they are compared.
    a.lateUpdate();
    EXPECT_TRUE(sameRotation(a.bone_spine->localRotation(), r.spine));
    EXPECT_TRUE(sameRotation(a.bone_spine1->localRotation(), r.spine1));
  }
}

TEST_F(CharacterAnimatorTest, TheHeadFollowsTheViewWithinItsLimitAndSpeed) {
  Character* ch = standing();
  CharacterAnimator& a = animatorOf(ch);
  input(ch).camYaw = 180;
  input(ch).yaw = 90;  // the view 90 degrees to the side: the head stops at 45
  frame();
  // At 60 frames a second, 180 degrees a second is 3 degrees in one frame.
  EXPECT_NEAR(a.curHeadYaw, 3, 0.01f) << "180 degrees a second";
  // The way to 45 degrees takes a quarter of a second, so after half a second the head is held by
  // the limit.
  seconds(0.5f);
  EXPECT_FLOAT_EQ(a.curHeadYaw, 45);
  a.setBAllowHeadLook(false);
  frame();
  // Switching the look off puts the head straight at once, not 3 degrees a frame on the way back.
  EXPECT_EQ(a.curHeadYaw, 0);
}

// The jaw hangs 13 degrees below the laid pose every frame; the bone the
// animator keeps for it between frames follows a skeleton that changes.
TEST_F(CharacterAnimatorTest, TheJawDropsOnTheBoneTheAvatarNamesAfterTheSkeletonChanges) {
  using F = CharacterAnimatorTest;
  struct Change {
    const char* name;
    // Changes the skeleton; returns the bone that must drop from now on (null: none).
    std::function<eng::Object*(F&, eng::Object* body, eng::Object* jaw)> apply;
  };
  // The name is what makes it the jaw: the avatar finds its bones by name, so this object takes
  // over without a change to the avatar.
  auto makeJaw = [](F& f, eng::Object* under) {
    eng::Object* o = f.engine.createObject("jaw");
    o->setParent(under, false);
    return o;
  };
  const std::vector<Change> changes = {
      {"unchanged", [](F&, eng::Object*, eng::Object* jaw) { return jaw; }},
      {"the jaw replaced by a new one",
       [&](F& f, eng::Object*, eng::Object* jaw) {
         // The parent is fetched first, as the jaw pointer is dead after the next line.
         eng::Object* head = jaw->parent();
         f.engine.destroyImmediate(jaw);
         return makeJaw(f, head);
       }},
      {"the jaw renamed, another bone given its name",
       [&](F& f, eng::Object* body, eng::Object* jaw) {
         // The old jaw lives on inside the body, so a kept bone that still exists is not proof
         // enough; its name has to match too.
         jaw->setName("old jaw");
         return makeJaw(f, body);
       }},
      {"the jaw moved out of the body, a new one in it",
       [&](F& f, eng::Object* body, eng::Object* jaw) {
         // The old jaw keeps both its life and its name here; what rules it out is that it no
         // longer belongs to the body.
         jaw->setParent(nullptr);
         return makeJaw(f, body);
       }},
      {"an avatar that names another bone",
       [](F&, eng::Object* body, eng::Object*) {
         auto* an = body->getComponent<eng::Animator>();
         // Works on a copy, because the avatar is held by shared pointer and an edit in place
         // could reach other bodies.
         auto avatar = std::make_shared<eng::Avatar>(*an->avatar);
         for (auto& [bone, name] : avatar->bones)
           if (bone == eng::HumanBone::Jaw) name = "bb_male_RightHand";
         an->avatar = avatar;
         // Asks the animator itself which bone the new avatar means. The former jaw is still in
         // the skeleton and must now stay still.
         return an->boneTransform(eng::HumanBone::Jaw);
       }},
      {"an avatar without a jaw",
       [](F&, eng::Object* body, eng::Object*) -> eng::Object* {
         auto* an = body->getComponent<eng::Animator>();
         auto avatar = std::make_shared<eng::Avatar>(*an->avatar);
         std::erase_if(avatar->bones, [](const auto& b) { return b.first == eng::HumanBone::Jaw; });
         an->avatar = avatar;
         return nullptr;
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Character* ch = standing();
    CharacterAnimator& a = animatorOf(ch);
    a.DEBUG_IgnoreOffsets = true;  // the jaw's step alone
    eng::Object* body = ch->object();
    eng::Object* jaw = body->getComponent<eng::Animator>()->boneTransform(eng::HumanBone::Jaw);
    ASSERT_NE(jaw, nullptr);
    a.lateUpdate();  // the animator has met this jaw
    // Taken before the change, since one row destroys the jaw; the handle then turns empty instead
    // of dangling.
    eng::Handle<eng::Object> old(jaw);
    eng::Handle<eng::Object> now(c.apply(*this, body, jaw));
    std::vector<eng::Object*> bones = {now.get()};
    // The former jaw, if it still exists and is no longer the jaw, is watched as well: it must not
    // turn.
    if (old && old != now.get()) bones.push_back(old.get());
    std::vector<float> before;
    // Clears the turn left by the first lateUpdate, so that only the second one is measured.
    for (eng::Object* b : bones)
      if (b) b->setRotation(eng::identityQuat()), before.push_back(b->eulerAngles().z);
    a.lateUpdate();
    // Null bones have no entry in the earlier angles, so those have an index of their own. In the
    // row without a jaw the list is null and the old jaw: i reaches 1 while k is still 0.
    for (size_t i = 0, k = 0; i < bones.size(); ++i) {
      if (!bones[i]) continue;
      // The signed difference gives -13 whether the angle after the drop reads -13 or 347.
      const float turned = eng::deltaAngle(before[k++], bones[i]->eulerAngles().z);
      EXPECT_NEAR(turned, bones[i] == now.get() ? -13.0f : 0.0f, 0.01f) << bones[i]->name();
    }
    engine.destroyImmediate(body);
    // The jaw that was moved out did not go with the body and would stay in the world for later
    // rows.
    if (old && !old->parent()) engine.destroyImmediate(old.get());
  }
}

TEST_F(CharacterAnimatorTest, HelmetsAreMountedOnceAndComeOffWithTheStoredAddOns) {
  int made = 0;
  // Counts the helmets made and gives each a collider, so the test can see that mounting switches
  // it off.
  CharacterSurvivalHooks::instanceHelmetForId = [&](ItemType) {
    ++made;
    eng::Object* h = engine.createObject("Helmet");
    h->addComponent<eng::BoxCollider>();
    return h;
  };
  // Stored before the body is made. Slot 1 holds the glasses, slot 0 below the cap, so the effects
  // of putting the helmet on and taking it off are checked on different slots.
  System_SimplyData::SetInt("addon_1", 2);  // the stored glasses
  Character* ch = standing();
  CharacterAnimator& a = animatorOf(ch);
  auto* addons = ch->getComponent<CharacterAddons>();
  addons->setAddon(0, 1, eng::Color::white);  // a cap

  a.setHelmet(ItemType::Helmet_M88);
  ASSERT_TRUE(a.curHelmet);
  eng::Object* helmet = a.curHelmet.get();
  EXPECT_EQ(helmet->parent(), a.tag_helmet.get());
  EXPECT_EQ(a.tag_helmet->parent(), a.bone_head.get());
  EXPECT_NEAR(a.tag_helmet->localPosition().z, -0.066f, 1e-5f) << "the type-21 mount";
  EXPECT_NEAR(a.tag_helmet->localScale().x, 2, 1e-5f);
  EXPECT_FALSE(helmet->getComponent<eng::BoxCollider>()->enabled());
  EXPECT_EQ(a.helmetHp, 100);
  EXPECT_EQ(addons->getCurrentAd(0), 0) << "a helmet takes the hat off";

  // Asking for the helmet already worn must keep the same object and not call the maker again.
  a.setHelmet(ItemType::Helmet_M88);
  EXPECT_EQ(a.curHelmet.get(), helmet);
  EXPECT_EQ(made, 1);

  a.setHelmet(ItemType::None);
  frame();
  EXPECT_FALSE(a.curHelmet);
  EXPECT_EQ(addons->getCurrentAd(1), 2) << "the stored add-ons come back";
}

TEST_F(CharacterAnimatorTest, HitsPlayAReactionExceptFromTheZoneExplosionsFlameAndNeeds) {
  Character* ch = standing();
  CharacterAnimator& a = animatorOf(ch);
  auto* animator = ch->getComponent<eng::Animator>();
  frame();
  for (ItemType cause : {ItemType::Zone, ItemType::WP_Bazooka, ItemType::WP_Flamer, ItemType::Thirst, ItemType::Hunger,
                         ItemType::Drowning}) {
    a.onDamageTaken(nullptr, 10, cause);
    frame();
    // A reaction that has just begun may still be blending in, so the state being entered is
    // checked along with the current one.
    EXPECT_FALSE(animator->currentState(2).isName("Hit_Front_Head") || animator->nextState(2).isName("Hit_Front_Head"))
        << static_cast<int>(cause);
  }
  a.onDamageTaken(nullptr, 10, ItemType::WP_Revolver);
  // Ten frames let the blend finish, so the current state alone is enough here. This also shows
  // that the checks above look for a state that can really be reached.
  frames(10);
  EXPECT_TRUE(animator->currentState(2).isName("Hit_Front_Head"));
}

TEST_F(CharacterAnimatorTest, APausedFrameDoesNotFreezeAFigureInOverrideMode) {
  Character* ch = standing();
  CharacterAnimator& a = animatorOf(ch);
  auto* animator = ch->getComponent<eng::Animator>();
  a.enableAnimationOverride();
  // In override mode the state is set by hand, so the usual selection, which also sets clip
  // speeds, does not choose it.
  a.setAnimation(S::Dance, false);
  frame();
  System_Main::gameSpeed = 0;
  frame();
  EXPECT_EQ(animator->speed, 0);
  // The pause wrote zero into the animator's speed, and the next running frame has to write 1
  // again even under the override. The game speed is a global, so this also puts it back for other
  // tests.
  System_Main::gameSpeed = 1;
  frame();
  EXPECT_EQ(animator->speed, 1);
  EXPECT_TRUE(animator->getBool("bDance"));
}

TEST_F(CharacterAnimatorTest, ModelTypeComesFromTheTemplateAndTheBones) {
  EXPECT_EQ(animatorOf(spawn(CharacterType::Velisa)).charType, CharacterType::Velisa);
  EXPECT_EQ(animatorOf(spawn(CharacterType::BlockyKaima)).charType, CharacterType::BlockyKaima);
  // Angles come out from 0 up to but not including 360. 720 needs two whole turns taken off, so a
  // single correction by 360 would not do.
  EXPECT_EQ(CharacterAnimator::NormalizeAngle(-30), 330);
  EXPECT_EQ(CharacterAnimator::NormalizeAngle(720), 0);
}

}  // namespace
