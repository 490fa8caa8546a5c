// The bot brain's life: its first-frame start-up (name, hearing, clothes and
// field of view by mode, helmet, weapon), the late-update loop that freezes,
// drowns and otherwise runs the current task and turns the agent's motion
// into movement input, and the task table that dispatches the steps.
#include "bots/character_ai.h"

#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/bot_markers.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/body/coop_friend_setup.h"
#include "characters/looks/character_clothes.h"
#include "characters/player/player_character.h"
#include "characters/spawn/character_names.h"
#include "characters/weapons/weapon_manager.h"
#include "core/edition.h"
#include "core/running_game.h"
#include "core/system_main.h"
#include "survival/item_manager.h"
#include "ui/hud/interaction.h"
#include "world/terrain_generator_state.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"

#include <cmath>

std::string_view aiTaskName(AITask t) {
  // The table is indexed by the enum's number, so its order must follow AITask exactly: 4 gives
  // "ChaseAndAttackEnemy". A new task needs its name at the matching place; a value past the end,
  // such as 20, comes out as "20".
  static constexpr std::string_view names[] = {
      "None",          "FreeRoam",          "InspectSound",     "InspectEnemyPos", "ChaseAndAttackEnemy",
      "GoToCampSpot",  "HoldPositionForever", "GoToGoalPoint",  "FollowTheLeader", "GoToRandomTarget",
      "Parachute",     "GoToPoint",         "PassivePassenger", "PlayAnim",        "FollowWaypoints",
      "AimAt",         "AimAndFireAt",      "PickUpItem",       "SimpleGoTo",      "Patrol"};
  const int i = static_cast<int>(t);
  if (i >= 0 && i < static_cast<int>(std::size(names))) return names[i];
  // The returned view points into this buffer, so it holds only until the next out-of-range call
  // on the same thread. Copy it to keep it.
  static thread_local std::string number;
  number = std::to_string(i);
  return number;
}

void CharacterAI::describe(eng::TypeBuilder<CharacterAI>& b) {
  b.updateOrder(kUpdateOrder);
  // These names are the strings that invoke() is given for delayed calls, such as
  // "resetNavMeshAgent"; a renamed method needs both places changed.
  b.method("internalPathRefresh", &CharacterAI::internalPathRefresh);
  b.method("resetNavMeshAgent", &CharacterAI::resetNavMeshAgent);
  b.method("refreshLeadersHealthLine", &CharacterAI::refreshLeadersHealthLine);
}

// A large age stands for "not seen", so the tests for a fresh sighting fail until an enemy is
// really seen.
CharacterAI::CharacterAI() { timeSinceSeenEnemy = 999; }

// Of this class's own members only the wanted weapon is carried over; the sighting age starts
// afresh and the rest take their defaults. A new field that a copy must keep has to be added here.
CharacterAI::CharacterAI(const CharacterAI& other)
    : ICharacterAI(other), Interactionable(other), IListener_ActionChooser(other) {
  timeSinceSeenEnemy = 999;
  wantedWeapon = other.wantedWeapon;
}

CharacterAI::~CharacterAI() = default;

CharacterAI* brainOf(eng::Object* o) { return o ? o->getComponent<CharacterAI>() : nullptr; }

// The body's brain may be of another type, so the cast can yield null and callers must check.
CharacterAI* brainOfBody(const Character* c) { return c ? dynamic_cast<CharacterAI*>(c->myAI.get()) : nullptr; }

Character* localPlayerBody() {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  return pc ? pc->ownBody() : nullptr;
}

Character* CharacterAI::body() const { return ch.get(); }

eng::Object* CharacterAI::bodyObject() const {
  const Character* c = ch.get();
  return c ? c->object() : nullptr;
}

void CharacterAI::onCreate() {
  myUniqueID = nextAIUniqueID;
  // The counter wraps to 0 instead of overflowing: after id 2147483647 comes 0.
  nextAIUniqueID = nextAIUniqueID == INT32_MAX ? 0 : nextAIUniqueID + 1;
  // Links a body that was assigned before creation; startUp makes the same link for one found
  // later.
  if (Character* c = ch.get()) c->myAI = this;
}

