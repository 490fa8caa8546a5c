/*
 * Keeps the item windows' scene loaded for as long as the service is, and forwards show, hide and
 * refresh calls to the windows that have registered. The windows write their handles into the
 * singleton when created and reach it again when destroyed, so Load publishes it before asking for
 * the scene and Unload clears it last.
 */
#include "survival/ui/system_ui_items.h"

#include "survival/ui/crafting_window.h"
#include "survival/ui/inventory_window.h"
#include "survival/ui/trade_window.h"
#include "ui/windows/anims_window.h"

#include "core/core.h"

void System_UIItems::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_UIItems::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

UI_AnimsWin* System_UIItems::ui_anims() const { return UI_AnimsWin::registered.get(); }

void System_UIItems::ShowInventory() {
  if (UI_Inventory* w = ui_inventory.get()) w->Show();
}
void System_UIItems::HideInventory() {
  if (UI_Inventory* w = ui_inventory.get()) w->Hide();
}
void System_UIItems::ShowCrafting() {
  if (UI_Crafting* w = ui_crafting.get()) w->Show();
}
void System_UIItems::HideCrafting() {
  if (UI_Crafting* w = ui_crafting.get()) w->Hide();
}
void System_UIItems::ShowAnims() {
  if (UI_AnimsWin* w = ui_anims()) w->Show();
}
void System_UIItems::HideAnims() {
  if (UI_AnimsWin* w = ui_anims()) w->Hide();
}
void System_UIItems::ShowTrading(IUITrader& trader) {
  // Opens with both transfer directions; the window ignores the call if it is already visible.
  if (UI_Trade* w = ui_trade.get()) w->Show(&trader, TradeMode::Both);
}
void System_UIItems::RefreshTradingTraderItems() {
  if (UI_Trade* w = ui_trade.get()) w->UpdateTraderItems();
}
void System_UIItems::HideTrading() {
  if (UI_Trade* w = ui_trade.get()) w->Hide();
}

// A window that does not exist counts as closed. With just the trade window open this is true,
// while extrasOrAnimsWindowOpen stays false.
bool System_UIItems::itemWindowOpen() const {
  const UI_Inventory* inv = ui_inventory.get();
  const UI_Crafting* crafting = ui_crafting.get();
  const UI_Trade* trade = ui_trade.get();
  return (inv && inv->isVisible) || (crafting && crafting->isVisible) || (trade && trade->isVisible);
}

bool System_UIItems::extrasOrAnimsWindowOpen() const {
  const UI_AnimsWin* anims = ui_anims();
  return extrasVisible() || (anims && anims->isVisible);
}

// Re-read at each call, so callers should not keep the pointer beyond the window's life.
UI_Inventory* inventoryWindow() {
  return System_UIItems::singleton ? System_UIItems::singleton->ui_inventory.get() : nullptr;
}
