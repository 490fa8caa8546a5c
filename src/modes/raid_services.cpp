/*
 * Connects the airdrop and boat code to the layers that use it, by filling function hooks which
 * those layers call without knowing the types behind them. The hooks that need a manager or the
 * referee look it up at the moment of the call, so they can be installed before one exists and do
 * nothing, or give a fallback answer, while there is none. Uninstalling empties the hooks again
 * but leaves the type registrations and system declarations in place.
 */
#include "modes/raid_services.h"

#include "modes/air_drop.h"
#include "modes/air_drop_areas.h"
#include "modes/air_drop_box.h"
#include "modes/air_drop_plane.h"
#include "modes/enemy_boats.h"
#include "modes/game_mode_br.h"
#include "modes/referee_registries.h"

#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"
#include "core/system_classes.h"
#include "survival/base_save_hooks.h"
#include "world/world_preparation.h"

void declareAirDropAndBoatServices() {
  // The static initialiser enters the types once per process. Everything below it runs on each
  // call, so calling this function again after uninstallAirDropAndBoatHooks installs the hooks
  // anew.
  static const bool done = [] {
    eng::typeOf<AirDropManager>();
    eng::typeOf<AirDropPlane>();
    eng::typeOf<AirDropBox>();
    eng::typeOf<AnimateParachuteFall>();
    eng::typeOf<AirDropLandArea>();
    eng::typeOf<AirDropSpawnAreaManager>();
    eng::typeOf<RemoveAirDropsSystem>();
    eng::typeOf<EnemyBoatsManager>();
    eng::typeOf<EnemyBoat>();
    return true;
  }();
  (void)done;
  SystemClasses::Declare<System_AirDrop>();
  SystemClasses::Declare<System_EnemyBoatsManager>();

  RefereeRegistries::airDropManagerExists = [] { return System_AirDrop::airDropMgr.alive(); };
  RefereeRegistries::doAirDrop = [](const glm::vec3& target, int boxId, int startTime, AirDropMode mode, int repeats) {
    AirDropManager* manager = System_AirDrop::airDropMgr.get();
    // No manager and no plane launched both come out as false; the && keeps a null manager from
    // being called.
    return manager && manager->doAirDrop(target, boxId, startTime, mode, repeats) != nullptr;
  };
  RefereeRegistries::playAirDropAnnouncement = [] {
    if (AirDropManager* manager = System_AirDrop::airDropMgr.get()) manager->playAnnouncement();
  };
  RefereeRegistries::dropAreaCount = [] {
    const AirDropSpawnAreaManager* areas = AirDropSpawnAreaManager::singleton.get();
    // -1 (no manager) differs from 0, which means a manager that holds no areas.
    return areas ? static_cast<int>(areas->spawnAreas.size()) : -1;
  };
  RefereeRegistries::randomPointInDropArea = [](int index) {
    const AirDropSpawnAreaManager* areas = AirDropSpawnAreaManager::singleton.get();
    // Without a manager the answer is the world origin, which looks like any other point;
    // dropAreaCount tells the two cases apart.
    return areas ? areas->randomPointInArea(index) : glm::vec3(0.0f);
  };

  // The cast works on a pointer because a failed pointer cast gives null, while a failed reference
  // cast would throw.
  PlayerModeHooks::isAirDropPlane = [](const IVehicle& v) { return dynamic_cast<const AirDropPlane*>(&v) != nullptr; };
  PlayerModeHooks::removeAllEnemyBoats = [] {
    if (EnemyBoatsManager::Singleton) EnemyBoatsManager::removeAllBoats();
  };
  PlayerExtrasHooks::disableAttacksForSeconds = GameMode_BR::disableAttacksForSeconds;
  PlayerExtrasHooks::forceNextAttackBoat = [] {
    if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->forceNextAttackBoat();
  };
  PlayerExtrasHooks::enemyParaAttackNow = [] {
    if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->doNextAttackOnRaft_enemyPara();
  };
  PlayerExtrasHooks::airDropForPlayer = [] {
    if (AirDropManager* manager = System_AirDrop::airDropMgr.get()) manager->doAirDropForPlayer();
  };
  baseSaveHooks().removeAllBoats = EnemyBoatsManager::removeAllBoats;
  baseSaveHooks().onMapSavedOrLoaded = GameMode_BR::onMapSavedOrLoaded;
  WorldPreparationHooks::startCoopZombieGame = [] {
    if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->startCoopZombieGame();
  };
}

void registerAirDropAndBoatScenes(eng::Engine& engine) {
  registerAirDropScene(engine);
  registerEnemyBoatsScene(engine);
}

// Mirrors the assignments in declareAirDropAndBoatServices one for one, so a hook added there
// needs its line here too, or it would outlive the uninstall.
void uninstallAirDropAndBoatHooks() {
  RefereeRegistries::airDropManagerExists = nullptr;
  RefereeRegistries::doAirDrop = nullptr;
  RefereeRegistries::playAirDropAnnouncement = nullptr;
  RefereeRegistries::dropAreaCount = nullptr;
  RefereeRegistries::randomPointInDropArea = nullptr;
  PlayerModeHooks::isAirDropPlane = nullptr;
  PlayerModeHooks::removeAllEnemyBoats = nullptr;
  PlayerExtrasHooks::disableAttacksForSeconds = nullptr;
  PlayerExtrasHooks::forceNextAttackBoat = nullptr;
  PlayerExtrasHooks::enemyParaAttackNow = nullptr;
  PlayerExtrasHooks::airDropForPlayer = nullptr;
  baseSaveHooks().removeAllBoats = nullptr;
  baseSaveHooks().onMapSavedOrLoaded = nullptr;
  WorldPreparationHooks::startCoopZombieGame = nullptr;
}
