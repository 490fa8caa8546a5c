#pragma once
// Physics parts of procedural mesh objects (real physics components unless a
// replacement is installed), and the drop-out tile behaviour, which the game
// modes install (until then a tile simply lacks it).

#include "engine/object.h"
#include "engine/scene_data/mesh.h"

#include <functional>
#include <memory>

struct MeshObjectHooks {
  // Replacements for the physics parts (tests record through them); while
  // empty the physics components are added for real.
  static inline std::function<void(eng::Object*, std::shared_ptr<eng::Mesh>, bool convex)> addMeshCollider;
  static inline std::function<void(eng::Object*, bool kinematic)> addRigidbody;
  // Adds the drop-out tile behaviour (game modes).
  static inline std::function<void(eng::Object*)> addTileThink;

  // Gives the object a mesh collider with the given mesh (null: an empty
  // collider), convex when asked: adds one when it has none, else sets the
  // mesh of the one it has.
  static void meshCollider(eng::Object* o, std::shared_ptr<eng::Mesh> m, bool convex);
  // Adds a rigid body, kinematic when asked.
  static void rigidbody(eng::Object* o, bool kinematic);
  static void tileThink(eng::Object* o) {
    if (addTileThink) addTileThink(o);
  }
};
