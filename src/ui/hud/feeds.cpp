/*
 * Runs short text lines that fade out, drawn from a fixed pool of copies of one template. A feed's
 * onCreate sizes Slots and createPool fills them with hidden lines; showLine then activates one,
 * puts it under the feed and starts its countdown. The line's own update counts down and takes it
 * out of the feed again. Whether a line is free is read from its object's active flag, and the
 * order of the feed's children is the order of age.
 */
#include "ui/hud/feeds.h"

#include "ui/hud/system_hud.h"

#include "engine/engine.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UI_FastNotif::describe(eng::TypeBuilder<UI_FastNotif>& b) {
  b.field("secsDuration", &UI_FastNotif::secsDuration).field("leftDuration", &UI_FastNotif::leftDuration);
}

void UI_FastNotif::setOpacity(float a) {
  if (auto* g = cnvsGroup.get()) g->alpha = a;
}

void UI_FastNotif::update() {
  // The fade uses the time left before this frame's step, so a new line starts at full opacity:
  // with a duration of 2 and frames of 0.5 it goes 1, 0.75, 0.5.
  const float before = leftDuration;
  leftDuration -= object()->engine().time().deltaTime;
  if (leftDuration <= 0) {
    setOpacity(0);
    object()->setParent(nullptr, false);
    object()->setActive(false);
  }
  setOpacity(secsDuration > 0 ? before / secsDuration : 0.0f);
}

void FastNotificationFeed::createPool() {
  eng::Engine& engine = object()->engine();
  for (auto& slot : Slots) {
    const eng::Object* tmpl = lineTemplate.get();
    if (!tmpl) continue;
    // Made under the feed, so the line belongs to the feed's scene, then set apart.
    eng::Object* line = engine.instantiate(tmpl, object());
    // A hidden line is no child of the feed; showLine relies on that when it takes the first child
    // as the oldest shown line.
    line->setParent(nullptr, false);
    line->setLocalScale(glm::vec3(1.0f));
    auto* notif = line->getComponent<UI_FastNotif>();
    if (notif) notif->secsDuration = notif->leftDuration = 0;
    line->setActive(false);
    slot = eng::Handle<UI_FastNotif>(notif);
  }
}

void FastNotificationFeed::showLine(const std::string& leftText, const std::string& rightText, float duration,
                                    const eng::Color* color) {
  if (Slots.empty()) return;  // a feed that has not been created yet has no lines
  UI_FastNotif* line = nullptr;
  for (const auto& slot : Slots)
    if (UI_FastNotif* l = slot.get(); l && !l->object()->activeSelf()) {
      line = l;
      break;
    }
  if (!line) {
    // Every line is shown: the one shown longest is the feed's first child.
    eng::Object* feed = object();
    if (feed->childCount() > 0) line = feed->child(0)->getComponent<UI_FastNotif>();
    else line = Slots.back().get();
  }
  if (!line) return;
  eng::Object* o = line->object();
  o->setActive(true);
  eng::ui::attachToUi(o, object(), false);
  o->setLocalScale(glm::vec3(1.0f));
  // Both are set together, as opacity is their quotient: a line reused halfway through its fade
  // starts again at 1.
  line->secsDuration = line->leftDuration = duration;
  line->setOpacity(1);
  auto setText = [color](eng::ui::Text* t, const std::string& text) {
    if (!t) return;
    t->setText(text);
    if (color) t->setColor(*color);
  };
  setText(line->leftText.get(), leftText);
  setText(line->rightText.get(), rightText);
  // A reused line is already a child, so it has to move to the end, or the next call would take it
  // again as the oldest.
  o->setAsLastSibling();
}

void UI_FastNotifcations::describe(eng::TypeBuilder<UI_FastNotifcations>& b) {
  b.field("slotCount", &UI_FastNotifcations::slotCount);
}

void UI_FastNotifcations::onCreate() {
  // Slots needs its size before createPool, which fills the entries it finds and adds none. A
  // negative count becomes 0, since the cast would turn it into a huge size.
  Slots.assign(static_cast<size_t>(std::max(slotCount, 0)), {});
  createPool();
  if (System_HUD::singleton) System_HUD::singleton->ui_fastNotifications = eng::Handle<UI_FastNotifcations>(this);
}

void UI_FastNotifcations::TriggerFastNotification(const std::string& leftText, const std::string& rightText, float duration) {
  if (Slots.empty()) return;
  showLine(eng::toUpper(leftText), eng::toUpper(rightText), duration, nullptr);
}

void UI_FastKillNotifications::describe(eng::TypeBuilder<UI_FastKillNotifications>& b) {
  b.field("slotCount", &UI_FastKillNotifications::slotCount).field("notUseSingleton", &UI_FastKillNotifications::notUseSingleton);
}

void UI_FastKillNotifications::onCreate() {
  // The registering feed gets 5 lines whatever slotCount says; slotCount counts just when
  // notUseSingleton is set.
  Slots.assign(static_cast<size_t>(notUseSingleton ? std::max(slotCount, 0) : FOR_CHAT_SLOT_NUM), {});
  createPool();
  if (!notUseSingleton && System_HUD::singleton)
    System_HUD::singleton->ui_fastKillNotifications = eng::Handle<UI_FastKillNotifications>(this);
}

void UI_FastKillNotifications::TriggerFastNotification(const std::string& leftText, const std::string& rightText,
                                                       float duration, bool useColor) {
  showLine(leftText, rightText, duration, useColor ? &colorHack : nullptr);
}

void UI_FastNotif::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(leftText, map);
  eng::remapHandle(rightText, map);
  eng::remapHandle(cnvsGroup, map);
}
