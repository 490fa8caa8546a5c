/*
 * Turns what a character is doing into animator parameters, then corrects the posed bones.
 * update() chooses a body and a torso state, writes the bools of whichever changed, reports
 * finished torso animations and scales playback by the game speed. lateUpdate() adds jaw, spine
 * and neck turns to the pose, so it must run after the animator has written that pose. onCreate()
 * finds the bones and settles charType, which decides the bone axes and the helmet mount. With
 * bAutoAnimate off, the states are left to outside callers, but are still written.
 */
#include "characters/looks/character_animator.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/body/character_type_info.h"
#include "characters/looks/animator_body.h"

#include "characters/body/character_hooks.h"
#include "characters/looks/character_addons.h"

#include "core/core.h"
#include "core/deep_child.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/animator.h"

#include <array>
#include <cmath>
#include <string_view>

namespace {

constexpr int kBodyLayer = 0, kTorsoLayer = 1, kHitLayer = 2;
constexpr float kJawDrop = 13;
constexpr float kHeadLookLimit = 45, kHeadTurnSpeed = 180;

// Each table in the order its bools are written, with the state each stands for.
struct BoolOf {
  const char* name;
  int state;
};
// The numbers are compared with the numeric value of CharacterState, so they must follow that
// enum. A state without a row, such as 14, turns every bool off.
constexpr std::array<BoolOf, 18> kBodyBools{{
    {"bUnarmedIdle", 0}, {"bUnarmedCrouchIdle", 1}, {"bUnarmedRunForward", 2}, {"bInAir", 6},
    {"bCrouchWalkForward", 3}, {"bPistolStrafeRight", 4}, {"bPistolStrafeLeft", 5}, {"bCrouchStrafeLeft", 8},
    {"bCrouchStrafeRight", 9}, {"bSprintForward", 7}, {"bSittingIdle", 10}, {"bBurning", 11}, {"bSwimming", 12},
    {"bDance1", 15}, {"bDance2", 16}, {"bDance3", 17}, {"bClimbLadder", 13}, {"bDance", 24},
}};
// The array size must equal the number of rows: a spare entry would have a null name and state 0.
constexpr std::array<BoolOf, 17> kTorsoBools{{
    {"bTorsoPistolAim", 7}, {"bTorsoRifleAim", 2}, {"bTorsoRifleIdle", 1}, {"bTorsoPistolIdle", 6},
    {"bTorsoUnarmed", 0}, {"bTorsoRifleReload", 3}, {"bTorsoRifleRaiseFromShoulderToLower", 4},
    {"bTorsoRiflePutBackToShoulderFromLower", 5}, {"bTorsoPistolReload", 8}, {"bTorsoThrow", 9},
    {"bTorsoMeleePunch", 10}, {"bTorsoMeleePunchMirrored", 11}, {"bTorsoUnarmedRunForward", 12},
    {"bTorsoScaryWalk", 13}, {"bFishingThrow", 14}, {"bTorchLeft", 15}, {"bTorsoProneShoot", 16},
}};

template <size_t N>
int writeTable(eng::Animator* a, const std::array<BoolOf, N>& table, int state) {
  if (!a) return 0;
  // Every bool is written, not just the new one, because the one that was true before has to be
  // turned off.
  for (const BoolOf& b : table) a->setBool(b.name, b.state == state);
  return static_cast<int>(N);
}

eng::Object* deep(const eng::Object* o, std::string_view name) { return TransformDeepChildExtension::FindDeepChild(o, name); }

// The first of the names found below o, and which one.
eng::Object* firstOf(const eng::Object* o, std::initializer_list<std::string_view> names, std::string_view* which = nullptr) {
  // Names are tried in order of preference, whatever their depth below o. When none is found,
  // which keeps its old value, so callers test the returned bone before they read it.
  for (std::string_view n : names)
    if (eng::Object* b = deep(o, n)) {
      if (which) *which = n;
      return b;
    }
  return nullptr;
}

void rotateSelf(eng::Object* bone, float x, float y, float z) {
  // Multiplying on the right turns the bone about its own axes, on top of the rotation it already
  // has.
  if (bone) bone->setLocalRotation(bone->localRotation() * eng::quatFromEuler(x, y, z));
}

bool in(CharacterType t, std::initializer_list<int> values) {
  for (int v : values)
    if (static_cast<int>(t) == v) return true;
  return false;
}

}  // namespace

