/*
 * Connects the survival systems to the rest of the game through hooks and scene callbacks.
 * declareStationServices registers the component types, declares the life system and fills the
 * hooks. registerStationServiceScenes then works per engine, adding the life system's scene and a
 * callback that fits tools after scene loads. The hooks look up their singleton when called, so
 * they can be installed before those systems exist.
 */
#include "survival/station_services.h"

#include "survival/bed_and_torches.h"
#include "survival/cooker.h"
#include "survival/fishing_rod.h"
#include "survival/floating_items.h"
#include "survival/hook_logic.h"
#include "survival/life_functions.h"
#include "survival/palm_box.h"
#include "survival/seed_box.h"
#include "survival/survival_hooks.h"
#include "survival/survival_tools.h"
#include "survival/water_purifier.h"

#include "characters/player/player_hooks.h"
#include "characters/service/service_hooks.h"
#include "characters/weapons/weapon_manager.h"
#include "core/system_classes.h"

#include "engine/engine.h"

namespace {

void registerStationTypes() {
  // The static initializer runs the list once, however often the function is called.
  static const bool done = [] {
    eng::typeOf<Cooker>();
    eng::typeOf<WaterPurifier>();
    eng::typeOf<SeedBox>();
    eng::typeOf<PalmBox>();
    eng::typeOf<BedScript>();
    eng::typeOf<StandingTorchScript>();
    eng::typeOf<Torch>();
    eng::typeOf<FishingRod>();
    eng::typeOf<FishingRodFloater>();
    eng::typeOf<HookLogic>();
    eng::typeOf<FloatingItem>();
    eng::typeOf<FloatingItemsSystem>();
    eng::typeOf<CatcherNet>();
    eng::typeOf<PlayerLifeFunctionsSystem>();
    return true;
  }();
  (void)done;
}

}  // namespace

void declareStationServices() {
  registerStationTypes();
  SystemClasses::Declare<System_LifeSystem>();
  survivalHooks().isFloatingItem = [](const ItemPickup& p) {
    // Without a floating items system no pickup counts as floating.
    return FloatingItemsSystem::Singleton && FloatingItemsSystem::Singleton->isFloatingItem(p);
  };
  // Eating and drinking fill the bars; a revive sets them.
  CharactersServiceHooks::addFood = [](int units) {
    // Units arriving while no life system exists are dropped, not kept for later.
    if (PlayerLifeFunctionsSystem* life = PlayerLifeFunctionsSystem::Singleton) life->addFood(static_cast<float>(units));
  };
  CharactersServiceHooks::addDrink = [](int units) {
    if (PlayerLifeFunctionsSystem* life = PlayerLifeFunctionsSystem::Singleton) life->addDrink(static_cast<float>(units));
  };
  PlayerSurvivalHooks::setFoodAndDrink = [](float food, float drink) {
    if (PlayerLifeFunctionsSystem* life = PlayerLifeFunctionsSystem::Singleton) {
      life->food.set(food);
      life->drink.set(drink);
    }
  };
}

void registerStationServiceScenes(eng::Engine& engine) {
  // An engine that already has the scene is left as it is, so a repeated call does not add a
  // second load callback.
  if (engine.hasScene(System_LifeSystem::kScene)) return;
  registerLifeSystemScene(engine);
  // Whatever scene brought the weapon table, its tools get their survival parts.
  engine.onSceneLoaded([](eng::Scene&, eng::LoadMode) {
    // Runs after every scene load while a weapon manager exists, so fitSurvivalTools can meet the
    // same manager more than once.
    if (WeaponManager* weapons = WeaponManager::Singleton.get()) fitSurvivalTools(*weapons);
  });
}
