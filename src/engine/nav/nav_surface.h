#pragma once
// A navigation surface on a root object: built from the shapes that the
// source collectors find under the root, synchronously within the call.
//
//   auto* surface = root->addComponent<eng::NavMeshSurface>();
//   surface->buildNavMesh();    // or updateNavMesh() after a change
//   surface->removeData();      // the mesh is gone at once
//
// The data stays while the component is disabled and goes with it when it is
// destroyed. Every build, update and removeData() sends the world's rebuild notice.
// With buildOnCreate (a scene file's <NavMeshSurface buildOnCreate="true"/>)
// the surface builds over the tree that is being activated with it: inside a
// scene load, its tiles a few each frame (at most about 20 ms of a frame)
// while it holds back the scene's loaded notice, so the scene counts as
// loaded once the mesh is there; elsewhere at once, so that objects created
// after it find the mesh.

#include "engine/object.h"

#include <memory>

namespace eng {

namespace nav {
class SurfaceData;
}
class NavTilePrebuild;
class Scene;

class NavMeshSurface : public Component {
  ENG_TYPE(NavMeshSurface, Component)
 public:
  static void describe(TypeBuilder<NavMeshSurface>& b) { b.field("buildOnCreate", &NavMeshSurface::buildOnCreate); }
  NavMeshSurface();
  NavMeshSurface(const NavMeshSurface& other);  // a copy holds no data
  ~NavMeshSurface() override;

  // Collects the sources and builds every tile afresh; false when nothing walkable came out.
  bool buildNavMesh();
  // Brings the data up to date with the sources now under the root,
  // rebuilding only the tiles whose shapes changed.
  bool updateNavMesh();
  void removeData();
  bool hasData() const;
  int tileCount() const;
  int tilesBuiltLast() const;  // tiles voxelised by the last build or update

  void onCreate() override;
  void update() override;
  void onDestroy() override;

  bool buildOnCreate = false;

 private:
  void finishBuildAhead();
  std::unique_ptr<NavTilePrebuild> ahead_;  // the tiles built over frames after creation
  Scene* heldScene_ = nullptr;             // whose loaded notice waits for them
  bool rebuild(bool incremental);
  std::unique_ptr<nav::SurfaceData> data_;
};

}  // namespace eng