void CharacterAI::onStart() { startUp(); }

// There is no separate flag: being held is read off the task, so any change to another task also
// frees the bot.
bool CharacterAI::bMovementDisabled() const {
  return currentTask == AITask::PassivePassenger || currentTask == AITask::HoldPositionForever;
}

// Passing false also drops whatever task was running, because it writes None.
void CharacterAI::setMovementDisabled(bool b) { currentTask = b ? AITask::HoldPositionForever : AITask::None; }

bool CharacterAI::agentOnMesh() const {
  const eng::NavMeshAgent* a = agent.get();
  return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

// --- start-up -------------------------------------------------------------------------------

void CharacterAI::applyClothesForMode() {
  CharacterClothes* clothes = cc.get();
  if (!clothes) return;
  eng::Random& rnd = eng::random();
  const AIGameMode mode = RunningGame::aiGameMode;
  // In these two modes the clothes stay as they were, skin colour included.
  if (mode == AIGameMode::TeamDeathMatch || mode == AIGameMode::DefendBeach) return;
  const Character* c = ch.get();
  clothes->setShirt(clothes->getRandomShirtIndex());
  clothes->setLegs(clothes->getRandomLegsIndex());
  clothes->setShoes(clothes->getRandomShoesIndex());
  // Here every bot that isn't a Red wears black, and so does a brain without a body.
  if (mode == AIGameMode::OceanSurvival && !(c && c->team == AITeam::Reds)) {
    const eng::Color black{0, 0, 0, 1};
    clothes->setShirtColor(black);
    clothes->setLegsColor(black);
    clothes->setShoesColor(black);
  } else {
    // Sea raiders draw ids 0..14; every other mode any of the 16 cloth colours.
    const int last = mode == AIGameMode::OceanSurvival ? 14 : 15;
    clothes->setShirtColor(System_Main::ClothColorIdToColor(rnd.rangeIntInclusive(0, last)));
    clothes->setLegsColor(System_Main::ClothColorIdToColor(rnd.rangeIntInclusive(0, last)));
    clothes->setShoesColor(System_Main::ClothColorIdToColor(rnd.rangeIntInclusive(0, last)));
  }
  clothes->SetSkinColor(System_Main::GetRandomSkinColorForNormalPeople());
}

void CharacterAI::startUp() {
  // The flag is set before the early returns below, so a brain that found no body isn't started a
  // second time.
  if (*startedUp_) return;
  *startedUp_ = true;
  // 1. A vehicle autopilot's brain stays inert.
  if (myVeh) return;
  Character* c = ch.get();
  if (!c) c = object()->getComponent<Character>();
  if (!c) {
    eng::logWarning("CharacterAI on {}: no body; the brain stays idle", object()->name());
    return;
  }
  ch = c;
  eng::Random& rnd = eng::random();
  const AIGameMode mode = RunningGame::aiGameMode;
  // 2.
  nickName = c->isQueen() ? IPlayerCharacter::getQueenName() : CharacterNames::getRandomNameAnyStyle();
  c->object()->setName("AI_" + teamName(c->team) + "_" + nickName);
  // 3.
  hearingScale = rnd.rangeIntInclusive(0, 9) > 5 ? 0.1f : rnd.range(0.1f, 1.0f);
  // Six of the ten draws (4 to 9) set the scale to 0 in the maze, overriding the value drawn
  // above.
  if (mode == AIGameMode::MazeGame && rnd.rangeIntInclusive(0, 9) > 3) hearingScale = 0;
  // 4.
  eng::Engine& engine = object()->engine();
  // The dummy is an object of its own, so onDestroy has to destroy it explicitly.
  target_dummy = engine.createObject("target_dummy");
  ci = c->getComponent<CharacterInput>();
  cc = c->getComponent<CharacterClothes>();
  c->myAI = this;
  if (System_Interaction* si = System_Interaction::singleton) {
    si->RegisterInteraction(this);
    *registeredInteraction_ = true;
  }
  // 5.
  applyClothesForMode();
  // 6.
  if (mode == AIGameMode::TankAttack) fieldOfView = 360;
  else if (mode == AIGameMode::DefendBeach) fieldOfView = rnd.rangeIntInclusive(0, 9) < 8 ? 360.0f : 180.0f;
  // Stored as the cosine of half the angle, to compare with a dot product: 180 degrees gives 0,
  // the front half, and 360 gives -1, which no direction falls below.
  fieldOfViewDot = std::cos(fieldOfView * 0.5f * eng::kDegToRad);
  // 7.
  c->setZombieSkinIfNeeded();
  c->setupSkinForTeamIfRequired();
  // 8.
  if (!c->isQueen() && rnd.rangeIntInclusive(0, 99) <= 24 && HelmetsConfig::areHelmetsEnabled())
    if (ICharacterAnimator* anim = c->ca.get()) anim->setHelmet(ItemManager::getRandomHelmetType());
  // 9.
  notifyLeaderAboutHealthChange();
  // 10. Where vehicles run, they hit the body through a kinematic sphere.
  if (mode == AIGameMode::TankAttack || mode == AIGameMode::Arena ||
      (BotModeHooks::sceneHasVehicleSpawner && BotModeHooks::sceneHasVehicleSpawner())) {
    // With radius 0.5 and its centre 1 above the origin, the sphere spans heights 0.5 to 1.5. The
    // rigidbody is kinematic so that physics forces don't move a body the agent steers.
    auto* sphere = c->object()->addComponent<eng::SphereCollider>();
    sphere->setRadius(0.5f);
    sphere->setCenter({0, 1, 0});
    c->object()->addComponent<eng::Rigidbody>()->setKinematic(true);
  }
  // 11. The body stays on the characters' layer, where every shot and trigger
  // looks for bodies; it sits at the agent's origin.
  c->object()->setLocalPosition(glm::vec3(0.0f));
  c->object()->setLocalRotation(glm::quat(1, 0, 0, 0));
  // 12.
  if (c->team != AITeam::Zombies) makeSureThatAIHasWeapon();
  // 13.
  if (mode == AIGameMode::CoopZombies) {
    setMyLeaderToPlayerIfSameTeam();
    CoopFriendAISetup::setupCoopFriendAI(this);
  }
}

void CharacterAI::onDestroy() {
  if (eng::NavMeshAgent* a = agent.get()) {
    a->setEnabled(false);
    eng::Object* o = a->object();
    // The agent's object is destroyed only when it isn't the brain's own, which is already going.
    if (o && o != object()) {
      // The body is the agent object's child: it stays in the scene on its own.
      if (eng::Object* b = bodyObject(); b && b->parent() == o) b->setParent(nullptr, true);
      o->setActive(false);
      o->engine().destroy(o);
    }
  }
  if (eng::Object* d = target_dummy.get()) d->engine().destroy(d);
  // The leader is told while this brain still exists, so it can drop it from its followers.
  if (Character* leader = myLeader.get()) leader->onFollowerDeath(this);
  if (*registeredInteraction_)
    if (System_Interaction* si = System_Interaction::singleton) si->UnregisterInteraction(this);
  // The link is cleared only if it still points here; another brain may have taken the body over
  // meanwhile.
  if (Character* c = ch.get(); c && c->myAI.get() == this) c->myAI.reset();
}

// --- weapon -----------------------------------------------------------------------------------

void CharacterAI::makeSureThatAIHasWeapon() {
  Character* c = ch.get();
  if (!c) return;
  // Zombies other than a queen lose any weapon, held or about to be drawn. startUp skips the whole
  // team, so this matters to other callers.
  if (c->team == AITeam::Zombies && !c->isQueen()) {
    c->immediatelyRemoveNextOrCurWeapon();
    return;
  }
  if (wantedWeapon == ItemType::Fists) {
    if (c->curWeapon) c->setWeaponNow(ItemType::Fists);
    return;
  }
  // A weapon in hand or on its way is kept, which makes repeated calls harmless.
  if (c->curWeapon || c->nextWeapon) return;
  const WeaponManager* table = WeaponManager::Singleton.get();
  if (!table) return;
  // None means "any gun", not "unarmed"; bare hands are asked for with Fists above. If no weapon
  // can be made for the id, the bot stays as it is.
  const int id = wantedWeapon == ItemType::None ? table->getRandomGunId() : table->getIndexForitemType(wantedWeapon);
  if (Weapon* w = table->instanceWeaponForId(id)) c->setNextWeapon(w);
}

void CharacterAI::setWeaponNow(ItemType t) {
  // The wish is remembered so that a later makeSureThatAIHasWeapon asks for the same weapon.
  wantedWeapon = t;
  if (Character* c = ch.get()) c->setWeaponNow(t);
}

// The brain hears of a hit before the body's health drops, so the line is
// written at the next timer tick, with the health the hit left.
void CharacterAI::notifyLeaderAboutHealthChange() {
  const Character* leader = myLeader.get();
  if (leader && leader->bLocalPlayer) invoke("refreshLeadersHealthLine", 0);
}

void CharacterAI::refreshLeadersHealthLine() {
  Character* leader = myLeader.get();
  // Checked again because the call arrives on a later timer tick, when the leader may be gone or
  // changed.
  if (!leader || !leader->bLocalPlayer) return;
  if (auto* pc = dynamic_cast<PlayerCharacter*>(leader->myPC.get())) pc->refreshQueenHealth();
}

void CharacterAI::resetAgentAfterTime() { invoke("resetNavMeshAgent", 0.1f); }

void CharacterAI::resetNavMeshAgent() {
  if (eng::NavMeshAgent* a = agent.get()) {
    // The agent is enabled before the warp to its object's own position, which sets it down on the
    // mesh where it stands. The task is reset even without an agent.
    a->setEnabled(true);
    a->warp(a->object()->position());
  }
  currentTask = AITask::None;
}

// --- the frame ----------------------------------------------------------------------------------

void CharacterAI::update() {
  // A walking body keeps upright: only its heading turns.
  Character* c = ch.get();
  if (!agent || !c || !c->isAlive()) return;
  eng::Object* o = c->object();
  // A turn about the vertical alone (x and z exactly 0, as the agent's and the
  // aim's turns leave it) reads as no pitch and no roll: nothing to undo.
  const glm::quat q = o->rotation();
  if (q.x == 0 && q.z == 0) return;
  const glm::vec3 e = eng::eulerFromQuat(q);
  // Only the heading is written back, so a body tilted by 10 degrees and facing 90 ends upright,
  // still facing 90.
  if (e.x != 0 || e.z != 0) o->setRotation(eng::quatFromEuler(0, e.y, 0));
}

void CharacterAI::lateUpdate() {
  eng::Engine& engine = object()->engine();
  // 1.
  if (engine.time().timeScale < 0.01f || TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading)
    return;
  eng::NavMeshAgent* a = agent.get();
  // 2.
  if (System_Main::gameSpeed < 0.01f) {
    if (a) {
      a->setSpeed(0);
      a->setVelocity(glm::vec3(0.0f));
    }
    return;
  }
  // 3.
  if (myVeh || !*startedUp_) return;
  Character* c = ch.get();
  if (!c) return;
  // 4. A dead body settles and goes once it rests.
  if (!c->isAlive()) {
    updateAutoRagdollRemoval();
    if (a) {
      a->setSpeed(0);
      a->setVelocity(glm::vec3(0.0f));
    }
    return;
  }
  // 5.
  if (c->isBurning()) {
    if (a) a->setSpeed(0);
    return;
  }
  // 6.
  const glm::vec3 pos = c->object()->position();
  // The body drowns once the water is more than 1 above its origin: with the level at 10, a body
  // at 8.9 takes damage and one at 9.1 doesn't. The damage is dealt again on every frame that gets
  // here.
  if (c->bKillUnderWater && System_Water::getWaterLevel() > pos.y + 1)
    c->applyDamage_offline(nullptr, 1, ItemType::Drowning, pos);
  // The drowning damage may just have killed the bot, and the steps below expect a living body.
  if (!c->isAlive()) return;
  // 7.
  if (c->isParachuting()) {
    updateParachute();
    return;
  }
  // The speed below reads bSprint as the previous frame left it, before step 9 rewrites it. A bot
  // walks at 2 and sprints at 6, a queen at 3 and 7.
  CharacterInput* in = ci.get();
  // 8.
  if (a) a->setSpeed((c->isQueen() ? 3.0f : 2.0f) + (in && in->bSprint ? 4.0f : 0.0f));
  // 9.
  if (in) {
    // Input is cleared each frame and the task step has to ask again, so firing or walking ends by
    // itself once a step stops asking for it.
    in->bAttack = in->bAim = false;
    in->bSprint = remSprintTimeSeconds > 0;
    in->forwardMove = in->sideMove = 0;
  }
  // Counts real time, so slow motion doesn't stretch a sprint.
  if (remSprintTimeSeconds > 0) remSprintTimeSeconds -= engine.time().unscaledDeltaTime;
  // 10.
  if (c->bForceSwimming) {
    updateAISwimming();
    return;
  }
  // 11.
  if (agentOnMesh() && !a->isStopped()) updateDoorOpening();
  if (agentOnMesh()) {
    // 12.1 Link handling.
    const bool onGround = !a->isOnOffMeshLink();
    // bOnGround still holds the last frame's state here, so this runs on the change only.
    // Stopping, aiming the agent at its own position and releasing it drops the motion left from
    // the link, and the task step below then sets a new destination.
    if (onGround != bOnGround && a->justLeftLink()) {
      a->setVelocity(glm::vec3(0.0f));
      a->setStopped(true);
      a->setDestination(a->object()->position());
      a->setStopped(false);
    }
    bOnGround = onGround;
    c->bOnGround = onGround;
    // Overrides the speed of step 8 while the agent crosses a link.
    if (!onGround) a->setSpeed(10);
    // 12.2 - 12.3
    *chaseSwitchedThisFrame_ = false;
    // stepNone raises the flag when it switches to a chase; the movement is then left out for that
    // frame and the chase begins on the next.
    runTaskStep();
    if (!*chaseSwitchedThisFrame_) simulateCharacterMovement();
  } else {
    // 13.
    runAimTaskOffMesh();
  }
}

// Off the mesh only tasks that need no path go on: aiming, firing and riding as a passenger. The
// others wait, unchanged, until the agent is back on the mesh.
void CharacterAI::runAimTaskOffMesh() {
  switch (currentTask) {
    case AITask::AimAndFireAt: stepAimAt(true); break;
    case AITask::AimAt: stepAimAt(false); break;
    case AITask::PassivePassenger: stepPassivePassenger(); break;
    default: break;
  }
}

void CharacterAI::runTaskStep() {
  switch (currentTask) {
    case AITask::None: stepNone(); break;
    case AITask::FreeRoam: break;
    case AITask::InspectSound: stepInspectSound(); break;
    case AITask::InspectEnemyPos: stepInspectEnemyPos(); break;
    case AITask::ChaseAndAttackEnemy: stepChase(); break;
    case AITask::GoToCampSpot: stepGoToCampSpot(); break;
    case AITask::HoldPositionForever: stepHoldPosition(); break;
    case AITask::GoToGoalPoint: stepGoToGoalPoint(); break;
    case AITask::FollowTheLeader: stepFollowTheLeader(); break;
    case AITask::GoToRandomTarget: stepGoToRandomTarget(); break;
    case AITask::Parachute: break;
    case AITask::GoToPoint: stepGoToPoint(); break;
    case AITask::PassivePassenger: stepPassivePassenger(); break;
    case AITask::PlayAnim: break;
    // FollowWaypoints and Patrol share one step, told apart by the argument; AimAt and
    // AimAndFireAt do the same.
    case AITask::FollowWaypoints: stepWaypoints(false); break;
    case AITask::AimAt: stepAimAt(false); break;
    case AITask::AimAndFireAt: stepAimAt(true); break;
    case AITask::PickUpItem: stepPickUpItem(); break;
    case AITask::SimpleGoTo: stepSimpleGoTo(); break;
    case AITask::Patrol: stepWaypoints(true); break;
  }
}

// --- task steps -----------------------------------------------------------------------------------

namespace {
// Seconds since the last sighting that still count as seeing the enemy now; it is compared right
// after updateLookInterval().
constexpr float kSeenNow = 0.01f;
}

bool CharacterAI::enemyAlive() const {
  const Character* e = enemy.get();
  return e && e->isAlive();
}

void CharacterAI::startChase() {
  // Logged only on entering the chase, so a repeated call doesn't fill the log.
  if (currentTask != AITask::ChaseAndAttackEnemy)
    if (const Character* e = enemy.get(); e && ch)
      eng::logInfo("{} chases {} ({:.1f} m)", ch->logName(), e->logName(),
                   glm::distance(ch->object()->position(), e->object()->position()));
  currentTask = AITask::ChaseAndAttackEnemy;
}

void CharacterAI::stepNone() {
  // A camp spot takes precedence: when one is found, the bot doesn't look for enemies in this
  // step.
  if (goToRandomCampSpot()) return;
  updateLookInterval();
  if (timeSinceSeenEnemy < kSeenNow && enemy) {
    startChase();
    *chaseSwitchedThisFrame_ = true;
  }
}

// The common start of both inspect tasks; true when the step ends there.
bool CharacterAI::inspectEnds() {
  // A queen doesn't investigate and goes back to her leader. The body is used unchecked here
  // because lateUpdate has already returned if there was none.
  if (ch->isQueen()) {
    currentTask = AITask::FollowTheLeader;
    return true;
  }
  updateLookInterval();
  // An enemy in sight is tested before arrival, so a bot that reaches the spot and sees someone
  // chases instead of going idle.
  if (timeSinceSeenEnemy < kSeenNow && enemy) {
    startChase();
    return true;
  }
  if (checkForTargetReached()) {
    currentTask = AITask::None;
    return true;
  }
  return false;
}

// The common start of the walking tasks: an enemy turns them into a chase.
bool CharacterAI::lookTurnsToChase() {
  updateLookInterval();
  checkForEnemyDeath();
  // Any enemy still held is enough, however old the sighting. If it is older than 0.2 s, stepChase
  // turns the chase into a search of the enemy's last position on the next step.
  if (!enemy) return false;
  startChase();
  return true;
}

void CharacterAI::stepInspectSound() {
  if (inspectEnds()) return;
  lerpYawTowardsDefault();
  if (eng::NavMeshAgent* a = agent.get()) a->setDestination(inspectingSoundPos);
}

void CharacterAI::stepInspectEnemyPos() {
  if (inspectEnds()) return;
  // For a player seen less than a second ago the target keeps following the real position; after
  // that it stays at the last one, and the bot walks there.
  if (const Character* e = enemy.get(); e && e->hasPlayerController() && timeSinceSeenEnemy < 1)
    lastSeenEnemyPos = e->object()->position();
  lerpYawTowardsDefault();
  if (eng::NavMeshAgent* a = agent.get()) a->setDestination(lastSeenEnemyPos);
}

void CharacterAI::stepChase() {
  updateLookInterval();
  // The 0.2 s of grace keeps a brief loss of sight from ending the chase: 0.1 s behind a post goes
  // on, 0.3 s becomes an inspection.
  if (timeSinceSeenEnemy > 0.2f) {
    startInspectEnemyPos();
    return;
  }
  aimAndShootEnemy();
  const Character* c = ch.get();
  const Character* e = enemy.get();
  // Other teams back away from a zombie nearer than 10 while still shooting; zombies themselves
  // always close in.
  if (c->team != AITeam::Zombies && e && e->team == AITeam::Zombies && lastDistToEnemy < 10)
    moveAwayFromEnemy();
  else
    moveTowardsEnemy();
  checkForEnemyDeath();
}

void CharacterAI::stepGoToCampSpot() {
  AI_CampSpot* spot = target_campSpot.get();
  // The handle reads as none once the marker is destroyed, so the walk ends instead of using a
  // dead spot.
  if (!spot) {
    currentTask = AITask::None;
    return;
  }
  updateLookInterval();
  checkForEnemyDeath();
  // Unlike the other walks, this one doesn't turn into a chase: the bot shoots while it keeps
  // heading for the spot.
  if (enemy) aimAndShootEnemy();
  else lerpYawTowardsDefault();
  if (eng::NavMeshAgent* a = agent.get()) {
    a->setDestination(spot->object()->position());
    a->setStopped(false);
  }
  if (hasReachedTarget2()) currentTask = AITask::HoldPositionForever;
}

void CharacterAI::stepHoldPosition() {
  updateLookInterval();
  aimAndShootEnemy();
  // Stopped again on every step, so anything that released the agent in between doesn't set the
  // bot walking.
  if (eng::NavMeshAgent* a = agent.get()) a->setStopped(true);
}

void CharacterAI::stepGoToGoalPoint() {
  eng::Object* goal = target_goalPoint.get();
  if (!goal) {
    currentTask = AITask::None;
    // Zeroed whenever the walk is left, so the next one sets its destination at once instead of
    // waiting out an old delay.
    goalPointRefreshWait = 0;
    return;
  }
  if (lookTurnsToChase()) {
    goalPointRefreshWait = 0;
    return;
  }
  if (goalPointRefreshWait >= 0) goalPointRefreshWait -= object()->engine().time().deltaTime;
  lerpYawTowardsDefault();
  eng::NavMeshAgent* a = agent.get();
  // A new path is asked for only if the goal lies more than 2 from the current destination and the
  // wait is over. If the goal moves 3 away one second after a refresh, the bot follows about four
  // seconds later.
  if (a && glm::distance(goal->position(), a->destination()) > 2 && goalPointRefreshWait <= 0) {
    a->setDestination(goal->position());
    goalPointRefreshWait = 5;
  }
}

void CharacterAI::stepFollowTheLeader() {
  Character* leader = myLeader.get();
  if (!leader) {
    currentTask = AITask::None;
    return;
  }
  if (lookTurnsToChase()) return;
  lerpYawTowardsDefault();
  eng::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->setDestination(leader->object()->position());
  // A stopped agent is only released in this step; the sprint test waits for the next one, when it
  // is moving again.
  if (a->isStopped()) {
    a->setStopped(false);
    return;
  }
  if (canSprint()) {
    // Each pass tops the time up to 2.5 s, so the sprint outlasts its cause by that much. It takes
    // effect with a delay: the next frame's step 9 sets bSprint, and the speed rises in the frame
    // after that.
    if (a->remainingDistance() > 10) remSprintTimeSeconds = 2.5f;
    if (leader->bLocalPlayer)
      if (const CharacterInput* lin = leader->inp.get(); lin && lin->bSprint) remSprintTimeSeconds = 2.5f;
  }
}

void CharacterAI::stepGoToRandomTarget() {
  AI_RandomTarget* rt = target_random.get();
  if (!rt) {
    currentTask = AITask::None;
    return;
  }
  if (lookTurnsToChase()) return;
  lerpYawTowardsDefault();
  eng::NavMeshAgent* a = agent.get();
  // The order matters: the destination is set first, and arrival is judged only if that succeeded.
  // A refused destination ends the task, so the bot doesn't stand waiting for a path.
  if (!a || !a->setDestination(rt->object()->position()) || hasReachedTarget2()) currentTask = AITask::None;
}

void CharacterAI::stepGoToPoint() {
  if (lookTurnsToChase()) return;
  lerpYawTowardsDefault();
  eng::NavMeshAgent* a = agent.get();
  // Stays false without an agent, so the task then ends as it does when the destination is
  // refused.
  bool set = false;
  if (a) {
    set = a->setDestination(targetPoint);
    a->setStopped(false);
  }
  if (!set || hasReachedTarget2()) currentTask = AITask::None;
}

// Gives the agent no orders, which is why it can also run off the mesh through runAimTaskOffMesh.
void CharacterAI::stepPassivePassenger() {
  updateLookInterval();
  aimAndShootEnemy();
}
