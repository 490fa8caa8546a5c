#pragma once
// What procedural meshes need from subsystems that are wired in later:
// physics components (mesh colliders, rigid bodies) and the drop-out tile
// behaviour. Each hook is empty until its subsystem installs it; while empty
// the call does nothing (the object simply lacks that component).

#include "engine/object.h"
#include "engine/scene_data/mesh.h"

#include <functional>
#include <memory>

struct MeshObjectHooks {
  // Gives the object a mesh collider with the given mesh (null: an empty
  // collider), convex when asked: adds one when it has none, else sets the
  // mesh of the one it has.
  static inline std::function<void(eng::Object*, std::shared_ptr<eng::Mesh>, bool convex)> addMeshCollider;
  // Adds a rigid body, kinematic when asked.
  static inline std::function<void(eng::Object*, bool kinematic)> addRigidbody;
  // Adds the drop-out tile behaviour (game modes).
  static inline std::function<void(eng::Object*)> addTileThink;

  static void meshCollider(eng::Object* o, std::shared_ptr<eng::Mesh> m, bool convex) {
    if (addMeshCollider) addMeshCollider(o, std::move(m), convex);
  }
  static void rigidbody(eng::Object* o, bool kinematic) {
    if (addRigidbody) addRigidbody(o, kinematic);
  }
  static void tileThink(eng::Object* o) {
    if (addTileThink) addTileThink(o);
  }
};
