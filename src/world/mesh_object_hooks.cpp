/*
 * Attaches or updates physics components on an object. An installed replacement takes over the
 * whole call and, running before the null check, also receives null objects; without one, null is
 * ignored and an existing component is reused.
 */
#include "world/mesh_object_hooks.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

void MeshObjectHooks::meshCollider(eng::Object* o, std::shared_ptr<eng::Mesh> m, bool convex) {
  if (addMeshCollider) return addMeshCollider(o, std::move(m), convex);
  if (!o) return;
  auto* collider = o->getComponent<eng::MeshCollider>();
  if (!collider) collider = o->addComponent<eng::MeshCollider>();
  collider->setConvex(convex);
  // The collider gets collision data made from the mesh, not the mesh itself.
  collider->setMesh(m ? eng::CollisionMesh::fromMesh(*m) : nullptr);
}

void MeshObjectHooks::rigidbody(eng::Object* o, bool kinematic) {
  if (addRigidbody) return addRigidbody(o, kinematic);
  if (!o) return;
  auto* body = o->getComponent<eng::Rigidbody>();
  if (!body) body = o->addComponent<eng::Rigidbody>();
  body->setKinematic(kinematic);
}
