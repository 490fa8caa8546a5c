#pragma once
// Keep a UI rectangle inside the screen's safe area, away from notches and
// rounded corners. The HUD's fitter follows the safe area on all four edges
// and re-anchors only when it changes; the main menu's fitter fits the left
// and right edges only, every frame, and keeps the whole screen height.

#include "engine/math.h"
#include "engine/object.h"

namespace eng::ui {
class RectTransform;
}

// What both fitters share: the last safe area seen, the direct offsets, and
// a refresh when created and every frame.
class SafeAreaFitter : public eng::Component {
  ENG_TYPE(SafeAreaFitter, eng::Component)

 public:
  eng::Rect lastUpdatedSafeArena{0, 0, 0, 0};

  // Offsets set directly: lower-left corner (left, bottom), upper-right (-right, -top).
  void SetRect(float left, float top, float right, float bottom);
  void onCreate() override { refresh(); }
  void update() override { refresh(); }

 protected:
  virtual void refresh() {}
};

class SafeArenaHUDHack : public SafeAreaFitter {
  ENG_TYPE(SafeArenaHUDHack, SafeAreaFitter)

 protected:
  void refresh() override;
};

class mainmenusafearena : public SafeAreaFitter {
  ENG_TYPE(mainmenusafearena, SafeAreaFitter)

 protected:
  void refresh() override;
};
