#pragma once
// Scene-file attributes of the look components (model files name their
// garments, skins, sub-models and add-ons), and two readers the other
// character content shares.

#include "engine/scene_file/attributes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Texture;
}

namespace looks_attributes {
void registerLooksAttributes();
// The non-empty pieces of a text between separators, trimmed.
std::vector<std::string> splitOn(std::string_view text, char sep);
// "A|B|C": textures by name, appended to the list the accessor gives (read only).
eng::scene_file::Attribute textureList(std::string name,
                                       std::function<std::vector<std::shared_ptr<eng::Texture>>&(eng::Component&)> list);
}  // namespace looks_attributes
