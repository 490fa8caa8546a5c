// The map table and map loading. The lists of each mode and the team labels
// are the core's tables (the menus read them before this layer exists); this
// file adds the 38 map rows with their labels, the known-map test and the one
// loaded map scene.
#include "modes/system_maps.h"

#include "core/core.h"
#include "core/game_hooks.h"
#include "core/maps_queries.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"

// The test reads the member because the parameter has already been moved from. This relies on
// sceneName being declared before label, since members are initialised in declaration order.
System_Maps::MapDef::MapDef(std::string scene, std::string lbl)
    : sceneName(std::move(scene)), label(sceneName == "NewMap" ? "Zuvel Island" : std::move(lbl)) {}

// Built on the first call and kept until the program ends, so references to its rows stay valid
// and no loaded service is needed.
const std::vector<System_Maps::MapDef>& System_Maps::maps() {
  static const std::vector<MapDef> table{
      {"B77", "B77"},
      {"Pizzeria", "A Fred's Pizzeria"},
      {"NewMap", "Zuvel Island"},
      {"VelmorCastle3", "Medieval City"},
      {"VelmorCastle2", "Castle v2"},
      {"VelmorCastle", "Castle"},
      {"Legends", "Statue Island"},
      {"Ocean", "Empty World"},
      {"TurretArena", "Turret Arena"},
      {"TankArena", "Tank Arena"},
      {"FirstIsland", "Small Town Island"},
      {"Arena", "Small Arena"},
      {"Arena2", "Big Arena"},
      {"Arena3", "Double Arena"},
      {"Arena4", "Platform Arena"},
      {"VestraDefend3", "Bridges"},
      {"VestraBeach", "Beach"},
      {"VestraDefend2", "Trenches"},
      {"Dropout", "Dropout"},
      {"Maze", "Maze"},
      {"TankLand3", "Tank Castle"},
      {"TankLand", "Tank Land"},
      {"TankLand2", "Sky Road"},
      {"Frontline", "Frontline"},
      {"WorldTest", "Big Island"},
      {"Vestran", "Pixel World"},
      {"BuildingLava", "Lava World"},
      {"BuildingFlat", "Flat World"},
      {"TeamArena1", "Team Arena 1"},
      {"TeamArena2", "Team Arena 2"},
      {"MP_SkyWorld", "Small Sky Road"},
      {"Runk1", "Toon World"},
      {"QX_Dust", "Dust"},
      {"TurretDefence", "Turret Defence"},
      {"RandomIsland", "Random Island"},
      {"DoubleIsland", "Double Island"},
      {"RandomIsland_Q3M", "Campaign - Islands"},
      {"B77", "B77"},
  };
  return table;
}

// The prefix test is case-sensitive and needs the hyphen: "DoubleIsland-7" passes at once, while
// plain "DoubleIsland" has to be found among the scenes or the downloaded maps.
bool System_Maps::isMapKnown(const std::string& s) {
  if (s.starts_with("DoubleIsland-") || s.starts_with("RandomIsland-")) return true;
  eng::logInfo("isMapKnown - {}", s);
  // Without a running engine the scene list is skipped and only the hook below can still say yes.
  if (const eng::Engine* engine = eng::Engine::currentOrNull()) {
    const std::string additive = "Additive_" + s;
    for (const std::string& scene : engine->sceneNames())
      if (scene == s || scene == additive) return true;
  }
  return gameHooks.hasMapBought && gameHooks.hasMapBought("Additive_" + s);
}

const std::vector<std::string>& System_Maps::getMapSceneNamesForGameMode_internal(AIGameMode gm) {
  return maps_queries::builtInMaps(gm);
}

