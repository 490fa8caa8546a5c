#pragma once
// What the HUD and the small windows ask of the layers above the user
// interface: the item table, inventory and gold (survival), the building and
// constructing systems (survival), the weapon table (characters, until it is
// built), the network client's chat, the menu dialogs and the name censor
// (menus), the base saves and the rewarded videos (content). The layer that
// provides a call installs it; an empty call answers as the game does while
// that part is absent (written beside each; docs/seams.md lists them all).

#include "core/game_types.h"

#include "engine/math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // System_Gold.TryTakeGold; empty: refused with the toast "Not enough gold!"
  // (the answer for a balance of 0).
  std::function<bool(int)> tryTakeGold;
  // System_Gold.GiveGold(amount, sound volume); empty: nothing.
  std::function<void(int, float)> giveGold;
  // UI_GoldWindow.Show on System_Gold.singleton.ui_goldWindow; empty: nothing.
  std::function<void()> showGoldWindow;

  // --- survival: building and constructing --------------------------------------------
  // BuildSystem.Singleton's active piece while grid building is on
  // (PlayerCharacter.isBuildingModeActive); empty or none: not building.
  std::function<std::optional<UiBuildPiece>()> activeBuildPiece;
  // ConstructingSystem.Singleton's active piece while constructing is on
  // (PlayerCharacter.isConstructingModeActive); empty or none: not constructing.
  std::function<std::optional<UiBuildPiece>()> activeConstruction;

  // --- characters: the weapon table -------------------------------------------------------
  // WeaponManager.Singleton exists; empty: false.
  std::function<bool()> weaponTableExists;
  // WeaponManager.getWeaponDefForItemType; empty: none.
  std::function<std::optional<UiWeaponDef>(ItemType)> weaponDefForItemType;

  // --- multiplayer client -------------------------------------------------------------------
  // NetGame.OnLocalPlayerChatSay; empty: offline, the text comes straight back
  // as a green chat line.
  std::function<void(const std::string&)> chatSay;

  // --- menus and their dialogs ------------------------------------------------------------
  // Censorship.censorTextForUsernamesAndTexts; empty: the text unchanged.
  std::function<std::string(const std::string&)> censorText;
  // Dialog_DialogFreeGun.Show on the HUD's starting-weapon dialog; empty: nothing.
  std::function<void()> showFreeGunDialog;
  // Dialog_BaseBetterStart.singleton exists / Show; empty: no such dialog.
  std::function<bool()> betterStartDialogExists;
  std::function<void()> showBetterStartDialog;

  // --- survival: base saves -------------------------------------------------------------------
  // DataSystem.Wrapper_IsFirstTimePlayingInCurBase; empty: false.
  std::function<bool()> isFirstTimePlayingInCurBase;

  // --- content: rewarded videos -----------------------------------------------------------
  // AdsFramework.ShowRewardVideo(name, listener); the listener gets the name
  // and the result (0 finished, 1 failed). Empty: no video in this build, the
  // reward is granted at once (finished) before the call returns.
  std::function<void(const std::string&, std::function<void(const std::string&, int)>)> showRewardVideo;
};

// The installed hooks; `uiHooks() = {}` empties them all.
UiHooks& uiHooks();

// The calls with their empty answers, for the windows.
namespace ui_calls {
std::optional<UiItemInfo> itemInfo(ItemType t);
float goldValue(ItemType t);
int gold();
bool tryTakeGold(int amount);
void showGoldWindow();
std::string censor(const std::string& text);
void showRewardVideo(const std::string& name, std::function<void(const std::string&, int)> listener);
}  // namespace ui_calls
