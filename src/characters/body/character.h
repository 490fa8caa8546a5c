#pragma once
// Character: the one body component that every person in the world carries
// (the local player, bots, network players, a vehicle autopilot's driver).
// It keeps health, team, movement tuning and state, seats and special modes,
// and a static registry of every body, living and dead, that the rest of the
// game counts and searches. A body is driven through its CharacterInput,
// which exactly one controller writes each frame; only the local player's
// body carries a movement controller, so the movement steps run for it alone.
//
// The methods are implemented by concern: character.cpp (creation, start,
// state queries), character_registry.cpp, character_teams.cpp,
// character_update.cpp and character_movement.cpp (the frame),
// character_damage.cpp, character_death.cpp (ragdoll and respawn) and
// character_seats.cpp; the weapon half in characters/weapons/
// (character_weapons.cpp, character_weapon_step.cpp, character_firing.cpp,
// character_melee.cpp, character_tools.cpp).

#include "characters/body/character_drivers.h"
#include "characters/body/character_parts.h"
#include "characters/body/character_seats.h"
#include "characters/body/character_types.h"
#include "characters/weapons/weapon.h"

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/transient.h"
#include "script/callback_list.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class CharacterController;
class Renderer;
class Rigidbody;
struct ControllerHit;
namespace ui {
class TextMesh;
}
}  // namespace eng
class CharacterInput;
class FriendlyTag;
class IHookLogic;
namespace eng {
struct Ray;
struct RaycastHit;
}  // namespace eng

class Character : public eng::Component {
  ENG_TYPE(Character, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Character>& b);
  // The members map scripts reach by name (character_script_members.cpp).
  static void describeScriptMembers(eng::TypeBuilder<Character>& b);
  Character() = default;
  // A copy (instantiate) carries the settings and state, not the registry
  // entry, the script callbacks or references outside its own tree.
  Character(const Character& other);
  ~Character() override;

