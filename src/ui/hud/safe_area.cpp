/*
 * Turns the screen's safe area into anchors, which are fractions of the screen size, so that a
 * rectangle stays inside it.
 */
#include "ui/hud/safe_area.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace {

bool sameRect(const eng::Rect& a, const eng::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void SafeAreaFitter::SetRect(float left, float top, float right, float bottom) {
  auto* rt = eng::ui::ensureRectTransform(object());
  rt->setOffsetMin({left, bottom});
  rt->setOffsetMax({-right, -top});
}

void SafeArenaHUDHack::refresh() {
  const eng::Input& input = eng::Input::of(object()->engine());
  const eng::Rect safe = input.safeArea();
  // The stored area starts as all zeros, so an all-zero safe area is skipped here as well.
  if (sameRect(safe, lastUpdatedSafeArena)) return;
  lastUpdatedSafeArena = safe;
  const float w = static_cast<float>(input.screenWidth()), h = static_cast<float>(input.screenHeight());
  if (w <= 0 || h <= 0) return;
  auto* rt = eng::ui::ensureRectTransform(object());
  // On a 2000 by 1000 screen, a safe area at (100, 0) of 1800 by 950 gives anchors (0.05, 0) to
  // (0.95, 0.95).
  rt->setAnchors({safe.x / w, safe.y / h}, {(safe.x + safe.width) / w, (safe.y + safe.height) / h});
}

void mainmenusafearena::refresh() {
  const eng::Input& input = eng::Input::of(object()->engine());
  const eng::Rect safe = input.safeArea();
  // An all-zero area would put both horizontal anchors at 0 and leave the menu no anchored width.
  if (sameRect(safe, eng::Rect{0, 0, 0, 0})) return;
  const float w = static_cast<float>(input.screenWidth());
  if (w <= 0) return;
  auto* rt = eng::ui::ensureRectTransform(object());
  rt->setAnchors({safe.x / w, 0.0f}, {(safe.x + safe.width) / w, 1.0f});
}
