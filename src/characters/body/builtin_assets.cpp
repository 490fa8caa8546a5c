/*
 * Builds one shared library of primitive meshes and loads packaged character scene files against
 * it. The loader joins the name to the packaged folder first; a rejected join and a failed load
 * both leave the pointer null, so they end in the same log line.
 */
#include "characters/body/builtin_assets.h"

#include "core/game_config.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/primitives.h"
#include "engine/scene_file/scene_file.h"

const eng::scene_file::AssetLibrary& characterPrimitiveAssets() {
  // The initializer runs on the first call only, so later callers share one library.
  static const eng::scene_file::AssetLibrary lib = [] {
    eng::scene_file::AssetLibrary l;
    l.add("Cube", eng::primitiveMesh(eng::PrimitiveType::Cube));
    l.add("Sphere", eng::primitiveMesh(eng::PrimitiveType::Sphere));
    l.add("Capsule", eng::primitiveMesh(eng::PrimitiveType::Capsule));
    l.add("Cylinder", eng::primitiveMesh(eng::PrimitiveType::Cylinder));
    l.add("Plane", eng::primitiveMesh(eng::PrimitiveType::Plane));
    return l;
  }();
  return lib;
}

// No result is kept here, so a caller that wants one read holds the pointer.
std::shared_ptr<eng::scene_file::SceneFile> loadCharacterAssetFile(std::string_view fileName, std::string_view what,
                                                                   const eng::scene_file::AssetLibrary* fallback) {
  const auto path = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), "characters/" + std::string(fileName));
  std::shared_ptr<eng::scene_file::SceneFile> f;
  if (path) f = eng::scene_file::SceneFile::load(*path, fallback ? fallback : &characterPrimitiveAssets());
  if (!f) eng::logError("characters/{} cannot be read; {}", fileName, what);
  return f;
}
