// The built-in characters content and where the game finds it: the classes
// of the looks, the spawner and the garage by name, the characters scene and
// the garage scene read from the packaged files, and the characters service's
// part of the game (the garage service, the gate sound).
#include "characters/spawn/character_content.h"

#include "characters/body/builtin_assets.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_type_info.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_audio.h"
#include "characters/looks/character_clothes.h"
#include "characters/looks/character_colors_scifi.h"
#include "characters/looks/full_body_skins.h"
#include "characters/looks/looks_attributes.h"
#include "characters/spawn/character_display_name.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"

#include "core/system_classes.h"

#include "world/doors.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_file.h"

namespace sf = eng::scene_file;

namespace {

constexpr const char* kCharactersScene = "Additive_CharactersSystem_QX";

// Types are registered before the file is read, so the component classes and attributes it names
// are known by then. The fallback is a second asset library handed to the loader; without one the
// file has only its own.
std::shared_ptr<sf::SceneFile> loadPackaged(const char* name, const sf::AssetLibrary* fallback = nullptr) {
  builtin_characters::registerTypes();
  return loadCharacterAssetFile(name, "no bodies can be made", fallback);
}

const sf::SceneFile* controllerFile() {
  // The static reads the file on the first call and keeps it for the whole run. A null result is
  // kept as well, so a failed load is not tried again.
  static const std::shared_ptr<sf::SceneFile> f = loadPackaged("character_controller.xml");
  return f.get();
}

const sf::SceneFile* charactersFile() {
  static const std::shared_ptr<sf::SceneFile> f = [] {
    // The controller file comes first because the characters file is given its assets as the
    // fallback library. That is a raw pointer, and it stays valid because the controller file sits
    // in a static of its own. Without a controller file the characters file is still tried.
    const sf::SceneFile* controller = controllerFile();
    return loadPackaged("characters_system.xml", controller ? &controller->assets() : nullptr);
  }();
  return f.get();
}

const sf::SceneFile* garageFile() {
  static const std::shared_ptr<sf::SceneFile> f = loadPackaged("garage.xml");
  return f.get();
}

}  // namespace

namespace builtin_characters {

void registerTypes() {
  // The initialiser of a static runs once, so every entry point here can call this freely and no
  // attribute is added twice. Nothing inside may call registerTypes again, since re-entering the
  // initialisation is undefined behaviour.
  static const bool done = [] {
    registerCharacterBodyTypes();
    looks_attributes::registerLooksAttributes();
    eng::typeOf<CharacterDisplayName>();
    eng::typeOf<GarageController>();
    using M = CharactersManager;
    const eng::TypeInfo& manager = eng::typeOf<M>();
    sf::addAttribute(manager, sf::objectListAttribute<M>("characters", &M::characters));
    sf::addAttribute(manager, sf::assetAttribute<M, const eng::AnimatorController>("animCtrl", &M::animCtrl));
    sf::addAttribute(manager, sf::assetAttribute<M, eng::Material>("baseClothMat", &M::baseClothMat));
    // The accessor must return a reference to the manager's own vector, as a copy would lose what
    // is written to it. The cast holds because the attribute is added to the manager's type alone.
    sf::addAttribute(manager, looks_attributes::textureList("skinTextures", [](eng::Component& c) -> auto& {
                       return static_cast<M&>(c).skinTextures;
                     }));
    sf::addAttribute(manager, sf::objectAttribute<M>("pfb_chute", &M::pfb_chute));
    sf::addAttribute(manager, sf::objectAttribute<M>("pfb_tag", &M::pfb_tag));
    sf::addAttribute(eng::typeOf<GarageController>(),
                     sf::objectAttribute<GarageController>("presentationChrSpawn", &GarageController::presentationChrSpawn));
    return true;
  }();
  (void)done;
}

void registerScenes(eng::Engine& engine) {
  registerTypes();
  // The check lets this run again on the same engine without a second registration. A file that
  // could not be loaded leaves its scene unregistered, and the other scene is still handled.
  if (!engine.hasScene(kCharactersScene)) {
    if (const sf::SceneFile* f = charactersFile()) f->registerAsScene(engine, kCharactersScene);
  }
  if (!engine.hasScene(System_Garage::kScene)) {
    if (const sf::SceneFile* f = garageFile()) f->registerAsScene(engine, System_Garage::kScene);
  }
}

CharactersManager* ensureManager(eng::Engine& engine) {
  // The instance handle is static and so shared by all engines. A manager that belongs to another
  // engine is passed over, and this engine gets its own.
  if (CharactersManager* m = CharactersManager::instance.get(); m && &m->object()->engine() == &engine) return m;
  const sf::SceneFile* f = charactersFile();
  if (!f) return nullptr;
  // Instantiating runs the manager's onCreate, which puts it in the static instance; that is why
  // the handle is read again afterwards instead of using a return value.
  f->instantiate(engine);
  CharactersManager* m = CharactersManager::instance.get();
  if (!m) eng::logError("characters/characters_system.xml has no characters manager");
  return m;
}

void declareServices() {
  registerTypes();
  SystemClasses::Declare<System_Garage>();
  // Gates opening in the world sound where they stand.
  doorHooks().playGateOpen = [](const glm::vec3& at) { CharacterAudio::OnGateOpen(at); };
}

}  // namespace builtin_characters
