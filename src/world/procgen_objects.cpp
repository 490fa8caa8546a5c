// Scene objects for finished meshes and for the library's collected geometry,
// and the validation of that geometry.
#include "world/mesh_object_hooks.h"
#include "world/procedural_generator_library.h"
#include "world/world_resources.h"

#include "engine/log.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

// Puts meshes into the scene by two routes. The createGameObject methods take a finished mesh and
// go through newMeshObject, which gives it a layer, a filter and a collider, then add a renderer
// if it should be seen. The GenerateObject overloads build the mesh from the points and indices
// gathered in the library, through objectFromBuilder, and don't set a layer. All but one of them
// first run validateAll, where true means the data is bad, and return null in that case.
std::shared_ptr<eng::Texture2D> ProceduralGeneratorLibrary::colorTexture(const glm::vec4& c) {
  auto tex = std::make_shared<eng::Texture2D>(1, 1);
  tex->setPixel(0, 0, c);
  tex->apply();
  return tex;
}

std::shared_ptr<eng::Material> ProceduralGeneratorLibrary::ownMaterial(eng::MeshRenderer* r) {
  // A renderer without a material gets a new one first, so callers have something to set a texture
  // or colour on.
  if (!r->sharedMaterial()) r->setMaterial(std::make_shared<eng::Material>());
  return r->material();
}

eng::Object* ProceduralGeneratorLibrary::newMeshObject(const std::shared_ptr<eng::Mesh>& m, const std::string& name,
                                                       int layer) {
  eng::Object* o = eng::Engine::current().createObject(name);
  o->setLayer(layer);
  auto* filter = o->addComponent<eng::MeshFilter>();
  filter->setSharedMesh(m);
  // The collider takes its mesh from the filter, so the filter must be filled first. No renderer
  // is added here, which leaves the object unseen until a caller adds one.
  MeshObjectHooks::meshCollider(o, filter->sharedMesh(), false);
  return o;
}

eng::Object* ProceduralGeneratorLibrary::createGameObjectForMeshAndColor(std::shared_ptr<eng::Mesh> m,
                                                                         const std::string& name, const glm::vec4& c,
                                                                         int layer) {
  eng::Object* o = newMeshObject(m, name, layer);
  auto own = ownMaterial(o->addComponent<eng::MeshRenderer>());
  // The colour is set twice, as a one-pixel main texture and as the material's own colour.
  own->setMainTexture(colorTexture(c));
  own->setColor(c);
  return o;
}

eng::Object* ProceduralGeneratorLibrary::createGameObjectForMeshAndTexture(std::shared_ptr<eng::Mesh> m,
                                                                           const std::string& name,
                                                                           std::shared_ptr<eng::Texture> t,
                                                                           int layer) {
  eng::Object* o = newMeshObject(m, name, layer);
  ownMaterial(o->addComponent<eng::MeshRenderer>())->setMainTexture(std::move(t));
  return o;
}

eng::Object* ProceduralGeneratorLibrary::createGameObjectForMeshAndMaterial(std::shared_ptr<eng::Mesh> m,
                                                                            const std::string& name,
                                                                            std::shared_ptr<eng::Material> t,
                                                                            int layer) {
  eng::Object* o = newMeshObject(m, name, layer);
  // Unlike the colour and texture variants, this one marks the object static and turns off its
  // shadows. It also uses the given material as a shared one, so the caller's material isn't
  // replaced by one of the object's own.
  o->setStatic(true);
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->shadowCasting = eng::ShadowCasting::Off;
  r->setSharedMaterial(std::move(t));
  return o;
}

eng::Object* ProceduralGeneratorLibrary::createGameObjectInvisibleForMesh(std::shared_ptr<eng::Mesh> m,
                                                                          const std::string& name, int layer) {
  // What newMeshObject returns is already the full result: a collider with no renderer.
  return newMeshObject(m, name, layer);
}

