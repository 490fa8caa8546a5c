// Base saves on disk and the play scene's load and creation of a base. A
// save is serialised whole into memory and then replaces the file in one
// step, so a crash or a full disk leaves the old base or the new one; a read
// parses the whole file before the scene is touched.

#include "survival/data_system.h"

#include "survival/base_save.h"
#include "survival/base_save_hooks.h"
#include "survival/base_scene.h"
#include "survival/base_windows.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"

#include "characters/body/character_drivers.h"
#include "characters/player/player_hooks.h"
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

namespace files = eng::files;

// What the last read restored, for the load's usage report.
BaseRestore gLastRestore;

// The folder paths built here for saving, existence tests and deleting all pass this check, so a
// refused name reaches no file. Callers must handle the empty result, which safeJoin can give as
// well.
std::optional<files::Path> joinInFolder(std::string_view fileName) {
  if (!DataSystem::isAcceptableSaveName(fileName)) {
    eng::logWarning("DataSystem: the save name '{}' is refused", fileName);
    return std::nullopt;
  }
  return files::safeJoin(files::dataFolder(), fileName);
}

bool isFileNamed(std::string_view fileName) {
  const std::optional<files::Path> p = joinInFolder(fileName);
  return p && files::isFile(*p);
}

void backToMainMenu() {
  if (gameHooks.resetBundlesManagerAndGoToMainMenu) gameHooks.resetBundlesManagerAndGoToMainMenu();
  else Core::LoadScene("MainMenu", eng::LoadMode::Single);
}

std::string modeAndStyle() {
  return gameModeName(RunningGame::aiGameMode) + "," + raftGameStyleName(Scene_Play::pref_wantedRaftGameStyle);
}

// A failed save: the flag goes down and the caller hears true.
bool failSave() {
  // Meant for failures after save has raised the flag. The refusals before that return true
  // directly, so a call refused because another save is busy does not lower the flag of that save.
  DataSystem::bIsBusyWriting = false;
  return true;
}

}  // namespace

std::string raftGameStyleName(RaftGameStyle style) {
  switch (style) {
    case RaftGameStyle::None: return "None";
    case RaftGameStyle::Survival: return "Survival";
    case RaftGameStyle::Sandbox: return "Sandbox";
  }
  // Reached for a number outside the enum, which is then shown as digits so that a report still
  // carries it.
  return std::to_string(static_cast<int>(style));
}

void sendUsageReport(const std::string& text) {
  eng::logInfo("{}", text);
  if (gameHooks.sendUsageReport) gameHooks.sendUsageReport(text);
}

void DataSystem::describe(eng::TypeBuilder<DataSystem>& b) {
  // onStart schedules this method by its name as text, so the string here and the one given to
  // invoke must change together.
  b.method("loadRequestedMapWithDelay", &DataSystem::loadRequestedMapWithDelay);
}

// --- names and paths ------------------------------------------------------------------------

bool DataSystem::isAcceptableSaveName(std::string_view name) {
  // Refuses names that could leave the save folder or hide in it: "../a", "a/b" and ".a" fail. The
  // ".." test covers the whole name, so "a..b" is refused too, while "a.b" passes here and fails
  // only in isBaseName.
  if (name.empty() || name.front() == '.') return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos || name.find("..") != std::string_view::npos) return false;
  return true;
}

bool DataSystem::isBaseName(std::string_view name) {
  return isAcceptableSaveName(name) && name.find('.') == std::string_view::npos;
}

std::optional<files::Path> DataSystem::getFullSavePath(std::string_view name) {
  const std::optional<files::Path> bare = joinInFolder(name);
  if (!bare) return std::nullopt;
  if (files::isFile(*bare)) return bare;
  for (const char* ext : {kSaveExtension, kOldSaveExtension}) {
    // The extension is appended to a copy of the bare path, so "home" is tried as "home.sv2" and
    // then as "home.sav". When neither is there the bare path comes back although no such file
    // exists, so a result does not prove that there is a save; callers find that out from stamp.
    files::Path p = *bare;
    p += ext;
    if (files::isFile(p)) return p;
  }
  return bare;
}

