#pragma once
// The navigation world of one engine: one Detour navmesh that every surface
// adds its tiles to (so links may join a base to the island), one shared
// query object, the off-mesh links, the carving obstacles and the agents.
//
//   eng::NavWorld& nav = eng::NavWorld::of(engine);
//   eng::NavHit hit;
//   if (nav.samplePosition(p, 1.0f, eng::kNavAllAreas, hit)) ...
//   nav.pathStatus(a, b, eng::kNavAllAreas) == eng::NavPathStatus::Complete
//
// Everything runs on the main thread; surface builds use worker threads
// inside the call. Agents move once per frame in a late-update hook.

#include "engine/nav/nav_types.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
typedef unsigned int dtPolyRef;

namespace eng {

class Engine;
class NavMeshAgent;

namespace nav {
class SurfaceData;
class TileProcess;
class Reachability;
class PrebuiltTiles;
struct LinkRecord;
struct ObstacleShape;
}  // namespace nav

class NavWorld {
 public:
  // The world of the engine, made on first use; it lives as long as the engine.
  static NavWorld& of(Engine& engine);
  static NavWorld* find(const Engine& engine);
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  const NavSettings& settings() const { return settings_; }
  // Refused (false, logged) while a surface holds data or when the values are unusable.
  bool setSettings(const NavSettings& settings);
  bool hasData() const;
  int tileCount() const;

  // --- queries -------------------------------------------------------
  // Nearest point on the mesh within maxDistance of p, on an area in areaMask.
  bool samplePosition(const glm::vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit);
  // A path between two points near the mesh; true when one was found
  // (complete or partial). Invalid when either end is off the mesh.
  bool calculatePath(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask, NavPath& path);
  // The status calculatePath would give, without building the path: cheap
  // enough for tens of thousands of tests per frame.
  NavPathStatus pathStatus(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask);

  // --- notices -------------------------------------------------------
  // Called after every surface build, update and removal.
  int addRebuildListener(std::function<void()> fn);
  void removeRebuildListener(int id);
  // Changes whenever the walkable mesh changes (builds, carving, links).
  uint64_t version() const { return version_; }

  // --- for the navigation components ----------------------------------
  dtNavMesh* navMesh() { return mesh_.get(); }
  dtNavMeshQuery* query() { return query_.get(); }
  void makeFilter(uint32_t areaMask, dtQueryFilter& filter) const;
  // Nearest polygon within the default search box around p (agent-sized).
  dtPolyRef nearestPoly(const glm::vec3& p, const dtQueryFilter& filter, glm::vec3& onMesh);
  // The same for the filter of areaMask, remembered per point (bit for bit)
  // until the mesh changes: agents that set the same destination each frame
  // search once.
  dtPolyRef cachedNearest(const glm::vec3& p, uint32_t areaMask, const dtQueryFilter& filter, glm::vec3& onMesh);
  glm::vec3 searchExtents() const;
  // Applies pending carving and link changes to the mesh.
  void flush();

  int addSurface(nav::SurfaceData* data);  // returns the slot (0..14), -1 when full
  // Makes room for `extra` more navmesh tiles; may re-make the navmesh with
  // more tiles of fewer polygons each (every surface's tiles are put back).
  void reserveTiles(int extra);
  void removeSurface(nav::SurfaceData* data);
  void surfaceChanged();  // after a build, update or removal: notice and version
  nav::TileProcess& tileProcess() { return *process_; }
  // Tiles built ahead of a surface's build (NavTilePrebuild).
  nav::PrebuiltTiles& prebuiltTiles();

  int addLink(const nav::LinkRecord& link);
  void updateLink(int id, const nav::LinkRecord& link);
  void removeLink(int id);

  int addObstacle(const nav::ObstacleShape& shape);
  void moveObstacle(int id, const nav::ObstacleShape& shape);
  void removeObstacle(int id);
  // (Re-)adds every obstacle to a freshly built or updated surface.
  void addObstaclesTo(nav::SurfaceData& surface);

  void addAgent(NavMeshAgent* agent);
  void removeAgent(NavMeshAgent* agent);
  // One of this frame's agent path searches; false when they are used up.
  bool takePathBudget();

 private:
  explicit NavWorld(Engine& engine);
  bool initMesh();
  void frame();
  void bumpVersion();
  nav::Reachability& reachability(unsigned short includeFlags);

  struct Obstacle;
  struct NearestEntry {
    float x = 0, y = 0, z = 0;
    uint32_t mask = 0;
    uint64_t version = 0;
    dtPolyRef ref = 0;
    glm::vec3 point{0.0f};
  };

  Engine& engine_;
  NavSettings settings_;
  int tileBits_;
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh_;
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
  std::unique_ptr<nav::TileProcess> process_;
  std::unique_ptr<nav::PrebuiltTiles> prebuilt_;
  std::array<nav::SurfaceData*, 15> surfaces_{};
  std::map<int, std::unique_ptr<Obstacle>> obstacles_;
  int nextObstacleId_ = 1;
  std::vector<NavMeshAgent*> agents_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListenerId_ = 1;
  uint64_t version_ = 1;
  bool pending_ = false;
  int pathBudget_ = 0;
  std::unordered_map<unsigned short, std::unique_ptr<nav::Reachability>> reach_;
  uint64_t reachVersion_ = 0;
  std::vector<NearestEntry> nearest_;
};

}  // namespace eng
