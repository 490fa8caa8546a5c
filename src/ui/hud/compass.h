#pragma once
// The HUD compass: a dial that turns with the local player and a blip towards
// a target point. The blip sits on a circle of radius 65 UI units around a
// centre 1.5 units right of the dial's anchor, reaching the rim at 40 m.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

class UICompass : public eng::Component {
  ENG_TYPE(UICompass, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UICompass>& b);
  static inline eng::Handle<UICompass> singleton;
  static constexpr float kRimDistance = 40;
  static constexpr float kRadius = 65;
  static constexpr float kCentreOffsetX = 1.5f;

  eng::Handle<eng::ui::Image> compass;
  eng::Handle<eng::ui::Image> blip;
  glm::vec3 blipTargetPos{611.35f, 24.594f, 490.996f};
  glm::vec3 rotVec{0.0f};
  eng::Handle<eng::ui::Text> blipTxt;

  void SetTargetVisible(bool state);
  void SetTargetProps(const glm::vec3& pos, int targetNo);
  // The blip's anchored position for a player at `player` heading `yaw` degrees.
  static eng::Vec2 blipPosition(const glm::vec3& player, float yaw, const glm::vec3& target);

  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;
  void lateUpdate() override;
};