bool DataSystem::isMapExisting(std::string_view name) {
  const std::string n(name);
  // An empty name is answered with false: the first two tests then see ".sv2" and ".sav", which
  // the leading dot refuses, and the last one sees the empty name itself.
  return isFileNamed(n + kSaveExtension) || isFileNamed(n + kOldSaveExtension) || isFileNamed(n);
}

bool DataSystem::exists(std::string_view name) { return isFileNamed(name); }

std::vector<std::string> DataSystem::getSavesListCustom(std::string_view ext1, std::string_view ext2) {
  std::vector<std::string> names;
  for (std::string_view ext : {ext1, ext2}) {
    // The name has to be longer than its extension and a base name once that is cut off.
    // "home.sv2" gives "home", while "my.base.sv2" is left out because "my.base" could not be
    // loaded.
    for (const std::string& f : files::list(files::dataFolder(), ext))
      if (f.size() > ext.size() && f.front() != '.' && isBaseName(f.substr(0, f.size() - ext.size())))
        names.push_back(f.substr(0, f.size() - ext.size()));
    // With the same extension given twice, one pass over the folder is enough.
    if (ext1 == ext2) break;
  }
  // unique drops only equal neighbours, so the sort has to come first. A base that has both
  // "home.sv2" and "home.sav" is then listed once.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void DataSystem::deleteAllSaves() {
  // The list is complete before the first file goes, so removing files does not disturb the walk
  // over the folder. A bare file without a partner of either extension is not in the list and
  // stays.
  for (const std::string& name : getSavesListCustom(kSaveExtension, kOldSaveExtension)) {
    // A file of the bare name may be anything the player keeps there: it goes
    // only when its first bytes read as a save.
    if (const std::optional<files::Path> bare = joinInFolder(name); bare && files::isFile(*bare)) {
      const std::optional<std::vector<uint8_t>> bytes = files::readAll(*bare);
      if (bytes && bytes->size() <= kMaxBaseSaveBytes && parseBaseSave(*bytes).save) files::remove(*bare);
    }
    for (const char* ext : {kSaveExtension, kOldSaveExtension})
      if (const std::optional<files::Path> p = joinInFolder(name + ext)) files::remove(*p);
  }
  UI_LoadBase::refreshSafe();
}

// --- the menu side ---------------------------------------------------------------------------

std::string DataSystem::Wrapper_GetSceneNameForSaveName(std::string_view saveName, int& terrainLevel, int& terrainSeed,
                                                        int& preferredSeed, AIGameMode& mode) {
  // The outputs get their defaults before anything can fail, so each early return of "Ocean"
  // leaves zeros and the peaceful mode instead of the caller's old values.
  terrainLevel = terrainSeed = preferredSeed = 0;
  mode = AIGameMode::SurvivalPeaceNoEnemies;
  const std::optional<files::Path> path = getFullSavePath(saveName);
  // The size comes from the file's stamp, so an oversized file is turned away before its bytes are
  // read into memory.
  const std::optional<files::FileStamp> st = path ? files::stamp(*path) : std::nullopt;
  if (!st || st->size > kMaxBaseSaveBytes) return "Ocean";
  const std::optional<std::vector<uint8_t>> bytes = files::readAll(*path);
  if (!bytes) return "Ocean";
  // Just the header is parsed, which keeps this cheap for the menus. Damage further on in the file
  // shows up later, when read parses the whole save in the play scene.
  const BaseSaveHeaderParse h = parseBaseSaveHeader(*bytes);
  terrainLevel = h.header.terrainLevel;
  terrainSeed = h.header.terrainSeed;
  preferredSeed = h.header.preferredSeed;
  mode = h.header.mode;
  return h.header.mapName;
}

