// Canvas and UI element built-ins: scripts build their own screens from a
// canvas, images, texts and buttons, and set sprites, colours, outlines,
// alignment and sizes. The scene owns what they create; the values handed
// back hold the new component.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/script_manager.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

using K = HandleTargetKind;
namespace ui = eng::ui;

// Font set by addText on each label these built-ins create. A text that already sits on an object
// keeps the font it has.
constexpr const char* kFont = "Arial.ttf";

// A null value gives opaque white (1, 1, 1, 1), so a colour setter handed null paints its target
// white instead of leaving it alone.
eng::Color colorOf(const ValueRef& value) {
  const glm::vec4 c = value ? value->getColor() : glm::vec4(1.0f);
  return {c.r, c.g, c.b, c.a};
}

// The sprite an object value holds, or none.
std::shared_ptr<eng::Sprite> spriteOf(const ValueRef& value) {
  // The handle is tested first because valueGo is dereferenced right after. Callers assign the
  // result as it comes, so a value without a handle clears the sprite of the image it is meant
  // for.
  return hasHandle(value) ? value->valueGo->getSprite() : nullptr;
}

// --- creating -------------------------------------------------------------------------

ValueRef Function_createCanvas(ScriptThread*, Args args) {
  // Exactly one argument is accepted: an extra one is refused as well, with the same warning as an
  // empty list.
  if (args.size() != 1) {
    eng::logWarning("Function_createCanvas: requires one argument");
    return {};
  }
  if (!args[0]) {
    eng::logWarning("Function_createCanvas: given argument is NULL");
    return {};
  }
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return {};
  eng::Object* object = engine->createObject(args[0]->getStringValue());
  auto* canvas = object->addComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
  object->addComponent<ui::CanvasScaler>()->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  object->addComponent<ui::GraphicRaycaster>();
  return wrapComponent(K::Canvas, canvas);
}

// A new element under the canvas the first argument stands for, or none.
eng::Object* newElement(Args args, const char* fallbackName) {
  auto* canvas = componentOf<ui::Canvas>(argAt(args, 0), K::Canvas);
  eng::Engine* engine = eng::Engine::currentOrNull();
  // Both are tested before anything is created, so a failed call leaves no stray object in the
  // scene. No warning is logged; the script just gets null back.
  if (!canvas || !engine) return nullptr;
  eng::Object* object = engine->createObject(getStringValueSafe(args, 1, fallbackName));
  object->setParent(canvas->object(), false);
  // An element is a rectangle from the start, so the layout built-ins can
  // anchor and size it before it gets an image or a label.
  ui::ensureRectTransform(object);
  ScriptManager::getSVMObject(object);
  return object;
}

// The handle returned wraps the new Image component, not its object. Without a canvas the script
// receives a null value, as in the text and button versions.
ValueRef Function_createImageInCanvas(ScriptThread*, Args args) {
  eng::Object* object = newElement(args, "Image");
  return object ? wrapComponent(K::Image, object->addComponent<ui::Image>()) : nullptr;
}

// Shared by Function_createTextInCanvas and Function_setupButtonImageAndText, so free texts and
// button labels start with the same font.
ui::Text* addText(eng::Object* object) {
  auto* text = object->addComponent<ui::Text>();
  text->setFontName(kFont);
  return text;
}

ValueRef Function_createTextInCanvas(ScriptThread*, Args args) {
  eng::Object* object = newElement(args, "Image");
  return object ? wrapComponent(K::Text, addText(object)) : nullptr;
}

// The button is bare here: it gets neither an image nor a label. Function_setupButtonImageAndText
// adds both when the script calls it with this handle.
ValueRef Function_createButtonInCanvas(ScriptThread*, Args args) {
  eng::Object* object = newElement(args, "Button");
  return object ? wrapComponent(K::Button, object->addComponent<ui::Button>()) : nullptr;
}

// The label of a button: the text on the first child of its object.
ui::Text* labelOf(const ui::Button& button) {
  // Only the first child is looked at. A text on a later sibling or deeper down is not found, so
  // putting another child in front of the label hides it from every button text setter.
  eng::Object* first = button.object()->child(0);
  return first ? first->getComponent<ui::Text>() : nullptr;
}

