#pragma once
// Content_Campaign: the main-menu page that lists the catalogue's campaign
// maps in catalogue order, "n. " before each name. Level i unlocks once level
// i - 1 was finished; the last unlocked level reads "PLAY", the others
// "PLAY AGAIN", and the list glides to it. A pressed level downloads its map
// when needed and starts through the map store's start routine, telling the
// campaign progress which level is played.

#include "ui/menu/content.h"
#include "ui/ui_hooks.h"

#include "engine/math.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::ui {
class Button;
class RawImage;
class ScrollRect;
class Text;
}  // namespace eng::ui

class Content_Campaign;

class UIElCampaignItem : public eng::Component {
  ENG_TYPE(UIElCampaignItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UIElCampaignItem>& b);

  eng::Handle<eng::ui::Text> title;
  eng::Handle<eng::ui::Text> desc;
  eng::Handle<eng::ui::Button> button;
  eng::Handle<eng::ui::RawImage> pic;
  eng::Handle<eng::Object> imgLock;
  eng::Handle<Content_Campaign> owner;
  UiCatalogueMap map;
  int levelIndex = 0;
  eng::Color colpassed{0.55f, 0.85f, 0.55f, 1.0f};
  eng::Color locked{0.35f, 0.35f, 0.35f, 1.0f};

  void setLocked(bool flag);
  void loadImage(const UiCatalogueMap& m);
  void setButtonText(const std::string& text);
  void onClicked();

  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class Content_Campaign : public IContent {
  ENG_TYPE(Content_Campaign, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_Campaign>& b);
  static inline Content_Campaign* Singleton = nullptr;
  static constexpr float kFocusSeconds = 0.3f;

  eng::Handle<UIElCampaignItem> entryTemplate;
  eng::Handle<eng::Object> keepLast;
  eng::Handle<eng::ui::ScrollRect> scrollRect;
  std::vector<eng::Handle<UIElCampaignItem>> entries;
  int numEntries = 0;
  eng::Handle<UIElCampaignItem> lastClickedEntry;

  // Level i is open: i is 0, or level i - 1 was finished.
  static bool isLevelUnlocked(int levelIndex);
  // Rebuilds the page's list when the page exists, shown or not.
  static void refreshIfVisible();

  void OnShow() override;
  void OnHide() override {}
  void onClicked(UIElCampaignItem* entry);
  void onDownloadSuccess();
  void startEntry(UIElCampaignItem& entry);

  void onCreate() override;
  void onDestroy() override;

 private:
  UIElCampaignItem* entryAt(int index);
  void focusOn(UIElCampaignItem* entry);
  eng::Routine smoothFocus(eng::Handle<UIElCampaignItem> target, float duration);
};
