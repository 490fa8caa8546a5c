#pragma once
// Survival bases on disk: where saves live and how they are named, the save
// lists, writing a base (in memory first, then one crash-safe replace of the
// file), reading one into the play scene, and the hand-over by which the
// menus ask the play scene to load or create a base. Most of it is static so
// the menus use it before the play scene exists.

#include "core/game_types.h"
#include "core/system.h"
#include "world/world_preparation.h"

#include "engine/files.h"
#include "engine/object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the current base came about (None, Created, Loaded); the world
// preparation and the referee ask.
using LastMapSource = MapSource;

class DataSystem : public eng::Component {
  ENG_TYPE(DataSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DataSystem>& b);

  static constexpr int RAFT_MAP_VERSION = 4;
  static constexpr const char* kSaveExtension = ".sv2";
  static constexpr const char* kOldSaveExtension = ".sav";

  static inline DataSystem* Singleton = nullptr;
  static inline bool bIsBusyWriting = false;
  static inline LastMapSource lastMapSource = LastMapSource::None;
  static inline bool bErrorOccured = false;
  static inline std::string curMapName;
  static inline std::string lastReadErrorText;
  // A save was refused because the local player had no body yet.
  static inline bool saveWaitsForPlayer = false;

  // --- names and paths -----------------------------------------------------------------
  // A save name may not hold "/", "\", "..", NUL or start with a dot.
  static bool isAcceptableSaveName(std::string_view name);
  // A name a base is saved and loaded by: an acceptable name without a dot
  // (the file name without its extension). A name with one would be written
  // to one file ("my.base" as "my.sv2", another base) and looked for in
  // others ("my.base", "my.base.sv2"), so it names no base.
  static bool isBaseName(std::string_view name);
  // The file of a save: the bare name when that file exists, else name.sv2, else
  // name.sav, else the bare name; none for a name that is refused.
  static std::optional<eng::files::Path> getFullSavePath(std::string_view name);
  static bool isMapExisting(std::string_view name);
  static bool exists(std::string_view name);
  // Names without extension of the files with either extension, sorted, once each.
  static std::vector<std::string> getSavesListCustom(std::string_view ext1, std::string_view ext2);
  static std::vector<std::string> getSavesAll() { return getSavesListCustom(kOldSaveExtension, kSaveExtension); }
  static std::vector<std::string> getSavesListOld() { return getSavesListCustom(kOldSaveExtension, kOldSaveExtension); }
  static std::vector<std::string> getSavesListNew() { return getSavesListCustom(kSaveExtension, kSaveExtension); }
  // Deletes every save; a bare-name file only when it reads as a save.
  static void deleteAllSaves();

  // --- the menu side ----------------------------------------------------------------------
  // The map scene of a save and its terrain numbers and mode, from its header alone.
  static std::string Wrapper_GetSceneNameForSaveName(std::string_view saveName, int& terrainLevel, int& terrainSeed,
                                                     int& preferredSeed, AIGameMode& mode);
  static void Wrapper_Load(const std::string& saveFileName, AIGameMode wantedMode, RaftGameStyle wantedStyle,
                           bool bOverwriteModeFromSafe);
  static void Wrapper_Create(const std::string& saveFileName, const std::string& sceneName, AIGameMode wantedMode,
                             RaftGameStyle style);
  // Saves the current base unless online or none is played; restarts the autosave countdown.
  static void Wrapper_SaveMapChanges();
  static void Wrapper_SaveCurrent();
  static const std::string& Wrapper_GetCurName() { return curMapName; }
  static bool Wrapper_IsFirstTimePlayingInCurBase() { return lastMapSource == LastMapSource::Created; }

  // --- the play side ------------------------------------------------------------------------
  // Each answers true on failure.
  static bool save(std::string_view saveName);
  static bool read(std::string_view saveName);
  // Removes every grid piece, construction, bot and enemy boat.
  static void clearAll();

  void LoadMapAndSaveCurName(const std::string& name);
  void CreateMapAndSave(const std::string& name);
  void loadRequestedMapWithDelay();

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;
};

// The service of the play scene that brings in "Additive_DataSystem".
class System_DataSystem : public ISystem {
  ENG_TYPE(System_DataSystem, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_DataSystem>& b) { b.staticField("__group", &group); }
  static inline System_DataSystem* singleton = nullptr;
  static constexpr const char* kScene = "Additive_DataSystem";

  void Load() override;
  void Unload() override;
};

// The survival style's display name ("Survival", "Sandbox").
std::string raftGameStyleName(RaftGameStyle style);
// Sends a usage report (through the network client when it is there) and logs it.
void sendUsageReport(const std::string& text);
