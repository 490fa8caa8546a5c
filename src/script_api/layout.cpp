// Rect transform and layout built-ins: scripts anchor UI elements by preset
// name, move, size and pivot them, inset them from their parent's edges,
// convert screen points into their space, and add layout groups and
// elements. Each change is made at once; numbers are taken as given.
#include "engine/log.h"
#include "engine/ui/alignment.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

namespace ui = eng::ui;

// Null covers two cases, no scene object behind the value and an object without a RectTransform.
// Callers that want separate messages for the two must look up the object themselves, as
// Function_setAnchor does.
ui::RectTransform* rectOf(const ValueRef& value) {
  eng::Object* object = sceneObjectOf(value);
  return object ? object->getComponent<ui::RectTransform>() : nullptr;
}

// The cast drops the fraction toward zero, so 12.9 becomes 12 and -12.9 becomes -12. Anchor
// offsets and layout element values go through it, while the other setters keep fractions.
int wholeAt(Args args, int position) { return static_cast<int>(getFloatSafe(args, position)); }

ValueRef Function_setAnchor(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logWarning("Function_setAnchor: requites two arguments");
    return {};
  }
  // The first argument is tested before the count, so a single null argument is reported as a
  // missing object and not as a missing second argument. The args[1] test has to wait until the
  // size is known to be at least two.
  if (!args[0]) {
    eng::logWarning("Function_setAnchor: requires object");
    return {};
  }
  if (args.size() < 2) {
    eng::logWarning("Function_setAnchor: requires two arguments");
    return {};
  }
  if (!args[1]) {
    eng::logWarning("Function_setAnchor: requires name");
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  // A non-null value can still stand for no scene object, for instance when it holds a plain
  // number, hence a second test with the same message.
  if (!object) {
    eng::logWarning("Function_setAnchor: requires object");
    return {};
  }
  auto* rect = object->getComponent<ui::RectTransform>();
  if (!rect) {
    eng::logWarning("Function_setAnchor: requires object with RectTransform");
    return {};
  }
  const std::string name = args[1]->getStringValue();
  const ui::AnchorPreset* preset = ui::findAnchorPreset(name);
  // All refusals come before the first change to the rect, so an unknown preset name leaves both
  // position and anchors as they were.
  if (!preset) {
    eng::logWarning("Function_setAnchor: unknown anchor type {}!", name);
    return {};
  }
  // Arguments 2 and 3 are optional: the checks above ask only for two arguments, and getFloatSafe
  // deals with missing positions. The position is written for every known preset, including those
  // that leave the anchors alone.
  rect->setAnchoredPosition({static_cast<float>(wholeAt(args, 2)), static_cast<float>(wholeAt(args, 3))});
  if (preset->setsAnchors) rect->setAnchors(preset->min, preset->max);
  return {};
}

// The rect transform of the first argument, or none after the error.
ui::RectTransform* rectOrError(Args args, std::string_view message) {
  // argAt is used in place of args[0] because callers may arrive here with an empty list. A
  // missing argument and an object without a RectTransform both end in the caller's message.
  auto* rect = rectOf(argAt(args, 0));
  if (!rect) eng::logError("{}", message);
  return rect;
}

// Accepts two call forms, an object with one vector or an object with separate x and y numbers.
// The type of the second argument decides which is used.
ValueRef Function_setRectTransformXY(ScriptThread*, Args args) {
  auto* rect = rectOrError(args, "Function_setRectTransformXY requires RectTransform");
  if (!rect) return {};
  const ValueRef second = argAt(args, 1);
  // The null test must precede the type test. A vector's z is ignored, so (30, 40, 5) places the
  // rect at (30, 40), and arguments after the vector are not read.
  if (second && second->type == ValueType::Vector3) {
    rect->setAnchoredPosition({second->vec3.x, second->vec3.y});
  } else {
    rect->setAnchoredPosition({getFloatSafe(args, 1), getFloatSafe(args, 2)});
  }
  return {};
}

ValueRef Function_setRectTransformSize(ScriptThread*, Args args) {
  if (auto* rect = rectOrError(args, "Function_setRectTransformSize requires RectTransform "))
    rect->setSizeDelta({getFloatSafe(args, 1), getFloatSafe(args, 2)});
  return {};
}

