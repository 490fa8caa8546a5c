// The extras shop's rows ("<v> Gold" or "WATCH VID"), the gold or video
// payment, and the service calls that open and close it.
#include "survival/ui/extras_window.h"

#include "survival/gold.h"
#include "survival/survival_hooks.h"
#include "survival/ui/system_ui_items.h"

#include "core/engine_systems.h"
#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <cmath>
#include <limits>

// --- the service's calls --------------------------------------------------------------

void System_UIItems::ShowExtras() {
  // The shop enters itself into ui_extras when it is created and clears the entry when it is
  // destroyed, so this call does nothing while no shop exists.
  if (UI_Extras* w = ui_extras.get()) w->Show();
}
void System_UIItems::HideExtras() {
  if (UI_Extras* w = ui_extras.get()) w->Hide();
}
// Reads the shop's own flag, and gives false when no shop is registered.
bool System_UIItems::extrasVisible() const {
  const UI_Extras* w = ui_extras.get();
  return w && w->isVisible;
}

// --- a row ----------------------------------------------------------------------------

void UI_ExtrasItem::describe(eng::TypeBuilder<UI_ExtrasItem>& b) { b.method("Clicked", &UI_ExtrasItem::Clicked); }

// The listener captures a handle instead of the bare pointer, so a click that arrives after the
// row is destroyed finds nothing to call.
void UI_ExtrasItem::onCreate() {
  if (auto* button = object()->getComponent<eng::ui::Button>()) {
    eng::Handle<UI_ExtrasItem> self(this);
    button->onClick.addListener([self] {
      if (UI_ExtrasItem* row = self.get()) row->Clicked();
    });
  }
}

void UI_ExtrasItem::Clicked() {
  if (UI_Extras* shop = owner.get()) shop->OnExtrasRequestBuy(extra);
}

// Points the widget handles of a copied row at the copy's own children rather than the template's.
// The owner is not mapped here because AddExtra sets it on each new row.
void UI_ExtrasItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(title, map);
  eng::remapHandle(value, map);
  eng::remapHandle(icoGold, map);
  eng::remapHandle(icoWatch, map);
}

// --- the shop -------------------------------------------------------------------------

void UI_Extras::describe(eng::TypeBuilder<UI_Extras>& b) {
  b.method("Show", &UI_Extras::Show).method("Hide", &UI_Extras::Hide);
  b.method("Clicked_GetGold", &UI_Extras::Clicked_GetGold);
}

void UI_Extras::onCreate() {
  if (System_UIItems::singleton) System_UIItems::singleton->ui_extras = eng::Handle<UI_Extras>(this);
  // The template stays hidden and serves only as the source for AddExtra, which activates each
  // copy it makes.
  if (eng::Object* t = template_extraItem.get()) t->setActive(false);
  Hide();
}

// Clears the registration only if it still names this shop, so another shop that has registered
// since keeps its entry.
void UI_Extras::onDestroy() {
  if (System_UIItems::singleton && System_UIItems::singleton->ui_extras.get() == this)
    System_UIItems::singleton->ui_extras.reset();
}

BuyableExtras UI_Extras::CreateBuyableExtra(const std::string& title, const std::string& id, float value) {
  BuyableExtras e;
  e.title = title;
  e.id = id;
  // Cut towards zero; a value beyond what an int holds (or no number) is refused as free.
  const float cut = std::trunc(value);
  // The bound is the largest float below 2^31. The int maximum itself would round up to 2^31 as a
  // float and let an overflowing cast through. Infinity and NaN fail the first test.
  const bool fits = std::isfinite(cut) && std::fabs(cut) < 2147483520.0f;
  if (!fits) eng::logWarning("Extras: the price {} of {} is no usable number; it is offered for a video", value, id);
  // Both -1 and 0 lead to a video, since payment in gold needs a value above zero. A price of
  // 149.9 becomes 149, while 0.5 becomes 0 and so costs a video.
  e.value = RunningGame::isNetworkGame() ? -1 : (fits ? static_cast<int>(cut) : 0);
  return e;
}

