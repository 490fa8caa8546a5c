/*
 * Ties a component's life to its navmesh data: it collects the shapes under its object, hands them
 * to a SurfaceData and tells the world after a build, update or removal. Both public build calls
 * go through rebuild(). Inside a scene load, onCreate() holds the scene's notice and update()
 * advances a prebuild until finishBuildAhead() makes the real build and lets the notice go.
 */
#include "engine/nav/nav_surface.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_prebuild.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface_data.h"
#include "engine/nav/nav_world.h"

namespace eng {

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::NavMeshSurface(const NavMeshSurface& other) : Component(other), buildOnCreate(other.buildOnCreate) {}
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::rebuild(bool incremental) {
  if (!object()) return false;
  NavWorld& world = NavWorld::of(object()->engine());
  std::vector<NavSource> sources;
  collectNavSources(*object(), sources);
  bool ok = false;
  if (incremental && data_) {
    ok = data_->update(sources, object()->name());
  } else {
    // The old data's destructor takes its tiles and slot out of the world before the new data asks
    // for a slot.
    data_.reset();
    data_ = std::make_unique<nav::SurfaceData>(world);
    ok = data_->build(sources, object()->name());
  }
  if (!ok) {
    data_.reset();
    logWarning("Navigation: {} of {}: nothing walkable under the root ({} shapes)", incremental ? "update" : "build",
               object()->name(), sources.size());
  }
  // Sent on failure too, since the old data is gone by then.
  world.surfaceChanged();
  return ok;
}

bool NavMeshSurface::buildNavMesh() { return rebuild(false); }

bool NavMeshSurface::updateNavMesh() { return rebuild(true); }

int NavMeshSurface::tilesBuiltLast() const { return data_ ? data_->tilesBuiltLast() : 0; }

void NavMeshSurface::removeData() {
  if (!data_) return;
  data_.reset();
  if (NavWorld* world = NavWorld::find(object()->engine())) world->surfaceChanged();
}

bool NavMeshSurface::hasData() const { return data_ != nullptr; }

int NavMeshSurface::tileCount() const { return data_ ? data_->tileCount() : 0; }

namespace {
// What a build spread over frames may take of one frame.
constexpr double kFrameBudgetMs = 20;
}  // namespace

void NavMeshSurface::onCreate() {
  if (!buildOnCreate) return;
  Scene* scene = object()->scene();
  if (scene && object()->engine().holdSceneLoadedNotice(*scene)) {
    heldScene_ = scene;
    ahead_ = std::make_unique<NavTilePrebuild>(*object());
  } else {
    buildNavMesh();
  }
}

void NavMeshSurface::update() {
  if (ahead_ && ahead_->stepFor(kFrameBudgetMs)) finishBuildAhead();
}

// The notice is released last, so whoever waits for the scene finds the build already done.
void NavMeshSurface::finishBuildAhead() {
  buildNavMesh();  // takes the tiles built ahead
  ahead_.reset();
  if (Scene* scene = std::exchange(heldScene_, nullptr)) object()->engine().releaseSceneLoadedNotice(*scene);
}

// A surface destroyed in mid-build still has to release the notice it holds, or the scene would go
// on waiting. Exchanging heldScene_ for null keeps the release from happening twice.
void NavMeshSurface::onDestroy() {
  if (Scene* scene = std::exchange(heldScene_, nullptr)) object()->engine().releaseSceneLoadedNotice(*scene);
  ahead_.reset();
  // Gone with its owner, without a notice: listeners may be going down too.
  data_.reset();
}

}  // namespace eng
