#pragma once
// Building a surface's tiles ahead of its own build, a few per frame, so that
// a large surface is not voxelised in one long frame:
//
//   eng::NavTilePrebuild job(*root);         // the shapes under root, now
//   while (!job.stepFor(25.0)) co_await eng::nextFrame();
//   ...
//   root->addComponent<eng::NavMeshSurface>()->buildNavMesh();  // takes them
//
// A later full build of a surface takes every prebuilt tile whose shapes are
// still the same (same tile, same digest) and builds only the rest; tiles
// whose shapes changed in between are built afresh. Tiles nobody took are
// dropped with the job, so keep it until the build has run.

#include "engine/nav/nav_source.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace eng {

class Engine;
class Object;
class NavWorld;

namespace nav {
struct BuiltTile;
struct NavTileData;
class TileInput;

// Tiles built ahead, by tile and digest of their shapes: the compressed
// layers, and the navmesh tile of each layer as the tile process of a given
// epoch finished it.
class PrebuiltTiles {
 public:
  PrebuiltTiles();
  ~PrebuiltTiles();
  void put(BuiltTile tile, uint64_t digest, std::vector<NavTileData> navTiles, uint64_t epoch);
  void erase(int tx, int ty, uint64_t digest);
  // Moves the tile out when one with that digest is held; its layers are
  // renumbered from layerBase. navTiles gets the layers' navmesh tiles when
  // they were finished in the given epoch, else stays empty.
  bool take(int tx, int ty, uint64_t digest, int layerBase, uint64_t epoch, BuiltTile& out,
            std::vector<NavTileData>& navTiles);
  size_t size() const;

 private:
  struct Entry;
  std::map<std::tuple<int, int, uint64_t>, std::unique_ptr<Entry>> tiles_;
};
}  // namespace nav

class NavTilePrebuild {
 public:
  explicit NavTilePrebuild(Object& root);
  ~NavTilePrebuild();
  NavTilePrebuild(const NavTilePrebuild&) = delete;
  NavTilePrebuild& operator=(const NavTilePrebuild&) = delete;

  // Builds up to maxTiles more tiles (on worker threads); true once every
  // tile of the snapshot is built.
  bool step(int maxTiles);
  // Builds tiles a worker round at a time until about `milliseconds` of
  // wall time are used (at least one round); true once every tile is built.
  // How many frames the job takes depends on the machine, what it builds
  // does not.
  bool stepFor(double milliseconds);
  int tileCount() const;
  int builtCount() const { return static_cast<int>(next_); }

 private:
  Engine& engine_;
  NavWorld& world_;
  std::vector<NavSource> sources_;
  std::vector<std::tuple<int, int, uint64_t>> put_;  // what this job left with the world
  std::unique_ptr<nav::TileInput> input_;
  size_t next_ = 0;
};

}  // namespace eng
