/*
 * Builds the campaign list from the catalogue and takes a click on an entry through to playing its
 * map. OnShow() fills reused entries in catalogue order, sets their lock state and scrolls to the
 * last unlocked one. A click goes from the entry to its owner page, which either starts the level
 * or first requests the map and continues in onDownloadSuccess(). The uiHooks functions are
 * optional, and each is tested before it is called.
 */
#include "ui/menu/content_campaign.h"

#include "core/campaign_progress.h"
#include "ui/menu/content_map_store.h"
#include "ui/menu/widget_helpers.h"
#include "ui/stand_in_pictures.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/scene_data/remap.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <limits>

using namespace menu_widgets;

namespace {

eng::Vec3 worldCentre(const eng::ui::RectTransform& rt) {
  const eng::Vec2 c = rt.rect().center();
  return rt.object()->transformPoint(eng::Vec3(c.x, c.y, 0.0f));
}

}  // namespace

// --- an entry ----------------------------------------------------------------------------------------

void UIElCampaignItem::describe(eng::TypeBuilder<UIElCampaignItem>& b) {
  using T = UIElCampaignItem;
  eng::handleField(b, "title", &T::title);
  eng::handleField(b, "desc", &T::desc);
  eng::handleField(b, "button", &T::button);
  eng::handleField(b, "pic", &T::pic);
  eng::handleField(b, "imgLock", &T::imgLock);
  b.method("onClicked", &T::onClicked);
}

void UIElCampaignItem::onCreate() {
  if (eng::ui::Button* b = button.get()) {
    // The listener holds a handle instead of a raw this, so a click after the entry is gone does
    // nothing.
    const eng::Handle<UIElCampaignItem> self(this);
    b->onClick.addListener([self] {
      if (UIElCampaignItem* item = self.get()) item->onClicked();
    });
  }
}

// Covers the handles to the entry's own widgets; owner is not among them, because OnShow() sets it
// each time it fills the entry.
void UIElCampaignItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& m) {
  eng::remapHandle(title, m);
  eng::remapHandle(desc, m);
  eng::remapHandle(button, m);
  eng::remapHandle(pic, m);
  eng::remapHandle(imgLock, m);
}

void UIElCampaignItem::setLocked(bool flag) { show(imgLock, flag); }

void UIElCampaignItem::loadImage(const UiCatalogueMap& m) {
  // The built-in map picture shows until the map's own arrives.
  if (eng::ui::RawImage* p = pic.get()) p->texture = uiStandInPictures().find<eng::Texture2D>("MapPicture");
  if (eng::ui::RawImage* p = pic.get(); p && uiHooks.loadMapImage) uiHooks.loadMapImage(*p, m);
}

void UIElCampaignItem::setButtonText(const std::string& text) {
  eng::ui::Button* b = button.get();
  if (!b || b->object()->children().empty()) return;
  if (auto* t = b->object()->children().front()->getComponent<eng::ui::Text>()) t->setText(text);
}

void UIElCampaignItem::onClicked() {
  if (Content_Campaign* page = owner.get()) page->onClicked(this);
}

// --- the page -----------------------------------------------------------------------------------------

void Content_Campaign::describe(eng::TypeBuilder<Content_Campaign>& b) {
  using T = Content_Campaign;
  eng::handleField(b, "entryTemplate", &T::entryTemplate);
  eng::handleField(b, "keepLast", &T::keepLast);
  eng::handleField(b, "scrollRect", &T::scrollRect);
}

bool Content_Campaign::isLevelUnlocked(int levelIndex) {
  return CampaignProgress::isCampaignLevelUnlocked(levelIndex);
}

void Content_Campaign::refreshIfVisible() {
  if (Singleton) Singleton->OnShow();
}

void Content_Campaign::onCreate() {
  Singleton = this;
  // The template serves as the source for copies and stays hidden itself; OnShow() activates the
  // entries it fills.
  show(entryTemplate, false);
}

void Content_Campaign::onDestroy() {
  if (Singleton == this) Singleton = nullptr;
}

// Returns the pooled entry at index, or appends a copy of the template under the same parent.
// index must not exceed entries.size(), or the new entry would land at a different position;
// OnShow() counts up from 0 and keeps to that. On null OnShow() stops filling the list.
UIElCampaignItem* Content_Campaign::entryAt(int index) {
  if (index < static_cast<int>(entries.size())) return entries[static_cast<size_t>(index)].get();
  UIElCampaignItem* templ = entryTemplate.get();
  if (!templ || !templ->object()->parent()) {
    eng::logError("campaign page: the entry template or its list is missing");
    return nullptr;
  }
  eng::Object* o = object()->engine().instantiate(templ->object(), templ->object()->parent());
  o->setLocalScale(eng::Vec3(1.0f));
  auto* item = o->getComponent<UIElCampaignItem>();
  entries.emplace_back(item);
  return item;
}