void CharacterAnimator::describe(eng::TypeBuilder<CharacterAnimator>& b) {
  b.field("bAutoAnimate", &CharacterAnimator::bAutoAnimate)
      .field("bAllowHeadLook", &CharacterAnimator::bAllowHeadLook)
      .field("doNotFreezeAnimation", &CharacterAnimator::doNotFreezeAnimation)
      .field("useStateOverride", &CharacterAnimator::useStateOverride)
      .field("pitchDelta", &CharacterAnimator::pitchDelta)
      .updateOrder(kUpdateOrder);
}

bool CharacterAnimator::isLegendSoldier() const { return in(charType, {8, 9, 10, 11}); }
bool CharacterAnimator::isCorvane() const { return in(charType, {12, 13, 14}); }

void CharacterAnimator::setCharType(CharacterType t) {
  charType = t;
  // bBunny follows charType, so the type has to be changed through this method.
  bBunny = t == CharacterType::Bunny;
}

// --- creation: model type and bones -----------------------------------------------------------------

void CharacterAnimator::onCreate() {
  // The declared type is only a start; findBones() may replace it by what the bone names show.
  if (const auto* info = getComponent<CharacterTypeInfo>()) setCharType(info->type);
  findBones();
  // No selected state equals these end markers, so the first update() writes both tables.
  prev_characterState = CharacterState::MaxCharacterStates;
  prev_characterTorsoState = CharacterTorsoState::MaxCharacterTorsoStates;
}

// The bone names also decide the model type, and the last match wins: a rig with both "GrayRig"
// and "Hips_jnt" ends as Blocky if no later test fits. Moving a step can therefore change the
// type, and with it the spine axes and the helmet mount.
void CharacterAnimator::findBones() {
  const eng::Object* o = object();
  // 1.
  if (deep(o, "GrayRig")) setCharType(CharacterType::Alien);
  if (deep(o, "WizardsPelvis")) setCharType(CharacterType::Corvane1);
  // 2.
  an = getComponent<eng::Animator>();
  ch = getComponent<Character>();
  ci = getComponent<CharacterInput>();
  netPlayer = getComponent<INetPlayer>();
  const eng::Animator* a = an.get();
  auto humanoid = [a](eng::HumanBone b) { return a ? a->boneTransform(b) : nullptr; };
  // 3.
  eng::Object* spine = firstOf(o, {"bb_male_Spine", "Spine", "Spine_jnt", "Bip001_Spine", "spine_01"});
  // The avatar's own bone mapping is the fallback for rigs with none of the listed names. Without
  // an animator it gives none.
  bone_spine = spine ? spine : humanoid(eng::HumanBone::Spine);
  // 4.
  std::string_view which;
  bone_hips = firstOf(o, {"bb_male_Hips", "Hip", "Hips_jnt", "pelvis"}, &which);
  if (bone_hips && which == "Hips_jnt") setCharType(CharacterType::Blocky);
  // 5.
  if (deep(o, "thigh_twist_01_l")) setCharType(CharacterType::Bunny);
  // 6.
  eng::Object* spine1 = deep(o, "bb_male_Spine1");
  // An Alien found in step 1 keeps its type here but still takes the chest as its second spine
  // bone, since the assignment happens before the type is compared.
  if (!spine1)
    if ((spine1 = deep(o, "Chest")) && charType != CharacterType::Alien) setCharType(CharacterType::Plimbo);
  // "spine_01" is also in the list for the first spine bone, so on some rigs both handles name the
  // same bone and both bends land on it.
  if (!spine1) spine1 = firstOf(o, {"Bip001_Spine1", "spine_01"});
  if (!spine1)
    if ((spine1 = deep(o, "Chr_Spine1"))) setCharType(CharacterType::Queen);
  if (!spine1) spine1 = humanoid(eng::HumanBone::UpperChest);
  bone_spine1 = spine1;
  // 7.
  bone_head = firstOf(o, {"bb_male_Head", "Head", "Chr_Head", "Head_jnt", "Bip001_Head", "head", "mixamorig_Head"}, &which);
  if (bone_head && which == "Bip001_Head") setCharType(CharacterType::SciFi);
  // 8.
  bone_neck = firstOf(o, {"bb_male_Neck", "Neck", "neck_01"});
  // 9.
  if (deep(o, "R_Hand") && deep(o, "R_Breast")) setCharType(CharacterType::LegendDarkWitch);
  // Two bones are required together, since either name alone would not be enough to tell the
  // model.
  if (deep(o, "Point_Root") && deep(o, "Spine_03")) setCharType(CharacterType::LegendSoldierHead1);
  if (deep(o, "WizardsSpine1")) setCharType(CharacterType::Corvane1);
}