void DataSystem::Wrapper_Load(const std::string& saveFileName, AIGameMode wantedMode, RaftGameStyle wantedStyle,
                              bool bOverwriteModeFromSafe) {
  int level = 0, seed = 0, preferred = 0;
  AIGameMode stored = AIGameMode::SurvivalPeaceNoEnemies;
  const std::string scene = Wrapper_GetSceneNameForSaveName(saveFileName, level, seed, preferred, stored);
  bErrorOccured = false;
  bIsBusyWriting = false;
  // The old choices are cleared before the new ones are filled in. They travel to the play scene
  // in static fields, where loadRequestedMapWithDelay picks up the save name after the scene
  // change.
  Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
  Scene_Play::requestedMapName = scene;
  Scene_Play::requestedSaveNameToLoad = saveFileName;
  // One of the two requested names has to be empty. loadRequestedMapWithDelay tests both, one
  // after the other, and would create a base right after loading one if both were set.
  Scene_Play::requestedSaveNameToCreate.clear();
  // With the flag set the caller's mode is used, otherwise the one from the save's header.
  Scene_Play::prefs_singleplayer_gamemode_id = bOverwriteModeFromSafe ? wantedMode : stored;
  Scene_Play::pref_randomTerrainVQTLevel = level;
  Scene_Play::pref_randomTerrainVQTSeed = seed;
  Scene_Play::pref_prefered_seed = preferred;
  Scene_Play::pref_wantedRaftGameStyle = wantedStyle;
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  Core::LoadScene("Play", eng::LoadMode::Single);
}

void DataSystem::Wrapper_Create(const std::string& saveFileName, const std::string& sceneName, AIGameMode wantedMode,
                                RaftGameStyle style) {
  Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
  bErrorOccured = false;
  bIsBusyWriting = false;
  // The seed is set up after the clear above, and only for maps whose names begin with one of
  // these two words; "RandomIsland2" would count as well.
  if (sceneName.starts_with("RandomIsland") || sceneName.starts_with("DoubleIsland"))
    Scene_Play::setupQXSeedFromPrefPreffered();
  Scene_Play::requestedMapName = sceneName;
  Scene_Play::requestedSaveNameToLoad.clear();
  Scene_Play::requestedSaveNameToCreate = saveFileName;
  Scene_Play::prefs_singleplayer_gamemode_id = wantedMode;
  Scene_Play::pref_wantedRaftGameStyle = style;
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  Core::LoadScene("Play", eng::LoadMode::Single);
}

void DataSystem::Wrapper_SaveMapChanges() {
  if (RunningGame::isNetworkGame() || curMapName.empty()) return;
  // The countdown hook runs before the save and whatever its outcome, so a save that fails also
  // waits a full interval before the next automatic one.
  if (const auto& restart = baseSaveHooks().onMapSavedOrLoaded) restart();
  save(curMapName);
}

// Pausing or quitting saves the base being played; without one there is nothing to save.
void DataSystem::Wrapper_SaveCurrent() {
  if (!curMapName.empty()) save(curMapName);
}

// --- the play side ----------------------------------------------------------------------------

