/*
 * Turns the dial by the local player's yaw and places the blip from the player's position and the
 * stored target. SetTargetProps only stores the target and its number; the blip moves in the next
 * lateUpdate that finds a player.
 */
#include "ui/hud/compass.h"

#include "ui/hud/local_player.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UICompass::describe(eng::TypeBuilder<UICompass>& b) { b.field("blipTargetPos", &UICompass::blipTargetPos); }

void UICompass::onCreate() { singleton = eng::Handle<UICompass>(this); }

void UICompass::onDisable() {
  if (singleton.get() == this) singleton.reset();
}

void UICompass::onDestroy() {
  if (singleton.get() == this) singleton.reset();
}

void UICompass::SetTargetVisible(bool state) {
  if (auto* b = blip.get()) b->object()->setActive(state);
}

void UICompass::SetTargetProps(const glm::vec3& pos, int targetNo) {
  if (auto* t = blipTxt.get()) t->setText(std::to_string(targetNo));
  blipTargetPos = pos;
}

// Height is ignored. With the player at the origin, yaw 0 and the target 20 m along +z, u is (0,
// 0, -1) and f is 0.5, giving (1.5, 32.5).
eng::Vec2 UICompass::blipPosition(const glm::vec3& player, float yaw, const glm::vec3& target) {
  const glm::vec3 d = eng::angleAxis(-yaw, eng::kUp) * glm::vec3(player.x - target.x, 0.0f, player.z - target.z);
  const float len = glm::length(d);
  // On top of the target there is no direction to divide out, so the blip rests at the centre.
  const glm::vec3 u = len > 0.00001f ? d / len : glm::vec3(0.0f);
  const float horizontal = glm::length(glm::vec2(player.x - target.x, player.z - target.z));
  const float f = std::min(horizontal / kRimDistance, 1.0f);
  return {f * u.x * -kRadius + kCentreOffsetX, f * u.z * -kRadius};
}

void UICompass::lateUpdate() {
  if (!local_player::exists()) return;
  const float yaw = local_player::yaw();
  rotVec.z = yaw;
  if (auto* dial = compass.get()) dial->object()->setLocalEulerAngles(rotVec);
  if (auto* b = blip.get())
    if (auto* rt = b->rectTransform()) rt->setAnchoredPosition(blipPosition(local_player::position(), yaw, blipTargetPos));
}
