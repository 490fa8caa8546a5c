#pragma once
// BundlesMaterialsFixer re-binds materials that came out of asset bundles to
// the shader of the same name that the running game has, keeping each
// material's render queue. A shader name the game does not know leaves the
// material as it is, with one warning per name for the run.

#include <memory>
#include <span>

namespace eng {
class Material;
class Object;
class Renderer;
}  // namespace eng

class BundlesMaterialsFixer {
 public:
  static void fixMaterial(const std::shared_ptr<eng::Material>& material);
  static void fixMaterials(std::span<const std::shared_ptr<eng::Material>> materials);
  static void fixRenderers(std::span<eng::Renderer* const> renderers);
  // Every renderer of the object and all its descendants, inactive ones included.
  static void fixMaterialsFromObject(eng::Object* object);
  static void fixCurrentSkyboxMaterial();
  // The skybox, then every active renderer of the loaded scenes.
  static void fixAllSceneMaterials();
};