bool DataSystem::save(std::string_view saveName) {
  if (saveName.empty()) {
    eng::logError("Can't save to empty name!");
    return true;
  }
  if (!isBaseName(saveName)) {
    eng::logError("Save: '{}' names no base (a base name holds no '.')", saveName);
    return true;
  }
  // New saves get the new extension. A base that was read from "home.sav" is written to
  // "home.sv2", and getFullSavePath prefers that file to the old one from then on.
  const std::string F = std::string(saveName) + kSaveExtension;
  if (bIsBusyWriting) {
    eng::logError("Save: {} not saving because I am already saving", F);
    return true;
  }
  if (!BuildSystem::Singleton) {
    eng::logError("Save: {} not saving because there ris no buildsystem", F);
    return true;
  }
  const std::optional<files::Path> path = joinInFolder(F);
  if (!path) return true;
  // From here on each failure has to leave through failSave. A flag left up would make later saves
  // and reads refuse until Wrapper_Load or Wrapper_Create lowers it.
  bIsBusyWriting = true;
  // Both checks come before captureBase, so the capture sees the base as they leave it. They also
  // run when the save is then put off for want of the player.
  if (ConstructingSystem* cs = ConstructingSystem::Singleton) cs->checkForDeletedObjects();
  BuildSystem::Singleton->checkForFriedBuildables();
  if (!IPlayerCharacter::Singleton.get() || isPlayerWaiting()) {
    // Before the player's body is made (a base on an island still being
    // laid out) or has its saved place: the save is made as soon as it has.
    eng::logWarning("save: not saving {} because PM is null", F);
    saveWaitsForPlayer = true;
    return failSave();
  }
  if (!Singleton) {
    eng::logError("save: not saving {} because DataSystem is null", F);
    return failSave();
  }
  const std::vector<uint8_t> bytes = encodeBaseSave(captureBase(eng::Engine::current()));
  // The reports name the file only: the folder is the player's own business.
  if (!files::writeAll(*path, bytes)) {
    sendUsageReport(fmt::format("[save({})]exceptionPretest {} bytes to {}, the file could not be written", F,
                                bytes.size(), F));
    System_UINotification::SafeShow("Not enough disk space to save!");
    return failSave();
  }
  sendUsageReport(fmt::format("[save({})]Successfully saved {} bytes to {}", F, bytes.size(), F));
  // A finished save also settles one that was waiting for the player, so update does not write the
  // base a second time.
  saveWaitsForPlayer = false;
  bIsBusyWriting = false;
  return false;
}

bool DataSystem::read(std::string_view saveName) {
  lastReadErrorText.clear();
  // Keeps the text for LoadMapAndSaveCurName's report, logs it and answers true, the failure
  // value, so that each check can return its result directly.
  const auto fail = [](std::string text) {
    lastReadErrorText = std::move(text);
    eng::logError("{}", lastReadErrorText);
    return true;
  };
  if (bIsBusyWriting) return fail(fmt::format("Read: {} not reading because i am writing", saveName));
  if (!isBaseName(saveName)) return fail(fmt::format("[LEX] the save name '{}' names no base", saveName));
  const std::optional<files::Path> path = getFullSavePath(saveName);
  if (!path) return fail(fmt::format("[LEX] the save name '{}' is refused", saveName));
  const std::optional<files::FileStamp> st = files::stamp(*path);
  if (!st) return fail(fmt::format("[LEX] the save '{}' can't be opened", saveName));
  if (st->size > kMaxBaseSaveBytes)
    return fail(fmt::format("[LEX] the save '{}' has {} bytes, more than a save may have", saveName, st->size));
  const std::optional<std::vector<uint8_t>> bytes = files::readAll(*path);
  if (!bytes) return fail(fmt::format("[LEX] the save '{}' can't be read", saveName));
  const BaseSaveParse parsed = parseBaseSave(*bytes);
  if (!parsed.save) return fail(fmt::format("Read: {} is refused: {}", saveName, parsed.error));
  // The first step that touches the scene. The refusals above it leave the running base as it was.
  const BaseRestore restored = restoreBase(eng::Engine::current(), *parsed.save);
  if (!restored.ok) return fail(restored.error);
  eng::logInfo("Read: {} with {} builds, {} constrs, {} its, {} chrs", saveName, restored.buildings,
               restored.constructions, restored.items, restored.bots);
  // Set on success alone, so after a failed read it still holds the counts of an earlier one.
  // LoadMapAndSaveCurName uses it only once read has answered false.
  gLastRestore = restored;
  return false;
}

void DataSystem::clearAll() { clearBase(); }

