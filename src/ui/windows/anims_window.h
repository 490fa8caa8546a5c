#pragma once
// The animations window of "Additive_UIItems": a list of special animations;
// playing one asks for a rewarded video first (granted at once in this
// build), then asks every IListener_PremiumAnims whether it may play. It
// starts with the one entry "test" (id "q"). The item windows service opens
// and closes it.

#include "core/event_handlers.h"
#include "ui/ui_hooks.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::ui {
class Text;
}

struct PremiumAnim {
  std::string title;
  std::string id;
};

enum class PremiumAnimResult : int { Ignore = 0, Allow = 1, Disallow = 2 };

class IListener_PremiumAnims {
 public:
  virtual ~IListener_PremiumAnims() = default;
  virtual PremiumAnimResult OnPremiumAnimRequested(const PremiumAnim& anim) = 0;
  virtual void OnPremiumAnimRequestStop() = 0;
};

class UI_AnimsWin;

class UI_AnimItem : public eng::Component {
  ENG_TYPE(UI_AnimItem, eng::Component)

 public:
  eng::Handle<eng::ui::Text> txt_title;
  PremiumAnim premiumAnim;
  eng::Handle<UI_AnimsWin> owner;

  // The entry's button handler.
  void OnClicked();
  void onCreate() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class UI_AnimsWin : public eng::Component {
  ENG_TYPE(UI_AnimsWin, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_AnimsWin>& b);
  // The window the item windows service shows and hides (its ui_anims).
  static inline eng::Handle<UI_AnimsWin> registered;

  bool isVisible = false;
  eng::Handle<eng::Object> window;
  eng::Handle<eng::Object> entryTemplate;  // one UI_AnimItem
  eng::Handle<eng::Object> entryContainer;
  std::vector<eng::Handle<UI_AnimItem>> uiExtrasList;
  std::optional<PremiumAnim> extraForAd;
  bool isBusy = false;
  EventHandlers<IListener_PremiumAnims> eventHandlers;

  void AddExtra(const PremiumAnim* extra);
  void PlayAnim(UI_AnimItem& animItem);
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);
  bool Trigger_OnPremiumAnimRequested(const PremiumAnim& extra);
  void Trigger_OnPremiumAnimRequestStop();
  void Clicked_GetGold();
  void Show();
  void Hide();

  void onCreate() override;
  void onDestroy() override;
};
