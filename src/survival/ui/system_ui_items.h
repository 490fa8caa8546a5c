#pragma once
// The item-windows service: it brings in "Additive_UIItems" and opens and
// closes the play scene's item windows (inventory, crafting, trade, extras,
// animations). Each window registers itself here when it is created; a
// call for a window that does not exist does nothing.

#include "core/system.h"

#include "engine/handle.h"

class IUITrader;
class UI_AnimsWin;
class UI_Crafting;
class UI_Extras;
class UI_Inventory;
class UI_Trade;

class System_UIItems : public ISystem {
  ENG_TYPE(System_UIItems, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_UIItems>& b) { b.staticField("__group", &group); }
  static inline System_UIItems* singleton = nullptr;
  static constexpr const char* kScene = "Additive_UIItems";

  eng::Handle<UI_Inventory> ui_inventory;
  eng::Handle<UI_Crafting> ui_crafting;
  eng::Handle<UI_Trade> ui_trade;
  eng::Handle<UI_Extras> ui_extras;
  // The animations window of the user interface publishes itself there.
  UI_AnimsWin* ui_anims() const;

  void ShowInventory();
  void HideInventory();
  void ShowCrafting();
  void HideCrafting();
  void ShowExtras();
  void HideExtras();
  void ShowAnims();
  void HideAnims();
  void ShowTrading(IUITrader& trader);
  void RefreshTradingTraderItems();
  void HideTrading();

  // Inventory, crafting or trade window open; extras or animations window open.
  bool itemWindowOpen() const;
  bool extrasOrAnimsWindowOpen() const;
  bool extrasVisible() const;

  void Load() override;
  void Unload() override;
};

// The inventory window of the loaded service, or null.
UI_Inventory* inventoryWindow();
