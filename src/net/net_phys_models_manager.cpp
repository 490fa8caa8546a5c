// The physics-object templates by index, and the built-in stand-ins: plain
// coloured primitives with a collider and a dynamic rigid body each.
#include "net/net_phys_models_manager.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

namespace net {
namespace {

// Collider sizes are given before the scale is applied: the ball's radius 0.5 is a diameter of 1,
// which the scale of 0.5 brings to 0.5 m. A shape without a case of its own gets the unit box.
eng::Object* standIn(eng::Engine& engine, const char* name, eng::PrimitiveType shape, const glm::vec3& scale,
                     const glm::vec4& colour, float mass) {
  eng::Object* t = engine.createTemplate(name);
  t->setLocalScale(scale);
  t->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(shape));
  auto material = std::make_shared<eng::Material>(eng::Shader::standard(), name);
  material->setColor(colour);
  t->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::move(material));
  switch (shape) {
    case eng::PrimitiveType::Sphere: t->addComponent<eng::SphereCollider>()->setRadius(0.5f); break;
    case eng::PrimitiveType::Cylinder: {
      auto* c = t->addComponent<eng::CapsuleCollider>();
      c->setRadius(0.5f);
      c->setHeight(2);
      break;
    }
    default: t->addComponent<eng::BoxCollider>()->setSize(glm::vec3(1.0f)); break;
  }
  // NetPhysObj::onCreate looks for this body on the spawned copy. Without it the copy would never
  // switch between kinematic and dynamic, and would be reported with zero velocities.
  t->addComponent<eng::Rigidbody>()->setMass(mass);
  return t;
}

}  // namespace

eng::Object* NetPhysModelsManager::getPrefabSave(int i) {
  if (i < 0 || !Singleton || static_cast<size_t>(i) >= Singleton->prefabs.size()) return nullptr;
  return Singleton->prefabs[static_cast<size_t>(i)].get();
}

NetPhysModelsManager* NetPhysModelsManager::createWithStandIns(eng::Engine& engine) {
  // Adding the component runs onCreate, which makes this manager the Singleton that getPrefabSave
  // reads.
  auto* manager = engine.createObject("NetPhysModels")->addComponent<NetPhysModelsManager>();
  // The order of these three calls fixes the index the server sends as the model, so a new
  // template belongs at the end.
  manager->prefabs.emplace_back(standIn(engine, "PhysCrate", eng::PrimitiveType::Cube, glm::vec3(1.0f),
                                        glm::vec4(0.62f, 0.42f, 0.22f, 1), 20));
  manager->prefabs.emplace_back(standIn(engine, "PhysBarrel", eng::PrimitiveType::Cylinder,
                                        glm::vec3(0.6f, 0.45f, 0.6f), glm::vec4(0.2f, 0.45f, 0.75f, 1), 30));
  manager->prefabs.emplace_back(standIn(engine, "PhysBall", eng::PrimitiveType::Sphere, glm::vec3(0.5f),
                                        glm::vec4(0.85f, 0.2f, 0.2f, 1), 2));
  return manager;
}

void NetPhysModelsManager::onDestroy() {
  // A manager created later has already put itself in Singleton, and the end of an older one must
  // not clear that.
  if (Singleton == this) Singleton = nullptr;
  // The stand-ins belong to no scene: they go with the manager that made them.
  for (const eng::Handle<eng::Object>& t : prefabs)
    if (t.alive() && t->isTemplate()) eng::Engine::current().destroyImmediate(t.get());
  prefabs.clear();
}

}  // namespace net
