#pragma once
// Scene_Play: the bootstrap of the main scene "Play", on its root object, and
// the holder of the new-game settings. Whoever starts a game (the menus, the
// saves, the network client, a map scene opened on its own) writes what is to
// be played into the statics below before "Play" loads; they keep their values
// across scene changes for the life of the process.
//
// When the component is created it starts the registry and loads the game's
// services in their fixed order, leaving some out for particular modes, maps
// and the survival style; it starts the requested map, runs the map's start
// scripts and lists the content packages of the game (toInit). When it goes
// away every service is unloaded.

#include "core/game_hooks.h"
#include "core/game_types.h"

#include "engine/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Scene_Play : public eng::Component {
  ENG_TYPE(Scene_Play, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Scene_Play>& b) { b.method("autoleave", &Scene_Play::autoleave); }

  // --- the new-game settings ---------------------------------------------------------
  // The map scene is the main scene and "Play" is added beside it; nothing sets it.
  static inline bool bLoadMapAsMainScene = false;
  // Scene name of the map without "Additive_"; "RandomIsland-" and
  // "DoubleIsland-" names are generated islands.
  static inline std::string requestedMapName = "FirstIsland";
  static inline std::string requestedSubMapname;
  static inline std::string requestedSaveNameToLoad;
  static inline std::string requestedSaveNameToCreate;
  static inline int pref_prefered_seed = 0;
  static inline RaftGameStyle pref_wantedRaftGameStyle = RaftGameStyle::None;
  static inline int prefs_singleplayer_num_opponents = 1;
  static inline AIGameMode prefs_singleplayer_gamemode_id = AIGameMode::Deathmatch;
  // The player's team as an index into the mode's list of player teams.
  static inline int prefs_singleplayer_gamemode_team_id = 0;
  // 0 off, 1 allowed, 2 a game with only that weapon.
  static inline int prefs_singleplayer_gamemode_allow_bazookas = 0;
  static inline int prefs_singleplayer_gamemode_allow_flamers = 0;
  static inline int prefs_singleplayer_gamemode_allow_plasmas = 0;
  static inline int prefs_singleplayer_opponents_team_a = 8;
  static inline int prefs_singleplayer_opponents_team_b = 8;
  static inline int prefs_singleplayer_difficulity = 1;
  static inline bool prefs_singleplayer_bRandomGame = false;
  static inline int pref_randomTerrainVQTLevel = 0;
  static inline int pref_randomTerrainVQTSeed = 0;
  static inline int pref_giveSomeStartWeapon = 0;
  static inline bool bRandomGameFromMenu = false;
  // The end-of-match countdown starts this same game again instead of a
  // random one (the command line's --same-game, for long runs of one map).
  static inline bool bReplaySameGame = false;
  static inline bool bMapStartedAsMainScene = false;
  // The content packages of the current game, rebuilt by every start of the
  // play scene: the map's required packages in the map's order, then every
  // package marked to run at start, in catalogue order.
  static inline std::vector<std::shared_ptr<PackageWrapper>> toInit;

  // Resets the record (map "FirstIsland", no save names, no survival style, 8
  // bots a team, difficulty 1, the weapons off) with the given mode. The
  // preferred seed, the plasma permission and the three start flags stay.
  static void clearAllNewGamePrefs(AIGameMode mode);
  // Fills the record with a random offline game: true when an accepted map
  // was found within ten attempts.
  static bool SetupRandomPlay();
  // The generated island's level and seed from the preferred seed s: level
  // s mod 10 (the sign of s), seed s / 10 (towards zero) + 123.
  static void setupQXSeedFromPrefPreffered();
  // True for the names of generated islands ("RandomIsland..." and
  // "DoubleIsland...").
  static bool isGeneratedIslandName(std::string_view map);

  // Hide the play windows: for the pause menu, and for the round summaries.
  static void CloseAllWindowsForPause();
  static void CloseAllImportantGUIs();

  // Leaves the game for the main menu.
  void autoleave();
  // The way back to the menu that the pause menu and autoleave share: off the
  // network game and the ads banner, no starting message, the loading screen,
  // every bundle unloaded and "MainMenu" loaded, no loaded map.
  static void LeaveToMainMenu();

  // Rebuilds toInit for the map the record requests.
  static void buildPackageList(const std::optional<CatalogueMap>& map);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
};

// Whether the survival style of the new-game settings is anything but None.
inline bool isAnyRaftGameStyle() { return Scene_Play::pref_wantedRaftGameStyle != RaftGameStyle::None; }
