#pragma once
// CharacterAI: the brain of one offline bot, a component on its body below
// the "Agent" object that carries its navigation agent. It steers only through
// the body's CharacterInput and the agent, and runs its task machine in the
// late update after every other component. The methods are implemented by
// concern: character_ai.cpp (start-up, the loop, the task table),
// ai_perception.cpp, ai_movement.cpp, ai_aim.cpp, ai_destinations.cpp (and
// the player's orders) and ai_scripted.cpp.

#include "bots/ai_task.h"
#include "bots/death_loot.h"

#include "characters/body/character_drivers.h"
#include "core/game_types.h"
#include "core/interactionable.h"
#include "ui/windows/action_chooser.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/physics/transient.h"
#include "script/callback_list.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>

class AI_CampSpot;
class AI_RandomTarget;
class Character;
class CharacterClothes;
class CharacterInput;
class Waypoint;
namespace eng {
class Camera;
}

class CharacterAI : public ICharacterAI, public Interactionable, public IListener_ActionChooser {
  ENG_TYPE(CharacterAI, ICharacterAI)

 public:
  static void describe(eng::TypeBuilder<CharacterAI>& b);
  // After every other late update (the agents step after all of them).
  static constexpr int kUpdateOrder = 10000;

  // One measured candidate of a look.
  struct EnemyCandidate {
    Character* ch = nullptr;
    glm::vec3 lastSeeDelta{0.0f};
    glm::vec3 lastSeeDir{0.0f};
    float lastSeeDist = 0;
  };
  static constexpr int kMaxCandidates = 64;

  CharacterAI();
  CharacterAI(const CharacterAI& other);
  ~CharacterAI() override;

  // --- fields, in declared order (the body's base holds ch, myLeader, nickName,
  // enemy, timeSinceSeenEnemy and agent) -------------------------------------------------
  static inline int nextAIUniqueID = 0;
  AITask currentTask = AITask::None;
  eng::Handle<eng::Object> target;
  eng::Handle<AI_CampSpot> target_campSpot;
  eng::Handle<eng::Object> target_goalPoint;  // the modes' goal point object
  eng::Handle<AI_RandomTarget> target_random;
  eng::Handle<Waypoint> target_waypoint, target_waypoint_first;
  eng::Transient<std::unique_ptr<SVM::SVMCallbackList>> svm_onPathReached;
  eng::Handle<eng::Object> target_dummy;
  eng::Handle<Character> oldLeader;
  ItemType wantedWeapon = ItemType::None;
  static inline float LOOK_REFRESH_INTERVAL = 1;
  float hearingScale = 1;
  float elapsedLook = 0;
  eng::Handle<CharacterInput> ci;
  eng::Handle<CharacterClothes> cc;
  float fieldOfView = 180;
  float fieldOfViewDot = 0;
  float aimAngleChangeSpeed = 260;
  glm::vec3 lastSeenEnemyPos{0.0f};
  int myUniqueID = 0;
  bool bDisabledAI = false;
  glm::vec3 inspectingSoundPos{0.0f};
  float howLongShootAfterSeen = 0.05f;
  float lastDistToEnemy = 0;
  glm::vec3 targetPoint{0.0f};
  float remSprintTimeSeconds = 0;
  float goalPointRefreshWait = 0;
  BehaviourState behaviourState = BehaviourState::NotSet;
  float aimAt_onTargetTimer = 0;
  // The scripted aim has come within its firing error once (scripts waiting for the aim are woken then).
  bool aimAt_reported = false;
  float timeUntilNextRagdollCheck = 6;
  bool bOnGround = true;
  float doorDelay = 0;
  float yawDelta = 0, pitchDelta = 0;
  glm::vec3 lastSeeDelta{0.0f}, lastSeeDir{0.0f};
  float lastSeeDist = 0;
  std::array<EnemyCandidate, kMaxCandidates> cands{};
  eng::Handle<eng::Component> myVeh;  // the vehicle autopilot that owns this inert brain
  bool bCanTakeOrdersFromPlayer = true;

  // --- lifecycle ------------------------------------------------------------------------------
  void onCreate() override;
  void onStart() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

  // --- the body's calls -----------------------------------------------------------------------
  bool bMovementDisabled() const override;
  void setMovementDisabled(bool b);
  void onCharacterDeath(Character* killer) override;
  void onDamageTakenFrom(Character* attacker, float dmg, ItemType cause) override;
  void onNavmeshModified() override;
  void onZoneDamageTaken(float dmg) override;
  void refreshNavPath() override {}
  void resetCharacterAI() override;
  bool shouldAttackOther(Character* a, Character* b) const override;
  static bool shouldAttackOtherRule(const Character* ch, const Character* och);
  bool shouldAttackOther(const Character* och) const;

  // --- weapon ---------------------------------------------------------------------------------
  void makeSureThatAIHasWeapon();
  void setWeaponNow(ItemType t);
  // A follower of the local player refreshes its health line on the player's
  // screen (refreshLeadersHealthLine, a timer target).
  void notifyLeaderAboutHealthChange();
  void refreshLeadersHealthLine();
  void resetAgentAfterTime();
  void resetNavMeshAgent();

