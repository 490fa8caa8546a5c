#pragma once
// A small island for navigation tests: an 80 m heightfield dome with a box
// building in the middle, optionally split by a wall with a 3 m gap.

#include "engine/engine.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"

#include <cmath>
#include <vector>

namespace navtest {

// Ground height of the dome (its top is 4 m at the centre).
inline float islandHeight(float x, float z) {
  const float r = std::sqrt(x * x + z * z) / 36.0f;
  return std::max(-3.0f, 4.0f * (1.0f - r * r));
}

// The 3 m gap in the wall at z = 10 spans x = 20..23.
inline constexpr float kWallZ = 10.0f;
inline constexpr float kGapX0 = 20.0f, kGapX1 = 23.0f;

struct Island {
  eng::Object* root = nullptr;
  eng::NavMeshSurface* surface = nullptr;

  explicit Island(eng::Engine& engine, bool wall = false, bool house = true) {
    root = engine.createObject("StaticTerrainParent");
    constexpr int n = 41;
    std::vector<float> h;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) h.push_back(islandHeight(-40.0f + 2.0f * j, -40.0f + 2.0f * i));
    engine.createObject("Cell_0_0", root)
        ->addComponent<eng::NavGeometry>()
        ->addHeightfield(n, n, h, {-40, 0, -40}, {80, 80});
    if (house) {
      eng::Object* h = engine.createObject("House", root);
      h->setPosition({0, 4, 0});
      h->addComponent<eng::NavGeometry>()->addBox({0, 0, 0}, {5, 4, 5});
    }
    if (wall) {
      // Two wall pieces, from the west shore to the gap and from the gap to the east shore.
      auto* g = engine.createObject("Wall", root)->addComponent<eng::NavGeometry>();
      g->addBox({(-41.0f + kGapX0) * 0.5f, 4, kWallZ}, {(kGapX0 + 41.0f) * 0.5f, 6, 0.5f});
      g->addBox({(kGapX1 + 41.0f) * 0.5f, 4, kWallZ}, {(41.0f - kGapX1) * 0.5f, 6, 0.5f});
    }
    surface = root->addComponent<eng::NavMeshSurface>();
  }

  static glm::vec3 ground(float x, float z) { return {x, islandHeight(x, z), z}; }
};

// Two 18 m slabs on their own root with a 4 m gap (x = -2..2) and nothing below it.
struct GapSlabs {
  eng::Object* root = nullptr;
  eng::NavMeshSurface* surface = nullptr;

  explicit GapSlabs(eng::Engine& engine) {
    root = engine.createObject("StaticWorldParent");
    auto* g = engine.createObject("Slabs", root)->addComponent<eng::NavGeometry>();
    g->addBox({-11, -0.5f, 0}, {9, 0.5f, 4});
    g->addBox({11, -0.5f, 0}, {9, 0.5f, 4});
    surface = root->addComponent<eng::NavMeshSurface>();
  }
  // A 6 m by 3 m floor across the gap.
  void addFloor(eng::Engine& engine) {
    engine.createObject("Floor", root)->addComponent<eng::NavGeometry>()->addBox({0, -0.5f, 0}, {3, 0.5f, 1.5f});
  }
};

}  // namespace navtest
