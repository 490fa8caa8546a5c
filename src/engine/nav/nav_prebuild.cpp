/*
 * Builds a surface's tiles in batches before the surface asks for them. The constructor takes a
 * snapshot of the sources under a root, and each step builds the next tiles, finishes the navmesh
 * tile of every layer and stores both in the world's PrebuiltTiles under tile position and shape
 * digest. A later build collects them with take, which removes the entry. The job remembers the
 * keys it stored, and its destructor erases those still held.
 */
#include "engine/nav/nav_prebuild.h"

#include "engine/engine.h"
#include "engine/nav/nav_parallel.h"
#include "engine/nav/nav_surface_data.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/nav/nav_tile_mesh.h"
#include "engine/nav/nav_world.h"

#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <chrono>
#include <numeric>

namespace eng {

namespace nav {

struct PrebuiltTiles::Entry {
  BuiltTile tile;
  std::vector<NavTileData> navTiles;
  uint64_t epoch = 0;
};

// Defined here because destroying the map needs the complete Entry type, which the header only
// declares.
PrebuiltTiles::PrebuiltTiles() = default;
PrebuiltTiles::~PrebuiltTiles() = default;

void PrebuiltTiles::put(BuiltTile tile, uint64_t digest, std::vector<NavTileData> navTiles, uint64_t epoch) {
  // The key is read before the tile is moved from; an entry with the same key is replaced.
  const auto key = std::make_tuple(tile.tx, tile.ty, digest);
  tiles_[key] = std::make_unique<Entry>(Entry{std::move(tile), std::move(navTiles), epoch});
}

bool PrebuiltTiles::take(int tx, int ty, uint64_t digest, int layerBase, uint64_t epoch, BuiltTile& out,
                         std::vector<NavTileData>& navTiles) {
  auto it = tiles_.find({tx, ty, digest});
  if (it == tiles_.end()) return false;
  out = std::move(it->second->tile);
  // On an epoch mismatch only the compressed layers are handed over, and the navmesh tiles go with
  // the entry.
  if (it->second->epoch == epoch) navTiles = std::move(it->second->navTiles);
  tiles_.erase(it);
  // Layers are numbered per surface slot; the header leads each blob uncompressed.
  for (size_t i = 0; i < out.layers.size(); ++i)
    reinterpret_cast<dtTileCacheLayerHeader*>(out.layers[i].data)->tlayer = layerBase + static_cast<int>(i);
  return true;
}

void PrebuiltTiles::erase(int tx, int ty, uint64_t digest) { tiles_.erase({tx, ty, digest}); }

size_t PrebuiltTiles::size() const { return tiles_.size(); }

}  // namespace nav

NavTilePrebuild::NavTilePrebuild(Object& root) : engine_(root.engine()), world_(NavWorld::of(root.engine())) {
  std::vector<NavSource> collected;
  collectNavSources(root, collected);
  std::vector<NavSource> kept;
  const std::span<const NavSource> usable = nav::usableSources(collected, kept, root.name(), false);
  // The span may view one of the local vectors, so the sources are copied into a member. sources_
  // is declared before input_ and therefore outlives it.
  sources_.assign(usable.begin(), usable.end());
  input_ = std::make_unique<nav::TileInput>(nav::VoxelParams(world_.settings()), sources_);
  if (input_->tooLarge()) {
    // Without input the tile count is 0, so the first step already reports completion.
    input_.reset();  // the surface's own build will say so
    return;
  }
  // The navmesh grows to its size now, so the tiles finished ahead stay
  // valid (growing changes the polygon limit tiles are finished under).
  world_.reserveTiles(tileCount());
}

NavTilePrebuild::~NavTilePrebuild() {
  // The world goes only with its engine, after every object and routine.
  if (NavWorld* world = NavWorld::find(engine_))
    for (const auto& [tx, ty, digest] : put_) world->prebuiltTiles().erase(tx, ty, digest);
}

int NavTilePrebuild::tileCount() const { return input_ ? static_cast<int>(input_->tiles().size()) : 0; }

bool NavTilePrebuild::step(int maxTiles) {
  const size_t total = static_cast<size_t>(tileCount());
  if (next_ >= total) return true;
  // At least one tile is attempted, so a loop over step ends even for a maxTiles of 0. With 10
  // tiles, 8 done and maxTiles 4, this batch is tiles 8 and 9.
  const size_t end = std::min(total, next_ + static_cast<size_t>(std::max(maxTiles, 1)));
  std::vector<size_t> which(end - next_);
  std::iota(which.begin(), which.end(), next_);
  const int threads = world_.settings().buildThreads;
  std::vector<nav::BuiltTile> built = nav::buildTiles(*input_, which, 0, threads);
  // The navmesh tile of every layer, finished the way the surface would.
  std::vector<nav::LooseLayer> loose;
  for (const nav::BuiltTile& t : built)
    for (const nav::LayerBlob& blob : t.layers) loose.emplace_back(blob.data, blob.size);
  // Pointers into loose are taken only once it is full, since growth could move its elements.
  std::vector<const dtCompressedTile*> views;
  for (const nav::LooseLayer& l : loose) views.push_back(&l.view);
  std::vector<nav::NavTileData> finished =
      nav::buildNavTiles(nav::tileCacheParams(world_.settings()), views, world_.tileProcess(), threads);
  const uint64_t epoch = world_.tileProcess().epoch();
  // Walks finished in the flat order in which loose was filled: tiles with 2, 0 and 1 layers take
  // entries 0 and 1, none, and 2.
  size_t next = 0;
  for (size_t k = 0; k < which.size(); ++k) {
    std::vector<nav::NavTileData> mine;
    // Runs before the failure check, so that a failed tile's layers are consumed too and later
    // tiles stay aligned.
    for (size_t l = 0; l < built[k].layers.size(); ++l) mine.push_back(std::move(finished[next++]));
    // A failed tile is left to the surface's own build, which reports it.
    if (built[k].failed) continue;
    const uint64_t digest = input_->tileHash(which[k]);
    // The position is recorded before the tile is moved into the store.
    put_.emplace_back(built[k].tx, built[k].ty, digest);
    world_.prebuiltTiles().put(std::move(built[k]), digest, std::move(mine), epoch);
  }
  // Failed tiles count as done and are not retried by this job.
  next_ = end;
  return next_ >= total;
}

bool NavTilePrebuild::stepFor(double milliseconds) {
  const int round = nav::workerCount(world_.settings().buildThreads);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (step(round)) return true;
    // Time is checked only between rounds, so a call can overrun by up to one: with a 25 ms limit
    // and 10 ms rounds, it returns after three, at 30 ms.
    const std::chrono::duration<double, std::milli> used = std::chrono::steady_clock::now() - start;
    if (used.count() >= milliseconds) return false;
  }
}

}  // namespace eng
