#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes;
// layout groups (vertical, horizontal, grid) place and size their children;
// content size fitters size an element to its content; layout elements
// override what an element reports.
//
// A rebuild runs over a UI tree in four passes: widths are gathered from the
// leaves up, then set from the root down; then heights the same way (so a
// text's height can follow the width it was given). The UI system rebuilds
// every canvas each frame (before drawing and before pointer events), walking
// a tree again only when what it is made of changed;
// LayoutRebuilder::forceRebuildLayoutImmediate does it at once.

#include "engine/ui/alignment.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

// What an element reports to layout. Negative values mean "no opinion".
struct ILayoutElement {
  virtual ~ILayoutElement() = default;
  virtual void calculateLayoutInputHorizontal() {}
  virtual void calculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class LayoutElement : public Component, public ILayoutElement {
  ENG_TYPE(LayoutElement, Component)
 public:
  static void describe(TypeBuilder<LayoutElement>& b);
  bool ignoreLayout = false;  // groups skip this element
  float minWidthValue = -1, minHeightValue = -1;
  float preferredWidthValue = -1, preferredHeightValue = -1;
  float flexibleWidthValue = -1, flexibleHeightValue = -1;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
};

struct Padding {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement {
  ENG_TYPE(LayoutGroup, Component)
 public:
  static void describe(TypeBuilder<LayoutGroup>& b);
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual void setLayoutHorizontal() {}
  virtual void setLayoutVertical() {}

  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

 protected:
  // Active children with a rect transform that do not ignore layout.
  // The list is the group's own and changes with the next call.
  const std::vector<RectTransform*>& rectChildren() const;
  RectTransform* rect() const { return getComponent<RectTransform>(); }
  void setLayoutInput(float min, float preferred, float flexible, int axis);
  float startOffset(int axis, float requiredSpaceWithoutPadding) const;
  float alignmentOnAxis(int axis) const;
  // Anchors the child to the parent's upper-left corner and places it pos from
  // that corner along the axis, with the given size (or its own when size < 0).
  static void setChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);

  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};

 private:
  mutable std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  ENG_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  static void describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b);
  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = true, childControlHeight = true;

 protected:
  void calcAlongAxis(int axis, bool isVertical);
  void setChildrenAlongAxis(int axis, bool isVertical);

 private:
  void childSizes(RectTransform* child, int axis, bool control, bool forceExpand, float& min, float& pref,
                  float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENG_TYPE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  static void describe(TypeBuilder<HorizontalLayoutGroup>&) {}
  void calculateLayoutInputHorizontal() override { calcAlongAxis(0, false); }
  void calculateLayoutInputVertical() override { calcAlongAxis(1, false); }
  void setLayoutHorizontal() override { setChildrenAlongAxis(0, false); }
  void setLayoutVertical() override { setChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENG_TYPE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  static void describe(TypeBuilder<VerticalLayoutGroup>&) {}
  void calculateLayoutInputHorizontal() override { calcAlongAxis(0, true); }
  void calculateLayoutInputVertical() override { calcAlongAxis(1, true); }
  void setLayoutHorizontal() override { setChildrenAlongAxis(0, true); }
  void setLayoutVertical() override { setChildrenAlongAxis(1, true); }
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public LayoutGroup {
  ENG_TYPE(GridLayoutGroup, LayoutGroup)
 public:
  static void describe(TypeBuilder<GridLayoutGroup>& b);
  Vec2 cellSize{100.0f, 100.0f};
  Vec2 spacing{0.0f, 0.0f};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void calculateLayoutInputHorizontal() override;
  void calculateLayoutInputVertical() override;
  void setLayoutHorizontal() override;
  void setLayoutVertical() override;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Component {
  ENG_TYPE(ContentSizeFitter, Component)
 public:
  static void describe(TypeBuilder<ContentSizeFitter>& b);
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void setLayout(int axis);
};

namespace layout_utility {
struct Sizes {
  float min = 0, preferred = 0, flexible = 0;
};
// All three at once (what groups use).
Sizes sizes(const RectTransform* rt, int axis);
// The combined value over the element's layout sources: the highest priority
// wins, ties take the largest; 0 when nothing reports one.
float minSize(const RectTransform* rt, int axis);
float preferredSize(const RectTransform* rt, int axis);  // never below the minimum
float flexibleSize(const RectTransform* rt, int axis);
}  // namespace layout_utility

// What a rebuild finds in a tree: the enabled layout sources, fitters and
// groups of its active objects, each in its object's component order, the
// objects depth-first.
struct LayoutWalk {
  struct Element {
    ILayoutElement* source;
    size_t object;  // index of its object in the depth-first order
  };
  struct Controller {
    Component* component;
    bool fitter;
    size_t object;
  };
  std::vector<Element> sources;
  std::vector<Controller> controllers;  // an object's fitters, then its groups
  size_t objects = 0;
  const Object* root = nullptr;  // the tree this walk was made of
  bool inUse = false;

  void collect(Object* root);
};

class LayoutRebuilder {
 public:
  // Lays out the tree under root (its groups, fitters and their children).
  static void rebuild(Object* root);
  // The same, keeping what it found in the tree in kept for the next rebuild
  // of the same root, while the tree is made of the same objects and
  // components (the UI system keeps one for each root canvas). Owns the
  // structure marks of the tree (Object::subtreeStructureChanged).
  static void rebuild(Object* root, LayoutWalk& kept);
  // Lays out the nearest layout root of rt (the topmost object above it that
  // still has a layout group or fitter) and places the elements, at once.
  static void forceRebuildLayoutImmediate(RectTransform* rt);
};

}  // namespace eng::ui
