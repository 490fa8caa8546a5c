#pragma once
// The loading overlay and the UI base. System_LoadScreen brings in
// "Additive_LoadScreen", whose overlay registers with it and hides itself, so
// every scene starts without it until someone shows it; the world hides it
// when its preparation is done. Showing is not counted: one hide ends any
// number of shows. Each change is logged ("Load screen: shown" / "hidden").
// System_UIBase only brings in "Additive_UIBase" with the main scene.

#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

class UI_LoadScreen;

class System_LoadScreen : public ISystem {
  ENG_TYPE(System_LoadScreen, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_LoadScreen>& b) { b.staticField("__group", &group); }
  static inline System_LoadScreen* singleton = nullptr;
  static constexpr const char* kScene = "Additive_LoadScreen";

  eng::Handle<UI_LoadScreen> loadScreen;

  void Load() override;
  void Unload() override;
  // On the overlay of the published service, whichever service is asked.
  void ShowLoadScreen();
  void HideLoadScreen();
  bool IsLoadingScreenVisible() const;
  // The same without a service object: nothing without one.
  static void Show();
  static void Hide();
  static bool IsVisible();
};

// The overlay's root element; no fields.
class UI_LoadScreen : public eng::Component {
  ENG_TYPE(UI_LoadScreen, eng::Component)

 public:
  void onCreate() override;
};

class System_UIBase : public ISystem {
  ENG_TYPE(System_UIBase, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_UIBase>& b) { b.staticField("__group", &group); }
  static inline System_UIBase* singleton = nullptr;
  static constexpr const char* kScene = "Additive_UIBase";

  void Load() override;
  void Unload() override;
};
