#pragma once
// What the bots call in the layers above them: the mode rules the referee
// answers, the zone's random targets and the goal points (the modes), and
// whether vehicles may run bodies over (the vehicles). Each hook is installed
// by the layer that provides it; an empty hook answers what the game does
// while that layer is absent (written beside each). The modes' hooks are rows
// of docs/seams.md.

#include "core/game_types.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>

namespace eng {
class Object;
}

struct BotModeHooks {
  // GameMode_Base.isEveryoneUnitedAgainstPlayer; empty: false.
  static inline std::function<bool()> isEveryoneUnitedAgainstPlayer;
  // GameMode_BR.canOrderTeamMates; empty: true.
  static inline std::function<bool()> canOrderTeamMates;
  // GoalPoint.GetRandomGoalPointForTeam(team): the goal point's object; empty or none: no goal point.
  static inline std::function<eng::Object*(AITeam)> randomGoalPointForTeam;
  // System_GameZone.getRandomTargetWithinZone(1); empty or none: no target.
  static inline std::function<eng::Object*()> randomTargetWithinZone;

  // The scene holds a VehicleSpawner (vehicles); empty: false.
  static inline std::function<bool()> sceneHasVehicleSpawner;

  static void resetAll() {
    sceneHasVehicleSpawner = nullptr;
    isEveryoneUnitedAgainstPlayer = nullptr;
    canOrderTeamMates = nullptr;
    randomGoalPointForTeam = nullptr;
    randomTargetWithinZone = nullptr;
  }
};
