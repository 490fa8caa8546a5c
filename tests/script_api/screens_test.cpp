// Screens scripts build: canvases, images, texts and buttons with their
// looks, then anchors, rect settings and layout groups, read back from the
// real UI components; a click injected through the event system.

#include "case_table.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

#include <glm/gtc/epsilon.hpp>

namespace script_api_test {
namespace {

using L = eng::LogLevel;
namespace ui = eng::ui;

// Gives each test a scene with a known screen size and an event system, then lets it look up what
// a script built by object name and component type.
class Screens : public BuiltinTest {
 protected:
  // Runs before each test body. The size fixes where canvases and injected mouse positions lie,
  // and the event system has to exist for a click to reach a button.
  void SetUp() override {
    eng::Input::of(engine).setScreenSize(800, 600);
    engine.createObject("EventSystem")->addComponent<ui::EventSystem>();
  }
  eng::Object* find(const char* name) { return engine.find(name); }
  template <class C>
  C* on(const char* name) {
    eng::Object* o = find(name);
    return o ? o->getComponent<C>() : nullptr;
  }
  // Advances the engine by a sixtieth of a second, which lets it take in injected input and newly
  // built elements.
  void frame() { engine.step(1.0f / 60.0f); }
};

// Compares all four channels, alpha included, with an absolute tolerance of 0.0001, since values
// such as 128/255 have no exact float form.
bool near(eng::Color c, eng::Color e) {
  return glm::all(glm::epsilonEqual(glm::vec4(c.r, c.g, c.b, c.a), glm::vec4(e.r, e.g, e.b, e.a), 1e-4f));
}

// The button gets two handlers, one through onClick and one through setButtonHandler. A click
// prints "clicked" alone, which shows that setButtonHandler does not add a second reaction.
TEST_F(Screens, AScriptBuildsAButtonThatAClickRunsThroughOnClickOnly) {
  const std::string more = "void Clicked() { printf(\"clicked\"); }\nvoid Handled() { printf(\"handled\"); }\n";
  // The first child of the button is the label made by setupButtonImageAndText, hence the printed
  // name ButtonText.
  EXPECT_EQ(run("c = createCanvas(\"Menu\"); b = createButtonInCanvas(c, \"Play\"); "
                "setupButtonImageAndText(b, \"green\", \"Play now\"); setRectTransformSize(b, 200, 80); "
                "setAnchor(b, \"middlecenter\", 0, 0); b.onClick = \"Clicked\"; setButtonHandler(b, \"Handled\"); "
                "t = getChild(b, 0); printf(t.name);",
                more),
            (std::vector<std::string>{"ButtonText"}));
  eng::Object* play = find("Play");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->parent(), find("Menu"));
  EXPECT_EQ(on<ui::Text>("ButtonText")->text(), "Play now");
  // A frame runs before the rectangle is read, so the centre is taken from the button as it is
  // placed on the screen, where the click has to land.
  frame();
  const eng::Vec2 centre = play->getComponent<ui::RectTransform>()->screenRect().center();
  auto& input = eng::Input::of(engine);
  // Drops the line the script printed while building the screen, so the final check sees just what
  // the click caused.
  log.clear();
  // The pointer is moved over the button before it is pressed. Press and release are then injected
  // in separate frames, so that the event system sees the button held down and let go and not two
  // changes at once.
  input.injectMouseMove(centre);
  input.injectMouseButton(0, true);
  frame();
  input.injectMouseButton(0, false);
  frame();
  // The click starts a script function; it has to finish before its output is read.
  runToEnd();
  EXPECT_EQ(printed(), (std::vector<std::string>{"clicked"}));
}

// A button is a rectangle from its making: it can be anchored and sized
// before it has an image or a label.
TEST_F(Screens, AButtonIsPlacedBeforeItGetsAnImage) {
  // Nothing here calls setupButtonImageAndText, so the rectangle must come from
  // createButtonInCanvas itself.
  run("c = createCanvas(\"Menu\"); b = createButtonInCanvas(c, \"Later\"); setAnchor(b, \"topleft\", 10, -20); "
      "setRectTransformSize(b, 120, 40);");
  EXPECT_TRUE(problems().empty()) << (problems().empty() ? "" : problems()[0]);
  auto* rect = on<ui::RectTransform>("Later");
  ASSERT_TRUE(rect);
  // The vertical axis points up: the top left corner is (0, 1), and the offset of -20 moves the
  // button down from it.
  EXPECT_EQ(rect->anchorMin(), eng::Vec2(0, 1));
  EXPECT_EQ(rect->anchoredPosition(), eng::Vec2(10, -20));
  // The size delta equals the requested size because both anchor corners lie on the same point, so
  // the parent adds nothing to it.
  EXPECT_EQ(rect->sizeDelta(), eng::Vec2(120, 40));
  EXPECT_FALSE(on<ui::Image>("Later")) << "no image yet";
}

// Covers default names and refused calls together. Two arguments to createCanvas only bring a
// warning, whereas the number 5 is accepted and becomes the name "5". Elements made without a name
// get one from their kind, except that a text is called Image.
TEST_F(Screens, CreatedElementsAreSetUpAsTheirKindNeeds) {
  run("createCanvas(1, 2); c = createCanvas(5); createTextInCanvas(c); createImageInCanvas(c, \"Pic\"); "
      "createButtonInCanvas(c); createButtonInCanvas(3);");
  EXPECT_TRUE(log.contains(L::Warning, "Function_createCanvas: requires one argument"));
  auto* canvas = on<ui::Canvas>("5");
  ASSERT_TRUE(canvas);
  // The three checks from here cover what a canvas made by script carries: drawing over the
  // screen, scaling with the screen size, and a raycaster to be hit by the pointer.
  EXPECT_EQ(canvas->renderMode, ui::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(on<ui::CanvasScaler>("5")->uiScaleMode, ui::ScaleMode::ScaleWithScreenSize);
  EXPECT_TRUE(on<ui::GraphicRaycaster>("5"));
  auto* text = on<ui::Text>("Image");  // a text's default name is the image's
  ASSERT_TRUE(text);
  EXPECT_EQ(text->fontName(), "Arial.ttf");
  EXPECT_EQ(find("Image")->parent(), find("5"));
  EXPECT_TRUE(on<ui::Image>("Pic"));
  auto* button = on<ui::Button>("Button");
  ASSERT_TRUE(button);
  // A new button is bare. The label child and the target graphic come later, with
  // setupButtonImageAndText.
  EXPECT_TRUE(find("Button")->children().empty());
  EXPECT_FALSE(button->targetGraphic());
  int buttons = 0;
  // Each comparison adds 0 or 1. The total of 1 shows that createButtonInCanvas(3), whose argument
  // is no canvas, made nothing.
  engine.forEachObject([&](eng::Object* o) { buttons += o->name() == "Button"; });
  EXPECT_EQ(buttons, 1);
}

// Sets the look of one button repeatedly, to show that later calls change the existing image and
// label, and that a bad value does not undo a good one.
TEST_F(Screens, ButtonLookAndLabel) {
  run("c = createCanvas(\"C\"); b = createButtonInCanvas(c, \"B\"); setupButtonImageAndText(b, \"PINK\", \"one\"); "
      "setupButtonImageAndText(b, \"no colour\", \"two\"); setButtonTextSize(b, 17.9); "
      "setButtonTextAlign(b, \"lowerright\"); setButtonTextAlign(b, \"sideways\"); setButtonTextBestFit(b, 1);");
  eng::Object* b = find("B");
  // One child after two setups: the second call reused the label. The assertion also guards the
  // uses of child(0) below.
  ASSERT_EQ(b->children().size(), 1u);
  auto* image = b->getComponent<ui::Image>();
  EXPECT_EQ(b->getComponent<ui::Button>()->targetGraphic(), image);
  // The last colour name given, "no colour", is not known and ends up as white.
  EXPECT_TRUE(near(image->color(), eng::Color::white));
  auto* label = b->child(0)->getComponent<ui::Text>();
  EXPECT_EQ(label->text(), "two");
  // Font sizes are whole numbers, and 17.9 loses its fraction instead of being rounded to 18.
  EXPECT_EQ(label->fontSize, 17);
  // The unknown "sideways" came after "lowerright" and is answered with a warning, leaving the
  // earlier alignment in place.
  EXPECT_EQ(label->alignment, ui::TextAnchor::LowerRight);
  EXPECT_TRUE(log.contains(L::Warning, "Function_setButtonTextAlign: unknown alignment sideways"));
  EXPECT_TRUE(label->resizeTextForBestFit);
  auto* rect = b->child(0)->getComponent<ui::RectTransform>();
  // Anchors from (0, 0) to (1, 1) with zero offsets make the label fill the button, whatever size
  // the button has.
  EXPECT_EQ(rect->anchorMin(), eng::Vec2(0, 0));
  EXPECT_EQ(rect->anchorMax(), eng::Vec2(1, 1));
  EXPECT_EQ(rect->offsetMin(), eng::Vec2(0, 0));
  EXPECT_EQ(rect->offsetMax(), eng::Vec2(0, 0));

  // Here b is the Button component and not its object, and the built-ins accept it just as well.
  // The image and label pointers taken above are still used afterwards, which works because the
  // setup changes those components in place.
  run("b = getComponent(findGameObjectByName(\"B\"), \"Button\"); setupButtonImageAndText(b, \"pink\", \"x\"); "
      "setButtonTextSize(b, -3.5);");
  EXPECT_TRUE(near(image->color(), {1, 0.25f, 0.5f, 1}));
  // Cut towards zero: -3.5 becomes -3, not -4, and negative sizes are stored without being
  // limited.
  EXPECT_EQ(label->fontSize, -3);
}

TEST_F(Screens, ImageAndTextSetters) {
  run("c = createCanvas(\"C\"); i = createImageInCanvas(c, \"I\"); setImageColor255(i, 255, 128, 0); "
      "setOrCreateImageSliced(i); setupOutline(i, 3); "
      "t = createTextInCanvas(c, \"T\"); setTextAlign(t, \"middlecenter\"); setTextBestFit(t, 1); "
      "setTextMinFontSize(t, 8.7); setTextMaxFontSize(t, 30); setTextAlignByGeometry(t, 1);"
      "g = createGameObject(\"G\"); setOrCreateImageSliced(g); setImageTypeSliced(g); setupOutline(g, 2, 4, \"red\");");
  auto* image = on<ui::Image>("I");
  // Each channel is divided by 255, so 128 becomes about 0.502. Alpha is not passed and stays 1.
  EXPECT_TRUE(near(image->color(), {1, 128.0f / 255.0f, 0, 1}));
  EXPECT_EQ(image->type, ui::ImageType::Simple);
  // With the single distance 3, the vertical part is 1 and the colour black. The call for G passes
  // both distances and a colour, and gets exactly those.
  EXPECT_EQ(on<ui::Outline>("I")->effectDistance, eng::Vec2(3, 1));
  EXPECT_TRUE(near(on<ui::Outline>("I")->effectColor, eng::Color::black));
  auto* text = on<ui::Text>("T");
  EXPECT_EQ(text->alignment, ui::TextAnchor::MiddleCenter);
  EXPECT_TRUE(text->resizeTextForBestFit);
  // The fraction is dropped here too, so 8.7 is stored as 8.
  EXPECT_EQ(text->resizeTextMinSize, 8);
  EXPECT_EQ(text->resizeTextMaxSize, 30);
  EXPECT_TRUE(text->alignByGeometry);
  EXPECT_EQ(on<ui::Image>("G")->type, ui::ImageType::Sliced);
  EXPECT_EQ(on<ui::Outline>("G")->effectDistance, eng::Vec2(2, 4));
  EXPECT_TRUE(near(on<ui::Outline>("G")->effectColor, eng::Color::red));
  // Compared with an empty list instead of tested for emptiness, so a failure prints the offending
  // lines.
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

// The call works on everything below the canvas: images turn fully transparent and texts are
// emptied, but an inactive child is left as it was.
TEST_F(Screens, InvisibleDummySparesInactiveChildren) {
  run("c = createCanvas(\"C\"); i = createImageInCanvas(c, \"Top\"); createTextInCanvas(c, \"Shown\"); "
      "createTextInCanvas(c, \"Hidden\");");
  auto* hidden = on<ui::Text>("Hidden");
  auto* shown = on<ui::Text>("Shown");
  // Both texts get contents first; otherwise an emptied text could not be told from an untouched
  // one.
  hidden->setText("kept");
  shown->setText("gone");
  // Must happen before the second script, since the built-in looks at the active state at the time
  // of the call.
  hidden->object()->setActive(false);
  run("setupInvisibleGUIDummy(findGameObjectByName(\"C\"));");
  EXPECT_TRUE(near(on<ui::Image>("Top")->color(), {0, 0, 0, 0}));
  EXPECT_EQ(shown->text(), "");
  EXPECT_EQ(hidden->text(), "kept");
}

// The index counts from 0, so the value 2 stands for the third option, "c". An object without a
// drop-down yields NULL, which isNULL prints as 1.
TEST_F(Screens, SelectedIndexOfADropDown) {
  eng::Object* choice = engine.createObject("Choice");
  auto* dropdown = choice->addComponent<ui::Dropdown>();
  // The options are added first, so that 2 lies within their range of 0 to 2 when it is selected.
  dropdown->addOptions({"a", "b", "c"});
  dropdown->setValue(2);
  EXPECT_EQ(run("printf(getSelectedIndex(findGameObjectByName(\"Choice\"))); "
                "printf(isNULL(getSelectedIndex(createGameObject(\"Plain\"))));"),
            (std::vector<std::string>{"2", "1"}));
}

// Uses one image per group of calls, so each result can be traced to its own statements. Anchor
// names ignore case, as "topleft" shows, and offsets lose their fraction: 10.7 and -3.9 become 10
// and -3.
TEST_F(Screens, AnchorsAndRectSettings) {
  run("c = createCanvas(\"C\"); a = createImageInCanvas(c, \"A\"); setAnchor(a, \"topleft\", 10.7, -3.9); "
      "b = createImageInCanvas(c, \"B\"); setAnchor(b, \"BottomCenter\", 4, 4); setAnchor(b, \"BottonCenter\"); "
      "d = createImageInCanvas(c, \"D\"); setRectTransformAnchors(d, 0.1, 0.2, 0.3, 0.4); "
      "setAnchor(d, \"BottomStretch\", 7, 8); "
      "e = createImageInCanvas(c, \"E\"); setRectTransformXY(e, makeVec3(5, 6, 7), 9); "
      "setRectTransformSize(e, 30, 40); setRectTransformWidth(e, 50); setRectTransformPivot(e, 0, 1); "
      "f = createImageInCanvas(c, \"F\"); setRectTransformDistancesFromEdge(f, 8); "
      "h = createImageInCanvas(c, \"H\"); setRectTransformLeftTopRightBottom(h, 1, 2, -3, -4); "
      "setAnchor(h, \"StretchAll\", -100000, 1e9);");
  // The spelling "BottomCenter" is unknown to setAnchor; the one it accepts is "BottonCenter".
  // Scripts depend on that, so both are pinned down here.
  EXPECT_TRUE(log.contains(L::Warning, "Function_setAnchor: unknown anchor type BottomCenter!"));
  auto* a = on<ui::RectTransform>("A");
  EXPECT_EQ(a->anchoredPosition(), eng::Vec2(10, -3));
  EXPECT_EQ(a->anchorMin(), eng::Vec2(0, 1));
  EXPECT_EQ(a->anchorMax(), eng::Vec2(0, 1));
  auto* b = on<ui::RectTransform>("B");
  // The offsets 4 and 4 belonged to the refused call. The accepted one passes none, which puts the
  // image at (0, 0) from its anchor.
  EXPECT_EQ(b->anchoredPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(b->anchorMin(), eng::Vec2(0.5f, 0));
  auto* d = on<ui::RectTransform>("D");
  // BottomStretch sets the position but leaves the anchors alone: the two checks below still find
  // the values given by setRectTransformAnchors.
  EXPECT_EQ(d->anchoredPosition(), eng::Vec2(7, 8));
  EXPECT_EQ(d->anchorMin(), eng::Vec2(0.1f, 0.2f));
  EXPECT_EQ(d->anchorMax(), eng::Vec2(0.3f, 0.4f));
  auto* e = on<ui::RectTransform>("E");
  // When the second argument is a vector, its x and y are used, and the extra 9 has no effect.
  EXPECT_EQ(e->anchoredPosition(), eng::Vec2(5, 6));
  // The width call changes just the first component, turning (30, 40) into (50, 40).
  EXPECT_EQ(e->sizeDelta(), eng::Vec2(50, 40));
  EXPECT_EQ(e->pivot(), eng::Vec2(0, 1));
  auto* f = on<ui::RectTransform>("F");
  // A distance of 8 insets the rectangle on each side. The upper corner is measured from its own
  // anchor, so its offset is -8 and not 8.
  EXPECT_EQ(f->offsetMin(), eng::Vec2(8, 8));
  EXPECT_EQ(f->offsetMax(), eng::Vec2(-8, -8));
  auto* h = on<ui::RectTransform>("H");
  // For H just the far anchor corner is checked, after StretchAll was given offsets as extreme as
  // -100000 and 1e9.
  EXPECT_EQ(h->anchorMax(), eng::Vec2(1, 1));
}

// One built-in, setLayoutSpacing, serves several kinds of layout and picks its action by the
// component it finds. P has none, so it gets an error that names the object.
TEST_F(Screens, LayoutGroupsAndElements) {
  run("c = createCanvas(\"C\"); v = createImageInCanvas(c, \"V\"); addVerticalLayout(v); setLayoutSpacing(v, 6); "
      "g = createImageInCanvas(c, \"G\"); addComponent(g, \"GridLayoutGroup\"); setLayoutSpacing(g, 3); "
      "setGridLayoutCellSize(g, 20, 30); "
      "k = createImageInCanvas(c, \"K\"); addLayoutElement(k); setLayoutElementMinH(k, 12.9); "
      "setLayoutElementMinWidth(k, 5); setLayoutElementFlexibleHeight(k, 1); setLayoutElementFlexibleWidth(k, 2); "
      "p = createImageInCanvas(c, \"P\"); setLayoutSpacing(p, 1);");
  EXPECT_EQ(on<ui::VerticalLayoutGroup>("V")->spacing, 6);
  // A grid has a spacing per axis, and the single number 3 is used for both. The vertical layout
  // above stores one number.
  EXPECT_EQ(on<ui::GridLayoutGroup>("G")->spacing, eng::Vec2(3, 3));
  EXPECT_EQ(on<ui::GridLayoutGroup>("G")->cellSize, eng::Vec2(20, 30));
  auto* k = on<ui::LayoutElement>("K");
  // Set through the alias setLayoutElementMinH with 12.9, of which the whole part is kept.
  EXPECT_EQ(k->minHeightValue, 12);
  EXPECT_EQ(k->minWidthValue, 5);
  EXPECT_EQ(k->flexibleHeightValue, 1);
  EXPECT_EQ(k->flexibleWidthValue, 2);
  EXPECT_TRUE(log.contains(L::Error,
                           "Function_setLayoutSpacing requires GridLayoutGroup or HorizontalOrVerticalLayoutGroup, "
                           "check object P"));
}

// The point (410, 320) lies a little off the middle of the 800 by 600 screen, so the result is not
// simply zero. The script passes no camera, and the expected value is computed with a null one.
TEST_F(Screens, ScreenPointOnAnOverlayCanvasNeedsNoCamera) {
  // The waitframe() lets a frame pass between sizing the image and converting the point, so the
  // conversion works on a rectangle that has been placed.
  const auto out = run("c = createCanvas(\"C\"); i = createImageInCanvas(c, \"I\"); setRectTransformSize(i, 100, 100); "
                       "waitframe(); p = screenPointToLocalPointInRectangle(i, makeVec3(410, 320, 0)); printf(p);");
  ASSERT_EQ(out.size(), 1u);
  eng::Vec2 expected;
  ASSERT_TRUE(on<ui::RectTransform>("I")->screenPointToLocalPoint({410, 320}, nullptr, expected));
  // The expected vector is printed by a script too, so both sides go through the same number
  // formatting and no rounding rule is repeated in C++.
  EXPECT_EQ(out[0], run("printf(makeVec3(" + std::to_string(expected.x) + ", " + std::to_string(expected.y) + ", 0));")[0]);
}

// g is a scene object with no UI parts, c a canvas, b a button without children.
const CallMessage kMessages[] = {
    {"setImageSprite()", L::Warning, "Function_setImageSprite: NULL args given"},
    {"setImageSprite(g)", L::Warning, "Function_setImageSprite: requires as least 2 arguments"},
    {"setImageColor(5, \"red\")", L::Warning, "Function_setImageColor: NULL object given"},
    {"setImageColor255(g, 1, 2)", L::Warning, "Function_setImageColor255: requires as least 4 arguments"},
    {"setImageTypeSimple()", L::Warning, "Function_setImageTypeSimple: NULL args given"},
    {"setupOutline(abs())", L::Warning, "Function_setupOutline: NULL object given"},
    {"setOrCreateImageSliced()", L::Warning, "Function_setOrCreateImageSliced: requires two arguments (at least one)"},
    {"setOrCreateImageSliced(4)", L::Warning, "Function_setOrCreateImageSliced: first arg must be object"},
    {"setupInvisibleGUIDummy()", L::Warning, "Function_setupInvisibleGUIDummy: NULL object given"},
    {"setTextAlign(g)", L::Error, "Function_setTextAlign: requires 2 arguments"},
    {"setTextAlign(abs(), \"x\")", L::Error, "Function_setTextAlign: first argument should be non-null"},
    {"setTextAlign(g, abs())", L::Error, "Function_setTextAlign: second argument should be non-null"},
    {"setTextAlign(g, \"UpperLeft\")", L::Error, "Function_setTextAlign: first argument should be Text"},
    {"setTextBestFit()", L::Warning, "Function_setTextBestFit: NULL args given"},
    {"setTextMinFontSize(7, 1)", L::Warning, "Function_setTextMinFontSize: NULL object given"},
    {"setTextMaxFontSize(g, 1)", L::Warning, "Function_setTextMaxFontSize: given object is not a Text"},
    {"setButtonTextBestFit()", L::Warning, "Function_setButtonTextBestFit: NULL args given"},
    {"setButtonTextBestFit(g, 1)", L::Warning, "Function_setButtonTextBestFit: givne object is not a button"},
    {"setButtonTextBestFit(b, 1)", L::Warning, "Function_setButtonTextBestFit:given object has n ochildren"},
    {"getSelectedIndex(abs())", L::Warning, "Function_getSelectedIndex: requires NON-null object"},
    {"setAnchor()", L::Warning, "Function_setAnchor: requites two arguments"},
    {"setAnchor(g)", L::Warning, "Function_setAnchor: requires two arguments"},
    {"setAnchor(abs(), \"TopLeft\")", L::Warning, "Function_setAnchor: requires object"},
    {"setAnchor(b, abs())", L::Warning, "Function_setAnchor: requires name"},
    {"setAnchor(7, \"TopLeft\")", L::Warning, "Function_setAnchor: requires object"},
    {"setAnchor(g, \"TopLeft\")", L::Warning, "Function_setAnchor: requires object with RectTransform"},
    {"setRectTransformXY(g, 1, 2)", L::Error, "Function_setRectTransformXY requires RectTransform"},
    {"setRectTransformSize()", L::Error, "Function_setRectTransformSize requires RectTransform "},
    {"setRectTransformPivot(g)", L::Error, "Function_setRectTransformPivot requires RectTransform"},
    {"setRectTransformAnchors(g)", L::Error, "Function_setRectTransformAnchors requires RectTransform"},
    {"setRectTransformWidth(b)", L::Warning, "Function_setRectTransformWidth: requires two argsuments"},
    {"setRectTransformWidth(3, 1)", L::Warning, "Function_setRectTransformWidth: first argument must be NOT-NULL"},
    {"setRectTransformWidth(g, 1)", L::Error, "Function_setRectTransformWidth requires RectTransform "},
    {"setRectTransformDistancesFromEdge(g, 1)", L::Error,
     "Function_setRectTransformDistancesFromEdge requires RectTransform "},
    {"setRectTransformLeftTopRightBottom(b, 1, 2, 3)", L::Error, "Function_setRectTransformLeftTopRightBottom 5 args"},
    {"setRectTransformLeftTopRightBottom(1, 1, 2, 3, 4)", L::Error,
     "Function_setRectTransformLeftTopRightBottom requires object"},
    {"setRectTransformLeftTopRightBottom(g, 1, 2, 3, 4)", L::Error,
     "Function_setRectTransformLeftTopRightBottom requires RectTransform"},
    {"screenPointToLocalPointInRectangle(abs(), 1)", L::Warning,
     "Function_screenPointToLocalPointInRectangle: given argument is NULL"},
    {"screenPointToLocalPointInRectangle(g, 1)", L::Error, "screenPointToLocalPointInRectangle requires RectTransform"},
    {"addVerticalLayout()", L::Warning, "Function_addVerticalLayout: NULL args given"},
    {"addHorizontalLayout(5)", L::Warning, "Function_addHorizontalLayout: NULL object given"},
    {"setLayoutSpacing(g)", L::Warning, "Function_setLayoutSpacing: requires two argsuments"},
    {"setLayoutSpacing(abs(), 1)", L::Warning, "Function_setLayoutSpacing: first argument must be NOT-NULL"},
    {"setGridLayoutCellSize(g, 1)", L::Warning, "Function_setGridLayoutCellSize: requires 3 argsuments"},
    {"setGridLayoutCellSize(g, abs(), 1)", L::Warning, "Function_setGridLayoutCellSize: 2nd argument must be NOT-NULL"},
    {"setGridLayoutCellSize(g, 1, abs())", L::Warning, "Function_setGridLayoutCellSize: 3rd argument must be NOT-NULL"},
    {"setGridLayoutCellSize(3, 1, 1)", L::Warning, "Function_setGridLayoutCellSize: first argument must be a transform"},
    {"setGridLayoutCellSize(g, 1, 1)", L::Error, "Function_setGridLayoutCellSize requires GridLayoutGroup, check object G"},
    {"setLayoutElementMinW()", L::Warning, "Function_setLayoutElementMinWidth: NULL args given"},
    {"setLayoutElementFlexibleWidth(3, 1)", L::Warning, "Function_setLayoutElementFlexibleWidth: NULL object given"},
};

// The prelude creates the three objects the rows refer to. The button must not be given a look
// here, because the row about missing children needs it without a label, and G has to keep its
// name, which one message ends with.
TEST_F(Screens, EachBadCallLogsItsMessage) {
  expectMessages(*this, kMessages,
                 "g = createGameObject(\"G\"); c = createCanvas(\"C\"); b = createButtonInCanvas(c, \"B\"); ");
}

}  // namespace
}  // namespace script_api_test