// --- operations -------------------------------------------------------------------------------------------

void CharacterAnimator::forceRefresh() {
  // Makes the next update() write both tables even when neither state has changed.
  prev_characterState = CharacterState::MaxCharacterStates;
  prev_characterTorsoState = CharacterTorsoState::MaxCharacterTorsoStates;
}

float CharacterAnimator::getWeaponChangeSpeed() const {
  const Character* body = ch.get();
  const IPlayerCharacter* pc = body ? body->myPC.get() : nullptr;
  // The && binds tighter than the ?:, so a body without a player character gets the third-person
  // speed.
  return pc && pc->bPreparedForFPSView ? weaponChangeAnimSpeedFPP : weaponChangeAnimSpeedTPP;
}

float CharacterAnimator::getWeaponReloadSpeed() const {
  const Character* body = ch.get();
  const IPlayerCharacter* pc = body ? body->myPC.get() : nullptr;
  return pc && pc->bPreparedForFPSView ? weaponReloadAnimSpeedFPP : weaponReloadAnimSpeedTPP;
}

void CharacterAnimator::setBAllowHeadLook(bool b) {
  bAllowHeadLook = b;
  // The turn starts again from straight ahead, whether looking is switched on or off.
  curHeadYaw = 0;
}

void CharacterAnimator::onRespawn() { netPlayer = getComponent<INetPlayer>(); }

bool CharacterAnimator::isLikeWobbert() const {
  const auto* info = getComponent<CharacterTypeInfo>();
  return info && info->type == CharacterType::Wobbert;
}

// From here on update() keeps the states it is given. It still writes them and scales the speed,
// but no longer reports finished torso animations.
void CharacterAnimator::enableAnimationOverride() { bAutoAnimate = false; }

std::string CharacterAnimator::findStateNameForAnim(CharacterState s) {
  if (s == CharacterState::SittingIdle) return "Sitting";
  if (s == CharacterState::UnarmedIdle) return "Idle_Unarmed";
  return {};
}

void CharacterAnimator::setAnimation(CharacterState ant, bool bNoLerp) {
  // With bAutoAnimate on, the next update() may replace this by its own choice.
  state = ant;
  // Without bNoLerp the change waits for the bools of the next update(). With it the named state
  // is played at once; a state without a known name is logged and still gets there through the
  // bools.
  if (!bNoLerp) return;
  const std::string name = findStateNameForAnim(ant);
  if (name.empty()) {
    Core::DebugLog("State not found for anim " + characterStateName(ant));
    return;
  }
  if (eng::Animator* a = an.get()) a->play(name, kBodyLayer);
}

void CharacterAnimator::onDamageTaken(Character*, float, ItemType atkWpn) {
  switch (atkWpn) {
    case ItemType::Zone:
    case ItemType::WP_Bazooka:
    case ItemType::WP_Flamer:
    case ItemType::Thirst:
    case ItemType::Hunger:
    case ItemType::Drowning: return;
    default: break;
  }
  // Checking for the state first leaves an animator without this hit reaction alone.
  if (eng::Animator* a = an.get(); a && a->hasState(kHitLayer, "Hit_Front_Head")) a->crossFade("Hit_Front_Head", 0.1f, kHitLayer);
}

float CharacterAnimator::NormalizeAngle(float degrees) {
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below, while 725 gives 5.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360;
  return d;
}

// --- state selection ----------------------------------------------------------------------------------------