  // --- fields, in declared order ------------------------------------------------------
  float timeSinceLastDamage = 0;
  CharacterType characterType = CharacterType::Default;
  eng::Handle<eng::Component> addons;  // the model's add-on holder (looks)
  eng::Handle<IVehicle> lastUsedVehicle;
  AITeam team = AITeam::Blues;
  static inline std::vector<Character*> chars;  // every body, in registration order
  eng::Handle<ITurret> usingTurret;
  float noGravityTime = 0;
  float spawnImmunityTimeLeft = 0;
  eng::Handle<FriendlyTag> myTag;
  eng::Handle<IVehicle> currentVehicle;
  int currentVehicleSeat = 0;
  bool bLocalPlayer = false;
  eng::Handle<ICharacterAI> myAI;
  eng::Handle<INetPlayer> myNetPlayer;
  bool bKillUnderWater = false;
  eng::Handle<ICharacterAudio> chrAudio;
  float health = 100;
  float maxHealth = 100;
  float maxHealthIncludingUpgrades = 100;
  int kills = 0;
  int rank = 0;
  eng::Handle<eng::Object> parachute;
  eng::Handle<Weapon> curWeapon;
  eng::Handle<Weapon> nextWeapon;
  eng::Handle<eng::Object> curWeaponMuzzle;
  static constexpr eng::Color teamColor_red{0.68235296f, 0.003921569f, 0.003921569f, 1};
  static constexpr eng::Color teamColor_blue{0, 0.38431373f, 0.83137256f, 1};
  bool bGrappleAction = false;
  eng::Handle<eng::Object> debugText;
  eng::Handle<eng::ui::TextMesh> debug_tm;
  static inline float groundCheck_downDist = 0.65f;
  CharWeaponState wpState = CharWeaponState::NoWeapon;
  float runSpeed = 4;
  float sprintSpeed = 9.5f;
  float walkSpeed = 2;
  float jumpSpeed = 8;
  float superJumpSpeed = 25;
  float crouchSpeed = 2;  // not read: crouching halves the chosen speed
  float gravity = 15;
  glm::vec3 moveDirection{0.0f};
  glm::vec3 lastMoveDirectionUsedForCharMove{0.0f};
  glm::vec3 lastMoveDirectionUsedForCharMoveXZ{0.0f};
  eng::Handle<IPlayerCharacter> myPC;
  static inline int ZOMBIE_HEALTH = 150;
  static inline int ZOMBIE_HEALTH_RAFT = 150;
  static inline float ZOMBIE_HEALTH_REGEN_SPEED = 1;
  // Each creation sets it: 0 in a survival style, else 1.
  static inline float PLAYER_HEALTH_REGEN_SPEED = 2;
  glm::vec3 moveDirectionXZ{0.0f};
  bool bCrouch = false;
  float maxSprintTime = 10;
  float maxSprintTimeWithUpgrades = 10;
  float curSprintTime = 0;
  float forcedNoSprintTime = 0;
  bool bSprintLimitEnabled = true;
  eng::Handle<ICharacterAnimator> ca;
  bool bOnGround = false;
  float timeSinceInAir = 0;
  float minNotOnGroundTime = 0.1f;
  float minSprintTimeToStartSprint = 0.5f;
  bool bForceSwimming = false;
  int respawnCount = 0;
  glm::vec3 lastEyes{0.0f};
  eng::Handle<eng::CharacterController> controller;
  eng::Handle<CharacterInput> inp;
  glm::vec3 angles{0.0f};
  int characterIndex = 0;
  static inline uint32_t mask_shootable = 0;
  static inline uint32_t mask_shootableExceptCharAndHitboxes = 0;
  std::vector<eng::Handle<eng::Rigidbody>> ragdollBodies;
  int customAnimIndex = 0;
  bool bJumpFlag = false;
  float timeSinceJump = 0;
  float timeUntilNextAttack = 0;
  static const std::vector<std::string>& shootableMaskStr();
  static const std::vector<std::string>& shootableMaskExceptCharAndHitboxesStr();
  static inline uint32_t shootableMaskInteger = 0;
  static constexpr glm::vec3 screenHalfConstant{0.5f, 0.5f, 0.5f};
  eng::Transient<std::unique_ptr<SVM::SVMCallbackList>> svm_onDamageTaken;
  eng::Handle<eng::Object> burning_fire;
  bool bPrevBAttack = false;
  uint8_t attackChangeCounter = 0;
  GroundType lastGroundType = GroundType::None;
  float groundRefreshDelay = 0;
  float timeSinceLastZoneDamage = 0;
  GroundType groundType = GroundType::None;
  float remainingRefreshIntervalInWebGame = 10;
  int lastHookActionAttackChangeCounter = 0;
  float lastHookThrowForce = 0;
  bool wpn_prevBAttack = false;
  float attackDownTime = 0;
  std::vector<eng::Handle<eng::Renderer>> disablesForFPSView;
  eng::Handle<eng::Object> prevAxeHit;
  bool bHookThrowLocked = false;
  float timeUntilDebugTextUpdate = 0;
  eng::Handle<eng::Object> activeLadder;
  bool bLadderGetOutDown = false;
  bool bLadderGetOut = false;
  float distToWater = 0;
  float air_currentSeconds = 0;
  float air_maxSeconds = 15;
  AITeam renderingTeeam = AITeam::None;
  std::vector<eng::Handle<eng::Object>> ladders;
  float deltaUseSpeed = 0.1f;
  float deltaRealVerl = 0.0001f;
  std::vector<eng::Handle<Character>> followers;
  float remainingInvisibleModeTime = 0;
  int lastRemainingInvisibleModeTime = 0;
  int lastRemainingSuperSpeedModeTime = 0;
  float remainingSuperSpeedModeTime = 0;
  float remainingSuperJumpModeTime = 0;
  int lastRemainingSuperJumpModeTime = 0;
  int lastRemainingFlyModeTime = 0;
  float remainingFlyingModeTime = 0;
  glm::vec3 pa{0.0f};
  float INTERVAL_BETWEEN_AI_WALK_SOUND_EVENTS = 1;
  float timeUntilNextWalkEvent = 0;
  eng::Handle<Character> burningDamage_inflictor;
  float burningDamage_timeLeft = 0;
  eng::Handle<IVehicleAI> myAIVeh;
  eng::Handle<eng::Object> lastHandBone;
  eng::Handle<IPropCamo> curProp;
  float timeOfDeath = 0;
  int nAxeHits = 0;
  float extraTimeDelayBeforeNextMelee = 0;
  float timeUntilNextRagdollCheck_FIXED = 0;

