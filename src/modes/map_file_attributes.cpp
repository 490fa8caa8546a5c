/*
 * Tells the scene file reader which named attributes the map components have and which member each
 * one fills. Team attributes share one name table, while others refer to lists of components or to
 * materials.
 */
#include "modes/map_file_attributes.h"

#include "modes/air_drop_areas.h"
#include "modes/drop_out_creator.h"
#include "modes/flag_one_time_capture.h"
#include "modes/goal_point.h"
#include "modes/spawn_point.h"
#include "modes/trigger_target_zone.h"

#include "core/game_types.h"

#include "engine/physics/collider.h"
#include "engine/scene_file/attributes.h"

void registerMapFileAttributes() {
  // The static initialiser runs the body once, however often the function is called, so no
  // attribute is added twice. The returned true only gives the static a value to hold.
  static const bool done = [] {
    namespace sf = eng::scene_file;
    const eng::EnumTable& teams = teamNameTable();
    sf::addAttribute(eng::typeOf<SpawnPoint>(), sf::enumAttribute("team", &SpawnPoint::team, teams));
    sf::addAttribute(eng::typeOf<GoalPoint>(), sf::enumAttribute("team", &GoalPoint::team, teams));
    sf::addAttribute(eng::typeOf<FlagOneTimeCapture>(),
                     sf::enumAttribute("startOwner", &FlagOneTimeCapture::startOwner, teams));
    sf::addAttribute(eng::typeOf<FlagOneTimeCapture>(), sf::componentListAttribute<FlagOneTimeCapture, SpawnPoint>(
                                                            "areaSpawnpoints", &FlagOneTimeCapture::areaSpawnpoints));
    // The second template argument is the type of the listed components, so it must match what the
    // member holds: box colliders here, spawn points for the flag.
    sf::addAttribute(eng::typeOf<AirDropSpawnAreaManager>(),
                     sf::componentListAttribute<AirDropSpawnAreaManager, eng::BoxCollider>(
                         "spawnAreas", &AirDropSpawnAreaManager::spawnAreas));
    sf::addAttribute(eng::typeOf<TriggerTargetZone>(),
                     sf::assetAttribute<TriggerTargetZone, eng::Material>("flagRed", &TriggerTargetZone::flagRed));
    sf::addAttribute(eng::typeOf<DropOutCreator>(),
                     sf::assetAttribute<DropOutCreator, eng::Material>("tileMat", &DropOutCreator::tileMat));
    return true;
  }();
  (void)done;
}
