#pragma once
// System_MainMenu: the main menu's service (Game group). It brings in the
// menu scene "Additive_MainMenu_Old", whose frame (UI_MainMenu) registers
// with it, frees the mouse cursor, and once the menu's scenes are ready lowers
// the water, reconnects to a room the network client left for it, or opens
// the campaign page after a finished campaign level.

#include "core/event_handlers.h"
#include "core/system.h"
#include "ui/menu/content.h"

#include "engine/handle.h"

#include <memory>
#include <string>

class UI_MainMenu;

class System_MainMenu : public ISystem {
  ENG_TYPE(System_MainMenu, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_MainMenu>& b) { b.staticField("__group", &group); }
  static inline System_MainMenu* singleton = nullptr;
  static constexpr const char* kMenuScene = "Additive_MainMenu_Old";

  std::string menuSceneName;
  eng::Handle<UI_MainMenu> ui_mainMenu;
  // Hears page changes; made in Load, dropped in Unload.
  std::unique_ptr<EventHandlers<IListener_MainMenu>> eventHandlers;

  void Load() override;
  void OnReady() override;
  void Unload() override;
  void Trigger_OnMainMenuContentChanged(IContent* newContent);
};
