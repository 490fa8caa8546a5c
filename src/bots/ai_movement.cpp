// How a bot walks: the agent on its "Agent" parent carries the body along the
// path and the brain copies the agent's velocity into the body's movement
// input; reach tests, the body's yaw rest, chase and flee, re-seating after a
// navigation-mesh change, doors on the way and the way back into the zone.
#include "bots/bot_hooks.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "core/running_game.h"
#include "world/doors.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/random.h"

#include <cmath>

// The agent's velocity is turned into input by projecting its direction on the body's own axes. A
// bot walking exactly towards its body's right gets forwardMove 0 and sideMove 1; one walking
// diagonally gets about 0.71 in both.
void CharacterAI::simulateCharacterMovement() {
  const eng::NavMeshAgent* a = agent.get();
  CharacterInput* in = ci.get();
  const Character* c = ch.get();
  if (!a || !in || !c) return;
  const glm::vec3 v = a->velocity();
  // This is a squared speed, so anything under about 0.32 units per second counts as standing. It
  // also keeps a zero vector away from normalize.
  if (glm::dot(v, v) < 0.1f) {
    in->forwardMove = in->sideMove = 0;
    return;
  }
  const glm::vec3 d = glm::normalize(v);
  in->forwardMove = glm::dot(d, c->object()->forward());
  in->sideMove = glm::dot(d, c->object()->right());
}

// The strict reach test: the path must be computed, the rest of it within the stopping distance,
// and an agent that still has a path must have come to a full stop.
bool CharacterAI::hasReachedTarget2() const {
  const eng::NavMeshAgent* a = agent.get();
  if (!a || a->pathPending()) return false;
  if (a->remainingDistance() > a->stoppingDistance()) return false;
  if (a->hasPath() && glm::dot(a->velocity(), a->velocity()) != 0) return false;
  return true;
}

// The looser test allows 0.25 beyond the stopping distance and accepts a moving agent. It does not
// look at pathPending, so the scripted steps check that first.
bool CharacterAI::checkForTargetReached() const {
  const eng::NavMeshAgent* a = agent.get();
  return a && a->remainingDistance() < a->stoppingDistance() + 0.25f;
}

// Turns the body back to yaw 0 under its parent at 360 degrees per second, by the short way round.
// A yaw of 350 is read as -10; with frames of 0.02 s it goes to -2.8 and then to 0 without
// overshooting.
void CharacterAI::lerpYawTowardsDefault() {
  eng::Object* b = bodyObject();
  if (!b) return;
  const float yaw = eng::deltaAngle(0, b->localEulerAngles().y);
  const float step = 360 * object()->engine().time().unscaledDeltaTime;
  const float next = std::abs(yaw) <= step ? 0.0f : yaw - std::copysign(step, yaw);
  b->setLocalRotation(eng::angleAxis(next, eng::kUp));
}

void CharacterAI::InstantlyTurn(const glm::vec3& p) {
  eng::NavMeshAgent* a = agent.get();
  if (!a) return;
  eng::Object* root = a->object();
  const glm::vec3 d = p - root->position();
  // A point straight above or below gives no flat direction to look along.
  if (std::abs(d.x) < 0.01f && std::abs(d.z) < 0.01f) return;
  const glm::quat want = eng::lookRotation(glm::vec3(d.x, 0, d.z));
  // Despite the name this eases: at 0.02 s a frame it covers 4% of the remaining turn.
  root->setRotation(eng::slerp(root->rotation(), want, 2 * object()->engine().time().deltaTime));
}

void CharacterAI::moveTowardsEnemy() {
  eng::NavMeshAgent* a = agent.get();
  const Character* c = ch.get();
  if (!a || !c) return;
  const bool armed = c->curWeapon.alive() && c->getCurWeaponItemType() != ItemType::Fists;
  // An armed bot halts 5 short of the enemy's last seen position; one with bare fists has to close
  // in completely. The drop-out mode uses 5 for both.
  a->setStoppingDistance(armed || RunningGame::aiGameMode == AIGameMode::DropOutGame ? 5.0f : 0.0f);
  a->setDestination(lastSeenEnemyPos);
  // Inside the stopping distance the path no longer turns the agent, so it is turned here by hand.
  if (a->remainingDistance() < a->stoppingDistance()) InstantlyTurn(lastSeenEnemyPos);
}

void CharacterAI::moveAwayFromEnemy() {
  eng::NavMeshAgent* a = agent.get();
  const Character* c = ch.get();
  if (!a || !c) return;
  a->setStoppingDistance(2);
  const glm::vec3 pos = c->object()->position();
  glm::vec3 d = pos - lastSeenEnemyPos;
  d.y = 0;
  d = eng::normalizeSafe(d);
  // After normalizeSafe the length is 1 or 0, and 0 means the bot stands on the enemy's spot. It
  // then backs off from where it faces.
  if (glm::dot(d, d) < 0.1f) d = -c->object()->forward();
  a->setDestination(pos + 5.0f * d);
}

void CharacterAI::onNavmeshModified() {
  // A passenger's agent was switched off on purpose, and the refresh would switch it on again.
  if (currentTask == AITask::PassivePassenger) return;
  invoke("internalPathRefresh", 0.1f);
  invoke("internalPathRefresh", 0.5f);
  invoke("internalPathRefresh", 1.0f);
}

void CharacterAI::internalPathRefresh() {
  eng::NavMeshAgent* a = agent.get();
  if (!a) return;
  ++pathRefreshes;
  // The destination is read before the agent is toggled and its path reset, so that the walk can
  // be resumed afterwards.
  const glm::vec3 dest = a->destination();
  a->setEnabled(false);
  a->setEnabled(true);
  a->warp(a->object()->position());
  if (a->isOnNavMesh()) {
    a->resetPath();
    a->setAutoRepath(true);
    a->setDestination(dest);
  }
}

void CharacterAI::setPosition(const glm::vec3& p) {
  if (eng::NavMeshAgent* a = agent.get()) a->warp(p);
}

void CharacterAI::setAngles(const glm::vec3& eu) {
  if (eng::NavMeshAgent* a = agent.get()) a->object()->setEulerAngles(eu);
}

void CharacterAI::updateDoorOpening() {
  doorDelay -= object()->engine().time().deltaTime;
  if (doorDelay > 0) return;
  doorDelay = eng::random().range(0.1f, 0.2f);
  const eng::Object* b = bodyObject();
  if (!b) return;
  if (Door* door = Door::findNearestDoor(b->position(), 2, true)) door->startOpening();
}

void CharacterAI::onZoneDamageTaken(float) {
  eng::NavMeshAgent* a = agent.get();
  if (!agentOnMesh()) return;
  // The destination is judged, not the bot's position, so a bot already on its way back into the
  // zone keeps its path. With no zone hook installed the destination counts as outside.
  const bool inside = CharacterModeHooks::isWithinGameZone && CharacterModeHooks::isWithinGameZone(a->destination());
  if (inside) return;
  eng::Object* t = BotModeHooks::randomTargetWithinZone ? BotModeHooks::randomTargetWithinZone() : nullptr;
  AI_RandomTarget* rt = t ? t->getComponent<AI_RandomTarget>() : nullptr;
  if (!rt) return;
  target_campSpot.reset();
  target_goalPoint.reset();
  target_random = rt;
  a->setDestination(t->position());
  currentTask = AITask::GoToRandomTarget;
}
