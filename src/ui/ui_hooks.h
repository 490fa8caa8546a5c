#pragma once
// What the HUD, the small windows, the dialogs, the pause menu and the main
// menu ask of the layers above the user interface (survival, characters,
// modes, content, the network client) or of parts not built yet (the local
// player, the menu's later dialogs, the name censor). The layer that provides
// a call installs it at start-up; an empty call answers as the game does
// while that part is absent (written beside each; docs/seams.md lists them).

#include "core/game_types.h"

#include "engine/math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class UI_ServerItem;
struct RoomInfo;

namespace eng::ui {
class RawImage;
}

// How a rewarded video ended; in this build every video is granted at once.
enum class AdsFrameworkRewardVideoResult { Finished = 0, Failed = 1 };

// The answer to a dialog that the game server opened (CE_ClientGUIResult).
enum class ClientGuiResult { Closed = 1, Yes = 2, No = 3 };

// What the windows show of an item's entry.
struct UiItemInfo {
  std::string name;
  std::string desc;
  ItemClass itemClass = ItemClass::Any;
  bool isNonStackable = false;
};

// An inventory slot as the weapon area reads it.
struct UiInventorySlot {
  ItemType type = ItemType::None;
  int count = 0;
};

// A weapon template as the weapon area and the shop read it.
struct UiWeaponDef {
  ItemType itemType = ItemType::None;
  int maxClip = 0;
};

// The piece a building system is about to place: its type name (a grid
// piece's BuildableType, a construction's ItemType), its place in the cycle
// and what it costs.
struct UiBuildPiece {
  std::string typeName;
  ItemType constructionType = ItemType::None;  // free-placed constructions only
  int curBi = 0;
  int available = 0;
  std::vector<ItemType> reqTypes;
  std::vector<int> reqCnts;
};

// A map of the content catalogue as the map store and the campaign read it.
// Texts come from the content server: the pages show them as plain text.
struct UiCatalogueMap {
  std::string sceneName;
  std::string displayName;
  std::string description;
  std::string defaultGameMode;
  std::string teamCountA, teamCountB;
  std::string image;  // the picture's address
  std::string packageMapMd5, packageLightingMd5;
  bool requiresUpdate = false;  // bRequiresUpdate
  bool campaign = false;        // isCampaign()
  bool shownInStore = true;     // isShownInMapsStore()
  bool downloaded = false;      // BundlesManager.hasMapBought(sceneName)
  const std::string& displayNameOrSceneName() const { return displayName.empty() ? sceneName : displayName; }
};

struct UiHooks {
  // --- survival: items, inventory, gold ---------------------------------------------
  // System_Items.GetItemInfo; empty: none (the type has no entry).
  std::function<std::optional<UiItemInfo>(ItemType)> itemInfo;
  // System_Items.getGoldValue; empty: 15 (the value of an item without a price).
  std::function<float(ItemType)> goldValue;
  // ShopItemAvailability.canBuyItem; empty: false (nothing is sold).
  std::function<bool(ItemType)> canBuyItem;
  // ItemManager.Singleton exists / has a world pickup template for the type;
  // empty: no item manager.
  std::function<bool()> itemManagerExists;
  std::function<bool(ItemType)> hasPickupTemplate;
  // System_Inventory.addItemAndCountLeft(type, count, doNotShowNotif,
  // doNotTryAutoEquip): how many found no place; empty: all of them (there is
  // no inventory to take them).
  std::function<int(ItemType, int, bool, bool)> addItemCountLeft;
  // System_Inventory.getInventorySlotOfSlotType; empty: none.
  std::function<std::optional<UiInventorySlot>(SlotType)> inventorySlotOfSlotType;
  // System_Gold.GetGold; empty: 0.
  std::function<int()> gold;
  // System_Gold.TryTakeGold (the dialogs' prices, the shop, sleeping); empty:
  // refused with the toast "Not enough gold!" (the answer for a balance of 0).
  std::function<bool(int)> tryTakeGold;
  // System_Gold.GiveGold(amount, sound volume); empty: nothing.
  std::function<void(int, float)> giveGold;
  // UI_GoldWindow.Show on System_Gold.singleton.ui_goldWindow (the HUD's gold
  // counter, the menu's gold button); empty: nothing.
  std::function<void()> showGoldWindow;
  // System_Upgrades.singleton.Show (Hide is gameHooks.hideUpgradesWindow); empty: no window.
  std::function<void()> showUpgradesWindow;

