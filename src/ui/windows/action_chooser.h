#pragma once
// The action chooser of "Additive_ActionChooser": a small window with one
// button per offered choice; a tap reports the choice's index, code name and
// label to the listener of the latest show. The window stays open until its
// listener hides it, or until a listener that is a scene component is
// destroyed. Showing again replaces the buttons and the listener.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng::ui {
class Text;
}

struct UIActionDef {
  UIActionDef(std::string label_, std::string name_) : label(std::move(label_)), name(std::move(name_)) {}
  std::string label;  // shown on the button
  std::string name;   // handed back to the listener
};

class IListener_ActionChooser {
 public:
  virtual ~IListener_ActionChooser() = default;
  virtual void OnActionChoosed(int id, const std::string& codeName, const std::string& label) = 0;
};

class UI_ActionChooser;

class UI_ActionChooserItem : public eng::Component {
  ENG_TYPE(UI_ActionChooserItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ActionChooserItem>& b);
  int id = 0;
  eng::Handle<eng::ui::Text> labelTitle;
  eng::Handle<UI_ActionChooser> owner;

  void OnClicked();
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class UI_ActionChooser : public eng::Component {
  ENG_TYPE(UI_ActionChooser, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ActionChooser>& b);
  static inline eng::Handle<UI_ActionChooser> singleton;

  eng::Handle<eng::Object> actionButtonPrfb;  // one UI_ActionChooserItem
  eng::Handle<eng::Object> actionsParent;
  eng::Handle<eng::Object> window;
  // The listener of the latest show, not owned. One that is a scene component
  // (a bot's brain, a cooker) is held by handle as well: once it is destroyed
  // the window closes and a tap reaches nobody.
  IListener_ActionChooser* listener = nullptr;
  eng::Handle<eng::Component> listenerComponent;
  bool listenerIsComponent = false;
  std::vector<UIActionDef> lastActions;
  std::vector<eng::Handle<UI_ActionChooserItem>> curItems;
  eng::Handle<eng::ui::Text> title;

  void ShowActions(const std::vector<UIActionDef>& actions, IListener_ActionChooser* newlistener);
  void HideActions();
  bool AreShownActions() const;
  void OnActionRequested(int id);
  void SetTitle(const std::string& name);

  // The listener while it lives; none once a component listener is gone.
  IListener_ActionChooser* liveListener() const;

  void onCreate() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;
};
