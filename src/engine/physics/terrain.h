#pragma once
// Terrain: a height map with texture layers, splat (alpha) maps and a grass
// detail layer, the component that places it in the world, and the
// heightfield collider that follows it.
//
// Grids are stored row by row: rows run along Z, columns along X. Heights are
// normalised 0..1 and scaled by size().y. Normalised coordinates (0..1 across
// the terrain) and sample indices outside the terrain clamp to the edge.

#include "engine/object.h"
#include "engine/math.h"
#include "engine/physics/collider.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture;  // from the render layer; terrain only carries references

template <class T>
struct Grid {
  int width = 0;   // columns (X)
  int height = 0;  // rows (Z)
  std::vector<T> data;

  Grid() = default;
  Grid(int w, int h, T fill = T{}) : width(w), height(h), data(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  T& at(int row, int col) { return data[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)]; }
  const T& at(int row, int col) const {
    return data[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
  }
};

// Splat weights: width x height texels, `layers` weights each.
struct AlphaMap {
  int width = 0;
  int height = 0;
  int layers = 0;
  std::vector<float> data;

  AlphaMap() = default;
  AlphaMap(int w, int h, int l) : width(w), height(h), layers(l), data(static_cast<size_t>(w) * h * l, 0.0f) {}
  float& at(int row, int col, int layer) { return data[(static_cast<size_t>(row) * width + col) * layers + layer]; }
  float at(int row, int col, int layer) const { return data[(static_cast<size_t>(row) * width + col) * layers + layer]; }
};

struct TerrainLayer {
  std::shared_ptr<Texture> diffuse;
  std::shared_ptr<Texture> normalMap;
  glm::vec2 tileSize{15.0f};
  glm::vec2 tileOffset{0.0f};
};

struct DetailPrototype {
  std::shared_ptr<Texture> texture;
  glm::vec4 healthyColor{1.0f};
  glm::vec4 dryColor{1.0f};
  float minHeight = 1, maxHeight = 2;
  float minWidth = 1, maxWidth = 2;
  float noiseSpread = 0.1f;
  float bendFactor = 0.1f;
};

struct WavingGrass {
  float amount = 0.5f;
  float speed = 0.5f;
  float strength = 0.5f;
  glm::vec4 tint{0.7f, 0.6f, 0.5f, 1.0f};
};

class TerrainData {
 public:
  // Alpha maps start at this size; it sets the cost of painting them (one
  // weight set per texel), so it matches a 128-sample height map.
  static constexpr int kDefaultAlphamapResolution = 128;

  TerrainData();

  // Samples per side: a requested resolution becomes the next 2^n + 1 (128
  // gives 129), within 33..4097. Changing it flattens the heights.
  int heightmapResolution() const { return resolution_; }
  void setHeightmapResolution(int resolution);
  // (width along X, maximum height, length along Z) in metres.
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size);

  // Normalised heights of a block starting at sample (x, z), w x h samples.
  Grid<float> heights(int x, int z, int w, int h) const;
  // Writes a block at sample (x, z); the parts outside the map are dropped.
  void setHeights(int x, int z, const Grid<float>& block);
  // Height in metres of one sample; indices clamp to the edge.
  float height(int x, int z) const;
  // Height in metres at normalised coordinates, interpolated.
  float interpolatedHeight(float nx, float nz) const;
  // Surface normal at normalised coordinates, interpolated between samples.
  glm::vec3 interpolatedNormal(float nx, float nz) const;
  // Angle of the surface from the horizontal, in degrees.
  float steepness(float nx, float nz) const;
  // The box the heights occupy, relative to the terrain's origin.
  Bounds bounds() const;

  int baseMapResolution() const { return baseMapResolution_; }
  void setBaseMapResolution(int r) { baseMapResolution_ = std::max(16, r); }

