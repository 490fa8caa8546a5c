#pragma once
// SpawnPoint: a map's marker of where one side (or anybody, None) appears.
// Points list themselves per team when created, in creation order, and leave
// when destroyed; every scan starts at a random entry and wraps around, and
// a point counts only while its object is active.

#include "core/game_types.h"

#include "engine/object.h"

#include <glm/glm.hpp>

#include <map>
#include <vector>

class SpawnPoint : public eng::Component {
  ENG_TYPE(SpawnPoint, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SpawnPoint>& b);
  SpawnPoint() = default;
  SpawnPoint(const SpawnPoint& other) : eng::Component(other), team(other.team) {}

  AITeam team = AITeam::None;

  // Each team's points in registration order; a team appears once its first point does.
  static inline std::map<AITeam, std::vector<SpawnPoint*>> dict;

  // A random active point of the team; the zero vector when there is none.
  static glm::vec3 GetRandomSpawnPointForTeam(AITeam team);
  // A random point of the team, active or not; null when there is none.
  static SpawnPoint* GetRandomSpawnPointObjForTeam(AITeam team);
  // An active None point farther than rad from pt within maxTries entries; null otherwise.
  static SpawnPoint* GetRandomAnySpawnPointFarFrom(const glm::vec3& pt, float rad, int maxTries);
  // The active point of the team nearest to toPoint (the first listed when none is active).
  static glm::vec3 GetNearestSpawnPointForTeam(const glm::vec3& toPoint, AITeam team);
  static void removeAllSpawnpointsOfTeam(AITeam team);
  void setSpawnpointTeam(AITeam nt);

  // A new point of the team at p (raised and moved onto the navigation mesh as any point is).
  static SpawnPoint* place(eng::Engine& engine, const glm::vec3& p, AITeam team, eng::Object* parent = nullptr);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  bool listed_ = false;
};
