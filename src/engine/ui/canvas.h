#pragma once
// Canvases: the roots of UI trees. A root canvas in screen-space mode covers the
// screen: its rect is the screen size divided by its scale factor, its local
// scale is the scale factor, so world units under it are screen pixels (origin
// bottom left). The canvas scaler picks the scale factor; a graphic raycaster
// lets the canvas receive pointer events; a canvas group fades and blocks a
// subtree.

#include "engine/ui/rect_transform.h"

#include <functional>
#include <optional>

namespace eng::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
  ENG_TYPE(Canvas, Component)
 public:
  static void describe(TypeBuilder<Canvas>& b);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Canvases with a higher order are drawn over (and hit before) lower ones.
  int sortingOrder = 0;
  // The camera that sees a camera-space or world-space canvas (the renderer sets
  // it); null or returning nullopt means "no camera" and points are taken as
  // overlay pixels.
  std::function<std::optional<ScreenCamera>()> worldCamera;

  // The scale from canvas units to screen pixels (set by the scaler; 1 without one).
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float s);
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The camera of this canvas for conversions: none for overlay canvases.
  std::optional<ScreenCamera> eventCamera() const;

  // Sizes and places a root screen-space canvas over the screen and re-places
  // every element below it. Runs at the start of each frame and when enabled.
  void refresh();
  // Refreshes every enabled canvas of the engine now.
  static void forceUpdateCanvases(Engine& engine);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  float scaleFactor_ = 1;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
  ENG_TYPE(CanvasScaler, Component)
 public:
  static void describe(TypeBuilder<CanvasScaler>& b);

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                    // ConstantPixelSize
  Vec2 referenceResolution{800.0f, 600.0f}; // ScaleWithScreenSize
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;             // 0 = match width, 1 = match height
  float referencePixelsPerUnit = 100;
  float physicalDpiReference = 96;          // ConstantPhysicalSize: scale = dpi / this

  // The canvas scale for a screen of the given size and dots per inch.
  float computeScale(float screenWidth, float screenHeight, float dpi) const;
};

class GraphicRaycaster : public Component {
  ENG_TYPE(GraphicRaycaster, Component)
 public:
  static void describe(TypeBuilder<GraphicRaycaster>& b);
  // Graphics seen from behind (turned more than 90 degrees away) are not hit.
  bool ignoreReversedGraphics = true;
};

class CanvasGroup : public Component {
  ENG_TYPE(CanvasGroup, Component)
 public:
  static void describe(TypeBuilder<CanvasGroup>& b);
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Combined over the enabled canvas groups on obj and above it (stopping after a
// group that ignores its parents).
float groupAlpha(const Object* obj);
bool groupsBlockRaycasts(const Object* obj);
bool groupsAllowInteraction(const Object* obj);

}  // namespace eng::ui
