#pragma once
// The HUD's three feeds of short lines that fade out on their own: the centre
// notifications (every text upper-cased), the kill feed and the chat feed.
// Each feed makes a fixed pool of lines from its template when it is created;
// a new line takes the first hidden one, or reuses the line shown longest
// (the feed's first child). A shown line fades linearly over its duration in
// frame time and then leaves the feed.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng::ui {
class CanvasGroup;
class Text;
}  // namespace eng::ui

// One line of a feed.
class UI_FastNotif : public eng::Component {
  ENG_TYPE(UI_FastNotif, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_FastNotif>& b);

  eng::Handle<eng::ui::Text> leftText;
  eng::Handle<eng::ui::Text> rightText;
  eng::Handle<eng::ui::CanvasGroup> cnvsGroup;
  float secsDuration = 5;
  float leftDuration = 0;

  void update() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
  void setOpacity(float a);
};

// What both kinds of feed share: the template, the pool and how a line starts.
class FastNotificationFeed : public eng::Component {
  ENG_TYPE(FastNotificationFeed, eng::Component)

 public:
  eng::Handle<eng::Object> lineTemplate;  // an object carrying a UI_FastNotif
  std::vector<eng::Handle<UI_FastNotif>> Slots;

 protected:
  void createPool();
  // Shows the texts on a free line (or the oldest); with a colour, both texts get it.
  void showLine(const std::string& leftText, const std::string& rightText, float duration, const eng::Color* color);
};

// The centre feed; registers as System_HUD.ui_fastNotifications.
class UI_FastNotifcations : public FastNotificationFeed {
  ENG_TYPE(UI_FastNotifcations, FastNotificationFeed)

 public:
  static void describe(eng::TypeBuilder<UI_FastNotifcations>& b);
  static constexpr int kDefaultSlots = 10;
  int slotCount = kDefaultSlots;  // the pool's size, as the layout sets it

  void TriggerFastNotification(const std::string& leftText, const std::string& rightText, float duration);
  void onCreate() override;
};

// The kill feed (registers as System_HUD.ui_fastKillNotifications) and the
// chat feed (notUseSingleton: keeps its own pool size, does not register).
class UI_FastKillNotifications : public FastNotificationFeed {
  ENG_TYPE(UI_FastKillNotifications, FastNotificationFeed)

 public:
  static void describe(eng::TypeBuilder<UI_FastKillNotifications>& b);
  static constexpr int kDefaultSlots = 5;
  static constexpr int FOR_CHAT_SLOT_NUM = 5;
  // The colour given to the next coloured line.
  static inline eng::Color colorHack = eng::Color::white;

  int slotCount = kDefaultSlots;
  bool notUseSingleton = false;

  void TriggerFastNotification(const std::string& leftText, const std::string& rightText, float duration, bool useColor);
  void onCreate() override;
};