CharacterState CharacterAnimator::selectAnimState() const {
  // The first match wins, so the order of the tests is the priority. A swimmer off the ground
  // swims, for instance, because swimming is tested before the ground.
  if (useStateOverride) return overrideState;
  const Character* b = ch.get();
  if (!b) return state;
  if (b->isParachuting()) return CharacterState::InAir;
  if (b->isInVehicle()) return CharacterState::SittingIdle;
  if (b->usingTurret) return CharacterState::UnarmedIdle;
  if (b->hasSwimmingAnim()) return CharacterState::Swimming;
  // The two get-out flags differ: either ends the climbing pose, but only bLadderGetOut also keeps
  // a body off the ground from counting as in the air. With bLadderGetOutDown alone, the next test
  // gives InAir.
  if (b->activeLadder && !b->bLadderGetOut && !b->bLadderGetOutDown) return CharacterState::ClimbLadder;
  if (!b->bOnGround && !b->bLadderGetOut) return CharacterState::InAir;
  // Index 0 means no custom animation, so index 1 selects the state just after CustomAnimStart.
  if (b->customAnimIndex != 0)
    return static_cast<CharacterState>(static_cast<int>(CharacterState::CustomAnimStart) + b->customAnimIndex);
  if (b->isStunnedBurning()) return CharacterState::Burning;
  const bool crouched = b->bCrouch;
  if (!b->hasVelocity()) return crouched ? CharacterState::UnarmedCrouchIdle : CharacterState::UnarmedIdle;
  if (b->isSprinting()) return CharacterState::SprintForward;
  const float side = ci ? ci->sideMove : 0.0f;
  // Strafing outranks forward movement, so a diagonal run strafes once sideMove passes the
  // threshold. Movement within the threshold, backwards included, ends in the forward states
  // below.
  if (side > minSideMoveToUseStrafeAnim) return crouched ? CharacterState::CrouchStrafeRight : CharacterState::PistolStrafeRight;
  if (side < -minSideMoveToUseStrafeAnim) return crouched ? CharacterState::CrouchStrafeLeft : CharacterState::PistolStrafeLeft;
  return crouched ? CharacterState::UnarmedCrouchForward : CharacterState::UnarmedRunForward;
}

// Besides choosing a state, this sets the playback speed for raising, lowering and reloading a
// weapon. The caller must set the ordinary speed first, or it would overwrite this one.
CharacterTorsoState CharacterAnimator::selectTorsoAnimState() {
  using T = CharacterTorsoState;
  if (useStateOverride) return overrideTorsoState;
  Character* b = ch.get();
  if (!b) return torsoState;
  // 2.
  if (b->customAnimIndex != 0 || b->activeLadder || b->isParachuting() || b->isInVehicle() || b->usingTurret ||
      b->isStunnedBurning() || b->isSprinting())
    return T::Unarmed;
  // 3.
  const animator_body::Held held = animator_body::heldWeapon(*b);
  eng::Animator* a = an.get();
  auto speed = [&](float s) {
    // The speed is kept here as well because update() computes the animator's final speed from
    // stateSpeed_. It applies to the whole animator, so the legs follow the weapon's pace too.
    stateSpeed_ = s;
    if (a) a->speed = s;
  };
  // These weapon states come before the swimming and held-item tests, so a reload in the water
  // still shows as a reload. ThrowGrenade is tested further down, where swimming, a torch or a
  // melee weapon outranks it.
  switch (b->wpState) {
    case CharWeaponState::Raise: speed(getWeaponChangeSpeed()); return T::RifleRaiseFromShoulderToLowerHold;
    case CharWeaponState::Lower: speed(getWeaponChangeSpeed()); return T::RiflePutBackToShoulderFromLower;
    case CharWeaponState::Reload: speed(getWeaponReloadSpeed()); return held.pistol ? T::PistolReload : T::RifleReload;
    case CharWeaponState::Melee: return T::MeleePunch;
    case CharWeaponState::MeleeMirrored: return T::MeleePunchMirrored;
    case CharWeaponState::FishingThrow: return T::FishingThrow;
    default: break;
  }
  // 4.
  if (b->hasSwimmingAnim()) return b->hasJustFired() ? T::TorsoProneShoot : T::Unarmed;
  if (held.torch) return T::TorchLeft;
  if (b->wpState == CharWeaponState::NoWeapon || held.melee) {
    const float side = ci ? ci->sideMove : 0.0f, forward = ci ? ci->forwardMove : 0.0f;
    // Both inputs must be under 0.1 to count as standing: forward 0.05 gives Unarmed, forward 1
    // gives a walk or run. Without an input component both are 0.
    if (std::abs(side) < 0.1f && std::abs(forward) < 0.1f) return T::Unarmed;
    return b->team == AITeam::Zombies ? T::ScaryWalk : T::UnarmedRunForward;
  }
  if (b->wpState == CharWeaponState::ThrowGrenade) return T::Throw;
  if (held.weaponClass == animator_body::HeldClass::Rifle) return T::RifleAim;
  if (held.weaponClass == animator_body::HeldClass::Pistol) return T::PistolAim;
  return T::Unarmed;
}

