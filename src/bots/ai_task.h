#pragma once
// The tasks of a bot's brain and the progress of a scripted behaviour. The
// numbers are the ones scripts and debug labels show; keep them.

#include <string_view>

enum class AITask : int {
  None = 0,
  FreeRoam = 1,
  InspectSound = 2,
  InspectEnemyPos = 3,
  ChaseAndAttackEnemy = 4,
  GoToCampSpot = 5,
  HoldPositionForever = 6,
  GoToGoalPoint = 7,
  FollowTheLeader = 8,
  GoToRandomTarget = 9,
  Parachute = 10,
  GoToPoint = 11,
  PassivePassenger = 12,
  PlayAnim = 13,
  FollowWaypoints = 14,
  AimAt = 15,
  AimAndFireAt = 16,
  PickUpItem = 17,
  SimpleGoTo = 18,
  Patrol = 19,
};

enum class BehaviourState : int { NotSet = 0, Running = 1, Failed = 2, Success = 3 };

// The task's name ("ChaseAndAttackEnemy"); the number as text for any other value.
std::string_view aiTaskName(AITask t);