  // --- survival: building and constructing --------------------------------------------
  // BuildSystem.Singleton's active piece while grid building is on
  // (PlayerCharacter.isBuildingModeActive); empty or none: not building.
  std::function<std::optional<UiBuildPiece>()> activeBuildPiece;
  // ConstructingSystem.Singleton's active piece while constructing is on
  // (PlayerCharacter.isConstructingModeActive); empty or none: not constructing.
  std::function<std::optional<UiBuildPiece>()> activeConstruction;

  // --- survival: base saves -------------------------------------------------------------------
  // DataSystem.Wrapper_IsFirstTimePlayingInCurBase; empty: false.
  std::function<bool()> isFirstTimePlayingInCurBase;
  // DataSystem.Wrapper_SaveMapChanges; empty: no base to save.
  std::function<void()> saveMapChanges;
  // UI_NewBase.Show / UI_LoadBase.Show; false (and empty) when the window does not exist.
  std::function<bool()> showNewBaseWindow;
  std::function<bool()> showLoadBaseWindow;
  // When the new-base window exists: hides it and the load-base window and
  // answers true; empty: false.
  std::function<bool()> hideBaseWindows;

  // DataSystem.isMapExisting(name): a save of that name with ".sv2", ".sav"
  // or no extension; empty: false. (The list itself is gameHooks.getSavesAll.)
  std::function<bool(const std::string&)> saveExists;
  // DataSystem.getFullSavePath(name): the file the save lives in; empty: none.
  std::function<std::optional<std::filesystem::path>(const std::string&)> fullSavePath;
  // DataSystem.Wrapper_Load(name, mode, style, useModeArgument) and
  // DataSystem.Wrapper_Create(file name, scene, mode, style): set up the game
  // and load the play scene; empty: no base saves, nothing starts (logged).
  std::function<void(const std::string&, AIGameMode, RaftGameStyle, bool)> loadSave;
  std::function<void(const std::string&, const std::string&, AIGameMode, RaftGameStyle)> createSave;

  // --- characters: the weapon table and the local player ------------------------------------
  // WeaponManager.Singleton exists; empty: false.
  std::function<bool()> weaponTableExists;
  // WeaponManager.getWeaponDefForItemType; empty: none.
  std::function<std::optional<UiWeaponDef>(ItemType)> weaponDefForItemType;
  // PlayerCharacter.onRevokeDeath_Revoke / onRevokeDeath_No; empty: no player, nothing.
  std::function<void()> revokeDeathRevoke;
  std::function<void()> revokeDeathNo;

  // --- menus and their dialogs ------------------------------------------------------------
  // Dialog_DialogFreeGun.Show on the HUD's starting-weapon dialog; empty: nothing.
  std::function<void()> showFreeGunDialog;
  // Dialog_BaseBetterStart.singleton exists / Show; empty: no such dialog.
  std::function<bool()> betterStartDialogExists;
  std::function<void()> showBetterStartDialog;
  // Dialog_Passwd.SetVisible(true, row); empty: no dialog, the room is not joined.
  std::function<void(UI_ServerItem&)> showPasswordDialog;

  // --- bots ----------------------------------------------------------------------------------
  // AIManager.UseSpecialTeamNames with RedTeamSpecialName and
  // BlueTeamSpecialName; empty or none: the plain "RED" and "BLUE".
  std::function<std::optional<std::pair<std::string, std::string>>()> specialTeamNames;

  // --- game modes and maps -------------------------------------------------------------------
  // System_Maps.loadedMap = name; empty: nothing.
  std::function<void(const std::string&)> setLoadedMap;

