/*
 * Looks a texture name up in both texture stores and logs the names that the header's add() turns
 * down.
 */
#include "engine/scene_file/asset_library.h"

#include "engine/log.h"

namespace eng::scene_file {

std::shared_ptr<Texture> AssetLibrary::findTexture(std::string_view name) const {
  // find() walks the whole fallback chain first, so a fallback's Texture2D wins over this
  // library's own RenderTexture of that name.
  if (auto t = find<Texture2D>(name)) return t;
  return find<RenderTexture>(name);
}

void AssetLibrary::logDuplicate(std::string_view name) {
  logWarning("scene file: a second asset named '{}' of the same kind is ignored", name);
}

}  // namespace eng::scene_file
