/*
 * At start this lays a row of places, then queues delayed calls that release tanks in groups. All
 * groups share one spawner, which doSpawn moves and loads with a health value before each tank.
 * The use counts in spawnPoints spread the tanks, so no place gets a second one before every place
 * has had its first. The row has to exist before the first release, because doSpawn returns
 * quietly when there are no places.
 */
#include "modes/frontline_tanks_spawn.h"

#include "vehicles/vehicle_spawner.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>
#include <limits>

void FrontlineTanksSpawn::describe(eng::TypeBuilder<FrontlineTanksSpawn>& b) {
  // The timetable in onStart calls these methods by name, so a name here and its invoke string
  // must change together.
  b.method("do3SpawnsHealth10", &FrontlineTanksSpawn::do3SpawnsHealth10)
      .method("do2SpawnsHealth400", &FrontlineTanksSpawn::do2SpawnsHealth400)
      .method("do3SpawnsHealth400", &FrontlineTanksSpawn::do3SpawnsHealth400)
      .method("do6SpawnsHealth400", &FrontlineTanksSpawn::do6SpawnsHealth400)
      .method("do2SpawnsHealth1200", &FrontlineTanksSpawn::do2SpawnsHealth1200)
      .method("do3SpawnsHealth1200", &FrontlineTanksSpawn::do3SpawnsHealth1200)
      .method("do3SpawnsHealth2000", &FrontlineTanksSpawn::do3SpawnsHealth2000);
  eng::handleField(b, "other", &FrontlineTanksSpawn::other);
  eng::handleField(b, "spawner", &FrontlineTanksSpawn::spawner);
}

void FrontlineTanksSpawn::onStart() {
  eng::Engine& engine = object()->engine();
  // In a network game both ends of the line go, and returning here keeps the timetable from being
  // queued.
  if (RunningGame::isNetworkGame()) {
    if (eng::Object* far = other.get()) engine.destroy(far);
    engine.destroy(object());
    return;
  }
  buildPlaces();
  invoke("do3SpawnsHealth10", 1);
  invoke("do2SpawnsHealth400", 30);
  invoke("do6SpawnsHealth400", 60);
  invoke("do3SpawnsHealth1200", 120);
  invoke("do3SpawnsHealth2000", 160);
}

void FrontlineTanksSpawn::buildPlaces() {
  spawnPoints.clear();
  const glm::vec3 self = object()->position();
  const eng::Object* far = other.get();
  const glm::vec3 from = far ? far->position() : self;
  // The count is rounded down and the places then stretch to fill the line: 10 m gives 3 places, 5
  // m apart.
  const int n = static_cast<int>(glm::distance(from, self) / kPlaceSpacing);
  if (n < 2) {
    // Too short a line for two places 3 m apart: one place, at this end.
    spawnPoints.push_back({self, 0});
    return;
  }
  for (int i = 0; i < n; ++i) {
    // t runs from 0 at the far end to 1 at this object. The early return above keeps n - 1 from
    // being zero.
    const float t = std::clamp(static_cast<float>(i) / static_cast<float>(n - 1), 0.0f, 1.0f);
    spawnPoints.push_back({from + t * (self - from), 0});
  }
}

int FrontlineTanksSpawn::lowestSpawnCount() const {
  // With no places this returns the largest int, and getGoodSpawns then gives an empty list.
  int lowest = std::numeric_limits<int>::max();
  for (const TankSpawnPt& p : spawnPoints) lowest = std::min(lowest, p.timesUsed);
  return lowest;
}

std::vector<size_t> FrontlineTanksSpawn::getGoodSpawns() const {
  std::vector<size_t> out;
  const int lowest = lowestSpawnCount();
  for (size_t i = 0; i < spawnPoints.size(); ++i)
    if (spawnPoints[i].timesUsed == lowest) out.push_back(i);
  return out;
}

void FrontlineTanksSpawn::doSpawn(int h) {
  const std::vector<size_t> good = getGoodSpawns();
  if (good.empty()) return;
  // The upper bound must be exclusive here, since good.size() would index past the end.
  const size_t at = good[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(good.size())))];
  TankSpawnPt& place = spawnPoints[at];
  VehicleSpawner* s = spawner.get();
  // Returning before the counters change leaves the place as unused as it was.
  if (!s) {
    eng::logError("front line {}: no tank spawner, tank of health {} not sent", object()->name(), h);
    return;
  }
  // The spawner still holds the previous tank's health and position, so both are replaced before
  // it spawns.
  s->customHealth = h;
  s->hasCustomHealth = true;
  s->object()->setPosition(place.pt);
  s->spawnVehicle();
  ++place.timesUsed;
  ++tanksReleased;
  eng::logInfo("front line: tank {} at place {}, health {}", tanksReleased, at, h);
}

void FrontlineTanksSpawn::spawnMany(int count, int h) {
  // Each call reads the use counts afresh, so 3 tanks on 3 equally used places take one place
  // each.
  for (int i = 0; i < count; ++i) doSpawn(h);
}

void FrontlineTanksSpawn::do3SpawnsHealth10() { spawnMany(3, 10); }
void FrontlineTanksSpawn::do2SpawnsHealth400() { spawnMany(2, 400); }
void FrontlineTanksSpawn::do3SpawnsHealth400() { spawnMany(3, 400); }
void FrontlineTanksSpawn::do6SpawnsHealth400() { spawnMany(6, 400); }
void FrontlineTanksSpawn::do2SpawnsHealth1200() { spawnMany(2, 1200); }
void FrontlineTanksSpawn::do3SpawnsHealth1200() { spawnMany(3, 1200); }
void FrontlineTanksSpawn::do3SpawnsHealth2000() { spawnMany(3, 2000); }