ValueRef Function_setRectTransformPivot(ScriptThread*, Args args) {
  if (auto* rect = rectOrError(args, "Function_setRectTransformPivot requires RectTransform"))
    rect->setPivot({getFloatSafe(args, 1), getFloatSafe(args, 2)});
  return {};
}

ValueRef Function_setRectTransformAnchors(ScriptThread*, Args args) {
  // Arguments 1 and 2 form the minimum corner, 3 and 4 the maximum. Passing 0, 0.5, 1, 0.5 gives
  // minimum (0, 0.5) and maximum (1, 0.5). The values are neither clamped nor put in order here.
  if (auto* rect = rectOrError(args, "Function_setRectTransformAnchors requires RectTransform"))
    rect->setAnchors({getFloatSafe(args, 1), getFloatSafe(args, 2)}, {getFloatSafe(args, 3), getFloatSafe(args, 4)});
  return {};
}

// The two-argument checks of the width and edge setters.
ui::RectTransform* rectOfPair(Args args, std::string_view handler) {
  // The length is checked before args[0] is touched. Each refusal logs its own message and returns
  // null, so callers only skip their work and log nothing more.
  if (args.size() < 2) {
    eng::logWarning("{}: requires two argsuments", handler);
    return nullptr;
  }
  if (!hasHandle(args[0])) {
    eng::logWarning("{}: first argument must be NOT-NULL", handler);
    return nullptr;
  }
  auto* rect = rectOf(args[0]);
  if (!rect) eng::logError("{} requires RectTransform ", handler);
  return rect;
}

ValueRef Function_setRectTransformWidth(ScriptThread*, Args args) {
  // The height is read back from the rect and written again, so only the width changes: a size
  // delta of (100, 40) with width 250 becomes (250, 40).
  if (auto* rect = rectOfPair(args, "Function_setRectTransformWidth"))
    rect->setSizeDelta({getFloatSafe(args, 1), rect->sizeDelta().y});
  return {};
}

ValueRef Function_setRectTransformDistancesFromEdge(ScriptThread*, Args args) {
  auto* rect = rectOfPair(args, "Function_setRectTransformDistancesFromEdge");
  if (!rect) return {};
  // The same distance is used for all four edges. With d = 10 the offsets end as minimum (10, 10)
  // and maximum (-10, -10). The maximum is negated because an inset moves the upper right corner
  // back toward the inside.
  const float d = getFloatSafe(args, 1);
  // Top, bottom, right, left: each keeps the other coordinate of its offset.
  rect->setOffsetMax({rect->offsetMax().x, -d});
  rect->setOffsetMin({rect->offsetMin().x, d});
  // This reads offsetMax again and does not reuse an earlier copy, so the y written for the top
  // edge is carried along. A copy taken before the first step would undo that edge.
  rect->setOffsetMax({-d, rect->offsetMax().y});
  rect->setOffsetMin({d, rect->offsetMin().y});
  return {};
}

ValueRef Function_setRectTransformLeftTopRightBottom(ScriptThread*, Args args) {
  // All five arguments are needed: the object and four numbers. Failures are logged as errors,
  // whereas the width and distance setters warn about a short list.
  if (args.size() < 5) {
    eng::logError("Function_setRectTransformLeftTopRightBottom 5 args");
    return {};
  }
  if (!hasHandle(args[0])) {
    eng::logError("Function_setRectTransformLeftTopRightBottom requires object");
    return {};
  }
  auto* rect = rectOrError(args, "Function_setRectTransformLeftTopRightBottom requires RectTransform");
  if (!rect) return {};
  // The four numbers go straight into the offsets as x and y pairs, with no sign changed. An inset
  // of 10 on every side is therefore passed as 10, 10, -10, -10, unlike the distance setter, which
  // negates for the caller.
  rect->setOffsetMin({getFloatSafe(args, 1), getFloatSafe(args, 2)});
  rect->setOffsetMax({getFloatSafe(args, 3), getFloatSafe(args, 4)});
  return {};
}