  // --- content and online services ------------------------------------------------------------
  // AdsFramework.ShowRewardVideo(name, listener); the listener gets the name
  // and the result. Empty: no video in this build, see ui_calls::showRewardVideo.
  std::function<void(const std::string&, std::function<void(const std::string&, AdsFrameworkRewardVideoResult)>)>
      showRewardVideo;
  // Dialog_Rate.DecideToShowRaitingWindowSafe and
  // Dialog_Rate.singleton.ShowRatingWindow(forced); empty: no rating dialog.
  std::function<void()> decideToShowRatingWindow;
  std::function<void(bool)> showRatingWindow;
  // BundlesManager.allAvailableMaps in catalogue order, each with
  // hasMapBought; empty: no catalogue.
  std::function<std::vector<UiCatalogueMap>()> catalogueMaps;
  // BundlesManager.intOffMode; empty: false.
  std::function<bool()> contentOffline;
  // BundlesManager.refreshMapListIfLatestRefreshWasMoreThanTimeAgo(seconds) /
  // tryToGetMapsListAgain(none); empty: nothing.
  std::function<void(float)> refreshCatalogueIfOlderThan;
  std::function<void()> fetchCatalogueAgain;
  // UICanvasAssetDownload.beginDownloadMap(map, listener): `onSuccess` (may
  // be empty) runs once every file of the map is stored; empty: nothing downloads.
  std::function<void(const UiCatalogueMap&, std::function<void()>)> beginDownloadMap;
  // BundlesManager.removeAllMaps and removeAllPackages; empty: nothing.
  std::function<void()> removeAllMaps;
  // StreamableImage.setupMapImage on the picture; empty: the picture stays.
  std::function<void(eng::ui::RawImage&, const UiCatalogueMap&)> loadMapImage;
  // BundlesManager.fDisableAllLightmaps / freloadMaterials (developer actions); empty: nothing.
  std::function<void()> disableAllLightmaps;
  std::function<void()> reloadShaders;

  // --- multiplayer client ---------------------------------------------------------------------
  // NetGame.OnLocalPlayerChatSay; empty: offline, the text comes straight back
  // as a green chat line.
  std::function<void(const std::string&)> chatSay;
  // System_Multiplayer.RequestServerList / RequestQuickPlay /
  // RequestLookingForGameStop; empty: no master server, nothing.
  std::function<void()> requestServerList;
  std::function<void()> requestQuickPlay;
  std::function<void()> requestLookingForGameStop;
  // ServerInfo.beginConnecting(password) on the room; empty: nothing.
  std::function<void(const RoomInfo&, const std::string&)> beginConnecting;
  // Scene_MainMenu.onStartConnectTo.beginConnecting(password); empty: nothing.
  std::function<void(const std::string&)> beginConnectingStartRoom;
  // NetGameExtPromo.receivePacketsPromo; empty: nothing waits.
  std::function<void()> receivePromoPackets;
  // NetGame.onNetSimpleDialogYES / NO / CLOSE; empty: no game client.
  std::function<void(ClientGuiResult)> answerServerDialog;
};

// The installed hooks; `uiHooks = {}` empties them all.
inline UiHooks uiHooks;

// The calls with their empty answers, for the windows, dialogs and menus.
namespace ui_calls {
std::optional<UiItemInfo> itemInfo(ItemType t);
float goldValue(ItemType t);
int gold();
// True when the gold was taken (nothing to take is always taken).
bool tryTakeGold(int amount);
void showGoldWindow();
// Censorship.censorTextForUsernamesAndTexts (chat and kill lines).
std::string censor(const std::string& text);
// Without the ads layer no video is shown: the reward is granted at once
// (Finished) before the call returns, except that a video the menu asked for
// while quitting ends the game instead.
void showRewardVideo(const std::string& name,
                     std::function<void(const std::string&, AdsFrameworkRewardVideoResult)> listener);
}  // namespace ui_calls
