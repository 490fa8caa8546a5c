/*
 * Loads the weapons file on first use and offers it to an engine as a scene.
 */
#include "characters/weapons/weapon_content.h"

#include "characters/body/builtin_assets.h"
#include "characters/body/character_type_info.h"
#include "characters/weapons/weapon_types.h"

#include "engine/engine.h"
#include "engine/scene_file/scene_file.h"

const eng::scene_file::SceneFile* weaponsFile() {
  // A failed load is remembered too, so later calls return null without another try.
  static const std::shared_ptr<eng::scene_file::SceneFile> file = [] {
    // The types are registered first, because reading the file depends on them.
    registerCharacterBodyTypes();
    registerWeaponTypes();
    return loadCharacterAssetFile("weapons.xml", "the play scene has no weapons");
  }();
  return file.get();
}

void registerCharacterScenes(eng::Engine& engine) {
  if (engine.hasScene(kCharactersSystemScene)) return;
  if (const eng::scene_file::SceneFile* file = weaponsFile()) file->registerAsScene(engine, kCharactersSystemScene);
}