  // --- lifecycle --------------------------------------------------------------------------
  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  // --- registry (walk chars in registration order) ---------------------------------------
  static constexpr float kNoDistance = std::numeric_limits<float>::max();
  static int countAlives();
  static int countDeads();
  static int countAlivesExceptPlayer();
  static int countAlivesExceptPlayerOrQueen();
  static int countTeamAlive(AITeam t);
  static int countTeamAliveExceptPlayer(AITeam t);
  static int countTeamLiveOrDead(AITeam t);
  static bool isAnyAliveCharWithinRange(const glm::vec3& p, float dst);
  static bool isAnyCharWithinRange(AITeam t, const glm::vec3& p, float dst);
  static float findMinDistSQUAREToAnyChar(const glm::vec3& p);
  static float findMinDistSQUAREToAnyCharAliveExceptTeam(const glm::vec3& p, AITeam team);
  static float findMinDistXZSQUAREToAnyChar(const glm::vec3& p);
  static std::vector<Character*> getAliveCharsExceptPlayer();
  static std::vector<Character*> getAliveCharsAIs();
  static std::vector<Character*> getAliveCharsAIsFromTeam(AITeam t);
  static std::vector<Character*> getDeadCharsExceptPlayer();
  static std::vector<Character*> getCharactersInRange(const glm::vec3& pos, float radius);
  static Character* getFirstAI();
  static int findIndexInTeamExceptPlayer(const Character* ch);
  static void deleteTheOldestDeadBody();
  static void removeAllAIs();
  static void removeAllCharactersExceptTeam(AITeam team);

  // --- identity and state -----------------------------------------------------------------
  bool isAlive() const;
  bool isZombie() const { return team == AITeam::Zombies; }
  bool isQueen() const { return characterType == CharacterType::Queen; }
  bool isWobbert() const { return characterType == CharacterType::Wobbert; }
  bool isPlombos() const { return characterType == CharacterType::Plimbo; }
  bool isBunny() const;
  bool isBot() const { return myAI.alive(); }
  bool hasPlayerController() const { return myPC.alive(); }
  std::string getNickName() const;
  void setNickName(const std::string& s);
  int getNetClientId() const;
  int getHealthPercentage() const;
  void recalcEyes();
  const glm::vec3& getEyes() const { return lastEyes; }
  glm::vec3 getPosForAutoAim() const { return lastEyes - glm::vec3(0, 0.1f, 0); }
  bool isCrouched() const { return bCrouch; }
  bool isAiming() const;
  bool isAttackHeld() const;
  bool isInAir() const { return !bOnGround; }
  bool hasVelocity() const;
  bool hasJustFired() const { return curWeapon.alive() && timeUntilNextAttack > 0; }
  bool isWithinGameZone() const;
  bool isSpawnImmune() const { return spawnImmunityTimeLeft > 0; }
  bool isFlying() const { return remainingFlyingModeTime > 0; }
  bool isSuperSpeed() const { return remainingSuperSpeedModeTime > 0; }
  bool isSuperJump() const { return remainingSuperJumpModeTime > 0; }
  bool isInvisible() const { return remainingInvisibleModeTime > 0; }
  void setBAllowHeadLook(bool b);
  void startCustomAnim(int v) { customAnimIndex = v; }
  void stopCustomAnim() { customAnimIndex = 0; }
  void enableAnimationOverride();
  void setAnimation(CharacterState an);
  void setTorsoAnimation(CharacterTorsoState an);
  void setAngles(const glm::vec3& v);
  void onNavmeshModified();
  void onFollowerDeath(ICharacterAI* ai);
  void debug_giveStartingItems() {}
  void onButtonAttack() {}

  // --- teams, colours and skins -------------------------------------------------------------
  void setTeam(const std::string& teamName);
  void forceTeamChange(AITeam nt);
  void setTeamColors();
  void setZombieSkinIfNeeded();
  void setupSkinForTeamIfRequired();
  void SetSkin(int id);
  void setRandomSkin();
  void setPlayerSkinColorFromPrefsRUNK();
  void SetTransparencyMode(bool state);

  // --- special modes ------------------------------------------------------------------------
  void enableInvisibleMode(float v);
  void enableSuperSpeedMode(float v);
  void enableSuperJumpMode(float v);
  void enableFlyingMode(float v);
  void stopInvisibleMode();
  void stopSpeedMode();
  void stopJumpMode();
  void stopFlyingMode();
  void updateSpecialConditions();
  void refreshSpecialConditionsText();

