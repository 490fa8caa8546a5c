#pragma once
// Calls from the scene bootstraps, the new-game settings and the game-wide
// state into subsystems built above the core. The layer that provides one
// installs it at start-up. A hook left empty does nothing; a question left
// empty gets the answer written next to it (docs/seams.md lists them all).

#include "core/game_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A package of the content catalogue; the content layer defines it.
class PackageWrapper;

// What the bootstraps read of a catalogue map.
struct CatalogueMap {
  std::string sceneName;
  std::string displayName;
  std::optional<std::vector<std::string>> requirements;           // package aliases
  std::optional<std::vector<std::string>> runScriptOnSceneStart;  // script function paths
  const std::string& getDisplayNameOrSceneName() const { return displayName.empty() ? sceneName : displayName; }
};

// What the package list reads of a catalogue package.
struct CataloguePackage {
  std::shared_ptr<PackageWrapper> wrapper;
  std::string nameOrAlias;      // getNameOrAlias()
  std::string bAutoRunOnStart;  // the catalogue's text
  bool hasPresentPackages = false;
};

enum class ItemWindow { Trade, Crafting, Inventory, Extras };

struct GameHooks {
  // --- game modes and maps ------------------------------------------------------
  // System_Maps.ChangeMap; empty: the map's scene "Additive_" + name is requested directly.
  std::function<void(const std::string&)> changeMap;
  // System_Maps.loadedMap = "".
  std::function<void()> clearLoadedMap;
  // System_Maps queries; empty: the built-in lists of each mode, every map known.
  std::function<std::vector<std::string>(AIGameMode)> mapSceneNamesForGameMode;
  std::function<std::vector<std::string>(AIGameMode)> playerTeamsForGameMode;
  std::function<bool(const std::string&)> isMapKnown;
  // System_Maps.getLabelNameForSceneName; empty: the scene name.
  std::function<std::string(const std::string&)> labelNameForSceneName;
  // System_GameSummary: hide the round and the death summary.
  std::function<void()> hideGameSummary;
  std::function<void()> hidePlayerSummary;

  // --- content ---------------------------------------------------------------------
  // BundlesManager.findMap_onlyDownloaded; empty: none.
  std::function<std::optional<CatalogueMap>(const std::string&)> findMapOnlyDownloaded;
  // BundlesManager.findPackageByAlias; empty: none.
  std::function<std::optional<CataloguePackage>(const std::string&)> findPackageByAlias;
  // BundlesManager.allAvailablePacks; empty: none.
  std::function<std::vector<CataloguePackage>()> allAvailablePacks;
  // BundlesManager.tryToGetMaxEnemiesCount; empty: the counts stay as given.
  std::function<void(const std::string&, int&, int&)> tryToGetMaxEnemiesCount;
  // BundlesManager.isMapDisabledForRandomGame; empty: false.
  std::function<bool(const std::string&)> isMapDisabledForRandomGame;
  // BundlesMaterialsFixer.fixAllSceneMaterials.
  std::function<void()> fixAllSceneMaterials;
  // BundlesManager.hasMapBought(name): a catalogue map of that scene name (or
  // "Additive_" + its scene name) has all its bundle files on disk; empty: false.
  std::function<bool(const std::string&)> hasMapBought;
  // BundlesManager.addBoughtMapsSupportingModeTo(list, mode): appends the
  // downloaded catalogue maps of the mode not yet listed; empty: none.
  std::function<void(std::vector<std::string>&, AIGameMode)> addBoughtMapsSupportingModeTo;
  // BundlesManager.precacheMap(name): opens a downloaded map's bundles so that
  // its scene "Additive_" + name loads (the map service, before it loads it).
  std::function<void(const std::string&)> precacheMap;
  // BundlesManager.startMapUpdateIfRequired(name): true when the map is being
  // updated, so the match must not start (the menus' play buttons); empty: false.
  std::function<bool(const std::string&)> startMapUpdateIfRequired;
  // BundlesManager.runSceneStartScripts(name): the map's start scripts (the
  // game mode service, when the match is ready).
  std::function<void(const std::string&)> runSceneStartScripts;
  // AdsFramework.HideBottomBanner.
  std::function<void()> hideBottomBanner;
  // BundlesManager.resetBundlesManagerAndGoToMainMenu; empty: loads "MainMenu".
  std::function<void()> resetBundlesManagerAndGoToMainMenu;

  // --- script engine -----------------------------------------------------------------
  // SVM.ScriptManager.Singleton.runScriptFileOn(path) without owner or arguments.
  std::function<void(const std::string&)> runScriptOnSceneStart;

  // --- user interface ---------------------------------------------------------------
  // Content_JoinGame.EXPORT_MAPS_MODE; empty: false.
  std::function<bool()> exportMapsMode;
  // System_UINotification.SafeShow.
  std::function<void(const std::string&)> showToast;
  // Hides the toast when it shows this text (the HUD's installer fills it); empty: nothing.
  std::function<void(const std::string&)> hideToastIfShowing;
  // System_LoadScreen.singleton.ShowLoadScreen.
  std::function<void()> showLoadScreen;
  // System_PauseMenu.singleton.HidePauseMenu.
  std::function<void()> hidePauseMenu;

  // --- survival, items and building ------------------------------------------------------
  // DataSystem.curMapName = "".
  std::function<void()> clearCurrentSaveName;
  // The windows of System_UIItems.singleton (Hide).
  std::function<void(ItemWindow)> hideItemWindow;
  // System_Upgrades.singleton.Hide and System_Upgrades.singleton.uiUpgrades.Hide.
  std::function<void()> hideUpgradesWindow;
  std::function<void()> hideUpgradesPanel;
  // System_Upgrades.singleton.uiUpgrades.AddTabItem(title, key, min, max, step).
  std::function<void(const std::string&, const std::string&, int, int, int)> addUpgradeRow;
  // System_Gold.GiveGold(amount, volume).
  std::function<void(int, float)> giveGold;
  // DataSystem.getSavesAll; empty: no list.
  std::function<std::optional<std::vector<std::string>>()> getSavesAll;
  // The object "UI_LoadBase": UI_LoadBase.Show.
  std::function<void()> openLoadBaseWindow;

  // --- multiplayer client -----------------------------------------------------------------
  // NetGameExtPromo.sendPacketPromo(text, address).
  std::function<void(const std::string&, const std::string&)> sendPromo;
  // NetGameExt.sendPacket(text): one usage report (base saves, the survival button).
  std::function<void(const std::string&)> sendUsageReport;
  // NetGame.onGoToMenu.
  std::function<void()> netGoToMenu;
};

// The installed hooks; `gameHooks = {}` empties them all.
inline GameHooks gameHooks;
