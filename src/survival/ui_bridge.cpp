/*
 * Fills two tables of callbacks so that the survival code and the user interface can call each
 * other without including each other's headers. The survival hooks receive the interaction
 * functions and the HUD notice; the UI hooks receive readers and actions for items, inventory,
 * gold and building. Most callbacks look up their singleton on each call, so the bridge can be
 * installed before those systems exist and outlast them. A missing system then gives an empty
 * answer or no action.
 */
#include "survival/ui_bridge.h"

#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/gold.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_table.h"
#include "survival/survival_hooks.h"

#include "ui/hud/interaction.h"
#include "ui/hud/system_hud.h"
#include "ui/ui_hooks.h"

void installSurvivalUiBridge() {
  SurvivalHooks& s = survivalHooks();
  s.registerInteraction = registerInteractableComponent;
  s.unregisterInteraction = unregisterInteractableComponent;
  s.fastNotification = [](const std::string& left, const std::string& right, float seconds) {
    if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation(left, right, seconds);
  };

  UiHooks& u = uiHooks;
  u.itemInfo = [](ItemType t) -> std::optional<UiItemInfo> {
    const ItemInfo* info = System_Items::GetItemInfo(t);
    // An item type without a table entry gives nullopt, which the caller has to tell apart from an
    // item with empty texts.
    if (!info) return std::nullopt;
    return UiItemInfo{info->Name, info->Desc, info->Class, info->isNonStackable};
  };
  u.goldValue = [](ItemType t) { return System_Items::getGoldValue(t); };
  u.canBuyItem = [](ItemType t) { return ShopItemAvailability::canBuyItem(t); };
  u.itemManagerExists = [] { return ItemManager::Singleton != nullptr; };
  u.hasPickupTemplate = [](ItemType t) {
    return ItemManager::Singleton && ItemManager::Singleton->findPickupForItemType(t) != nullptr;
  };
  u.addItemCountLeft = [](ItemType t, int count, bool doNotShowNotif, bool doNotTryAutoEquip) {
    System_Inventory* inv = System_Inventory::singleton;
    // The result is what did not fit. Without an inventory nothing is added, so a count of 5 comes
    // back as 5.
    return inv ? inv->addItemAndCountLeft(t, count, doNotShowNotif, doNotTryAutoEquip) : count;
  };
  u.inventorySlotOfSlotType = [](SlotType slot) -> std::optional<UiInventorySlot> {
    const System_Inventory* inv = System_Inventory::singleton;
    const SlotRef found = inv ? inv->getInventorySlotOfSlotType(slot) : nullptr;
    if (!found) return std::nullopt;
    // A copy of type and count, so the interface cannot change the slot through it and has to ask
    // again to see later changes.
    return UiInventorySlot{found->type, found->count};
  };
  u.gold = [] { return System_Gold::GetGold(); };
  u.tryTakeGold = [](int amount) { return System_Gold::TryTakeGold(amount); };
  u.giveGold = [](int amount, float volume) { System_Gold::GiveGold(amount, volume); };
  u.showGoldWindow = [] {
    if (System_Gold::singleton)
      if (UI_GoldWindow* w = System_Gold::singleton->ui_goldWindow.get()) w->Show();
  };
  u.activeBuildPiece = []() -> std::optional<UiBuildPiece> {
    const BuildSystem* b = BuildSystem::Singleton;
    // A piece is reported only while building mode is active, even if the build system still has
    // one selected.
    const Buildable* piece = b && isBuildingModeActive() ? b->getActiveBuildable() : nullptr;
    if (!piece) return std::nullopt;
    // Build pieces are known by name alone, hence ItemType::None; constructions below carry their
    // item type as well.
    return UiBuildPiece{std::string(buildableTypeName(piece->type)), ItemType::None, b->getCurrentBuildableIndex(),
                        b->getAvailableBuildables(), piece->reqTypes, piece->reqCnts};
  };
  u.activeConstruction = []() -> std::optional<UiBuildPiece> {
    const ConstructingSystem* c = ConstructingSystem::Singleton;
    const Constructable* piece = c && isConstructingModeActive() ? c->getActiveBuildable() : nullptr;
    if (!piece) return std::nullopt;
    return UiBuildPiece{itemTypeName(piece->type), piece->type, c->getCurrentBuildableIndex(),
                        c->getAvailableBuildables(), piece->reqTypes, piece->reqCnts};
  };
}