ValueRef Function_screenPointToLocalPointInRectangle(ScriptThread*, Args args) {
  // Exactly two arguments are accepted; a third makes the call fail too.
  if (args.size() != 2) {
    eng::logWarning("Function_screenPointToLocalPointInRectangle: requires two arguments");
    return {};
  }
  if (!args[0]) {
    eng::logWarning("Function_screenPointToLocalPointInRectangle: given argument is NULL");
    return {};
  }
  auto* rect = rectOrError(args, "screenPointToLocalPointInRectangle requires RectTransform");
  if (!rect) return {};
  const ValueRef second = args[1];
  // The screen point arrives as a vector whose z is dropped. A second argument that is null or of
  // another type is read as the point (0, 0) without a message.
  const eng::Vec2 screen =
      second && second->type == ValueType::Vector3 ? eng::Vec2(second->vec3.x, second->vec3.y) : eng::Vec2(0.0f);
  // The camera is held in a local so that the pointer passed below stays valid during the call. It
  // stays empty when no canvas is found or the canvas supplies no event camera, and the conversion
  // then receives a null camera.
  std::optional<ui::ScreenCamera> camera;
  if (auto* canvas = rect->object()->getComponentInParent<ui::Canvas>()) camera = canvas->eventCamera();
  eng::Vec2 local(0.0f);
  // The call's own result is not looked at. The output starts at (0, 0), so that is what the
  // script receives if the conversion writes nothing.
  rect->screenPointToLocalPoint(screen, camera ? &*camera : nullptr, local);
  return ScriptValue::makeVector({local.x, local.y, 0.0f});
}

// --- layout groups and elements ---------------------------------------------------------

template <class Group>
ValueRef addLayoutGroup(ScriptThread*, Args args) {
  // The group type only selects the name used in log lines. Any type other than the vertical one
  // reports itself as horizontal, so a third kind of group would need its own name here.
  constexpr bool vertical = std::is_same_v<Group, ui::VerticalLayoutGroup>;
  const char* handler = vertical ? "Function_addVerticalLayout" : "Function_addHorizontalLayout";
  if (args.empty()) {
    eng::logWarning("{}: NULL args given", handler);
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("{}: NULL object given", handler);
    return {};
  }
  // No look is taken for a layout group already on the object before adding one.
  object->addComponent<Group>();
  return {};
}

ValueRef Function_setLayoutSpacing(ScriptThread*, Args args) {
  if (args.size() < 2) {
    eng::logWarning("Function_setLayoutSpacing: requires two argsuments");
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("Function_setLayoutSpacing: first argument must be NOT-NULL");
    return {};
  }
  // A row or column group is tried before a grid and has a single spacing value, so a third
  // argument is ignored for it.
  if (auto* line = object->getComponent<ui::HorizontalOrVerticalLayoutGroup>()) {
    line->spacing = getFloatSafe(args, 1);
    return {};
  }
  if (auto* grid = object->getComponent<ui::GridLayoutGroup>()) {
    const float x = getFloatSafe(args, 1);
    // One number spaces a grid equally both ways, two set x and y apart: 8 gives (8, 8), while 8
    // and 3 give (8, 3).
    grid->spacing = {x, args.size() > 2 ? getFloatSafe(args, 2) : x};
    return {};
  }
  eng::logError("Function_setLayoutSpacing requires GridLayoutGroup or HorizontalOrVerticalLayoutGroup, check object {}",
                object->name());
  return {};
}

ValueRef Function_setGridLayoutCellSize(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logWarning("Function_setGridLayoutCellSize: NULL args given");
    return {};
  }
  if (args.size() < 3) {
    eng::logWarning("Function_setGridLayoutCellSize: requires 3 argsuments");
    return {};
  }
  // Indexed by argument position, so the order and length must match the loop below.
  constexpr const char* kAbsent[] = {"first", "2nd", "3rd"};
  for (int i = 0; i < 3; ++i) {
    if (!args[static_cast<std::size_t>(i)]) {
      eng::logWarning("Function_setGridLayoutCellSize: {} argument must be NOT-NULL", kAbsent[i]);
      return {};
    }
  }
  eng::Object* object = sceneObjectOf(args[0]);
  // Reached when the first argument is non-null but stands for no scene object.
  if (!object) {
    eng::logWarning("Function_setGridLayoutCellSize: first argument must be a transform");
    return {};
  }
  auto* grid = object->getComponent<ui::GridLayoutGroup>();
  if (!grid) {
    eng::logError("Function_setGridLayoutCellSize requires GridLayoutGroup, check object {}", object->name());
    return {};
  }
  grid->cellSize = {getFloatSafe(args, 1), getFloatSafe(args, 2)};
  return {};
}

