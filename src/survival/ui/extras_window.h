#pragma once
// The extras shop: offers paid in gold or by a rewarded video (every offer
// of a network game, and every offer worth nothing, goes through a video).
// The shop only shows offers and takes payment; its listeners decide what
// an offer does and may refuse it, in which case no gold is taken.

#include "characters/player/player_extras.h"
#include "core/event_handlers.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui
class UI_Extras;

class UI_ExtrasItem : public eng::Component {
  ENG_TYPE(UI_ExtrasItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_ExtrasItem>& b);
  BuyableExtras extra;
  eng::Handle<UI_Extras> owner;
  eng::Handle<eng::ui::Text> title;
  eng::Handle<eng::ui::Text> value;
  eng::Handle<eng::ui::Image> icoGold;
  eng::Handle<eng::ui::Image> icoWatch;

  void Clicked();
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class UI_Extras : public eng::Component {
  ENG_TYPE(UI_Extras, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Extras>& b);
  // This build runs on no phone platform, so gold offers are paid in gold.
  static constexpr bool kPhonePlatform = false;

  bool isVisible = false;
  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> template_extraItem;
  eng::Handle<eng::Object> contentTransform;
  EventHandlers<IListener_Extras> eventHandlers;

  static BuyableExtras CreateBuyableExtra(const std::string& title, const std::string& id, float value);
  void AddExtra(const BuyableExtras* extra);
  void RemoveExtra(const std::string& id);
  void Show();
  void Hide();
  void OnExtrasRequestBuy(const BuyableExtras& extra);
  bool Trigger_OnExtraBought(const BuyableExtras& extra);
  // Adds a listener; one that is a scene component leaves the list by itself
  // once it is destroyed (the player's controller goes with each life).
  void addListener(IListener_Extras* listener);
  void Clicked_GetGold();
  void OnRewardAdResult(const std::string& name, int result);

  const std::vector<eng::Handle<UI_ExtrasItem>>& rows() const { return uiExtrasList; }
  bool busy() const { return isBusy; }

  void onCreate() override;
  void onDestroy() override;

 private:
  std::vector<eng::Handle<UI_ExtrasItem>> uiExtrasList;
  std::optional<BuyableExtras> extraForAd;
  bool isBusy = false;
  std::vector<std::pair<IListener_Extras*, eng::Handle<eng::Component>>> componentListeners_;
};