eng::Object* ProceduralGeneratorLibrary::objectFromBuilder(const std::string& objName, const std::string& meshName) {
  eng::Object* o = eng::Engine::current().createObject(objName);
  auto* filter = o->addComponent<eng::MeshFilter>();
  // Builds from whatever the library holds at this moment, so the geometry must be complete before
  // the call.
  filter->setSharedMesh(generateZentaMesh(meshName));
  o->addComponent<eng::MeshRenderer>();
  MeshObjectHooks::meshCollider(o, filter->sharedMesh(), false);
  return o;
}

eng::Object* ProceduralGeneratorLibrary::GenerateObject(const std::string& name, std::shared_ptr<eng::Material> obj,
                                                        bool /*bWantscollision*/) {
  // This overload skips validateAll, so bad geometry is neither logged nor answered with null. One
  // name serves both object and mesh. The collision flag is ignored here and in the other
  // overloads: objectFromBuilder sets up a collider regardless.
  eng::Object* o = objectFromBuilder(name, name);
  o->getComponent<eng::MeshRenderer>()->setSharedMaterial(std::move(obj));
  return o;
}

eng::Object* ProceduralGeneratorLibrary::GenerateObject(const std::string& objName, const std::string& meshName,
                                                        const glm::vec4& /*c*/, bool /*bWantscollision*/) {
  // Callers must be ready for null. The check comes before the object is created, so a refusal
  // leaves nothing behind in the scene.
  if (validateAll()) return nullptr;
  eng::Object* o = objectFromBuilder(objName, meshName);
  // The colour argument has no effect; this overload uses the red world material.
  o->getComponent<eng::MeshRenderer>()->setSharedMaterial(loadWorldMaterial("Materials/RedMaterial"));
  return o;
}

eng::Object* ProceduralGeneratorLibrary::GenerateObject(const std::string& objName, const std::string& meshName,
                                                        std::shared_ptr<eng::Material> obj,
                                                        bool /*bWantscollision*/) {
  if (validateAll()) return nullptr;
  eng::Object* o = objectFromBuilder(objName, meshName);
  o->getComponent<eng::MeshRenderer>()->setSharedMaterial(std::move(obj));
  return o;
}

eng::Object* ProceduralGeneratorLibrary::GenerateObject(const std::string& name,
                                                        const std::vector<std::shared_ptr<eng::Material>>& obj,
                                                        bool /*bWantscollision*/) {
  if (validateAll()) return nullptr;
  eng::Object* o = objectFromBuilder(name, name);
  // Hands over the whole list at once, where the other overloads set a single material.
  o->getComponent<eng::MeshRenderer>()->setSharedMaterials(obj);
  return o;
}

// Returns true when a coordinate is NaN. Infinite values pass.
bool ProceduralGeneratorLibrary::validateVerticesData() const {
  for (const auto& p : points)
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return true;
  return false;
}

// True means a leftover that can't form a triangle: 7 indices leave 1. An empty list passes, and
// whether the indices point at existing vertices isn't tested.
bool ProceduralGeneratorLibrary::validateIndicesData() const { return ids.size() % 3 != 0; }

bool ProceduralGeneratorLibrary::validateAll() const {
  bool failed = false;
  auto check = [&](bool problem, const char* text) {
    if (!problem) return;
    eng::logWarning("{}", text);
    failed = true;
  };
  // The checks don't stop at the first failure, so one call logs every problem it finds. With an
  // empty builder the first two pass and the last two each give a warning.
  check(validateVerticesData(), "ProcGenLib: ValidateAll - VERTICES HAVE INVALID FLOATS!");
  check(validateIndicesData(), "ProcGenLib: ValidateAll - INDICES HAVE INVALID COUNt!");
  check(points.empty(), "ProcGenLib: ValidateAll - There are no points!");
  check(ids.empty(), "ProcGenLib: ValidateAll - There are no indices!");
  return failed;
}
