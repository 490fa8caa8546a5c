#pragma once
// Draws what a camera sees: the sky (or the clear colour), every enabled mesh
// renderer of the loaded scenes on a layer in the camera's culling mask, the
// height grids and the water plane. Opaque queues first, front to back by
// material; transparent queues (above 2500) after, back to front, blended.
// Needs a current OpenGL 3.3 context.

#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"

#include <map>
#include <memory>
#include <vector>

namespace eng {

class Terrain;
class TerrainData;

class Engine;
class Camera;
class Material;
struct HeightGrid;

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool ready() const { return lit_.valid() && sky_.valid(); }
  // Draws into the bound frame buffer of targetWidth x targetHeight pixels,
  // inside the camera's pixel rectangle, clearing it as the camera says.
  void render(Engine& engine, const Camera& camera, int targetWidth, int targetHeight);
  GpuCache& cache() { return cache_; }

  struct Stats {
    int drawCalls = 0;
    int culled = 0;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Item;
  struct Lighting;
  void drawSky(const Camera& camera, const glm::mat4& viewProjection);
  void collect(Engine& engine, const Camera& camera, const glm::mat4& culling, std::vector<Item>& items);
  void draw(const Item& item);
  const GpuMesh* gridMesh(const std::shared_ptr<const HeightGrid>& grid);

  GlProgram lit_, sky_;
  GLuint skyVao_ = 0;
  GpuCache cache_;
  struct GridEntry {
    std::weak_ptr<const HeightGrid> source;
    uint64_t revision = 0;
    std::unique_ptr<GpuMesh> gpu;
  };
  std::map<const HeightGrid*, GridEntry> grids_;
  // Height grids made from the active terrains' data, rebuilt when it changes.
  struct TerrainGrid {
    uint64_t version = 0;
    uint64_t appearance = 0;
    glm::vec3 origin{0.0f};
    std::shared_ptr<HeightGrid> grid;
  };
  std::map<const TerrainData*, TerrainGrid> terrainGrids_;
  std::shared_ptr<const HeightGrid> terrainGrid(const Terrain& terrain);
  std::shared_ptr<Material> waterMaterial_;
  Stats stats_;
};

}  // namespace eng