// --- the frame -------------------------------------------------------------------------------------------------

int CharacterAnimator::writeParameters() {
  eng::Animator* a = an.get();
  int written = 0;
  // The two states are compared separately: a change of torso alone writes 17 bools, a change of
  // both writes 35. The state counts as written even when there is no animator.
  if (state != prev_characterState) {
    written += writeTable(a, kBodyBools, static_cast<int>(state));
    prev_characterState = state;
  }
  if (torsoState != prev_characterTorsoState) {
    written += writeTable(a, kTorsoBools, static_cast<int>(torsoState));
    prev_characterTorsoState = torsoState;
  }
  boolWrites += written;
  return written;
}

void CharacterAnimator::reportCompletions() {
  const eng::Animator* a = an.get();
  Character* b = ch.get();
  if (!a || !b) return;
  const eng::AnimatorStateInfo torso = a->currentState(kTorsoLayer);
  // A normalizedTime above 1 means the state has played through once. It may stay there for
  // several frames, so complete() is asked again each time, and only its true answers are counted.
  if (torso.valid() && torso.normalizedTime > 1 && animator_body::complete(*b, torso.name)) ++completions;
}

void CharacterAnimator::update() {
  eng::Animator* a = an.get();
  // 1.
  if (bAutoAnimate && ch) {
    // This asks which state the animator is really in, not which was chosen, so the ladder's speed
    // starts once the climbing state is current. abs() keeps playback forward for a negative
    // ladderSpeed.
    const bool climbing = a && a->currentState(kBodyLayer).isName("ClimbLadder");
    stateSpeed_ = climbing ? std::abs(ladderSpeed) : 1.0f;
    // Set before the selection below, which may replace it with a weapon speed.
    if (a) a->speed = stateSpeed_;
    state = selectAnimState();
    torsoState = selectTorsoAnimState();
  } else if (a && a->speed != speedWritten_) {
    // Someone set the speed for the state (a scripted figure): that is the speed the game speed scales.
    stateSpeed_ = a->speed;
  }
  // 2.
  writeParameters();
  // 3.
  if (bAutoAnimate) reportCompletions();
  // 4. The game speed scales the speed set for the state, not last frame's product, so a
  // figure in override mode stops for a paused frame and goes on after it.
  if (a && !doNotFreezeAnimation) a->speed = stateSpeed_ * System_Main::gameSpeed;
  // Remembered so that the next frame can tell an outside change from its own. With a state speed
  // of 1 and a game speed of 0.5, 0.5 is written; finding 0.5 again changes nothing, but finding 2
  // makes 2 the new state speed.
  if (a) speedWritten_ = a->speed;
}

// The result holds the sideways turn in x and the addition to the pitch in y, both in degrees. It
// depends on the animator's current states rather than on the chosen ones, so the correction
// changes together with the animation on screen. Torso states that are not listed give zero.
glm::vec2 CharacterAnimator::aimOffsets() const {
  const eng::Animator* a = an.get();
  const Character* b = ch.get();
  if (!a || !b) return glm::vec2(0.0f);
  const eng::AnimatorStateInfo T = a->currentState(kTorsoLayer), B = a->currentState(kBodyLayer);
  const bool crouched = b->bCrouch;
  float Y = 0, P = 0;
  if (T.isName("MeleePunch")) {
    Y = crouched ? 5 : -25;
  } else if (T.isName("MeleePunchMirrored")) {
    Y = crouched ? 40 : 25;
  } else if (T.isName("RifleAim")) {
    // A standing body has one offset; a crouching one needs its own for each way of moving, which
    // is read from the body layer.
    if (!crouched) Y = -25, P = -5;
    else if (B.isName("CrouchStrafeLeft")) Y = -20, P = -5;
    else if (B.isName("CrouchStrafeRight")) Y = -20, P = 0;
    else if (B.isName("Crouch_Walk_Forward")) Y = -5, P = -10;
    else Y = 5, P = -20;
  } else if (T.isName("PistolAim")) {
    // In the last case only P is set, so aiming a pistol while crouched and still gives a turn of
    // 0 and a pitch of -15.
    if (!crouched) Y = -25, P = -5;
    else if (B.isName("CrouchStrafeLeft")) Y = -20, P = 0;
    else if (B.isName("CrouchStrafeRight")) Y = -25, P = 5;
    else if (B.isName("Crouch_Walk_Forward")) Y = -5, P = -5;
    else P = -15;
  }
  // Tuning replaces the offsets found above instead of adding to them.
  if (useTuning) P = pitchOff, Y = yaw2;
  return {Y, P};
}