  // --- motion ---------------------------------------------------------------------------------
  void onButtonJump();
  void toggleCrouch();
  bool isSprinting() const;
  float selectUseSpeed() const;
  void addStamina(float val);
  void updateMaxSprintTime();
  void requestGrappleUse();
  void setAnglesFast(const glm::vec3& na);
  void clearVelocity();
  void resetCharCtrl() { clearVelocity(); }
  GroundType detectGroundType(bool bForced);
  void doForcedRayGroundCheck();
  bool hasSwimmingAnim() const;
  static bool isLadder(eng::Object* go);
  void enableParachute();
  void detachParachute();
  bool isParachuting() const { return parachute.alive(); }

  // --- health, damage and death -----------------------------------------------------------------
  bool applyDamage_offline(Character* oh, float dmg, ItemType atkWpn, const glm::vec3& hitPoint = glm::vec3(0.0f));
  void addKill();
  void setHealth(float val);
  void addHealth(int val) { setHealth(health + static_cast<float>(val)); }
  void setupHealth(float newMax);
  void updateMaxUpgradedHealth();
  void onHealthChange();
  bool isBurning() const { return burningDamage_timeLeft > 0; }
  bool isStunnedBurning() const { return isBurning() && !hasPlayerController(); }
  void allocBurningFire();
  void updateCharacterBurning();
  void updateZoneDamage();
  void apply_kill_bellow_plane_y();
  void startRagdollMode();
  void stopRagdollMode();
  void applyRagdollForce(const glm::vec3& fb);
  void removeRagdoll();
  void removeRigidBodiesAndColliders();
  void handleRespawn(bool bUsePara, bool bSpectatorMode);
  void setOnDamageTaken(std::string fqfn);
  void callOnDamageTakenCallbacks(Character* attacker);

  // --- seats and disguise -------------------------------------------------------------------------
  void warpToVehicle(IVehicle* v, int seat);
  void removeFromVehicle();
  void mountToGun(ITurret* turret);
  void removeFromTurret();
  void warpToProp(IPropCamo* v);
  void removeFromProp();
  void onButtonExitVehicle();
  bool isInVehicle() const { return currentVehicle.alive(); }
  bool isInProp() const { return curProp.alive(); }
  bool isInVehicleOrTurret() const { return isInVehicle() || usingTurret.alive(); }
  bool isInVehicleOrTurretOrProp() const { return isInVehicleOrTurret() || isInProp(); }
  bool isInArmedVehicle() const;
  eng::Object* getVehicleObject() const;
  bool repairLastUsedVehicle();
  void hideThirdPersonMeshes(bool bSkipProp);
  void restoreHiddenThirdPersonMeshes();
  bool isAttachedToCurProp(eng::Object* go) const;
  bool isUsingTPPView() const;

  // --- weapons: holding, raising, swapping, reloading, the weapon step ----------------------------
  void setNextWeapon(Weapon* w);
  void setWeaponNow(Weapon* p);
  void setWeaponNow(ItemType t);
  void setWeaponNow(const std::string& p);
  static ItemType parseWeaponName(const std::string& s);
  void immediatelyRemoveNextOrCurWeapon();
  void removeCurrentWeapon();
  void attachWeapon(Weapon* w);
  void refreshMuzzleRef();
  void startReload();
  void ReloadFillClip();
  void hideCurWeapon();
  void showNextWeapon();
  void onWeaponRaiseFinished();
  void onWeaponPutawayFinished();
  void onThrowAnimDone();
  void onWeaponReloadFinished();
  void detachAndThrowGrenade();
  void updateCharacterWeapon();
  int getCurWeaponID() const;
  int getNextWeaponID() const;
  ItemType getCurWeaponItemType() const;
  int getCurWewaponMaxClipCount() const;
  std::string getWeaponName() const;
  bool isSwitchingWeapon() const;
  bool isReloading() const { return wpState == CharWeaponState::Reload; }
  bool isCurWeapon(ItemType t) const { return getCurWeaponItemType() == t && curWeapon.alive(); }
  bool hasWeapon(ItemType t) const { return isCurWeapon(t); }
  bool isUsingPistol() const;
  bool hasMeleeWeapon() const;
  bool hasFishingRodEquipped() const { return isCurWeapon(ItemType::FishingRod); }
  bool hasHookEquipped() const { return isCurWeapon(ItemType::WP_Harpoon); }
  bool isWieldingTorch() const { return isCurWeapon(ItemType::Torch); }
  bool isUsingScope() const;
  bool isAutoReloadEnabled() const { return true; }
  bool isSemiAutoEnabled() const { return false; }
  float getWeaponChangeSpeed();
  float getWeaponReloadSpeed();