// Can be called again on the same button: the image and label are made on the first call and
// reused afterwards, and an argument left out keeps what is there.
ValueRef Function_setupButtonImageAndText(ScriptThread*, Args args) {
  auto* button = componentOf<ui::Button>(argAt(args, 0), K::Button);
  if (!button) return {};
  eng::Object* object = button->object();
  auto* image = object->getComponent<ui::Image>();
  if (!image) {
    image = object->addComponent<ui::Image>();
    // Set only for an image made here. A button that already had an image keeps whatever target
    // graphic it was given before.
    button->setTargetGraphic(image);
  }
  if (const ValueRef look = argAt(args, 1)) {
    // The type of the argument picks its meaning: an object value supplies a sprite, and any other
    // value is read as a colour. An object value without a handle removes the current sprite.
    if (look->type == ValueType::SVMObject) {
      image->sprite = spriteOf(look);
    } else {
      image->setColor(colorOf(look));
    }
  }
  ui::Text* label = nullptr;
  // Any child at all stops a new label from being made, so repeated calls do not stack labels. If
  // the first child has no text, label stays null and the third argument is ignored.
  if (object->children().empty()) {
    eng::Object* child = object->engine().createObject("ButtonText");
    child->setParent(object, true);
    label = addText(child);
    auto* rect = ui::ensureRectTransform(child);
    // Anchors at the parent's corners with zero offsets make the label fill the button: on a 160
    // by 30 button it is 160 by 30, and it follows later resizing. The offsets are measured from
    // the anchors, so they are set after them.
    rect->setAnchors({0, 0}, {1, 1});
    rect->setOffsetMin({0, 0});
    rect->setOffsetMax({0, 0});
  } else {
    label = labelOf(*button);
  }
  // The label is tested because labelOf may find none, and hasArg guards the indexing of args[2].
  // Without a third argument the text is left alone.
  if (label && hasArg(args, 2)) label->setText(args[2]->getStringValue());
  return {};
}

// --- images ---------------------------------------------------------------------------

// The scene object of the first argument for the image setters, or none
// after the warning; `least` is the argument count the call needs.
eng::Object* imageTarget(Args args, std::string_view handler, std::size_t least) {
  if (args.empty()) {
    eng::logWarning("{}: NULL args given", handler);
    return nullptr;
  }
  // With least at 1 this test cannot fail, since an empty list has already returned. It matters to
  // callers that index further arguments: they pass the count they need and then read those
  // arguments without testing again.
  if (args.size() < least) {
    eng::logWarning("{}: requires as least {} arguments", handler, least);
    return nullptr;
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) eng::logWarning("{}: NULL object given", handler);
  return object;
}

// Adds an Image when the object has none, whereas Function_setImageSprite changes only an image
// that already exists.
ValueRef Function_setOrCreateImageSliced(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logWarning("Function_setOrCreateImageSliced: requires two arguments (at least one)");
    return {};
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("Function_setOrCreateImageSliced: first arg must be object");
    return {};
  }
  auto* image = object->getComponent<ui::Image>();
  if (!image) image = object->addComponent<ui::Image>();
  // A missing second argument keeps the present sprite; one that is given but holds no handle
  // clears it.
  if (args.size() > 1) image->sprite = spriteOf(args[1]);
  return {};
}

ValueRef Function_setImageSprite(ScriptThread*, Args args) {
  eng::Object* object = imageTarget(args, "Function_setImageSprite", 2);
  // args[1] is in range because imageTarget returns an object only when there are two arguments or
  // more. An object without an Image is passed over silently.
  if (auto* image = object ? object->getComponent<ui::Image>() : nullptr) image->sprite = spriteOf(args[1]);
  return {};
}

// One body serves both image types, and the name used in warnings follows from Type. Anything but
// Simple is reported under the sliced name, so a third instantiation would need its own name here.
template <ui::ImageType Type>
ValueRef setImageType(ScriptThread*, Args args) {
  eng::Object* object = imageTarget(
      args, Type == ui::ImageType::Simple ? "Function_setImageTypeSimple" : "Function_setImageTypeSliced", 1);
  if (auto* image = object ? object->getComponent<ui::Image>() : nullptr) image->type = Type;
  return {};
}

// Covers both kinds of picture an object may carry. An object with neither is left unchanged and
// nothing is logged.
void colourImages(eng::Object& object, const eng::Color& colour) {
  if (auto* image = object.getComponent<ui::Image>()) image->setColor(colour);
  if (auto* raw = object.getComponent<ui::RawImage>()) raw->setColor(colour);
}

ValueRef Function_setImageColor(ScriptThread*, Args args) {
  if (eng::Object* object = imageTarget(args, "Function_setImageColor", 2)) colourImages(*object, colorOf(args[1]));
  return {};
}

// Takes the object, then red, green and blue on a scale of 0 to 255, with alpha as an optional
// fifth argument. For example 255, 51, 0 becomes (1.0, 0.2, 0.0) with alpha 1.0, and a fifth
// argument of 51 makes alpha 0.2.
ValueRef Function_setImageColor255(ScriptThread*, Args args) {
  eng::Object* object = imageTarget(args, "Function_setImageColor255", 4);
  if (!object) return {};
  const float alpha = args.size() > 4 ? getFloatSafe(args, 4) / 255.0f : 1.0f;
  colourImages(*object,
               {getFloatSafe(args, 1) / 255.0f, getFloatSafe(args, 2) / 255.0f, getFloatSafe(args, 3) / 255.0f, alpha});
  return {};
}

