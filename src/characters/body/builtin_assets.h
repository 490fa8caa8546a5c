#pragma once
// The character library's packaged scene files (assets/characters/): read
// once per process through the safe path join, with the engine's primitive
// meshes as the assets they fall
// back on. The project ships no recorded models, so every built-in body,
// weapon and effect is made of these.

#include <memory>
#include <string_view>

namespace eng::scene_file {
class AssetLibrary;
class SceneFile;
}  // namespace eng::scene_file

// The primitive meshes by name ("Cube", "Sphere", "Capsule", "Cylinder", "Plane").
const eng::scene_file::AssetLibrary& characterPrimitiveAssets();

// The file, or null with a logged error when it cannot be read (what breaks
// is named in the message). Its assets fall back on `fallback` (another
// file's, such as the animator controller's), else on the primitives.
std::shared_ptr<eng::scene_file::SceneFile> loadCharacterAssetFile(std::string_view fileName, std::string_view what,
                                                                   const eng::scene_file::AssetLibrary* fallback = nullptr);
