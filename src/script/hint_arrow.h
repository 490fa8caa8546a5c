#pragma once
// The on-screen arrow with a hint text that map scripts point at a control of
// the interface. It sits above the control and to one side, and changes side
// near the left edge of the screen. Its script-facing operations are static
// and do nothing while no arrow window is loaded.

#include "engine/object.h"

#include <string>

namespace eng::ui {
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace eng::ui

namespace SVM {

class UICanvasHintArrow : public eng::Component {
  ENG_TYPE(UICanvasHintArrow, eng::Component)

 public:
  // Targets whose centre is left of this many pixels get the arrow on their right.
  static constexpr float kLeftEdgePixels = 200.0f;

  static UICanvasHintArrow* Singleton();

  static void setVisibleSafe(bool visible);
  static void setTextSafe(const std::string& text);
  // Points the arrow at the centre of the object's rectangle; an object
  // without one is ignored.
  static void setPositionSafe(eng::Object* target);
  static void setCinematicStateSafe(bool active);

  // Publishes itself, finds the arrow's rectangles and hides itself.
  void onCreate() override;
  void onDestroy() override;

  eng::Handle<eng::ui::Canvas> canvas;
  eng::Handle<eng::ui::Image> arrow;
  eng::Handle<eng::ui::Text> hintText;
  eng::Handle<eng::Object> hiderForCinematic;
  eng::Handle<eng::ui::RectTransform> arrowParent;
  eng::Handle<eng::ui::RectTransform> arrowTransform;

 private:
  void findRects();
  void pointAt(eng::ui::RectTransform& target);
};

}  // namespace SVM