  // --- perception -----------------------------------------------------------------------------
  void updateLookInterval();
  void updateLook();
  bool canSee_noRay(const Character* och);
  bool canSee_Ray(const Character* och);
  void checkForEnemyDeath();
  void alertAboutPlayer(bool bGoToPlayer);
  void startInspectEnemyPos();
  void startInspectSound(const glm::vec3& v);
  void onCharacterBecameInvisible(const Character* c);
  // The look interval now, before the camera-distance factor (tests, debug).
  float lookIntervalFactor() const;
  float lookIntervalFactor(const eng::Camera* cam) const;  // the same, for the main camera already found

  // --- movement -------------------------------------------------------------------------------
  void simulateCharacterMovement();
  bool hasReachedTarget2() const;
  bool checkForTargetReached() const;
  void lerpYawTowardsDefault();
  void InstantlyTurn(const glm::vec3& p);
  void moveTowardsEnemy();
  void moveAwayFromEnemy();
  void internalPathRefresh();
  void setPosition(const glm::vec3& p);
  void setAngles(const glm::vec3& eu);
  void updateDoorOpening();
  int pathRefreshes = 0;  // re-seats done by internalPathRefresh (debug, tests)

  // --- parachuting and swimming --------------------------------------------------------------
  void updateParachute();
  void findParaTargetPos();
  void findParaTargetPos_Primitive();
  void enableFlyingMode();
  void forceAlwaysSwimmingMode() { enableFlyingMode(); }
  void updateAISwimming();
  float sampleDir(const glm::vec3& d, float rayD);
  void swimTowards(const glm::vec3& p);
  glm::vec3 paraTarget{0.0f}, paraVel{0.0f};
  std::array<glm::vec3, 9> swimDirs{};
  std::array<float, 9> swimDists{};
  // The enemy pull of the last swimming step before it is dropped at 0 (debug, tests).
  float lastSwimPull = 0;

  // --- death and loot ------------------------------------------------------------------------
  void spawnDroppedGoldbar(float remoeveTime);
  void spawnDroppedWood(float remoeveTime);
  void spawnRandomMedkitOrBandage(float remoeveTime);
  void updateAutoRagdollRemoval();

  // --- aiming ---------------------------------------------------------------------------------
  float aimTowards(const glm::vec3& p, float speed);
  void aimAndShootEnemy();
  void setupBehaviourAimAt(eng::Object* tg);
  void setupBehaviourAimAndFireAt(eng::Object* tg);

  // --- destinations, leaders and orders -------------------------------------------------------
  bool goToRandomCampSpot();
  static AI_CampSpot* getRandomCampSpot(AITeam team, bool bMustBeInSafeZone);
  void teleportToCampSpot();
  void setupGoToPoint(const glm::vec3& p);
  void setLeader(Character* newLeader);
  void setMyLeaderToPlayerIfSameTeam();
  bool canSprint() const;
  void setCanTakeOrdersFromPlayer(bool b) { bCanTakeOrdersFromPlayer = b; }
  eng::Object* GetTarget() const override;
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override { return "ORDER TEAMMATE"; }
  int GetInteractionIcoType() const override { return static_cast<int>(InteractionIconType::Pickup); }
  void OnLocalPlayerInteraction() override;
  bool GetState() const override;
  void OnActionChoosed(int id, const std::string& codeName, const std::string& label) override;

  // --- scripted behaviours --------------------------------------------------------------------
  void startWalkPath(eng::Object* gp);
  void setupBehaviourFollowWaypoints(Waypoint* wp, AITask type);
  void setupBehaviourPatrol(eng::Object* tg);
  void setupBehaviourSimpleGoTo(eng::Object* wp);
  void setupBehaviourPickUpItem(eng::Object* wp);
  void setupBehaviourPassivePassenger(const glm::vec3& pos);
  void playLoopAnim(const std::string& ani);
  void setupCustomAnim(int index);
  void setOnPathDone(const std::string& fqfn);
  void callOnPathDone(eng::Object* lastPoint);

  // The body's object (its name is "AI_<team>_<nick>" once started).
  eng::Object* bodyObject() const;
  Character* body() const;

 private:
  void startUp();
  void runTaskStep();
  void runAimTaskOffMesh();
  // Task steps.
  // Enters ChaseAndAttackEnemy, logging the chase when it begins.
  void startChase();
  bool inspectEnds();
  bool lookTurnsToChase();
  void stepNone();
  void stepInspectSound();
  void stepInspectEnemyPos();
  void stepChase();
  void stepGoToCampSpot();
  void stepHoldPosition();
  void stepGoToGoalPoint();
  void stepFollowTheLeader();
  void stepGoToRandomTarget();
  void stepGoToPoint();
  void stepPassivePassenger();
  void stepWaypoints(bool loop);
  void stepSimpleGoTo();
  void stepPickUpItem();
  void stepAimAt(bool fire);
  void reportEnd(eng::Object* lastPoint);
  // One pickup of death loot with a fresh network id, counted for the quit line.
  void dropPickup(ItemType t, const glm::vec3& p, int count, float removeTime);
  void setupAimTask(eng::Object* tg, AITask task);
  void applyClothesForMode();
  bool agentOnMesh() const;
  bool enemyAlive() const;

  eng::Transient<bool> startedUp_;
  eng::Transient<bool> chaseSwitchedThisFrame_;
  eng::Transient<bool> registeredInteraction_;
  eng::Transient<DeathLoot> loot_;  // the plan of this body's death, its room kept
};

// The brain on an object (the body) or none.
CharacterAI* brainOf(eng::Object* o);
// The bot brain of a body, none for the player and for bodies of other controllers.
CharacterAI* brainOfBody(const Character* c);
// The local player's body, none without a local player.
Character* localPlayerBody();