void Content_Campaign::OnShow() {
  // Hides the previous entries first, because a shorter list now would otherwise leave the surplus
  // visible.
  for (int i = 0; i < numEntries && i < static_cast<int>(entries.size()); ++i)
    if (UIElCampaignItem* e = entries[static_cast<size_t>(i)].get()) e->object()->setActive(false);
  numEntries = 0;
  const std::vector<UiCatalogueMap> maps = uiHooks.catalogueMaps ? uiHooks.catalogueMaps() : std::vector<UiCatalogueMap>{};
  UIElCampaignItem* lastUnlocked = nullptr;
  for (const UiCatalogueMap& map : maps) {
    if (!map.campaign) continue;
    UIElCampaignItem* entry = entryAt(numEntries);
    if (!entry) break;
    // Counts campaign maps alone: in a catalogue of campaign, other, campaign the third map gets
    // levelIndex 1 and the title number 2.
    entry->levelIndex = numEntries++;
    entry->object()->setActive(true);
    entry->object()->setName("Campaign_" + std::to_string(entry->levelIndex + 1));
    setText(entry->title, std::to_string(entry->levelIndex + 1) + ". " + map.displayNameOrSceneName());
    setText(entry->desc, map.description);
    entry->owner = this;
    if (eng::Object* last = keepLast.get()) last->setAsLastSibling();
    entry->map = map;
    entry->loadImage(map);
    const bool unlocked = isLevelUnlocked(entry->levelIndex);
    show(entry->button, unlocked);
    entry->setLocked(!unlocked);
    if (unlocked) entry->setButtonText("PLAY AGAIN");
    if (auto* bg = entry->object()->getComponent<eng::ui::Image>()) bg->setColor(unlocked ? entry->colpassed : entry->locked);
    if (unlocked) lastUnlocked = entry;
  }
  // If levels 0 to 2 of five are unlocked, the first two keep PLAY AGAIN and the third is changed
  // to PLAY and scrolled to.
  if (lastUnlocked) {
    lastUnlocked->setButtonText("PLAY");
    focusOn(lastUnlocked);
  }
}

void Content_Campaign::onClicked(UIElCampaignItem* entry) {
  if (!entry) return;
  focusOn(entry);
  // Kept for onDownloadSuccess(), whose callback has no argument to say which entry to start.
  lastClickedEntry = entry;
  if (!entry->map.downloaded || entry->map.requiresUpdate) {
    eng::logInfo("campaign: level {} needs its map {}; downloading", entry->levelIndex + 1,
                 eng::escapeForLog(entry->map.sceneName));
    if (uiHooks.fetchCatalogueAgain) uiHooks.fetchCatalogueAgain();
    const eng::Handle<Content_Campaign> self(this);
    if (uiHooks.beginDownloadMap)
      uiHooks.beginDownloadMap(entry->map, [self] {
        if (Content_Campaign* page = self.get()) page->onDownloadSuccess();
      });
    return;
  }
  startEntry(*entry);
}

void Content_Campaign::onDownloadSuccess() {
  if (UIElCampaignItem* entry = lastClickedEntry.get()) startEntry(*entry);
}

void Content_Campaign::startEntry(UIElCampaignItem& entry) {
  eng::logInfo("campaign: level {} on map {}", entry.levelIndex + 1, eng::escapeForLog(entry.map.sceneName));
  CampaignProgress::onCampaignLevelStart(entry.levelIndex);
  Content_MapStore::beginPlayingMap(entry.map);
}

void Content_Campaign::focusOn(UIElCampaignItem* entry) {
  if (eng::ui::ScrollRect* s = scrollRect.get()) s->stopMovement();
  // Two running scrolls would both set the position, so the old one ends first. An inactive page
  // starts none.
  stopRoutine("smoothFocus");
  if (object()->activeInHierarchy()) startRoutine(smoothFocus(eng::Handle<UIElCampaignItem>(entry), kFocusSeconds), "smoothFocus");
}

eng::Routine Content_Campaign::smoothFocus(eng::Handle<UIElCampaignItem> target, float duration) {
  if (!scrollRect || !target) co_return;
  // Objects can disappear during the wait, so the handles are read again afterwards; the canvases
  // are then updated so that the positions measured below are current.
  co_await eng::nextFrame();
  eng::ui::ScrollRect* scroll = scrollRect.get();
  UIElCampaignItem* item = target.get();
  if (!scroll || !item || !scroll->content) co_return;
  eng::ui::Canvas::forceUpdateCanvases(object()->engine());
  auto* targetRect = item->object()->getComponent<eng::ui::RectTransform>();
  eng::ui::RectTransform* viewport = scroll->viewport ? scroll->viewport.get() : scroll->object()->getComponent<eng::ui::RectTransform>();
  eng::ui::RectTransform* content = scroll->content.get();
  if (!targetRect || !viewport) co_return;
  const float worldDy = worldCentre(*targetRect).y - worldCentre(*viewport).y;
  // w is 0, so the matrix applies scale and rotation but no translation: worldDy is a distance,
  // not a point.
  const eng::Vec4 local = content->object()->worldToLocal() * eng::Vec4(0.0f, worldDy, 0.0f, 0.0f);
  const float h = content->rect().height - viewport->rect().height;
  if (std::abs(h) < 8.0f * std::numeric_limits<float>::min()) co_return;
  const float start = scroll->verticalNormalizedPosition();
  // With content 1000 high and a viewport of 400, h is 600; an entry 150 below the viewport's
  // centre gives -0.25, so a start of 1 leads to 0.75. The clamp keeps entries near either end
  // within the scroll range.
  const float goal = std::clamp(local.y / h + start, 0.0f, 1.0f);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += object()->engine().time().deltaTime;
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    // Eases in and out: t 0.25 gives s of about 0.156, t 0.5 gives 0.5 and t 1 gives 1.
    const float s = 3 * t * t - 2 * t * t * t;
    if (eng::ui::ScrollRect* sr = scrollRect.get()) sr->setVerticalNormalizedPosition(start + (goal - start) * s);
    co_await eng::nextFrame();
  }
  // Reaches the goal also when duration is 0 or less and the loop does not run.
  if (eng::ui::ScrollRect* sr = scrollRect.get()) sr->setVerticalNormalizedPosition(goal);
}
