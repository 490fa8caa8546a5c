/*
 * Steps moves and turns toward a stored goal until the object is within a small tolerance of it.
 * The begin calls only record goal, speed and bMoving; the fixed or per-frame update then advances
 * the object by speed times dt. On arrival the object is set exactly on the goal and bMoving is
 * cleared, which makes later steps return at once.
 */
#include "script/script_mover.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "script/script_manager.h"

#include <cmath>

namespace SVM {

namespace {

void wakeWaiters(EventForThreadToWait event, eng::Object* object) {
  if (ScriptManager* manager = ScriptManager::existing())
    manager->broadcastScriptEvent_ifThisGameObjectIsScriptObject(event, object);
}

// Target minus current, reduced to the shorter way round: (-180, 180].
float shortestDifference(float current, float target) {
  // fmod keeps the sign of its first operand, so a negative result is lifted by 360 before the
  // upper half is folded down. From 350 to 10, -340 becomes 20; from 10 to 350, 340 becomes -20.
  float diff = std::fmod(target - current, 360.0f);
  if (diff < 0.0f) diff += 360.0f;
  if (diff > 180.0f) diff -= 360.0f;
  return diff;
}

}  // namespace

// --- mover ---------------------------------------------------------------------

void ScriptMover::beginMovementTowards(const glm::vec3& target, float newSpeed) {
  tg = target;
  speed = newSpeed;
  bMoving = ScriptMoverKind::SimpleMovePosition;
}

void ScriptMover::beginLerpPosRotTowards(eng::Object* target, float newSpeed) {
  tgTransform = target;
  speed = newSpeed;
  // A null target is accepted: the distance is 0, and the next runMovement finds no target and
  // ends the move.
  startDist = target ? glm::distance(object()->position(), target->position()) : 0.0f;
  startRot = object()->rotation();
  bMoving = ScriptMoverKind::LerpPosAndRot;
}

void ScriptMover::fixedUpdate() { runMovement(object()->engine().time().fixedDeltaTime); }

void ScriptMover::arrived() {
  bMoving = ScriptMoverKind::None;
  wakeWaiters(EventForThreadToWait::WaitForMoveDone, object());
}

void ScriptMover::runMovement(float dt) {
  eng::Object* self = object();
  switch (bMoving) {
    case ScriptMoverKind::None:
      return;
    case ScriptMoverKind::SimpleMovePosition: {
      glm::vec3 next = eng::moveTowards(self->position(), tg, speed * dt);
      const glm::vec3 off = next - tg;
      if (glm::dot(off, off) < 0.001f) {
        next = tg;
        arrived();
      }
      self->setPosition(next);
      return;
    }
    case ScriptMoverKind::LerpPosAndRot: {
      eng::Object* target = tgTransform.get();
      if (!target) {
        // The target went away: the move ends where it is, and its waiters
        // go on rather than wait for an arrival that cannot come.
        eng::logWarning("ScriptMover: the target of {} went away before it arrived", self->name());
        arrived();
        return;
      }
      const glm::vec3 goal = target->position();
      glm::vec3 next = eng::moveTowards(self->position(), goal, speed * dt);
      const float d = glm::distance(next, goal);
      // Share of the starting distance covered: with startDist 10 and 4 left it is 0.6. The clamp
      // holds it at 0 while the target is farther off than at the start.
      const float fraction = startDist > 0.0f ? glm::clamp(1.0f - d / startDist, 0.0f, 1.0f) : 1.0f;
      glm::quat rotation = eng::slerp(startRot, target->rotation(), fraction);
      if (d < 0.01f) {
        next = goal;
        rotation = target->rotation();
        arrived();
      }
      self->setPositionAndRotation(next, rotation);
      return;
    }
  }
}

// --- rotator -------------------------------------------------------------------

void ScriptRotater::beginRotationTowards(const glm::vec3& targetEuler, float newSpeed) {
  tg = targetEuler;
  speed = newSpeed;
  bMoving = true;
}

void ScriptRotater::update() { runRotation(object()->engine().time().deltaTime); }

void ScriptRotater::runRotation(float dt) {
  if (!bMoving) return;
  const float step = speed * dt;
  const glm::vec3 current = object()->localEulerAngles();
  glm::vec3 next = current;
  for (int i = 0; i < 3; ++i) {
    const float diff = shortestDifference(current[i], tg[i]);
    // Takes tg itself instead of adding diff, because the arrival test below compares raw angles.
    // From 359 to -3 with step 5, diff is -2; adding it would give 357, which is 360 away from tg.
    if (diff > -step && diff < step) next[i] = tg[i];
    else next[i] = current[i] + (diff > 0.0f ? step : -step);
  }
  const glm::vec3 off = next - tg;
  if (glm::dot(off, off) < 0.01f) {
    next = tg;
    bMoving = false;
    wakeWaiters(EventForThreadToWait::WaitForRotationDone, object());
  }
  object()->setLocalEulerAngles(next);
}

}  // namespace SVM
