#pragma once
// Content_Stats: the menu page of the twelve persistent player statistics.
// The rows are made once, when the page is created; their values are read
// again from the store on every show.

#include "ui/menu/content.h"

#include "core/system_main.h"

#include <string>
#include <vector>

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

class UIStatItem : public eng::Component {
  ENG_TYPE(UIStatItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIStatItem>& b);

  StatCode keyCode = StatCode::TestStatCode;
  eng::Handle<eng::ui::Text> key;
  eng::Handle<eng::ui::Text> value;
  eng::Handle<eng::ui::Button> resetBtn;

  // Stores 0 and refreshes the page named "Content_Stats".
  void ClickedReset();

  // The reset button is hidden: the page shows no reset control.
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class Content_Stats : public IContent {
  ENG_TYPE(Content_Stats, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_Stats>& b);

  eng::Handle<UIStatItem> rowTemplate;
  eng::Handle<eng::Object> contentTransform;
  std::vector<eng::Handle<UIStatItem>> uiStatsList;

  void OnShow() override { Refresh(); }
  void OnHide() override {}
  void AddTabItem(const std::string& key, StatCode keyCode);
  void Refresh();

  void onCreate() override;
};
