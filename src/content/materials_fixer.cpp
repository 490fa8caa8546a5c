// The material fixer walks renderers' shared materials and looks each
// shader up by name in the game's shader table.
#include "content/materials_fixer.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Gathers renderers from an object tree or from the loaded scenes and gives their shared materials
// the game's shader of the same name. The public calls narrow down step by step, from objects to
// renderers to material lists, and end in fixMaterial, which does the actual swap. Null objects,
// renderers and materials are skipped on the way, so callers need not filter their lists.
void collectRenderers(eng::Object* object, std::vector<eng::Renderer*>& out) {
  for (const auto& c : object->components())
    if (auto* renderer = dynamic_cast<eng::Renderer*>(c.get()); renderer && !c->isDestroyed()) out.push_back(renderer);
  for (eng::Object* child : object->children()) collectRenderers(child, out);
}

}  // namespace

void BundlesMaterialsFixer::fixMaterial(const std::shared_ptr<eng::Material>& material) {
  if (!material || !material->shader()) return;
  // A reference into the material's present shader, so it must not be read after setShader, which
  // may release that shader.
  const std::string& shaderName = material->shader()->name();
  std::shared_ptr<const eng::Shader> gameShader = eng::Shader::find(shaderName);
  if (!gameShader) {
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(shaderName).second)
      eng::logWarning("BundlesMaterialsFixer: the game has no shader '{}'; materials using it are left as they are",
                      shaderName);
    return;
  }
  // Read before the swap and written back after it, because a new shader can bring its own queue.
  // A material set to 2450 stays at 2450.
  const int queue = material->renderQueue();
  material->setShader(std::move(gameShader));
  material->setRenderQueue(queue);
}

void BundlesMaterialsFixer::fixMaterials(std::span<const std::shared_ptr<eng::Material>> materials) {
  for (const auto& m : materials) fixMaterial(m);
}

// Works on shared materials, so the change reaches each renderer using them. A material met twice
// is looked up by the same name again and ends with the same shader.
void BundlesMaterialsFixer::fixRenderers(std::span<eng::Renderer* const> renderers) {
  for (eng::Renderer* r : renderers)
    if (r) fixMaterials(r->sharedMaterials());
}

void BundlesMaterialsFixer::fixMaterialsFromObject(eng::Object* object) {
  if (!object) return;
  std::vector<eng::Renderer*> renderers;
  collectRenderers(object, renderers);
  fixRenderers(renderers);
}

void BundlesMaterialsFixer::fixCurrentSkyboxMaterial() {
  if (eng::Engine* engine = eng::Engine::currentOrNull()) fixMaterial(eng::RenderSettings::of(*engine).skybox);
}

void BundlesMaterialsFixer::fixAllSceneMaterials() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  // The skybox hangs on the render settings, not on a renderer, so the search below would miss it.
  fixCurrentSkyboxMaterial();
  const std::vector<eng::Renderer*> renderers = engine->findObjectsOfType<eng::Renderer>();
  fixRenderers(renderers);
}