std::vector<std::string> System_Maps::getMapSceneNamesForGameMode(AIGameMode gm) {
  std::vector<std::string> list = getMapSceneNamesForGameMode_internal(gm);
  // Walks from the back so that an erase shifts only entries already tested. i is one past the
  // tested index, which lets the unsigned counter stop at 0 without wrapping: three maps are
  // tested as 2, 1, 0.
  for (size_t i = list.size(); i > 0; --i)
    if (!isMapKnown(list[i - 1])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
  // Runs after the filter, so what the hook adds is not put through isMapKnown.
  if (gameHooks.addBoughtMapsSupportingModeTo) gameHooks.addBoughtMapsSupportingModeTo(list, gm);
  return list;
}

// Labels keep the order and count of the scene names, so a position in this list fits
// getMapSceneNameForGameModeByIndex as long as the set of known maps has not changed in between.
std::vector<std::string> System_Maps::getMapLabelNamesForGameMode(AIGameMode gm) {
  return getLabelNamesForSceneNames(getMapSceneNamesForGameMode(gm));
}

std::string System_Maps::getMapSceneNameForGameModeByIndex(AIGameMode gm, int index) {
  const std::vector<std::string> list = getMapSceneNamesForGameMode(gm);
  // The negative test has to come before the cast to size_t below, which would turn -1 into a huge
  // index.
  if (index < 0 || index >= static_cast<int>(list.size())) return "";
  return list[static_cast<size_t>(index)];
}

std::string System_Maps::getLabelNameForSceneName(const std::string& scene) {
  for (const MapDef& m : maps())
    if (eng::iequals(m.sceneName, scene)) return m.label;
  // Maps outside the table, such as generated islands, show their scene name as the label.
  return scene;
}

std::string System_Maps::getSceneNameForLabel(const std::string& label) {
  for (const MapDef& m : maps())
    if (eng::iequals(m.label, label)) return m.sceneName;
  // Unlike the lookup by scene name, a miss gives "" and not the input, so callers can tell that
  // no row matched.
  return "";
}

std::vector<std::string> System_Maps::getLabelNamesForSceneNames(const std::vector<std::string>& scenes) {
  std::vector<std::string> out;
  out.reserve(scenes.size());
  for (const std::string& s : scenes) out.push_back(getLabelNameForSceneName(s));
  return out;
}

std::string System_Maps::getGameModeLabel(AIGameMode gm) { return maps_queries::gameModeLabel(gm); }

std::vector<std::string> System_Maps::getPlayerTeamsForGameMode(AIGameMode gm) {
  return maps_queries::builtInPlayerTeams(gm);
}

std::vector<std::string> System_Maps::getCountTeamsForGameMode(AIGameMode gm) {
  return maps_queries::builtInCountTeams(gm);
}

bool System_Maps::canChangeSettingBazookasFor(AIGameMode gm) { return maps_queries::canChangeSettingBazookasFor(gm); }
bool System_Maps::canChangeSettingFlamersFor(AIGameMode gm) { return maps_queries::canChangeSettingFlamersFor(gm); }

void System_Maps::Load() {
  ISystem::Load();
  singleton = this;
}

void System_Maps::Unload() {
  ISystem::Unload();
  UnloadMap();
  singleton = nullptr;
}

void System_Maps::LoadMap(const std::string& mapName) {
  // loadedMap is static and is the only record of what is loaded; a second call returns here even
  // for a different name, before the precache hook runs.
  if (!loadedMap.empty()) return;
  if (gameHooks.precacheMap) gameHooks.precacheMap(mapName);
  // Recorded before the scene is requested, so code that runs during the load reads the new name
  // and a nested LoadMap does nothing.
  loadedMap = mapName;
  Core::LoadScene("Additive_" + mapName, eng::LoadMode::Additive);
}

void System_Maps::UnloadMap() {
  if (loadedMap.empty()) return;
  // The scene name is built from loadedMap, so the clear must come after this call.
  Core::UnloadScene("Additive_" + loadedMap);
  loadedMap.clear();
}

// The unload must come first, or LoadMap would ignore the request. Passing the name of the current
// map therefore requests its unload and then a fresh load.
void System_Maps::ChangeMap(const std::string& mapName) {
  UnloadMap();
  LoadMap(mapName);
}