  const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
  void setTerrainLayers(std::vector<TerrainLayer> layers);
  int alphamapResolution() const { return alphaResolution_; }
  void setAlphamapResolution(int r);
  int alphamapLayers() const { return static_cast<int>(layers_.size()); }
  AlphaMap alphamaps(int x, int y, int w, int h) const;
  void setAlphamaps(int x, int y, const AlphaMap& block);

  int detailResolution() const { return detailResolution_; }
  int detailResolutionPerPatch() const { return detailPerPatch_; }
  void setDetailResolution(int resolution, int perPatch);
  const std::vector<DetailPrototype>& detailPrototypes() const { return detailPrototypes_; }
  void setDetailPrototypes(std::vector<DetailPrototype> prototypes);
  Grid<int> detailLayer(int x, int y, int w, int h, int layer) const;
  void setDetailLayer(int x, int y, int layer, const Grid<int>& block);

  const WavingGrass& wavingGrass() const { return wavingGrass_; }
  void setWavingGrass(const WavingGrass& w) { wavingGrass_ = w; }

  // Grows with every change of the heights or size (colliders rebuild then).
  uint64_t version() const { return version_; }
  // Grows with every change of the layers, their weights or the grass (what it looks like).
  uint64_t appearanceVersion() const { return appearanceVersion_; }

 private:
  float sampleNormalised(int x, int z) const;
  glm::vec3 sampleNormal(int x, int z) const;
  void touched();

  uint64_t appearanceVersion_ = 0;
  int resolution_ = 33;
  glm::vec3 size_{1000.0f, 600.0f, 1000.0f};
  std::vector<float> heights_;
  int baseMapResolution_ = 512;
  std::vector<TerrainLayer> layers_;
  int alphaResolution_ = kDefaultAlphamapResolution;
  std::vector<float> alpha_;  // alphaResolution_² x layers
  int detailResolution_ = 0;
  int detailPerPatch_ = 8;
  std::vector<DetailPrototype> detailPrototypes_;
  std::vector<std::vector<int>> detailLayers_;
  WavingGrass wavingGrass_;
  uint64_t version_ = 1;
};

// Places terrain data in the world at its object's position (terrains are not
// rotated or scaled).
class Terrain : public Component {
  ENG_TYPE(Terrain, Component)
 public:
  Terrain() = default;
  const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
  void setTerrainData(std::shared_ptr<TerrainData> data) { data_ = std::move(data); }

  // Height in metres above the terrain's origin under a world point.
  float sampleHeight(const glm::vec3& worldPoint) const;

  // Neighbours for seamless rendering, set in the order left, top, right, bottom.
  void setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
  Terrain* leftNeighbor() const { return left_.get(); }
  Terrain* topNeighbor() const { return top_.get(); }
  Terrain* rightNeighbor() const { return right_.get(); }
  Terrain* bottomNeighbor() const { return bottom_.get(); }

  // Draw settings the renderer reads.
  bool drawTreesAndFoliage = true;
  bool castShadows = true;
  float basemapDistance = 1000;
  float heightmapPixelError = 5;
  float detailObjectDistance = 80;
  float detailObjectDensity = 1;
  std::string materialTemplate;  // name of the material template, empty for the default

  // Terrains of the engine that are active and enabled, in the order they became so.
  static std::vector<Terrain*> activeTerrains(const Engine& engine);

  void onEnable() override;
  void onDisable() override;

 private:
  std::shared_ptr<TerrainData> data_;
  Handle<Terrain> left_, top_, right_, bottom_;
};

class TerrainCollider : public Collider {
  ENG_TYPE(TerrainCollider, Collider)
 public:
  TerrainCollider() = default;
  Kind kind() const override { return Kind::Terrain; }
  const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
  void setTerrainData(std::shared_ptr<TerrainData> data);

 protected:
  void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const override;
  bool shapeOutdated() const override;

 private:
  std::shared_ptr<TerrainData> data_;
  mutable uint64_t builtVersion_ = 0;
  mutable const TerrainData* builtFrom_ = nullptr;
};

}  // namespace eng