// X is the pitch and Y the turn. The rigs' bones have different local axes, so each type has its
// own mapping of the two onto x, y and z. Types with a row in both stages are turned twice, and
// the turns add up.
void CharacterAnimator::adjustSpine(float X, float Y, bool crouched) {
  eng::Object* spine = bone_spine.get();
  eng::Object* spine1 = bone_spine1.get();
  const int t = static_cast<int>(charType);
  // First stage, only with a spine bone; a spine1 row without that bone is skipped.
  if (spine) {
    if (t == 1) {
    } else if (t == 3) {
      rotateSelf(spine, -X, Y, 0);
    } else if (in(charType, {4, 8, 9, 10, 11})) {
      rotateSelf(spine, 0, Y, -X);
    } else if (t == 7) {
      // The second stage gives spine1 the same turn. With X = 10 and Y = -25 it gets (-25, 10, 0)
      // twice, or once on a rig without a spine bone.
      rotateSelf(spine1, Y, X, 0);
    } else if (in(charType, {12, 13, 14})) {
      const eng::Animator* a = an.get();
      // Outside this one aiming state, these types skip the first stage and only get the common
      // turn of the second.
      if (a && a->currentState(kTorsoLayer).isName("OneHandAimByEngine2")) {
        const glm::vec3 e = spine->eulerAngles();
        // These are world angles, unlike the local turns of the other rows. Crouching takes 95
        // degrees off the y angle, standing 45.
        spine->setEulerAngles({e.x + 4 - X, e.y - 45 - (crouched ? 50.0f : 0.0f), e.z});
      }
    } else if (t == 16) {
      rotateSelf(spine, Y, -X, 0);
    } else if (in(charType, {18, 19})) {
      // These types are left out of the second stage, so this single turn with twice Y is all they
      // get.
      rotateSelf(spine1, 2 * Y, X, 0);
    } else if (t == 21) {
      rotateSelf(spine1, X - 25, 60, 28);
    } else if (t == 22) {
      rotateSelf(spine1, debugroll, debugyaw, debugpitch - X);
    } else if (in(charType, {23, 25, 26})) {
      rotateSelf(spine1, X + debugpitch, debugyaw, debugroll);
    } else if (t == 24) {
      rotateSelf(spine1, debugyaw, debugroll, X + debugpitch);
    } else if (t == 27) {
      rotateSelf(spine1, debugyaw, X + debugpitch, debugroll);
    } else {
      rotateSelf(spine, 0, Y, X);
    }
  }
  // Second stage, always on spine1.
  if (!spine1 || in(charType, {1, 16, 18, 19, 22, 23, 24, 25, 26, 27})) return;
  // The rows here come on top of the first stage. A type without a row of its own, with X = 10 and
  // Y = -25, turns both bones by (0, -25, 10).
  if (t == 2) rotateSelf(spine1, X, -Y, 0);
  else if (in(charType, {4, 8, 9, 10, 11})) rotateSelf(spine1, 0, Y, -X);
  else if (t == 7) rotateSelf(spine1, Y, X, 0);
  else rotateSelf(spine1, 0, Y, X);
}

void CharacterAnimator::lookWithHead(float dt) {
  eng::Object* neck = bone_neck.get();
  const CharacterInput* in = ci.get();
  if (!neck || !bAllowHeadLook || !in) return;
  // The difference between the body's yaw and the opposite of the camera's: yaw 100 with camYaw
  // 300 gives -20. Yaw 350 with camYaw 170 gives 360, which the next line brings to 0 so that the
  // head does not go to its limit.
  float target = in->yaw - (in->camYaw - 180);
  if (target > 180) target -= 360;
  target = std::clamp(target, -kHeadLookLimit, kHeadLookLimit);
  // At 180 degrees a second, a frame of 0.02 s turns the head by at most 3.6 degrees.
  curHeadYaw = eng::moveTowardsAngle(curHeadYaw, target, kHeadTurnSpeed * dt);
  // The angle is tracked for every type with a neck bone, but only Plimbo's neck is turned. The
  // tracked yaw goes on x because of how that bone's axes lie.
  if (charType == CharacterType::Plimbo) rotateSelf(neck, plomboHeadRotX + curHeadYaw, plomboHeadRotY, plomboHeadRotZ);
}