  // --- firing -----------------------------------------------------------------------------------
  void doFiring();
  void doFlamerRay(const glm::vec3& origin, const glm::vec3& d);
  eng::Ray getMuzzleRay(const eng::Object* muzzle) const;
  // Squared distance from the main camera to p; 0 without a camera.
  static float getCamDistToPointSQUARED(const glm::vec3& p);
  void ejectShell(const eng::Ray& /*ray*/) {}
  // The shootable masks from their layer names (bodies and the weapon table set them up).
  static void computeShootableMasks();

  // --- melee, harvesting, torch, fishing rod and grappling hook ---------------------------------
  void invokeDoMeleeDamageAndPlaySound();
  void doMeleeDamage();
  bool tryMeleeCheck(const eng::Ray& r);
  void handleMeleeHit(eng::Object* go);
  void handleAxeHitTree(eng::Object* go);
  void handleAxeHitRock(eng::Object* go);
  void handleHandHitTree(eng::Object* go);
  void handleHandHitRock(eng::Object* go);
  void onHarvested() {}
  void onMeleePunchFinished() { onAnyMeleePunchFinished(); }
  void onMeleePunchMirroredFinished() { onAnyMeleePunchFinished(); }
  void onAnyMeleePunchFinished();
  void onFishingThrowFinished();
  void updateAxeHightlight(eng::Object* go);
  void toggleTorch();
  void startFishingThrow();
  void startHookThrow();
  void tryToPullBackCurrentHook();
  void setupHookBackInHand(IHookLogic* hl);
  // The hook logic of the held harpoon (on its object or below); none without.
  IHookLogic* heldHookLogic() const;

  // A body on its movement controller rests with its origin a few
  // centimetres inside the ground (the capsule's bottom is 0.05 m above the
  // origin), so rays down "from the body's position" start this much higher.
  static constexpr float kFeetProbeLift = 0.1f;

  // The movement controller when there is one and it is enabled.
  eng::CharacterController* activeController() const;
  // Logged once per body: which bodies a log line is about.
  std::string logName() const;

 private:
  void registerBody();
  void unregisterBody();
  void setupDebugText();
  void updateDebugText();
  void updateBloodLook();
  void updateBroom();
  void settleOnGround();
  // A seat whose vehicle, turret or prop went away gives the body back its own movement.
  void dropVanishedSeats();
  void updateZombieRegeneration(float dt);
  void updatePlayerRegeneration(float dt);
  void updateBreath(float dt);
  void updateTurretSeat(float dt);
  void updateDebugOverlay();
  void updateWalkingEvents(const glm::vec3& displacement, float speed, float dt);
  // Returns true when the grappling hook pulls the body this frame (the update ends).
  bool updateGrapplePull(float dt);
  // One movement mode: sets moveDirection and returns the step speed; clears
  // allowGravity for ladder climbing and leaving over the top.
  float freeMovement(bool swimming, float dt);
  float ladderMovement(bool& allowGravity);
  float groundMovement(float dt);
  void headingAndGravity(bool allowGravity, bool freeMoving, float dt);
  void parachuteGliding(float dt);
  void die(Character* oh, ItemType atkWpn);
  // The run-over rule for a collider entering the body's trigger; false when
  // the trigger handler stops there.
  bool runOverBy(eng::Collider& other);
  void infect(Character* oh);
  bool controllerGrounded() const;
  // Weapons: a state change the player controller hears of, the hand that
  // takes a weapon, one bullet's hit, the helmet rule, the hook's step.
  void setWeaponState(CharWeaponState state);
  eng::Object* findWeaponHand();
  void placeWeaponInHand(Weapon& w) const;
  void destroyWeaponObject(Weapon* w);
  void bulletHit(const eng::RaycastHit& hit, Weapon& w, int dmg, float effectDistSq,
                 const std::optional<glm::vec3>& camera);
  int helmetRule(Character& target, const glm::vec3& hitPoint, ItemType item, int dmg);
  void updateHookRules(bool released);
  void updateAxeAim();
  void harvestResult(bool bareHands, bool tree);

  eng::Transient<bool> registered_;
  eng::Transient<bool> startedOnce_;
  eng::Transient<bool> specialTextRequested_;
};