// Reuses the object's outline if there is one, but rewrites both its colour and distance.
// Arguments left out return to the defaults, not to earlier values: with only a 3 after the
// object, the distance is (3, 1) and the colour black.
ValueRef Function_setupOutline(ScriptThread*, Args args) {
  eng::Object* object = imageTarget(args, "Function_setupOutline", 1);
  if (!object) return {};
  auto* outline = object->getComponent<ui::Outline>();
  if (!outline) outline = object->addComponent<ui::Outline>();
  eng::Vec2 distance{1.0f, 1.0f};
  eng::Color colour = eng::Color::black;
  if (args.size() > 1) distance.x = getFloatSafe(args, 1);
  if (args.size() > 2) distance.y = getFloatSafe(args, 2);
  if (args.size() > 3) colour = colorOf(args[3]);
  outline->effectColor = colour;
  outline->effectDistance = distance;
  return {};
}

ValueRef Function_setupInvisibleGUIDummy(ScriptThread*, Args args) {
  eng::Object* object = sceneObjectOf(argAt(args, 0));
  if (!object) {
    eng::logWarning("Function_setupInvisibleGUIDummy: NULL object given");
    return {};
  }
  std::vector<ui::Image*> images;
  object->getComponentsInChildren(images);
  // The images are made fully transparent, not removed or disabled, so the components and their
  // layout remain in place.
  for (ui::Image* image : images) image->setColor({0, 0, 0, 0});
  std::vector<ui::Text*> texts;
  object->getComponentsInChildren(texts);
  for (ui::Text* text : texts) text->setText("");
  return {};
}

// --- texts ----------------------------------------------------------------------------

// Sets the alignment by name; an unknown name warns and changes nothing.
void align(ui::Text& text, const ValueRef& name, std::string_view handler) {
  // A null name leaves the alignment alone without a warning, which is what
  // Function_setButtonTextAlign relies on when it passes its argument on untested.
  if (!name) return;
  const std::string wanted = name->getStringValue();
  if (const auto anchor = ui::parseTextAnchor(wanted)) {
    text.alignment = *anchor;
  } else {
    eng::logWarning("{}: unknown alignment {}", handler, wanted);
  }
}

ValueRef Function_setTextAlign(ScriptThread*, Args args) {
  // The count is tested before args[0] and args[1] are indexed, so this order must stay. Failures
  // are logged as errors here, while the other text setters log warnings.
  if (args.size() < 2) {
    eng::logError("Function_setTextAlign: requires 2 arguments");
    return {};
  }
  if (!args[0]) {
    eng::logError("Function_setTextAlign: first argument should be non-null");
    return {};
  }
  if (!args[1]) {
    eng::logError("Function_setTextAlign: second argument should be non-null");
    return {};
  }
  auto* text = componentOf<ui::Text>(args[0], K::Text);
  if (!text) {
    eng::logError("Function_setTextAlign: first argument should be Text");
    return {};
  }
  align(*text, args[1], "Function_setTextAlign");
  return {};
}

// The text of the first argument for the text setters, or none after the warning.
ui::Text* textTarget(Args args, std::string_view handler) {
  if (args.empty()) {
    eng::logWarning("{}: NULL args given", handler);
    return nullptr;
  }
  eng::Object* object = sceneObjectOf(args[0]);
  if (!object) {
    eng::logWarning("{}: NULL object given", handler);
    return nullptr;
  }
  auto* text = componentOf<ui::Text>(args[0], K::Text);
  if (!text) eng::logWarning("{}: given object is not a Text", handler);
  return text;
}

// Any number other than zero switches the flag on, so 0.5 and -1 both count as true.
bool flagAt(Args args, int position) { return getFloatSafe(args, position) != 0.0f; }
// The fraction is dropped toward zero, not rounded: 14.9 gives 14.
int wholeAt(Args args, int position) { return static_cast<int>(getFloatSafe(args, position)); }

ValueRef Function_setTextAlignByGeometry(ScriptThread*, Args args) {
  if (auto* text = textTarget(args, "Function_setTextAlignByGeometry")) text->alignByGeometry = flagAt(args, 1);
  return {};
}
ValueRef Function_setTextBestFit(ScriptThread*, Args args) {
  if (auto* text = textTarget(args, "Function_setTextBestFit")) text->resizeTextForBestFit = flagAt(args, 1);
  return {};
}
ValueRef Function_setTextMinFontSize(ScriptThread*, Args args) {
  if (auto* text = textTarget(args, "Function_setTextMinFontSize")) text->resizeTextMinSize = wholeAt(args, 1);
  return {};
}
ValueRef Function_setTextMaxFontSize(ScriptThread*, Args args) {
  if (auto* text = textTarget(args, "Function_setTextMaxFontSize")) text->resizeTextMaxSize = wholeAt(args, 1);
  return {};
}