eng::Object* CharacterAnimator::jawBone(const eng::Animator& a) {
  const eng::Object* body = a.object();
  // The avatar's mapping is read each time, so an avatar without a jaw gives none even if a bone
  // was remembered earlier.
  const std::string* name = a.avatar && body ? a.avatar->boneName(eng::HumanBone::Jaw) : nullptr;
  if (!name) return nullptr;
  eng::Object* jaw = jaw_->get();
  // The remembered bone is reused only while its name fits the avatar and it still hangs below
  // this body. After a change of model it fails the test and is looked up again.
  if (jaw && jaw != body && jaw->name() == *name && jaw->isChildOf(body)) return jaw;
  jaw = a.boneTransform(eng::HumanBone::Jaw);
  *jaw_ = jaw;
  return jaw;
}

// The order of the steps matters. The hips are placed before the spine is bent, the neck turns
// after the spine, and the muzzle is recorded last, when the bones have their final pose for the
// frame.
void CharacterAnimator::lateUpdate() {
  eng::Animator* a = an.get();
  // 1.
  if (a && a->enabled())
    if (eng::Object* jaw = jawBone(*a)) {
      // The drop is taken from the angle the bone has now. A disabled animator would not pose the
      // jaw afresh, and 13 degrees would add up each frame, hence the enabled() test.
      glm::vec3 e = jaw->eulerAngles();
      e.z -= kJawDrop;
      jaw->setEulerAngles(e);
    }
  // 2.
  Character* b = ch.get();
  // The jaw is done by now; a figure with overridden states gets none of the remaining steps,
  // neither the helmet's visibility nor the recorded muzzle.
  if (useStateOverride || DEBUG_IgnoreOffsets || !b) return;
  // 3.
  if (eng::Object* helmet = curHelmet.get())
    if (const IPlayerCharacter* pc = b->myPC.get()) helmet->setActive(!pc->bPreparedForFPSView);
  // 4.
  if (eng::Object* chute = b->parachute.get())
    if (eng::Object* hips = bone_hips.get()) {
      const float drop = charType == CharacterType::Blocky ? 1.5f : charType == CharacterType::Bunny ? 5.0f : 3.0f;
      // This replaces the animated hip position, so the body hangs along the parachute's own axis,
      // even when it tilts. Under an upright parachute at height 20, Blocky's hips are at 18.5 and
      // Bunny's at 15.
      hips->setPosition(chute->position() - chute->up() * drop);
    }
  // 5.
  const glm::vec2 offsets = aimOffsets();
  const float Y = offsets.x;
  // With pitchDelta 1, a pitch of 20 and an offset of -5 bend the spine by 15. Without an input
  // component only the offset is left.
  const float X = (ci ? ci->pitch : 0.0f) * pitchDelta + offsets.y;
  // 6. - 7.
  adjustSpine(X, Y, b->bCrouch);
  // 8.
  lookWithHead(object()->engine().time().deltaTime);
  // 9.
  animator_body::recordMuzzle(*b);
}

// --- helmets --------------------------------------------------------------------------------------------------

