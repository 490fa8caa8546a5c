#pragma once
// Two menu pages that only stand for a window: while the settings page is
// the active page the settings window is open, and while the upgrades page
// is, the upgrades window. A window that closes itself sends the menu back
// to its start page, which hides the page and closes the window once more.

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
