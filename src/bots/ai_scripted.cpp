// The behaviours scripts give a bot: walking a waypoint chain once or as a
// patrol, walking to an object, picking an item up, riding along as a
// passenger and playing a custom animation, with the script events and the
// path-done callback that report the end of a walk.
#include "bots/bot_markers.h"
#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script/script_value.h"
#include "script/svm_object.h"
#include "survival/item_pickup.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"

#include <charconv>

namespace {

// Within this many degrees (yaw and pitch errors together) the scripted aim is on its target.
constexpr float kAimDoneError = 5;

// Without a script manager the event is silently dropped.
void broadcast(SVM::EventForThreadToWait event, eng::Object* o) {
  if (SVM::ScriptManager* m = SVM::ScriptManager::Singleton())
    m->broadcastScriptEvent_ifThisGameObjectIsScriptObject(event, o);
}

}  // namespace

// A waypoint starts a one-way walk along its chain; any other object is simply walked to.
void CharacterAI::startWalkPath(eng::Object* gp) {
  if (!gp) return;
  if (Waypoint* wp = gp->getComponent<Waypoint>()) setupBehaviourFollowWaypoints(wp, AITask::FollowWaypoints);
  else setupBehaviourSimpleGoTo(gp);
}

// A missing or destroyed object changes nothing.
void CharacterAI::setupBehaviourFollowWaypoints(Waypoint* wp, AITask type) {
  if (!wp) return;
  if (type != AITask::FollowWaypoints && type != AITask::Patrol)
    eng::logError("setupBehaviourFollowWaypoints: bad type!");
  currentTask = type;
  target_waypoint = wp;
  // The start of the chain is remembered because a patrol returns to it after the last point.
  target_waypoint_first = wp;
  if (eng::NavMeshAgent* a = agent.get()) {
    // Passenger and animation tasks leave the agent disabled, and the end of an earlier walk
    // leaves it stopped, so both are undone here.
    a->setEnabled(true);
    a->setDestination(wp->object()->position());
    a->setStopped(false);
  }
}

void CharacterAI::setupBehaviourPatrol(eng::Object* tg) {
  Waypoint* wp = tg ? tg->getComponent<Waypoint>() : nullptr;
  // Without a waypoint the bot goes on with its present task.
  if (!wp) {
    eng::logError("Patrol requires waypoint");
    return;
  }
  setupBehaviourFollowWaypoints(wp, AITask::Patrol);
}

void CharacterAI::setupBehaviourSimpleGoTo(eng::Object* wp) {
  if (!wp) return;
  currentTask = AITask::SimpleGoTo;
  target = wp;
  if (eng::NavMeshAgent* a = agent.get()) {
    a->setEnabled(true);
    a->setDestination(wp->position());
    a->setStopped(false);
  }
  behaviourState = BehaviourState::Running;
}

void CharacterAI::setupBehaviourPickUpItem(eng::Object* wp) {
  if (!wp) return;
  currentTask = AITask::PickUpItem;
  target = wp;
  if (eng::NavMeshAgent* a = agent.get()) {
    a->setEnabled(true);
    // A destination is only given to an agent standing on the mesh; otherwise the failure is
    // logged with the body's name, or the brain's own if the body is gone.
    if (agentOnMesh()) {
      a->setDestination(wp->position());
      a->setStopped(false);
    } else {
      const eng::Object* b = bodyObject();
      eng::logError("setupBehaviourPickUpItem: {} is not on navmesh", b ? b->name() : object()->name());
    }
  }
  behaviourState = BehaviourState::Running;
}

void CharacterAI::setupBehaviourPassivePassenger(const glm::vec3& pos) {
  currentTask = AITask::PassivePassenger;
  if (eng::NavMeshAgent* a = agent.get()) {
    // The agent's object is placed first and the agent then switched off, so navigation does not
    // move the bot while it rides. onNavmeshModified skips this task for the same reason.
    a->object()->setPosition(pos);
    a->setEnabled(false);
  }
  behaviourState = BehaviourState::Running;
}

// Takes the animation's number from the text after the prefix: "CustomAnim12" plays 12, while
// "CustomAnim" and "CustomAnim3x" play nothing.
void CharacterAI::playLoopAnim(const std::string& ani) {
  constexpr std::string_view prefix = "CustomAnim";
  if (!ani.starts_with(prefix)) return;
  const char* first = ani.data() + prefix.size();
  const char* last = ani.data() + ani.size();
  int n = 0;
  // from_chars reports an error for missing digits and for a number too large for int; trailing
  // text shows as an end before the last character.
  const auto [end, ec] = std::from_chars(first, last, n);
  // No number, trailing text or one that does not fit: nothing plays.
  if (ec != std::errc() || end != last) return;
  setupCustomAnim(n);
}

void CharacterAI::setupCustomAnim(int index) {
  currentTask = AITask::PlayAnim;
  if (Character* c = ch.get()) c->customAnimIndex = index;
  if (eng::NavMeshAgent* a = agent.get()) {
    a->setStopped(true);
    a->setEnabled(false);
  }
  behaviourState = BehaviourState::Running;
}

void CharacterAI::setOnPathDone(const std::string& fqfn) {
  // The callback list is created on first use, so bots without a path callback carry none.
  if (!*svm_onPathReached) *svm_onPathReached = std::make_unique<SVM::SVMCallbackList>();
  (*svm_onPathReached)->setSingle(fqfn);
}

void CharacterAI::callOnPathDone(eng::Object* lastPoint) {
  SVM::SVMCallbackList* list = svm_onPathReached->get();
  if (!list) return;
  // The script is given the body as the one that arrived, or the brain's object if the body no
  // longer exists.
  eng::Object* self = bodyObject();
  list->executeAllGo(SVM::idOf(self ? self : object()), SVM::idOf(lastPoint));
}