namespace {

// All values are local to the head bone. They depend on that rig's units and axes, so a number
// from one row means nothing in another.
struct HelmetMount {
  int type;
  glm::vec3 position;
  glm::vec3 scale;
  glm::vec3 euler;
};

constexpr glm::vec3 uniform(float s) { return {s, s, s}; }

// Where each model carries a helmet on its head bone; -1 is every other model.
constexpr std::array<HelmetMount, 16> kHelmetMounts{{
    {6, {-2, 0, 0}, {7, 5, 5}, {0, 0, 90}},
    {1, {-0.8f, 0, 0}, {7, 5, 5}, {0, 0, 90}},
    {2, {0, 0.22f, 0}, uniform(0.7f), {0, 0, 0}},
    {3, {0, -100, 0}, uniform(400), {0, 0, 180}},
    {4, {-0.207f, 0, 0}, uniform(1), {-90, 0, 90}},
    {5, {-1.2f, -15.3f, -0.4f}, uniform(130), {176.637f, 273.378f, 3.525986f}},
    {7, {-0.145f, 0.007f, -0.003f}, uniform(0.8f), {0, 0, 90}},
    {16, {-0.44f, 0, 2.6f}, uniform(12.5f), {180, 90, 90}},
    {21, {-0.037f, 0.001f, -0.066f}, uniform(2), {-60.875f, 11.915f, -10.444f}},
    {22, {0.0011f, -0.0175f, 0}, uniform(0.23f), {180, -90, 0}},
    {23, {-0.013f, 0.472f, -0.437f}, uniform(2), {-60.875f, 11.915f, -10.444f}},
    {24, {-31.7f, 10.9f, 1.7f}, uniform(185), {61.909f, -131.991f, -37.169f}},
    {25, {-48.7f, -5, -10.1f}, uniform(190), {0, 0, 99.444f}},
    {26, {-12.7f, -0.7f, -36.1f}, uniform(185), {-4.339f, -79.922f, 82.748f}},
    {27, {-36.6f, -1.1f, 20.9f}, uniform(222), {1.193f, 21.75f, 93.205f}},
    {-1, {9.4f, -9.7f, 0.4f}, uniform(90), {51.657f, -95.864f, -184.803f}},
}};

// The first row with the type is taken. A type without one, such as 12, gets the last row, so the
// -1 row must stay at the end.
const HelmetMount& mountFor(int type) {
  // Types 8 to 11 share the witch's mount.
  if (type >= 8 && type <= 11) type = 7;
  for (const HelmetMount& m : kHelmetMounts)
    if (m.type == type) return m;
  return kHelmetMounts.back();
}

}  // namespace

// Runs once per body, while it has no tag. The mount follows the type known at that moment; a
// later change of charType does not move the tag.
void CharacterAnimator::mountHelmetTag(eng::Object* head) {
  eng::Object* tag = object()->engine().createObject("tag_helmet");
  tag->setParent(head, false);
  // The declared type is asked for Wobbert because findBones() may have given charType another
  // value.
  const int type = isLikeWobbert() ? static_cast<int>(CharacterType::Wobbert) : static_cast<int>(charType);
  const HelmetMount& m = mountFor(type);
  // Set after the tag has its parent, so that the values count from the head bone.
  tag->setLocalPosition(m.position);
  tag->setLocalScale(m.scale);
  tag->setLocalEulerAngles(m.euler);
  tag_helmet = tag;
}

void CharacterAnimator::setHelmet(ItemType helmetType) {
  // 1. - 2.
  eng::Object* head = bone_head.get();
  // Without a head bone nothing happens at all, not even the removal of a helmet.
  if (!head) return;
  if (!tag_helmet) mountHelmetTag(head);
  Character* b = ch.get();
  auto* addons = b ? dynamic_cast<CharacterAddons*>(b->addons.get()) : nullptr;
  // 3.
  if (eng::Object* worn = curHelmet.get()) {
    // Asking for the type already worn changes nothing, so helmetHp is not refilled.
    if (curHelmetType == helmetType) return;
    // Brings back the stored add-ons, including the head one that putting the helmet on had
    // cleared. When another helmet follows, step 5 clears it again.
    if (addons) addons->setupPlayerAddons();
    // Detached first, so the tag no longer carries the old helmet whenever its destruction takes
    // effect.
    worn->setParent(nullptr);
    worn->engine().destroy(worn);
    curHelmet.reset();
    curHelmetType = ItemType::None;
  }
  // 4.
  if (helmetType == ItemType::None) return;
  // 5.
  if (addons) addons->clearHelmetAddon();
  // The hook may be unset or may return nothing. The character then stays without a helmet, and
  // its head add-on stays cleared.
  eng::Object* copy = CharacterSurvivalHooks::instanceHelmetForId ? CharacterSurvivalHooks::instanceHelmetForId(helmetType) : nullptr;
  if (!copy) return;
  std::vector<eng::Collider*> colliders;
  copy->getComponentsInChildren(colliders, true);
  // A worn helmet is only for show, so its colliders must not take part in the body's physics.
  for (eng::Collider* c : colliders) c->setEnabled(false);
  copy->setParent(tag_helmet.get(), false);
  // The copy sits on the tag with a neutral transform, since the tag already holds the model's
  // position, scale and turn.
  copy->setLocalScale(glm::vec3(1.0f));
  copy->setLocalPosition(glm::vec3(0.0f));
  copy->setLocalRotation(eng::identityQuat());
  curHelmet = copy;
  // Recorded only once a copy is in place, so after a failed attempt the same type can be asked
  // for again.
  curHelmetType = helmetType;
  helmetHp = 100;
}