void DataSystem::LoadMapAndSaveCurName(const std::string& name) {
  // True means failure. curMapName is set further down, after the read has succeeded, so a base
  // that failed to load does not become the target of later saves.
  if (read(name)) {
    sendUsageReport(fmt::format("LoadMapAndSaveCurName[{}] bErrorOccured=true! Text: {}", name, lastReadErrorText));
    bErrorOccured = true;
    backToMainMenu();
    return;
  }
  if (const auto& restart = baseSaveHooks().onMapSavedOrLoaded) restart();
  curMapName = name;
  lastMapSource = LastMapSource::Loaded;
  sendUsageReport(fmt::format("LoadMapAndSaveCurName: Loaded {}, mode {} with {} builds, {} constrs, {} its, {} chrs!",
                              name, modeAndStyle(), gLastRestore.buildings, gLastRestore.constructions,
                              gLastRestore.items, gLastRestore.bots));
}

void DataSystem::CreateMapAndSave(const std::string& name) {
  clearAll();
  // The name must be set before Wrapper_SaveMapChanges below, which does nothing while it is
  // empty.
  curMapName = name;
  if (BuildSystem::Singleton) BuildSystem::Singleton->spawnStartBlock2x2();
  // One pass for each of the two life bars. The current record is fetched first so that its other
  // fields survive, and cur alone is set to 100; without a hook or a record, the defaults are
  // used.
  for (bool drink : {false, true}) {
    const auto& get = baseSaveHooks().lifeBar;
    LifeBarRecord bar = get ? get(drink).value_or(LifeBarRecord{}) : LifeBarRecord{};
    bar.cur = 100;
    if (const auto& set = baseSaveHooks().setLifeBar) set(drink, bar);
  }
  lastMapSource = LastMapSource::Created;
  // Without a player body this save is refused and sets saveWaitsForPlayer, and update then writes
  // the file. In a network game nothing is written.
  Wrapper_SaveMapChanges();
  // The body is made now, or once the island stands; the base is saved as
  // soon as it exists (update).
  if (PlayerModeHooks::respawnPlayer) PlayerModeHooks::respawnPlayer();
  sendUsageReport(fmt::format("CreateMapAndSave: creating {}, mode {}", name, modeAndStyle()));
}

void DataSystem::loadRequestedMapWithDelay() {
  if (!Scene_Play::requestedSaveNameToLoad.empty()) LoadMapAndSaveCurName(Scene_Play::requestedSaveNameToLoad);
  if (!Scene_Play::requestedSaveNameToCreate.empty()) CreateMapAndSave(Scene_Play::requestedSaveNameToCreate);
}

void DataSystem::onCreate() {
  // These fields are static and outlive the component, so what a previous play scene left in them
  // is reset before the new load starts.
  lastMapSource = LastMapSource::None;
  saveWaitsForPlayer = false;
  forgetWaitingPlayer();
}

void DataSystem::onStart() {
  Singleton = this;
  invoke("loadRequestedMapWithDelay", 0.1f);
}

// A base read before the local player's body existed gives the body, once
// it has started (its start revives it whole), the saved place, view and
// health; a save refused for want of the body is made then.
// Developer shortcuts of debug builds: F1 saves the running base as
// "testsave", F2 reads it back into the scene.
void DataSystem::update() {
  eng::Engine& engine = eng::Engine::current();
  // Comes before the test below: once the waiting place has been handed to the body, a postponed
  // save can go ahead in the same frame.
  restoreWaitingPlayer(engine);
  if (saveWaitsForPlayer && IPlayerCharacter::Singleton.get() && !isPlayerWaiting()) {
    // Lowered before the call because save may raise it again when it is refused once more.
    // Lowering it afterwards would lose that request.
    saveWaitsForPlayer = false;
    Wrapper_SaveMapChanges();
  }
#ifndef NDEBUG
  const eng::Input& in = eng::Input::of(engine);
  if (in.keyDown(eng::KeyCode::F1)) save("testsave");
  else if (in.keyDown(eng::KeyCode::F2)) read("testsave");
#endif
}

void DataSystem::onDestroy() {
  // The pointer is cleared only if it is still this object, so a newer DataSystem that has already
  // started keeps its own.
  if (Singleton == this) Singleton = nullptr;
}

// --- the service -------------------------------------------------------------------------------

void System_DataSystem::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_DataSystem::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
