#pragma once
// GoalPoint: a per-team place that idle bots walk to and where reward
// pickups are put. Points list themselves per team when created, lose their
// look and collider, and leave the list when destroyed.

#include "core/game_types.h"

#include "engine/object.h"

#include <map>
#include <vector>

class GoalPoint : public eng::Component {
  ENG_TYPE(GoalPoint, eng::Component)

 public:
  static void describe(eng::TypeBuilder<GoalPoint>& b);

  static inline std::map<AITeam, std::vector<GoalPoint*>> dict;

  AITeam team = AITeam::None;

  // A random goal point of the team; null when it has none.
  static GoalPoint* GetRandomGoalPointForTeam(AITeam team);

  void onCreate() override;
  void onDestroy() override;

 private:
  bool listed_ = false;
  AITeam listedTeam_ = AITeam::None;
};
