#pragma once
// System_Maps: the table of the built-in map scenes with their labels, the
// maps, team labels and label of each mode, whether a map can be played at
// all, and loading the one map of the play scene as "Additive_" + its name.
// Every query is static and answers before the service loads; lists come out
// as copies, so a menu that renames an entry changes only its own copy.

#include "core/game_types.h"
#include "core/system.h"

#include <array>
#include <string>
#include <vector>

class System_Maps : public ISystem {
  ENG_TYPE(System_Maps, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Maps>& b) { b.staticField("__group", &group); }

  // One row of the map table. "NewMap" always carries the label "Zuvel Island".
  struct MapDef {
    MapDef(std::string scene, std::string lbl);
    std::string sceneName;
    std::string label;
  };

  static inline System_Maps* singleton = nullptr;
  // The map scene loaded now (without "Additive_"); "" when none.
  static inline std::string loadedMap;
  // The 38 rows; "B77" stands first and last, and lookups stop at the first.
  static const std::vector<MapDef>& maps();

  // Generated islands, the build's scenes (with or without "Additive_") and
  // downloaded catalogue maps.
  static bool isMapKnown(const std::string& s);
  // The mode's built-in maps that are known, then its downloaded catalogue maps.
  static std::vector<std::string> getMapSceneNamesForGameMode(AIGameMode gm);
  // The mode's built-in list as the table holds it.
  static const std::vector<std::string>& getMapSceneNamesForGameMode_internal(AIGameMode gm);
  static std::vector<std::string> getMapLabelNamesForGameMode(AIGameMode gm);
  // "" outside the list.
  static std::string getMapSceneNameForGameModeByIndex(AIGameMode gm, int index);
  // Case ignored; the scene name itself when no row holds it.
  static std::string getLabelNameForSceneName(const std::string& scene);
  // Case ignored; "" when no row holds it.
  static std::string getSceneNameForLabel(const std::string& label);
  static std::vector<std::string> getLabelNamesForSceneNames(const std::vector<std::string>& scenes);
  static std::string getGameModeLabel(AIGameMode gm);
  static std::vector<std::string> getPlayerTeamsForGameMode(AIGameMode gm);
  static std::vector<std::string> getCountTeamsForGameMode(AIGameMode gm);
  static bool canChangeSettingBazookasFor(AIGameMode gm);
  static bool canChangeSettingFlamersFor(AIGameMode gm);

  void Load() override;
  void Unload() override;
  // One map at a time: ignored while a map is loaded.
  void LoadMap(const std::string& mapName);
  void UnloadMap();
  void ChangeMap(const std::string& mapName);
};
