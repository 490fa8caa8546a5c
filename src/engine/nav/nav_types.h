#pragma once
// Plain types shared by the navigation layer: areas, paths, sample hits and
// the build settings of the one agent type the game walks with.

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {

// Walkable areas are numbered 0..23; masks have one bit per area.
constexpr int kNavAreaCount = 24;
constexpr uint32_t kNavAllAreas = (1u << kNavAreaCount) - 1;  // 16777215
// Geometry with this area blocks the agent but never becomes walkable.
constexpr int kNavNotWalkable = -1;
// Navigation works within this distance of the origin on each axis (metres).
constexpr float kNavWorldLimit = 100000.0f;
// Finite and within that limit (Detour's tile arithmetic overflows far beyond it).
inline bool navWithinWorld(const glm::vec3& v) {
  return std::fabs(v.x) <= kNavWorldLimit && std::fabs(v.y) <= kNavWorldLimit && std::fabs(v.z) <= kNavWorldLimit;
}

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;  // start, turning points, end (the end is the closest reachable point when partial)
  void clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }
};

struct NavHit {
  glm::vec3 position{0.0f};
  float distance = 0;
  int area = 0;
};

// Agent size and voxel settings of every surface. Changing them is only
// possible while no surface holds data (they fix the tile grid).
struct NavSettings {
  float agentRadius = 0.35f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.45f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.15f;
  int tileSize = 128;  // cells along a tile edge (at most 250)
  float edgeMaxError = 1.3f;  // contour simplification, in cells
  int buildThreads = 0;  // 0: one per core, at most 16

  float tileWorldSize() const { return cellSize * static_cast<float>(tileSize); }
};

}  // namespace eng
