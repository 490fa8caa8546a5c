#pragma once
// CharacterAnimator: turns a body's situation into the parameters of the
// shared animation state machine each frame (one bool per state, written only
// when a state changes), tells the body when a weapon clip has played through,
// and after the frame's pose has been laid adjusts bones for the model type:
// aim pitch and yaw on the spine, head look, the parachute hang, the jaw, the
// helmet in first-person view, and the muzzle's pose for shot rays. It also
// mounts helmets on the head.

#include "characters/body/character_parts.h"
#include "characters/body/character_types.h"

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics/transient.h"

#include <string>

namespace eng {
class Animator;
class Object;
}  // namespace eng
class Character;
class CharacterInput;

class CharacterAnimator : public ICharacterAnimator {
  ENG_TYPE(CharacterAnimator, ICharacterAnimator)

 public:
  static void describe(eng::TypeBuilder<CharacterAnimator>& b);
  // After the body's update (which runs the weapon step), so a frame reads
  // that frame's states; in the late phase after the engine's animation step.
  static constexpr int kUpdateOrder = 100;

  static constexpr float weaponChangeAnimSpeedTPP = 2;
  static constexpr float weaponChangeAnimSpeedFPP = 10;
  static constexpr float weaponReloadAnimSpeedTPP = 1.5f;
  static constexpr float weaponReloadAnimSpeedFPP = 10;
  static constexpr float minSideMoveToUseStrafeAnim = 0.5f;

  eng::Handle<eng::Object> bone_spine, bone_spine1, bone_hips, bone_neck;  // bone_head: the base's
  eng::Handle<eng::Animator> an;
  eng::Handle<Character> ch;
  eng::Handle<CharacterInput> ci;
  eng::Handle<eng::Component> netPlayer;

  bool bAutoAnimate = true;
  bool bAllowHeadLook = true;
  float curHeadYaw = 0;
  CharacterType charType = CharacterType::Default;
  bool doNotFreezeAnimation = false;
  bool useStateOverride = false;
  CharacterState overrideState = CharacterState::UnarmedIdle;
  CharacterTorsoState overrideTorsoState = CharacterTorsoState::Unarmed;
  float pitchDelta = 0.31f, pitchOff = 0, yaw2 = 0;
  bool useTuning = false;
  float debugpitch = 0, debugyaw = 0, debugroll = 0;
  bool DEBUG_IgnoreOffsets = false;
  float plomboHeadRotX = 0, plomboHeadRotY = 0, plomboHeadRotZ = 5;
  CharacterState state = CharacterState::UnarmedIdle;
  CharacterTorsoState torsoState = CharacterTorsoState::Unarmed;
  CharacterState prev_characterState = CharacterState::MaxCharacterStates;
  CharacterTorsoState prev_characterTorsoState = CharacterTorsoState::MaxCharacterTorsoStates;
  eng::Handle<eng::Object> tag_helmet;
  ItemType curHelmetType = ItemType::None;  // the item the worn helmet (the base's curHelmet) was made from
  // What the frame step did, for the tests and the benchmark: bools written, completion calls made.
  int boolWrites = 0, completions = 0;

  void onCreate() override;
  void update() override;
  void lateUpdate() override;

  // --- model-type flags (a setter sets its own type whatever it is given) -----------------------
  bool isBlocky() const { return charType == CharacterType::Blocky; }
  bool isBunny() const { return charType == CharacterType::Bunny; }
  bool isPlimbo() const { return charType == CharacterType::Plimbo; }
  bool isQueen() const { return charType == CharacterType::Queen; }
  bool isSciFi() const { return charType == CharacterType::SciFi; }
  bool isWitch() const { return charType == CharacterType::LegendDarkWitch; }
  bool isAlien() const { return charType == CharacterType::Alien; }
  bool isLegendSoldier() const;
  bool isCorvane() const;
  void setBlocky(bool) { setCharType(CharacterType::Blocky); }
  void setBunny(bool) { setCharType(CharacterType::Bunny); }
  void setPlimbo(bool) { setCharType(CharacterType::Plimbo); }
  void setQueen(bool) { setCharType(CharacterType::Queen); }
  void setSciFi(bool) { setCharType(CharacterType::SciFi); }
  void setWitch(bool) { setCharType(CharacterType::LegendDarkWitch); }
  void setAlien(bool) { setCharType(CharacterType::Alien); }
  void setLegendSoldier(bool) { setCharType(CharacterType::LegendSoldierHead1); }
  void setCorvane(bool) { setCharType(CharacterType::Corvane1); }
  void setCharType(CharacterType t);

  // --- operations --------------------------------------------------------------------------------
  void forceRefresh() override;
  float getWeaponChangeSpeed() const override;
  float getWeaponReloadSpeed() const override;
  void setBAllowHeadLook(bool b);
  void onRespawn() override;
  bool isLikeWobbert() const;
  void setHelmet(ItemType helmetType) override;
  void enableAnimationOverride();
  static std::string findStateNameForAnim(CharacterState s);
  void setAnimation(CharacterState ant, bool bNoLerp);
  void setTorsoAnimation(CharacterTorsoState a) override { torsoState = a; }
  void setLadderSpeed(float realLadderSpeed) { ladderSpeed = realLadderSpeed; }
  void onDamageTaken(Character* oh, float dmg, ItemType atkWpn) override;
  static float NormalizeAngle(float degrees);

  CharacterState selectAnimState() const;
  CharacterTorsoState selectTorsoAnimState();
  // Writes the bools of both tables when their state differs from the last written; the count written.
  int writeParameters();

  // The body's seams of ICharacterAnimator.
  void forceState(CharacterState s) override { setAnimation(s, true); }
  void setAnimation(CharacterState s) override { setAnimation(s, false); }
  void setAllowHeadLook(bool allow) override { setBAllowHeadLook(allow); }
  void enableOverride() override { enableAnimationOverride(); }

  // The aim offsets (yaw Y, pitch P) of the current torso and body clips.
  glm::vec2 aimOffsets() const;

 private:
  float stateSpeed_ = 1;    // the speed chosen for the state, before the game speed
  float speedWritten_ = 1;  // what this component last wrote
  void findBones();
  void mountHelmetTag(eng::Object* head);
  void reportCompletions();
  void adjustSpine(float X, float Y, bool crouched);
  void lookWithHead(float dt);
  void recordMuzzle();
  // The avatar's jaw bone under the body, kept between frames: searched for
  // by name again when the kept one is gone, renamed, moved out of the body
  // or no longer the avatar's (a replaced skeleton or avatar).
  eng::Object* jawBone(const eng::Animator& a);
  eng::Transient<eng::Handle<eng::Object>> jaw_;
};
