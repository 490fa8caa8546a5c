#pragma once
// Menu pages that only stand for a window: while the settings page is the
// active page the settings window is open, and likewise the upgrades, the
// load-base, the new-base and the help windows. A window that closes itself
// sends the menu back to its start page, which hides the page and closes the
// window once more. The sandbox page has no behaviour of its own, and the
// privacy-policy button opens the address of the GAME_PRIVACY_URL setting.

#include "ui/menu/content.h"

class Content_Settings : public IContent {
  ENG_TYPE(Content_Settings, IContent)

 public:
  void OnShow() override;
  void OnHide() override;
};

class Content_Upgrades : public IContent {
  ENG_TYPE(Content_Upgrades, IContent)

 public:
  void OnShow() override;
  void OnHide() override;
};

class Content_LoadBase : public IContent {
  ENG_TYPE(Content_LoadBase, IContent)

 public:
  void OnShow() override;
  void OnHide() override;
};

// Without the new-base window both showing and hiding say so in a toast.
class Content_NewMap : public IContent {
  ENG_TYPE(Content_NewMap, IContent)

 public:
  static constexpr const char* kNotSupported = "UI NewBase not supported in this release. Please submit bug report.";
  void OnShow() override;
  void OnHide() override;
};

class Content_Help : public IContent {
  ENG_TYPE(Content_Help, IContent)

 public:
  void OnShow() override;
  void OnHide() override;
};

class Content_Sandbox : public IContent {
  ENG_TYPE(Content_Sandbox, IContent)
};

class Privacypolicyscript : public eng::Component {
  ENG_TYPE(Privacypolicyscript, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Privacypolicyscript>& b);
  // Opens the privacy-policy page; nothing when the setting is empty.
  void openPrivacePolicy();
};
