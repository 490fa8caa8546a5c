#pragma once
// What the renderer draws of the active terrains: one height grid each, whose
// shading runs on across the borders of neighbouring terrains (a border
// sample's normal sees the neighbour's heights, and the colours on a shared
// border are the mean of both sides), and simple grass: tufts of a few
// blades on the grass map's cells (up to eight a cell at full detail density),
// coloured between the grass layer's healthy and dry colours, drawn within
// the terrain's detail distance of the camera while its trees-and-foliage
// switch is on. Grids are rebuilt only when a terrain or a neighbour changes;
// grass is made only for terrains near the camera and let go further away.

#include "engine/render/gpu_cache.h"
#include "engine/render/world_surfaces.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <vector>

namespace eng {

class Engine;
class Terrain;
class TerrainData;

class TerrainSurfaces {
 public:
  // The grids of the engine's active terrains, in their order.
  std::vector<std::shared_ptr<const HeightGrid>> grids(Engine& engine);

  struct GrassDraw {
    const GpuMesh* mesh;
    int block;  // sub-mesh
  };
  // The grass blocks near the eye, of terrains that draw foliage (call after grids()).
  std::vector<GrassDraw> grass(const glm::vec3& eye);

  // The grass tufts of one terrain's data at the given origin (blocks of 16 x 16 grass cells as sub-meshes).
  static void buildGrass(const TerrainData& data, const glm::vec3& origin, float density, std::vector<GpuVertex>& vertices,
                         std::vector<uint32_t>& indices, std::vector<int>& blocks, std::vector<glm::vec3>& centres);

 private:
  struct Entry {
    uint64_t version = 0, appearance = 0, neighbours = 0;
    glm::vec3 origin{0.0f};
    std::shared_ptr<HeightGrid> grid;
    // grass
    bool drawGrass = false;
    float grassDistance = 0;
    float grassDensity = 1;
    uint64_t grassAppearance = ~0ull, grassVersion = ~0ull;
    float builtDensity = -1;
    std::unique_ptr<GpuMesh> grassMesh;
    std::vector<glm::vec3> grassCentres;
  };
  struct Colours {
    uint64_t appearance = ~0ull;
    std::vector<glm::vec4> colours;
  };
  const std::vector<glm::vec4>& coloursOf(const TerrainData& data);

  std::map<const TerrainData*, Entry> entries_;
  std::map<const TerrainData*, Colours> colours_;
};

}  // namespace eng
