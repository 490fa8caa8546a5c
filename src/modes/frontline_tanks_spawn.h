#pragma once
// FrontlineTanksSpawn: a row of tank places, one every 3 m or more, between
// this object and the far end `other`, and the fixed timetable that releases
// 17 tanks along it through one vehicle spawner moved to the least-used
// places. A line shorter than 6 m has a single place at this object.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

class VehicleSpawner;

struct TankSpawnPt {
  glm::vec3 pt{0.0f};
  int timesUsed = 0;
};

class FrontlineTanksSpawn : public eng::Component {
  ENG_TYPE(FrontlineTanksSpawn, eng::Component)

 public:
  static void describe(eng::TypeBuilder<FrontlineTanksSpawn>& b);
  static constexpr float kPlaceSpacing = 3;

  eng::Handle<eng::Object> other;
  eng::Handle<VehicleSpawner> spawner;
  std::vector<TankSpawnPt> spawnPoints;
  // Tanks released so far (for the log).
  int tanksReleased = 0;

  void do3SpawnsHealth10();
  void do2SpawnsHealth400();
  void do3SpawnsHealth400();
  void do6SpawnsHealth400();
  void do2SpawnsHealth1200();
  void do3SpawnsHealth1200();
  void do3SpawnsHealth2000();

  // One tank of health h at a random least-used place.
  void doSpawn(int h);
  // The places used the least, in place order.
  std::vector<size_t> getGoodSpawns() const;
  int lowestSpawnCount() const;
  // Lays the places between the two ends.
  void buildPlaces();

  void onStart() override;

 private:
  void spawnMany(int count, int h);
};
