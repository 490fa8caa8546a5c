#pragma once
// The page contract of the main menu: every page is a scene component
// derived from IContent. The frame activates a page's object and then calls
// OnShow, and calls OnHide before it deactivates the object; a page does its
// own set-up and clean-up there. Content_Home is the home page.

#include "engine/object.h"

class IContent : public eng::Component {
  ENG_TYPE(IContent, eng::Component)

 public:
  virtual void OnShow() {}
  virtual void OnHide() {}
};

class Content_Home : public IContent {
  ENG_TYPE(Content_Home, IContent)
};

// Hears every page change of the menu frame.
class IListener_MainMenu {
 public:
  virtual ~IListener_MainMenu() = default;
  virtual void OnMainMenuContentChanged(IContent* newContent) = 0;
};
