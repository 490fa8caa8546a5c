// The building and construction services: their classes and components
// declared, the scenes with the built-in templates, and the hooks through
// which the world's start floor and link refresh, the inventory's HUD
// refresh and construction costs, the player's attack press and respawn
// floor, the selection actions and the body's ladder test reach them; a
// placed piece sounds the local player's hammer.
#include "survival/building_services.h"

#include "survival/build_blocking_area.h"
#include "survival/build_system.h"
#include "survival/building_templates.h"
#include "survival/constructing_system.h"
#include "survival/survival_hooks.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/looks/character_audio.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "core/system_classes.h"
#include "ui/input/input_controller_hooks.h"
#include "world/map_helpers.h"
#include "world/world_preparation.h"

#include "engine/engine.h"

namespace {

void registerBuildingTypes() {
  static const bool done = [] {
    eng::typeOf<Buildable>();
    eng::typeOf<BuildableDoor>();
    eng::typeOf<BuildSystem>();
    eng::typeOf<BuildablesBlockingArea>();
    eng::typeOf<Constructable>();
    eng::typeOf<ConstructablesList>();
    eng::typeOf<ConstructingSystem>();
    return true;
  }();
  (void)done;
}

}  // namespace

void declareBuildingServices() {
  registerBuildingTypes();
  SystemClasses::Declare<System_Building>();
  SystemClasses::Declare<System_Constructing>();

  buildingHooks().buildSystemReady = [] { return System_Building::singleton && BuildSystem::Singleton; };
  buildingHooks().spawnStartBlock2x2 = [] {
    if (BuildSystem::Singleton) BuildSystem::Singleton->spawnStartBlock2x2();
  };
  WorldPreparationHooks::refreshAllBuildLinks = [] {
    if (BuildSystem::Singleton) BuildSystem::Singleton->refreshAllLinks();
  };

  SurvivalHooks& s = survivalHooks();
  s.refreshBuildingHUD = [] {
    BuildSystem::refreshBuildingHUD();
    ConstructingSystem::refreshBuildingHUD();
  };
  s.constructionCost = [](ItemType t) -> std::optional<ConstructionCost> {
    const Constructable* c =
        ConstructingSystem::Singleton ? ConstructingSystem::Singleton->findConstructableTemplate(t) : nullptr;
    if (!c) return std::nullopt;
    return ConstructionCost{c->reqTypes, c->reqCnts};
  };
  s.playHammerHit = [] {
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    const Character* body = pc ? pc->ch.get() : nullptr;
    if (auto* audio = body ? dynamic_cast<CharacterAudio*>(body->chrAudio.get()) : nullptr) audio->OnHammerHit();
  };

  // The player's attack press and the selection actions reach both managers;
  // each does nothing without its own ghost. Only grid pieces turn.
  PlayerSurvivalHooks::onPlayerAttackDownAfterInterval = [] {
    if (BuildSystem* b = BuildSystem::Singleton) b->onPlayerAttackDownAfterInterval();
    if (ConstructingSystem* c = ConstructingSystem::Singleton) c->onPlayerAttackDownAfterInterval();
  };
  // The base-game respawn stands the player on the floor farthest from enemies.
  PlayerSurvivalHooks::floorFarFromEnemies = []() -> std::optional<glm::vec3> {
    const Buildable* floor = BuildSystem::Singleton ? BuildSystem::Singleton->findFloorFarFromEnemies() : nullptr;
    if (!floor) return std::nullopt;
    return floor->object()->position();
  };
  InputControllerHooks& input = inputControllerHooks();
  input.selectedPrevBuildable = [] {
    if (BuildSystem* b = BuildSystem::Singleton) b->selectedPrevBuildable();
    if (ConstructingSystem* c = ConstructingSystem::Singleton) c->selectedPrevBuildable();
  };
  input.selectedNextBuildable = [] {
    if (BuildSystem* b = BuildSystem::Singleton) b->selectedNextBuildable();
    if (ConstructingSystem* c = ConstructingSystem::Singleton) c->selectedNextBuildable();
  };
  input.selectedNextRotation = [] {
    if (BuildSystem* b = BuildSystem::Singleton) b->selectedNextRotation();
  };

  CharacterSurvivalHooks::isLadder = [](eng::Object* go) {
    const Buildable* b = go ? go->getComponentInParent<Buildable>() : nullptr;
    return b && b->type == BuildableType::Ladder;
  };
  // Bullets find built pieces on the building layer; weapon changes redraw
  // the building HUD; the axe tints the built piece it aims at (nothing else
  // was tinted, so nothing else is restored).
  CharacterSurvivalHooks::buildableLayer = [] { return BuildSystem::layer_buildable; };
  CharacterSurvivalHooks::refreshBuildingHUD = [] {
    BuildSystem::refreshBuildingHUD();
    ConstructingSystem::refreshBuildingHUD();
  };
  CharacterSurvivalHooks::restoreObjectColor = [](eng::Object* go) {
    if (BuildSystem::findTemplateForObject(go)) BuildSystem::restoreObjectColor(go);
  };
  CharacterSurvivalHooks::setObjectColor = [](eng::Object* go, const eng::Color& c) {
    BuildSystem::setObjectColor(go, c);
  };
}

void registerBuildingServiceScenes(eng::Engine& engine) {
  if (!engine.hasScene(System_Building::sceneName))
    engine.registerScene(System_Building::sceneName, [](eng::Engine& e, eng::Scene&) { buildBuildingSystemScene(e); });
  if (!engine.hasScene(System_Constructing::kScene))
    engine.registerScene(System_Constructing::kScene,
                         [](eng::Engine& e, eng::Scene&) { buildConstructingSystemScene(e); });
}
