#pragma once
// The services of the Engine group that every main scene loads, besides the
// three timer services. Most are thin here: they publish themselves and bring
// in their additive scene, whose windows and managers register with them; the
// subsystems that own them fill in the rest.

#include "core/simply_data.h"
#include "core/simply_dialog.h"
#include "core/system.h"
#include "core/system_input_action.h"
#include "core/system_main.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>
#include <string>

namespace eng {
class Texture2D;
}

// Cross-promotion window.
class System_AbcCrossPromocji : public ISystem {
  ENG_TYPE(System_AbcCrossPromocji, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_AbcCrossPromocji>& b) { b.staticField("__group", &group); }
  static inline System_AbcCrossPromocji* singleton = nullptr;
  void Load() override;
  void Unload() override;
};

// Action chooser window.
class System_ActionChooser : public ISystem {
  ENG_TYPE(System_ActionChooser, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_ActionChooser>& b) { b.staticField("__group", &group); }
  static inline System_ActionChooser* singleton = nullptr;
  void Load() override;
  void Unload() override;
};

// Ads glue: its scene holds the ads framework when the edition uses an ads network.
class System_AdsSystem : public ISystem {
  ENG_TYPE(System_AdsSystem, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_AdsSystem>& b) { b.staticField("__group", &group); }
  static inline System_AdsSystem* singleton = nullptr;
  void Load() override;
  void Unload() override;
  std::string sceneName;
};

// Graphics quality guard; publishes no instance.
class System_AutoQualityChooser : public ISystem {
  ENG_TYPE(System_AutoQualityChooser, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_AutoQualityChooser>& b) { b.staticField("__group", &group); }
  void Load() override;
  void Unload() override;
};

// The stand-in of the multiplayer service, which survives leaving the menu;
// the network client declares its own service of this name in its place.
class System_Multiplayer : public ISystem {
  ENG_TYPE(System_Multiplayer, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static constexpr bool isSupportingSceneChanging = true;
  static void describe(eng::TypeBuilder<System_Multiplayer>& b) {
    b.flags(eng::kTypeStandIn);
    b.staticField("__group", &group);
    b.staticField("__isSupportingSceneChanging", &isSupportingSceneChanging);
  }
  void Load() override;
  void OnUpdate() override;
  void Unload() override;
};

// Message-box and yes/no dialogs (core/simply_dialog.h).
class System_SimplyDialog : public ISystem {
  ENG_TYPE(System_SimplyDialog, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_SimplyDialog>& b) { b.staticField("__group", &group); }
  static inline System_SimplyDialog* singleton = nullptr;
  // The dialog of "Additive_SimplyDialog", set by the dialog itself; none until it exists.
  static inline ISimplyDialogPanel* dialog = nullptr;
  void Load() override;
  void Unload() override;
  // Open the dialog as a question or a message box; nothing without a dialog.
  // bCalledFromServer: the game server asked, and the answer goes back to it.
  static void SHOW_YESNO_DIALOG(const std::string& title, const std::string& content, bool bCalledFromServer,
                                std::shared_ptr<ISimplyDialogListener> list);
  static void SHOW_MESSAGEBOX_DIALOG(const std::string& title, const std::string& content, bool bCalledFromServer,
                                     std::shared_ptr<ISimplyDialogListener> list);
};

// Toast messages.
class System_UINotification : public ISystem {
  ENG_TYPE(System_UINotification, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_UINotification>& b) { b.staticField("__group", &group); }
  static inline System_UINotification* singleton = nullptr;
  // The toast panel of "Additive_UINotification", set by the panel (ui) when it is created.
  eng::Handle<eng::Component> ui_notifications;
  void Load() override;
  void Unload() override;
  // Shows the text as a toast; nothing happens while the toast panel is absent.
  static void SafeShow(const std::string& text);
  // Hides the toast now when it is still showing this text (a message whose
  // matter is over); any other toast stays.
  static void SafeHideIfShowing(const std::string& text);
};

// Base preview pictures: a JPEG at half the screen's size of what the main
// camera sees, "mapimgs/<save name>.jpg" in the data folder.
class System_InGameScreenshoot : public ISystem {
  ENG_TYPE(System_InGameScreenshoot, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_InGameScreenshoot>& b) { b.staticField("__group", &group); }
  static inline System_InGameScreenshoot* singleton = nullptr;
  // The pictures' folder, set (and made) by Load.
  static inline std::string ImgsPath;
  // The file of the picture being written.
  std::string screenshootName;
  void Load() override;
  void Unload() override;
  // Takes and writes the preview picture of a saved base; nothing for an
  // empty or refused name or without a main camera.
  void TakeMapScreenshoot(const std::string& mapName);
  // The base's picture, or none.
  std::shared_ptr<eng::Texture2D> GetMapScreenshoot(const std::string& mapName) const;
  static std::shared_ptr<eng::Texture2D> LoadImgFromFileExt(const std::string& path);
};
