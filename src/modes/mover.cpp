/*
 * Slides an object between two fixed ends with a four-state machine. initMover sets the ends when
 * the component is created, startMovement leaves an end, and update steps through runMoveToPos
 * until that reports arrival.
 */
#include "modes/mover.h"

#include "engine/engine.h"
#include "engine/math.h"

namespace {

// A step shorter than this means the mover stands on its end.
constexpr float kArrivedStep = 0.00001f;

}  // namespace

void Mover::describe(eng::TypeBuilder<Mover>& b) {
  b.field("state", &Mover::state)
      .field("axis", &Mover::axis)
      .field("moveOfs", &Mover::moveOfs)
      .field("speed", &Mover::speed)
      .field("bReturnFromPosBOnceNow", &Mover::bReturnFromPosBOnceNow);
}

// The ends are worked out once, so turning the object or changing moveOfs later does not shift
// them. An object at (2, 0, 5) with WorldUp and 0.25 gets posB (2, 0.25, 5).
void Mover::initMover() {
  const eng::Object* o = object();
  posA = o->position();
  glm::vec3 d;
  switch (axis) {
    case MoverAxis::LocalForward: d = o->forward(); break;
    case MoverAxis::LocalRight: d = o->right(); break;
    case MoverAxis::LocalUp: d = o->up(); break;
    case MoverAxis::WorldUp: d = glm::vec3(0, 1, 0); break;
    default: d = glm::vec3(0, 0, 1); break;
  }
  posB = posA + d * moveOfs;
}

void Mover::startMovement() {
  if (state == MoverState::PosA) state = MoverState::MoveToPosB;
  else if (state == MoverState::PosB) state = MoverState::MoveToPosA;
}

bool Mover::runMoveToPos(const glm::vec3& tg) {
  eng::Object* o = object();
  const glm::vec3 from = o->position();
  // Measured before the step, so a frame without time (a paused engine) is no arrival.
  if (glm::length(tg - from) < kArrivedStep) {
    o->setPosition(tg);
    return true;
  }
  // With 0.25 to go, speed 1 and frames of 0.1 s, three steps reach the end and the fourth call
  // reports it.
  o->setPosition(eng::moveTowards(from, tg, o->engine().time().deltaTime * speed));
  return false;
}

void Mover::update() {
  switch (state) {
    case MoverState::MoveToPosB:
      if (runMoveToPos(posB)) state = MoverState::PosB;
      break;
    case MoverState::PosB:
      // The request is used up only at B; one made on the way there waits.
      if (bReturnFromPosBOnceNow) {
        bReturnFromPosBOnceNow = false;
        state = MoverState::MoveToPosA;
      }
      break;
    case MoverState::MoveToPosA:
      if (runMoveToPos(posA)) state = MoverState::PosA;
      break;
    case MoverState::PosA: break;
  }
}