// Says nothing when the argument is not a button or the button has no label; its callers then do
// nothing.
ui::Text* buttonLabel(Args args) {
  auto* button = componentOf<ui::Button>(argAt(args, 0), K::Button);
  return button ? labelOf(*button) : nullptr;
}

ValueRef Function_setButtonTextAlign(ScriptThread*, Args args) {
  if (auto* label = buttonLabel(args)) align(*label, argAt(args, 1), "Function_setButtonTextAlign");
  return {};
}

ValueRef Function_setButtonTextSize(ScriptThread*, Args args) {
  // The size is read only if it was given, so a call without it keeps the current font size.
  if (auto* label = buttonLabel(args); label && hasArg(args, 1)) label->fontSize = wholeAt(args, 1);
  return {};
}

ValueRef Function_setButtonTextBestFit(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logWarning("Function_setButtonTextBestFit: NULL args given");
    return {};
  }
  // Tested apart from the button below so that a missing object and an object of the wrong kind
  // get different warnings.
  if (!sceneObjectOf(args[0])) {
    eng::logWarning("Function_setButtonTextBestFit: NULL object given");
    return {};
  }
  auto* button = componentOf<ui::Button>(args[0], K::Button);
  if (!button) {
    eng::logWarning("Function_setButtonTextBestFit: givne object is not a button");
    return {};
  }
  if (button->object()->children().empty()) {
    eng::logWarning("Function_setButtonTextBestFit:given object has n ochildren");
    return {};
  }
  // A first child without a text is still possible after the test for children, and that case ends
  // silently.
  if (auto* label = labelOf(*button)) label->resizeTextForBestFit = flagAt(args, 1);
  return {};
}

ValueRef Function_getSelectedIndex(ScriptThread*, Args args) {
  eng::Object* object = sceneObjectOf(argAt(args, 0));
  if (!object) {
    eng::logWarning("Function_getSelectedIndex: requires NON-null object");
    return {};
  }
  auto* dropdown = object->getComponent<ui::Dropdown>();
  // The index goes out as a float. An object without a dropdown gives null, which a script can
  // tell apart from index 0, the first entry.
  return dropdown ? ScriptValue::makeFloat(static_cast<float>(dropdown->value())) : nullptr;
}

}  // namespace

// The keys are the names handlers are found by, so they must match what scripts call. setImageType
// appears twice, once for each image type.
void addCanvasHandlers(HandlerTable& t) {
  t["Function_createCanvas"] = &Function_createCanvas;
  t["Function_createImageInCanvas"] = &Function_createImageInCanvas;
  t["Function_createTextInCanvas"] = &Function_createTextInCanvas;
  t["Function_createButtonInCanvas"] = &Function_createButtonInCanvas;
  t["Function_setupButtonImageAndText"] = &Function_setupButtonImageAndText;
  t["Function_setOrCreateImageSliced"] = &Function_setOrCreateImageSliced;
  t["Function_setImageSprite"] = &Function_setImageSprite;
  t["Function_setImageTypeSimple"] = &setImageType<ui::ImageType::Simple>;
  t["Function_setImageTypeSliced"] = &setImageType<ui::ImageType::Sliced>;
  t["Function_setImageColor"] = &Function_setImageColor;
  t["Function_setImageColor255"] = &Function_setImageColor255;
  t["Function_setupOutline"] = &Function_setupOutline;
  t["Function_setupInvisibleGUIDummy"] = &Function_setupInvisibleGUIDummy;
  t["Function_setTextAlign"] = &Function_setTextAlign;
  t["Function_setTextAlignByGeometry"] = &Function_setTextAlignByGeometry;
  t["Function_setTextBestFit"] = &Function_setTextBestFit;
  t["Function_setTextMinFontSize"] = &Function_setTextMinFontSize;
  t["Function_setTextMaxFontSize"] = &Function_setTextMaxFontSize;
  t["Function_setButtonTextAlign"] = &Function_setButtonTextAlign;
  t["Function_setButtonTextSize"] = &Function_setButtonTextSize;
  t["Function_setButtonTextBestFit"] = &Function_setButtonTextBestFit;
  t["Function_getSelectedIndex"] = &Function_getSelectedIndex;
}

}  // namespace SVM::FunctionAccessors
