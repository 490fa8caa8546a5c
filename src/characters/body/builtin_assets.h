#pragma once
// The character library's packaged scene files (assets/characters/): read
// once per process through the safe path join, with the engine's primitive
// meshes ("Cube", "Sphere", "Capsule", "Cylinder") as the assets they fall
// back on. The project ships no recorded models, so every built-in body,
// weapon and effect is made of these.

#include <memory>
#include <string_view>

namespace eng::scene_file {
class SceneFile;
}

// The file, or null with a logged error when it cannot be read (what breaks
// is named in the message).
std::shared_ptr<eng::scene_file::SceneFile> loadCharacterAssetFile(std::string_view fileName, std::string_view what);