// Shared end of both kinds of walk. The agent is stopped first, then scripts waiting for either
// the move or the behaviour are released, and the callback runs last.
void CharacterAI::reportEnd(eng::Object* lastPoint) {
  if (eng::NavMeshAgent* a = agent.get()) a->setStopped(true);
  eng::Object* self = bodyObject();
  broadcast(SVM::EventForThreadToWait::WaitForMoveDone, self);
  broadcast(SVM::EventForThreadToWait::WaitForBehaviourDone, self);
  callOnPathDone(lastPoint);
}

// --- steps ----------------------------------------------------------------------------------------

void CharacterAI::stepWaypoints(bool loop) {
  // The bot keeps looking for enemies while it walks.
  updateLookInterval();
  eng::NavMeshAgent* a = agent.get();
  Waypoint* wp = target_waypoint.get();
  // The task is not changed when a walk ends, so this branch holds the bot still on the steps that
  // follow.
  if (!wp) {
    if (a) a->setStopped(true);
    return;
  }
  // The distance left means nothing until the new path has been computed; without the pending test
  // a point could count as reached straight after being set.
  if (!a || a->pathPending() || !checkForTargetReached()) return;
  Waypoint* next = wp->nextPoint.get();
  // With points A, B and C, a patrol at C finds no next point and heads for A again, while a
  // single walk ends there.
  if (!next && loop) next = target_waypoint_first.get();
  if (next) {
    target_waypoint = next;
    a->setDestination(next->object()->position());
    a->setStopped(false);
    return;
  }
  reportEnd(wp->object());
  // Clearing the point makes sure the end is reported once only.
  target_waypoint.reset();
}

void CharacterAI::stepSimpleGoTo() {
  updateLookInterval();
  eng::NavMeshAgent* a = agent.get();
  eng::Object* t = target.get();
  if (!t) {
    if (a) a->setStopped(true);
    return;
  }
  // Same arrival test as for waypoints, but with a single goal: the end is reported with the
  // object itself, then the target is cleared so it is not reported again.
  if (!a || a->pathPending() || !checkForTargetReached()) return;
  reportEnd(t);
  target.reset();
}

void CharacterAI::stepPickUpItem() {
  updateLookInterval();
  // Once the pickup has succeeded or failed, the bot only keeps looking around until it gets
  // another task.
  if (behaviourState != BehaviourState::Running) return;
  eng::NavMeshAgent* a = agent.get();
  eng::Object* t = target.get();
  // The item vanished before the bot arrived. Scripts waiting for the behaviour are released all
  // the same, so that they do not hang.
  if (!t) {
    if (a) a->setStopped(true);
    behaviourState = BehaviourState::Failed;
    broadcast(SVM::EventForThreadToWait::WaitForBehaviourDone, bodyObject());
    return;
  }
  if (!a || a->pathPending() || !checkForTargetReached()) return;
  // The weapon's type has to be read before the object is destroyed. An object without an
  // ItemPickup gives no weapon but is still removed and counts as a success.
  if (const ItemPickup* pickup = t->getComponent<ItemPickup>()) setWeaponNow(pickup->itemType);
  t->engine().destroy(t);
  target.reset();
  broadcast(SVM::EventForThreadToWait::WaitForBehaviourDone, bodyObject());
  behaviourState = BehaviourState::Success;
}

void CharacterAI::setupAimTask(eng::Object* tg, AITask task) {
  target = eng::Handle<eng::Object>(tg);
  // Other goals are dropped so that only the aim target remains, and the report flag is cleared so
  // that waiting scripts are told once for each new aim task.
  target_goalPoint.reset();
  target_random.reset();
  target_campSpot.reset();
  aimAt_reported = false;
  currentTask = task;
  if (Character* c = ch.get()) c->stopCustomAnim();
}

void CharacterAI::setupBehaviourAimAt(eng::Object* tg) { setupAimTask(tg, AITask::AimAt); }

void CharacterAI::setupBehaviourAimAndFireAt(eng::Object* tg) { setupAimTask(tg, AITask::AimAndFireAt); }

void CharacterAI::stepAimAt(bool fire) {
  updateLookInterval();
  eng::NavMeshAgent* a = agent.get();
  if (a) {
    a->setEnabled(true);
    // The agent stays enabled but is held in place while the bot aims; only an agent on the mesh
    // is told to stop.
    if (agentOnMesh()) a->setStopped(true);
  }
  CharacterInput* in = ci.get();
  if (!in) return;
  // The trigger is released at the start of every step, so firing has to be decided afresh each
  // time and ends when the target is gone.
  in->bAttack = false;
  if (fire) in->bAim = true;
  eng::Object* t = target.get();
  if (!t) return;
  in->bAim = true;
  // aimTowards turns the aim and returns the error still left, which the tests below compare with
  // 5 degrees.
  const float e = aimTowards(t->position(), aimAngleChangeSpeed);
  // The aim is done once it is on the target: scripts waiting for it go on.
  if (e < kAimDoneError && !aimAt_reported) {
    aimAt_reported = true;
    broadcast(SVM::EventForThreadToWait::WaitForAimDone, bodyObject());
  }
  if (fire) {
    if (e < kAimDoneError) {
      // Fire opens after more than one second in a row on the target, about 50 steps at 0.02 s. A
      // single step outside the 5 degrees starts the count again.
      aimAt_onTargetTimer += object()->engine().time().deltaTime;
      if (aimAt_onTargetTimer > 1) in->bAttack = true;
    } else {
      aimAt_onTargetTimer = 0;
    }
  }
  // The dummy is moved along with the target on each step.
  if (eng::Object* d = target_dummy.get()) d->setPosition(t->position());
}
