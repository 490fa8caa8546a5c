#pragma once
// The terrain patches that height stamping and road projection work on. Once
// installTerrainHeightPatches has run (the terrain manager does it when it is
// created), TerrainHeightPatches::active lists every active terrain of the
// current engine; HeightGridPatch is a plain in-memory patch.

#include <glm/glm.hpp>

#include <functional>
#include <vector>

class TerrainHeightPatch {
 public:
  virtual ~TerrainHeightPatch() = default;
  // World position of the patch's corner (its x, z minimum and height zero).
  virtual glm::vec3 position() const = 0;
  // Data size: x and z extent in metres, y the height scale H.
  virtual glm::vec3 size() const = 0;
  // Terrain height at a world point, in metres above position().y.
  virtual float sampleHeight(const glm::vec3& worldPoint) const = 0;
  // Rows (along z) and columns (along x) of the height grid.
  virtual int resolution() const = 0;
  // The full grid of normalised heights (0..1 of H), row-major, and its write-back.
  virtual std::vector<float> heights() const = 0;
  virtual void setHeights(const std::vector<float>& h) = 0;
};

struct TerrainHeightPatches {
  // Every active terrain patch, in the order later ones win. The entries
  // stay valid until the next call.
  static inline std::function<std::vector<TerrainHeightPatch*>()> active;
  static std::vector<TerrainHeightPatch*> list() { return active ? active() : std::vector<TerrainHeightPatch*>{}; }
};

// Makes TerrainHeightPatches::active list the active terrains of the current engine.
void installTerrainHeightPatches();

// A square grid of res x res normalised heights over size.x x size.z metres;
// sample (row i, column j) at (j, i) x size / (res - 1); heights between
// samples are interpolated bilinearly.
class HeightGridPatch : public TerrainHeightPatch {
 public:
  HeightGridPatch(int res, const glm::vec3& size, const glm::vec3& position, float fill = 0.0f);

  glm::vec3 position() const override { return position_; }
  glm::vec3 size() const override { return size_; }
  float sampleHeight(const glm::vec3& worldPoint) const override;
  int resolution() const override { return res_; }
  std::vector<float> heights() const override { return heights_; }
  void setHeights(const std::vector<float>& h) override;

  float at(int row, int column) const { return heights_[static_cast<size_t>(row * res_ + column)]; }

 private:
  int res_;
  glm::vec3 size_;
  glm::vec3 position_;
  std::vector<float> heights_;
};
