// Layout sizes, the stacking and grid arrangements, fitters and the rebuild passes.
#include "engine/ui/layout.h"

#include "engine/ui/component_lookup.h"
#include "engine/ui/describe_helpers.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

// --- registry -------------------------------------------------------------------------

void LayoutElement::describe(TypeBuilder<LayoutElement>& b) {
  b.field("ignoreLayout", &LayoutElement::ignoreLayout);
  b.field("minWidth", &LayoutElement::minWidthValue);
  b.field("minHeight", &LayoutElement::minHeightValue);
  b.field("preferredWidth", &LayoutElement::preferredWidthValue);
  b.field("preferredHeight", &LayoutElement::preferredHeightValue);
  b.field("flexibleWidth", &LayoutElement::flexibleWidthValue);
  b.field("flexibleHeight", &LayoutElement::flexibleHeightValue);
  b.field("layoutPriority", &LayoutElement::priority);
}

void LayoutGroup::describe(TypeBuilder<LayoutGroup>& b) {
  // The paddings are members of a nested struct, which a pointer to a LayoutGroup member cannot
  // reach, so each one gets its own getter and setter.
  b.property<int>("paddingLeft", [](const LayoutGroup& g) { return g.padding.left; },
                  [](LayoutGroup& g, const int& v) { g.padding.left = v; });
  b.property<int>("paddingRight", [](const LayoutGroup& g) { return g.padding.right; },
                  [](LayoutGroup& g, const int& v) { g.padding.right = v; });
  b.property<int>("paddingTop", [](const LayoutGroup& g) { return g.padding.top; },
                  [](LayoutGroup& g, const int& v) { g.padding.top = v; });
  b.property<int>("paddingBottom", [](const LayoutGroup& g) { return g.padding.bottom; },
                  [](LayoutGroup& g, const int& v) { g.padding.bottom = v; });
  b.field("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b) {
  b.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  b.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  b.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  b.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  b.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

void GridLayoutGroup::describe(TypeBuilder<GridLayoutGroup>& b) {
  vec2Field(b, "cellSize", &GridLayoutGroup::cellSize);
  vec2Field(b, "spacing", &GridLayoutGroup::spacing);
  b.field("startCorner", &GridLayoutGroup::startCorner);
  b.field("startAxis", &GridLayoutGroup::startAxis);
  b.field("constraint", &GridLayoutGroup::constraint);
  b.field("constraintCount", &GridLayoutGroup::constraintCount);
}

void ContentSizeFitter::describe(TypeBuilder<ContentSizeFitter>& b) {
  b.field("horizontalFit", &ContentSizeFitter::horizontalFit);
  b.field("verticalFit", &ContentSizeFitter::verticalFit);
}

// --- sizes ----------------------------------------------------------------------------

namespace layout_utility {
namespace {

// A disabled LayoutElement has no say: its ignoreLayout flag counts only while the component is
// active and enabled.
bool ignoresLayout(const Object* o) {
  for (const auto& c : o->components())
    if (isComponentOf<LayoutElement>(*c)) {
      auto* le = static_cast<const LayoutElement*>(c.get());
      if (le->isActiveAndEnabled() && le->ignoreLayout) return true;
    }
  return false;
}

// Highest priority wins; ties take the largest; negative values are no opinion.
struct Pick {
  float value;
  int priority = -1000000;
  // Offers of 50 at priority 0, then 30 and 40 at priority 1, end at 40: the first 30 replaces the
  // 50 despite being smaller, then the tie takes the larger. A negative offer returns before its
  // priority is looked at, so it cannot block a lower-priority source.
  void offer(float v, int p) {
    if (v < 0) return;
    if (p > priority) {
      value = v;
      priority = p;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
};

}  // namespace

// Minimum, preferred and flexible are picked independently. A LayoutElement at priority 1 that
// sets only a preferred width overrides that one value of a group on the same object, while the
// group's minimum still counts. A null rt, or one without an object, gives zeros.
Sizes sizes(const RectTransform* rt, int axis) {
  Pick mn{0}, pf{0}, fx{0};
  if (rt && rt->object())
    for (const auto& c : rt->object()->components()) {
      if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
      auto* le = interfaceOf<ILayoutElement>(c.get());
      if (!le) continue;
      const int p = le->layoutPriority();
      mn.offer(axis == 0 ? le->minWidth() : le->minHeight(), p);
      pf.offer(axis == 0 ? le->preferredWidth() : le->preferredHeight(), p);
      fx.offer(axis == 0 ? le->flexibleWidth() : le->flexibleHeight(), p);
    }
  // The minimum and the preferred size may come from different sources, so the preferred one is
  // raised here to keep min <= preferred, which the groups rely on when they interpolate between
  // the two.
  return {mn.value, std::max(mn.value, pf.value), fx.value};
}

float minSize(const RectTransform* rt, int axis) { return sizes(rt, axis).min; }
float preferredSize(const RectTransform* rt, int axis) { return sizes(rt, axis).preferred; }
float flexibleSize(const RectTransform* rt, int axis) { return sizes(rt, axis).flexible; }

}  // namespace layout_utility

// --- groups -----------------------------------------------------------------------------

const std::vector<RectTransform*>& LayoutGroup::rectChildren() const {
  // Laid out every frame: the list reuses its storage.
  std::vector<RectTransform*>& out = children_;
  out.clear();
  if (!object()) return out;
  for (Object* child : object()->children()) {
    if (!child->activeInHierarchy()) continue;
    auto* rt = findComponent<RectTransform>(child);
    if (!rt || layout_utility::ignoresLayout(child)) continue;
    out.push_back(rt);
  }
  return out;
}

// The totals come back out through the size getters of the group, which is how a parent group or a
// fitter on the same object sees them. Axis 0 is width and axis 1 is height throughout.
void LayoutGroup::setLayoutInput(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
  return axis == 0 ? alignmentX(childAlignment) : alignmentFromTop(childAlignment);
}

// Gives the distance from the left or top edge to the content, sharing out the free space by the
// alignment. With 200 available, padding of 10 on both sides, content of 100 and an alignment of
// 0.5, it is 10 + (200 - 120) * 0.5 = 50. Callers must pass the content size without padding,
// since it is added here.
float LayoutGroup::startOffset(int axis, float requiredWithoutPadding) const {
  const float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = rect() ? rect()->rect().size()[axis] : 0.0f;
  return (axis == 0 ? padding.left : padding.top) + (available - required) * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (!child) return;
  Vec2 sd = child->sizeDelta();
  // A negative size keeps the child's own, which is still needed below to find the pivot. The
  // other axis keeps its stored size and position, so the two axes can be set in separate passes.
  if (size >= 0) sd[axis] = size;
  else size = sd[axis];
  Vec2 ap = child->anchoredPosition();
  const Vec2 pivot = child->pivot();
  // Turns the distance from the corner into a pivot position. With pos 10, size 40 and a pivot of
  // 0.5, x becomes 30 and y becomes -30, because y grows upwards while pos is measured downwards
  // from the top.
  ap[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1 - pivot.y);
  // Both anchors sit on the same point, so the parent adds no stretch and sizeDelta is the actual
  // size.
  child->setLayoutDriven(Vec2(0, 1), Vec2(0, 1), ap, sd);
}

void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform* child, int axis, bool control, bool forceExpand,
                                                 float& min, float& pref, float& flex) const {
  // A child whose size the group does not control counts with its current size as both minimum and
  // preferred. Forced expansion can still give it a flexible share; that widens its slot, not the
  // child.
  if (!control) {
    min = pref = child->sizeDelta()[axis];
    flex = 0;
  } else {
    const layout_utility::Sizes sz = layout_utility::sizes(child, axis);
    min = sz.min;
    pref = sz.preferred;
    flex = sz.flexible;
  }
  if (forceExpand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis, bool isVertical) {
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // A vertical group on axis 0 gives true != false, so across; on axis 1 it gives true != true, so
  // along the stack. A horizontal group gets the opposite results.
  const bool across = isVertical != (axis == 1);  // this axis runs across the stack
  float tMin = pad, tPref = pad, tFlex = 0;
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float mn, pf, fx;
    childSizes(child, axis, control, expand, mn, pf, fx);
    // Across the stack the largest child decides, along it the sizes add up. Children of 30 and 50
    // with spacing 5 and padding 10 in total need 60 across and 95 along.
    if (across) {
      tMin = std::max(mn + pad, tMin);
      tPref = std::max(pf + pad, tPref);
      tFlex = std::max(fx, tFlex);
    } else {
      tMin += mn + spacing;
      tPref += pf + spacing;
      tFlex += fx;
    }
  }
  // The loop adds a gap after each child, so the one after the last is taken off. Without children
  // there is no gap to remove.
  if (!across && !children.empty()) {
    tMin -= spacing;
    tPref -= spacing;
  }
  setLayoutInput(tMin, std::max(tMin, tPref), tFlex, axis);
}

// Along the stack this uses the totals that calcAlongAxis stored for the same axis, so that must
// have run first with the current children.
void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis, bool isVertical) {
  if (!rect()) return;
  const float size = rect()->rect().size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float align = alignmentOnAxis(axis);
  const bool across = isVertical != (axis == 1);
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const auto& children = rectChildren();
  if (across) {
    const float inner = size - pad;
    for (RectTransform* child : children) {
      float mn, pf, fx;
      childSizes(child, axis, control, expand, mn, pf, fx);
      // A flexible child fills the inner space, any other stops at its preferred size. In a group
      // of 200 with padding 20, a child with minimum 50 and preferred 100 gets 100, or 180 once it
      // is flexible.
      const float required = std::clamp(inner, mn, fx > 0 ? size : pf);
      const float start = startOffset(axis, required);
      // An uncontrolled child keeps its size and is aligned within its slot: 100 wide in a slot of
      // 180 with an alignment of 0.5, it moves 40 further in.
      if (control) setChildAlongAxis(child, axis, start, required);
      else setChildAlongAxis(child, axis, start + (required - child->sizeDelta()[axis]) * align);
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  const float surplus = size - totalPreferred_[axis];
  if (surplus > 0) {
    // With nothing to absorb the surplus, the whole block moves by the alignment. The stored total
    // includes the padding, which startOffset adds again, so it is subtracted here. Otherwise the
    // surplus is split per flexible unit: 100 left over for children of 1 and 3 gives 25 a unit,
    // so 25 and 75.
    if (totalFlexible_[axis] == 0) pos = startOffset(axis, totalPreferred_[axis] - pad);
    else flexMultiplier = surplus / totalFlexible_[axis];
  }
  float minMaxLerp = 0;
  // When space is short, all children shrink by the same fraction of their range: totals of 100
  // minimum and 200 preferred in a size of 150 give 0.5, halfway for each. Equal totals are left
  // out to avoid dividing by zero; minimum and preferred then coincide, so 0 is as good as 1.
  if (totalMin_[axis] != totalPreferred_[axis])
    minMaxLerp = clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
  for (RectTransform* child : children) {
    float mn, pf, fx;
    childSizes(child, axis, control, expand, mn, pf, fx);
    const float childSize = mn + (pf - mn) * minMaxLerp + fx * flexMultiplier;
    if (control) setChildAlongAxis(child, axis, pos, childSize);
    else setChildAlongAxis(child, axis, pos + (childSize - child->sizeDelta()[axis]) * align);
    // Advances by the slot, not by the child's own size, so an uncontrolled child does not shift
    // the ones after it.
    pos += childSize + spacing;
  }
}

// --- grid ----------------------------------------------------------------------------------

void GridLayoutGroup::calculateLayoutInputHorizontal() {
  const int n = static_cast<int>(rectChildren().size());
  int minColumns = 1, preferredColumns = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    minColumns = preferredColumns = std::max(1, constraintCount);
  } else if (constraint == GridConstraint::FixedRowCount) {
    // Subtracting 0.001 keeps rounding error in the division from adding a column: 6 children in 3
    // rows stay at 2 columns, while 7 still give 3.
    minColumns = preferredColumns = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else {
    // Without a constraint the grid prefers to be roughly square, so 10 children ask for 4
    // columns, but it reports a single column as its minimum.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  const float pad = static_cast<float>(padding.horizontal());
  // Each column brings a gap and the last gap is removed: 3 columns of 100 with spacing 10 take
  // 320 plus padding. The -1 means no opinion on flexible size.
  setLayoutInput(pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                 pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::calculateLayoutInputVertical() {
  const int n = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint == GridConstraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else if (constraint == GridConstraint::FixedRowCount) {
    minRows = std::max(1, constraintCount);
  } else {
    // Reads the width the group has already been given, so the horizontal set pass must come
    // before this. At 320 wide without padding, cells of 100 with spacing 10 fit (320 + 10) / 110
    // = 3 times, and 7 children then need 3 rows. The 0.001 keeps an exact fit from being rounded
    // down.
    const float width = rect() ? rect()->rect().width : 0.0f;
    const int columns = std::max(
        1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(columns)));
  }
  const float space = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  setLayoutInput(space, space, -1, 1);
}

// Sets only the width, which the children's contents need before heights are gathered. The x
// position passed here is provisional; setLayoutVertical places the cells on both axes once width
// and height are both known.
void GridLayoutGroup::setLayoutHorizontal() {
  for (RectTransform* child : rectChildren()) setChildAlongAxis(child, 0, child->anchoredPosition().x, cellSize.x);
}

void GridLayoutGroup::setLayoutVertical() {
  if (!rect()) return;
  const auto& children = rectChildren();
  const int n = static_cast<int>(children.size());
  // Besides saving work, this keeps the clamps below valid, as their upper bound n must not be
  // less than 1.
  if (n == 0) return;
  const Vec2 size = rect()->rect().size();
  auto fit = [&](float avail, float cell, float space, int pad) {
    // Cells that take up no room fit any number of times; the huge count avoids a division by zero
    // and is cut down to the number of children below.
    if (cell + space <= 0) return 1000000;
    return std::max(1, static_cast<int>(std::floor((avail - pad + space + 0.001f) / (cell + space))));
  };
  int countX = 1, countY = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    countX = std::max(1, constraintCount);
    // Integer division rounded up: 7 children in 3 columns make (7 + 2) / 3 = 3 rows.
    countY = n > countX ? (n + countX - 1) / countX : 1;
  } else if (constraint == GridConstraint::FixedRowCount) {
    countY = std::max(1, constraintCount);
    countX = n > countY ? (n + countY - 1) / countY : 1;
  } else {
    countX = fit(size.x, cellSize.x, spacing.x, padding.horizontal());
    countY = fit(size.y, cellSize.y, spacing.y, padding.vertical());
  }
  // The corner value holds two bits, right in the low one and lower in the high one: LowerRight,
  // 3, gives 1 and 1, and LowerLeft, 2, gives 0 and 1.
  const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == GridAxis::Horizontal) {
    perMainAxis = countX;
    // Counts only the cells in use, so the alignment centres what is really there: 2 children in a
    // grid with room for 5 columns are aligned as a block 2 wide.
    actualX = std::clamp(countX, 1, n);
    actualY = std::clamp(countY, 1, (n + perMainAxis - 1) / perMainAxis);
  } else {
    perMainAxis = countY;
    actualY = std::clamp(countY, 1, n);
    actualX = std::clamp(countX, 1, (n + perMainAxis - 1) / perMainAxis);
  }
  const Vec2 required(actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y);
  const Vec2 start(startOffset(0, required.x), startOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == GridAxis::Horizontal) {
      // The child index runs along the main axis and wraps: with 3 cells a row, child 4 lands in
      // column 1 of row 1. For a vertical start axis the two are swapped.
      px = i % perMainAxis;
      py = i / perMainAxis;
    } else {
      px = i / perMainAxis;
      py = i % perMainAxis;
    }
    // Starting from the right or the bottom mirrors the cell index: with 3 columns in use, column
    // 0 becomes 2. The block itself stays where start put it.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    setChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    setChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

// --- fitter and rebuild --------------------------------------------------------------------

void ContentSizeFitter::setLayout(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  auto* rt = getComponent<RectTransform>();
  if (mode == FitMode::Unconstrained || !rt) return;
  const float size = mode == FitMode::MinSize ? layout_utility::minSize(rt, axis) : layout_utility::preferredSize(rt, axis);
  Vec2 sd = rt->sizeDelta();
  const Vec2 parentSize = rt->parentRectTransform() ? rt->parentRect().size() : Vec2(0.0f);
  // The anchors already stretch the element by a share of its parent, so only the rest goes into
  // sizeDelta. With a parent of 400, anchors at 0.25 and 0.75 and a wanted size of 260, that is
  // 260 - 200 = 60.
  sd[axis] = size - parentSize[axis] * (rt->anchorMax()[axis] - rt->anchorMin()[axis]);
  // Anchors and position are passed back unchanged, so the fitter changes the size alone.
  rt->setLayoutDriven(rt->anchorMin(), rt->anchorMax(), rt->anchoredPosition(), sd);
}

namespace {

template <class Fn>
void eachEnabled(Object* o, Fn fn) {
  for (const auto& c : o->components())
    if (!c->isDestroyed() && c->isActiveAndEnabled()) fn(c.get());
}

bool hasLayoutController(Object* o) {
  bool found = false;
  eachEnabled(o, [&](Component* c) {
    found = found || isComponentOf<LayoutGroup>(*c) || isComponentOf<ContentSizeFitter>(*c);
  });
  return found;
}

void inputPass(const LayoutWalk& walk, int axis) {
  // From the leaves up: objects in reverse order, each object's sources in order.
  size_t end = walk.sources.size();
  while (end > 0) {
    size_t begin = end;
    // An object's sources are adjacent in the list, so stepping back while the index matches finds
    // the whole run. Objects 0, 0, 2, 3 are handled as 3, 2, then both sources of 0 in their
    // component order. Descendants have higher indexes than their ancestors, so a group finds its
    // children's sizes ready.
    const size_t object = walk.sources[end - 1].object;
    while (begin > 0 && walk.sources[begin - 1].object == object) --begin;
    for (size_t i = begin; i < end; ++i) {
      ILayoutElement* le = walk.sources[i].source;
      if (axis == 0) le->calculateLayoutInputHorizontal();
      else le->calculateLayoutInputVertical();
    }
    end = begin;
  }
}

void setPass(const LayoutWalk& walk, int axis) {
  // Goes forwards, parents before children, since a nested group divides up the size that its
  // parent has just given it.
  for (const LayoutWalk::Controller& c : walk.controllers) {
    if (c.fitter) {
      static_cast<ContentSizeFitter*>(c.component)->setLayout(axis);
    } else {
      auto* g = static_cast<LayoutGroup*>(c.component);
      if (axis == 0) g->setLayoutHorizontal();
      else g->setLayoutVertical();
    }
  }
}

void collectFrom(LayoutWalk& walk, Object* o) {
  // An inactive object ends the descent, so its whole subtree is left out and gets no indexes.
  if (!o->activeInHierarchy()) return;
  const size_t index = walk.objects++;
  for (const auto& c : o->components()) {
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* le = interfaceOf<ILayoutElement>(c.get())) walk.sources.push_back({le, index});
  }
  // Fitters are listed before groups whatever the component order: a fitter sets the size of the
  // object itself, and a group on that object must then arrange its children within the new size.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& c : o->components()) {
      if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
      const bool fitter = isComponentOf<ContentSizeFitter>(*c);
      if (pass == 0 ? fitter : isComponentOf<LayoutGroup>(*c)) walk.controllers.push_back({c.get(), fitter, index});
    }
  for (Object* child : o->children()) collectFrom(walk, child);
}

// The passes neither enable nor add components: what the walk found holds
// for all four.
void layOut(Object* root, const LayoutWalk& walk) {
  // Without a group or fitter there is nothing to place, so gathering sizes is skipped, and
  // applyLayout as well.
  if (walk.controllers.empty()) return;
  inputPass(walk, 0);
  setPass(walk, 0);
  inputPass(walk, 1);
  setPass(walk, 1);
  if (auto* rt = root->getComponent<RectTransform>()) rt->applyLayout();
}

}  // namespace

void LayoutWalk::collect(Object* from) {
  // Clearing keeps the storage for the next collection. The lists hold plain pointers, so a walk
  // may be used only as long as the components it found exist.
  sources.clear();
  controllers.clear();
  objects = 0;
  root = from;
  if (from) collectFrom(*this, from);
}

void LayoutRebuilder::rebuild(Object* root) {
  if (!root) return;
  // The walk reuses its lists (a rebuild started from inside a rebuild gets
  // lists of its own).
  static LayoutWalk shared;
  LayoutWalk own;
  // The outer rebuild is still iterating over the shared lists when a nested one starts, and
  // collecting into them again would invalidate its loops.
  LayoutWalk& walk = shared.inUse ? own : shared;
  struct Release {
    LayoutWalk& walk;
    // Runs on each way out, exceptions included; a flag left set would send later rebuilds to
    // lists of their own for good.
    ~Release() { walk.inUse = false; }
  } release{walk};
  walk.inUse = true;
  walk.collect(root);
  layOut(root, walk);
}

void LayoutRebuilder::rebuild(Object* root, LayoutWalk& kept) {
  if (!root) return;
  // The outer call is looping over kept, so the nested one goes through the other overload and
  // leaves these lists alone.
  if (kept.inUse) {  // a rebuild of this tree from inside its own rebuild
    rebuild(root);
    return;
  }
  // The walk leaves out inactive objects and disabled components, so the structure mark has to
  // cover those changes as well as added and removed ones. It is cleared only after collecting,
  // and a walk kept for another root is made anew.
  if (kept.root != root || root->subtreeStructureChanged()) {
    kept.collect(root);
    root->clearStructureChanged();
  }
  struct Release {
    LayoutWalk& walk;
    ~Release() { walk.inUse = false; }
  } release{kept};
  kept.inUse = true;
  layOut(root, kept);
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform* rt) {
  if (!rt || !rt->object()) return;
  Object* root = rt->object();
  // Climbs as long as the ancestors have a rect transform and remembers the last one with a group
  // or fitter. Plain objects in between do not stop it: for group A, plain B, group C and then rt,
  // the root becomes A. If no ancestor has one, rt's own object stays the root.
  for (Object* o = root->parent(); o && o->getComponent<RectTransform>(); o = o->parent())
    if (hasLayoutController(o)) root = o;
  rebuild(root);
  // The rebuild returns before placing anything when the tree has no group or fitter; this call
  // makes sure the elements are placed in that case too.
  if (auto* r = root->getComponent<RectTransform>()) r->applyLayout();
}

}  // namespace eng::ui