// Unlike the group built-ins, a missing object is passed over without a log line.
ValueRef Function_addLayoutElement(ScriptThread*, Args args) {
  if (eng::Object* object = sceneObjectOf(argAt(args, 0))) object->addComponent<ui::LayoutElement>();
  return {};
}

// The order matters: each value is used as an index into kHandlers in setLayoutElementValue.
// Insert or move an entry in both places together, or the log lines name the wrong built-in.
enum class ElementValue { MinHeight, MinWidth, FlexibleHeight, FlexibleWidth };

// One body serves four built-ins. Which is fixed at compile time, so each instantiation always
// writes the same field and logs under the same name.
template <ElementValue Which>
ValueRef setLayoutElementValue(ScriptThread*, Args args) {
  constexpr const char* kHandlers[] = {"Function_setLayoutElementMinHeight", "Function_setLayoutElementMinWidth",
                                       "Function_setLayoutElementFlexibleHeight",
                                       "Function_setLayoutElementFlexibleWidth"};
  const char* handler = kHandlers[static_cast<int>(Which)];
  if (args.empty()) {
    eng::logWarning("{}: NULL args given", handler);
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("{}: NULL object given", handler);
    return {};
  }
  auto* element = object->getComponent<ui::LayoutElement>();
  // The element has to be there already, normally through Function_addLayoutElement. It is not
  // added on demand.
  if (!element) {
    eng::logWarning("{}: given object has no LayoutElement", handler);
    return {};
  }
  // Only whole numbers are stored: 24.7 becomes 24. The value argument is not checked here and is
  // left to getFloatSafe.
  const auto value = static_cast<float>(wholeAt(args, 1));
  switch (Which) {
    case ElementValue::MinHeight: element->minHeightValue = value; break;
    case ElementValue::MinWidth: element->minWidthValue = value; break;
    case ElementValue::FlexibleHeight: element->flexibleHeightValue = value; break;
    case ElementValue::FlexibleWidth: element->flexibleWidthValue = value; break;
  }
  return {};
}

}  // namespace

// The keys are the names scripts call. For the templated handlers the template argument must agree
// with the key, since the name in their log lines is derived from that argument and not from the
// table.
void addLayoutHandlers(HandlerTable& t) {
  t["Function_setAnchor"] = &Function_setAnchor;
  t["Function_setRectTransformXY"] = &Function_setRectTransformXY;
  t["Function_setRectTransformSize"] = &Function_setRectTransformSize;
  t["Function_setRectTransformWidth"] = &Function_setRectTransformWidth;
  t["Function_setRectTransformPivot"] = &Function_setRectTransformPivot;
  t["Function_setRectTransformAnchors"] = &Function_setRectTransformAnchors;
  t["Function_setRectTransformLeftTopRightBottom"] = &Function_setRectTransformLeftTopRightBottom;
  t["Function_setRectTransformDistancesFromEdge"] = &Function_setRectTransformDistancesFromEdge;
  t["Function_screenPointToLocalPointInRectangle"] = &Function_screenPointToLocalPointInRectangle;
  t["Function_addVerticalLayout"] = &addLayoutGroup<ui::VerticalLayoutGroup>;
  t["Function_addHorizontalLayout"] = &addLayoutGroup<ui::HorizontalLayoutGroup>;
  t["Function_setLayoutSpacing"] = &Function_setLayoutSpacing;
  t["Function_setGridLayoutCellSize"] = &Function_setGridLayoutCellSize;
  t["Function_addLayoutElement"] = &Function_addLayoutElement;
  t["Function_setLayoutElementMinHeight"] = &setLayoutElementValue<ElementValue::MinHeight>;
  t["Function_setLayoutElementMinWidth"] = &setLayoutElementValue<ElementValue::MinWidth>;
  t["Function_setLayoutElementFlexibleHeight"] = &setLayoutElementValue<ElementValue::FlexibleHeight>;
  t["Function_setLayoutElementFlexibleWidth"] = &setLayoutElementValue<ElementValue::FlexibleWidth>;
}

}  // namespace SVM::FunctionAccessors
