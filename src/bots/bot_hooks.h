#pragma once
// What the bots call in the game modes (built later): the mode rules the
// referee answers, the zone's random targets and the goal points. Each hook
// is installed by the modes; an empty hook answers what the game does while
// the modes are absent (written beside each). Every hook is a row of
// docs/seams.md.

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

  static void resetAll() {
    isEveryoneUnitedAgainstPlayer = nullptr;
    canOrderTeamMates = nullptr;
    randomGoalPointForTeam = nullptr;
    randomTargetWithinZone = nullptr;
  }
};
