#pragma once
// The built-in weapons: assets/characters/weapons.xml, the content of the
// characters service's scene "Additive_CharactersSystem" (the weapon table
// with its templates, turret and effects).

namespace eng {
class Engine;
namespace scene_file {
class SceneFile;
}
}  // namespace eng

inline constexpr const char* kCharactersSystemScene = "Additive_CharactersSystem";

// The packaged file, read once; null (logged) when it cannot be used.
const eng::scene_file::SceneFile* weaponsFile();

// Makes the file the content of "Additive_CharactersSystem" (once per engine).
void registerCharacterScenes(eng::Engine& engine);