void UI_Extras::AddExtra(const BuyableExtras* extra) {
  if (!extra) return;
  const eng::Object* tmpl = template_extraItem.get();
  eng::Object* parent = contentTransform.get();
  if (!tmpl || !parent) return;
  eng::Object* o = object()->engine().instantiate(tmpl, parent);
  eng::ui::attachToUi(o, parent, false);
  o->setActive(true);
  auto* row = o->getComponent<UI_ExtrasItem>();
  // A template without the row component cannot be bought from or tracked in uiExtrasList, so its
  // copy is thrown away again.
  if (!row) {
    o->engine().destroy(o);
    return;
  }
  if (auto* t = row->title.get()) t->setText(eng::toUpper(extra->title));
  // Clicked does nothing without an owner. The offer is copied into the row, so the caller's
  // object may go away after this call.
  row->owner = eng::Handle<UI_Extras>(this);
  row->extra = *extra;
  // This is the same condition that OnExtrasRequestBuy uses to pick the payment, and the two must
  // stay equal or the label would promise the wrong one. A value of 150 reads "150 Gold"; 0 and -1
  // read "WATCH VID".
  const bool video = extra->value <= 0 || kPhonePlatform;
  if (auto* gold = row->icoGold.get(); gold && video) gold->object()->setActive(false);
  if (auto* watch = row->icoWatch.get(); watch && !video) watch->object()->setActive(false);
  if (auto* v = row->value.get()) v->setText(video ? "WATCH VID" : std::to_string(extra->value) + " Gold");
  o->setLocalScale(glm::vec3(1.0f));
  // The network client allows every offer.
  uiExtrasList.emplace_back(row);
}

// Removes the first live row with this id; further rows with the same id stay. The loop must end
// right after the erase, which invalidates the iterator.
void UI_Extras::RemoveExtra(const std::string& id) {
  for (auto it = uiExtrasList.begin(); it != uiExtrasList.end(); ++it) {
    UI_ExtrasItem* row = it->get();
    if (!row || row->extra.id != id) continue;
    eng::Object* o = row->object();
    o->setParent(nullptr, false);
    o->engine().destroy(row);
    uiExtrasList.erase(it);
    return;
  }
}

void UI_Extras::Show() {
  if (eng::Object* w = window.get()) w->setActive(true);
  isVisible = true;
}

void UI_Extras::Hide() {
  if (eng::Object* w = window.get()) w->setActive(false);
  isVisible = false;
}

void UI_Extras::OnExtrasRequestBuy(const BuyableExtras& extra) {
  // While a video is pending, every request is dropped, including those for gold offers.
  if (isBusy) return;
  if (extra.value <= 0 || kPhonePlatform) {
    // The video's result carries no offer, so the offer is remembered here. Both members must be
    // set before the listener can run, because without an ads hook it is called within this very
    // function.
    extraForAd = extra;
    isBusy = true;
    eng::logInfo("Extras: a rewarded video for {}", extra.id);
    const eng::Handle<UI_Extras> self(this);
    auto listener = [self](const std::string& name, int result) {
      if (UI_Extras* shop = self.get()) shop->OnRewardAdResult(name, result);
    };
    // Without an ads layer the build's stub grants the video at once, so the
    // shop never stays busy waiting for a result that cannot come.
    if (const auto& show = survivalHooks().showRewardVideo) show("forExtras", listener);
    else listener("forExtras", 0);
    return;
  }
  // A balance equal to the price is enough: 150 gold for a price of 150 leaves 0 and passes, while
  // 100 leaves -50 and is refused.
  if (System_Gold::GetGold() - extra.value < 0) {
    System_UINotification::SafeShow("Not enough gold!");
    return;
  }
  // The listeners are asked before the payment, so a refusal needs no refund.
  if (Trigger_OnExtraBought(extra)) {
    System_Gold::TryTakeGold(extra.value);
    eng::logInfo("Extras: {} bought for {} gold", extra.id, extra.value);
  }
}

void UI_Extras::addListener(IListener_Extras* listener) {
  if (!listener) return;
  eventHandlers.AddHandler(listener);
  // Only listeners that are also components get a handle by which their end can be noticed. Any
  // other listener has to be taken out of eventHandlers before it dies.
  if (auto* c = dynamic_cast<eng::Component*>(listener)) componentListeners_.emplace_back(listener, eng::Handle<eng::Component>(c));
}

bool UI_Extras::Trigger_OnExtraBought(const BuyableExtras& extra) {
  // Drops listeners whose component is gone before anyone is notified; otherwise Notify could call
  // into a destroyed object.
  std::erase_if(componentListeners_, [this](const auto& entry) {
    if (entry.second) return false;
    eventHandlers.RemoveHandler(entry.first);
    return true;
  });
  // A single Disallow decides the result, whatever the other listeners answer. With no listeners
  // the purchase counts as allowed.
  bool allowed = true;
  eventHandlers.Notify([&](IListener_Extras& l) {
    if (l.OnExtraBought(extra) == BuyableExtrasBuyResult::Disallow) allowed = false;
  });
  return allowed;
}

void UI_Extras::Clicked_GetGold() {
  if (System_Gold* gold = System_Gold::singleton)
    if (UI_GoldWindow* w = gold->ui_goldWindow.get()) w->Show();
}

void UI_Extras::OnRewardAdResult(const std::string& /*name*/, int /*result*/) {
  isBusy = false;
  if (extraForAd) Trigger_OnExtraBought(*extraForAd);
  object()->engine().setTimeScale(1);
}
