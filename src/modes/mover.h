#pragma once
// Mover: a map object that slides between where it was placed (A) and a point
// a short way along one of its axes (B), on engine time (the game speed does
// not slow it). It reports arriving in the frame after it reached its end,
// once a step comes out as nothing.

#include "engine/object.h"

#include <glm/glm.hpp>

enum class MoverState : int { PosA = 0, MoveToPosB = 1, PosB = 2, MoveToPosA = 3 };
enum class MoverAxis : int { LocalForward = 0, LocalRight = 1, LocalUp = 2, WorldUp = 3 };

class Mover : public eng::Component {
  ENG_TYPE(Mover, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Mover>& b);

  glm::vec3 posA{0.0f};
  glm::vec3 posB{0.0f};
  MoverState state = MoverState::PosA;
  MoverAxis axis = MoverAxis::LocalForward;
  float moveOfs = 0.25f;
  float speed = 1;
  // Asks a mover resting at B to go back to A once.
  bool bReturnFromPosBOnceNow = false;

  // posA = where the object stands; posB = posA + the axis times moveOfs.
  void initMover();
  // From A toward B, from B toward A; nothing while moving.
  void startMovement();
  bool isBusy() const { return state == MoverState::MoveToPosB || state == MoverState::MoveToPosA; }
  // One frame's step toward tg; true once the mover has arrived (then it stands exactly on tg).
  bool runMoveToPos(const glm::vec3& tg);

  void onCreate() override { initMover(); }
  void update() override;
};
