// Controls: change events only on change, pointer-driven values, text entry,
// scrolling, and scene-data bindings through the type registry.
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace ui_test {
namespace {

// Drives sliders, toggles, a dropdown, an input field, scroll views and buttons on the fixture's
// canvas, through their setters and through injected mouse, wheel, text and key input. Listeners
// append to local vectors or counters, so the tests can check which events fired, in what order
// and with what values, next to the state of the controls and the rects they move. Input takes
// effect when a frame is stepped, and layout must have run before a screen position is read, which
// is why frame() stands between building, aiming and checking. The later tests reach components by
// type, method and field name.
class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, SliderFiresOnlyWhenItsValueChanges) {
  auto* slider = box("Slider", {0, 0}, {200, 20})->addComponent<Slider>();
  std::vector<float> seen;
  slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  slider->setMaxValue(10);
  slider->setValue(4);
  slider->setValue(4);  // the same value: nothing
  slider->setValue(25);  // clamped to 10
  slider->setValue(10);
  slider->setWholeNumbers(true);
  slider->setValue(6.6f);  // 7
  slider->setValueWithoutNotify(2);
  // Starting from 0, raising the maximum changes no value and fires nothing. Of the calls after it
  // only 4, 25 (stored as 10) and 6.6 (rounded to 7) change the value audibly.
  EXPECT_EQ(seen, (std::vector<float>{4, 10, 7}));
  EXPECT_FLOAT_EQ(slider->value(), 2);
  // The value 2 in the range 0 to 10 gives 0.2.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
  slider->setMaxValue(1);  // the range shrinks under the value: it is clamped, with an event
  EXPECT_EQ(seen.back(), 1);
}

TEST_F(ControlsTest, SliderFollowsThePointerAlongItsTrack) {
  Object* track = box("Slider", {0, 0}, {200, 20});
  auto* slider = track->addComponent<Slider>();
  Object* handleArea = element("Handle Slide Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, track);
  Object* handle = element("Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}, handleArea);
  slider->setHandleRect(handle->getComponent<RectTransform>());
  slider->setMaxValue(100);
  // Lays out the new elements, so that the screen rect read next is valid.
  frame();
  const Rect r = track->getComponent<RectTransform>()->screenRect();
  // A quarter of the 200 wide track on a range of 0 to 100 gives 25, so a press alone moves the
  // value, before any drag.
  press({r.x + r.width * 0.25f, r.y + 10});
  EXPECT_NEAR(slider->value(), 25, 0.01f);
  moveMouse({r.x + r.width * 0.75f, r.y + 10});
  EXPECT_NEAR(slider->value(), 75, 0.01f);
  // The press keeps the slider in control after the pointer has left the track, and the value
  // stops at the maximum.
  moveMouse({r.x + r.width + 300, r.y + 10});
  EXPECT_FLOAT_EQ(slider->value(), 100);
  release({r.x + r.width + 300, r.y + 10});
  EXPECT_FLOAT_EQ(handle->getComponent<RectTransform>()->anchorMin().x, 1.0f) << "the handle sits at the value";
}

TEST_F(ControlsTest, CopiedControlsPointAtTheirOwnParts) {
  Object* track = box("Slider", {0, 0}, {200, 20});
  auto* slider = track->addComponent<Slider>();
  Object* fill = element("Fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, track);
  slider->setFillRect(fill->getComponent<RectTransform>());
  slider->setTargetGraphic(track->getComponent<Image>());
  Object* copy = engine.instantiate(track, canvasObject);
  auto* copied = copy->getComponent<Slider>();
  ASSERT_NE(copied, nullptr);
  // The copy's fill reference must lead to the copy's own child. If it still led to the original,
  // setting the copied value would stretch the original's fill.
  EXPECT_EQ(copied->fillRect(), copy->child(0)->getComponent<RectTransform>());
  EXPECT_EQ(copied->targetGraphic(), copy->getComponent<Image>());
  int originalEvents = 0;
  slider->onValueChanged.addListener([&](float) { ++originalEvents; });
  copied->setValue(0.5f);
  EXPECT_EQ(originalEvents, 0) << "listeners added by code stay with the original";
  EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax().x, 0.0f);
  // The fill's right anchor follows the normalised value, 0.5 in the copy, while the original
  // remains at 0.
  EXPECT_FLOAT_EQ(copy->child(0)->getComponent<RectTransform>()->anchorMax().x, 0.5f);
}

TEST_F(ControlsTest, TogglesAndGroupsFireOnlyOnChange) {
  auto* a = box("A", {-100, 0}, {40, 40})->addComponent<Toggle>();
  auto* b = box("B", {100, 0}, {40, 40})->addComponent<Toggle>();
  std::vector<std::string> seen;
  a->onValueChanged.addListener([&](bool on) { seen.push_back(std::string("a") + (on ? "1" : "0")); });
  b->onValueChanged.addListener([&](bool on) { seen.push_back(std::string("b") + (on ? "1" : "0")); });
  a->setIsOn(true);  // already on
  auto* group = canvasObject->addComponent<ToggleGroup>();
  a->setGroup(group);
  // Toggles start switched on, so b is turned off silently before it joins; otherwise the group
  // would hold two that are on and the log could gain an extra entry.
  b->setIsOnWithoutNotify(false);
  b->setGroup(group);
  frame();
  click(screenCenterOf(b->object()));  // b on, a off
  click(screenCenterOf(b->object()));  // the group keeps one on: no change
  EXPECT_EQ(seen, (std::vector<std::string>{"a0", "b1"})) << "the group turns the others off first";
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
}

TEST_F(ControlsTest, DropdownValueCaptionAndList) {
  Object* d = box("Dropdown", {0, 0}, {160, 30});
  auto* dropdown = d->addComponent<Dropdown>();
  Object* caption = element("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, d);
  dropdown->captionText = caption->addComponent<Text>();
  std::vector<int> seen;
  dropdown->onValueChanged.addListener([&](int v) { seen.push_back(v); });
  dropdown->addOptions(std::vector<std::string>{"Low", "Medium", "High"});
  EXPECT_EQ(caption->getComponent<Text>()->text(), "Low");
  dropdown->setValue(2);
  dropdown->setValue(2);
  // Index 9 is clamped to 2, the value already held, so the caption and the event list stay as
  // they were.
  dropdown->setValue(9);  // clamped to the last option: no change
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_EQ(caption->getComponent<Text>()->text(), "High");

  frame();
  click(screenCenterOf(d));
  ASSERT_TRUE(dropdown->isExpanded());
  Object* list = d->findChild("Dropdown List");
  ASSERT_NE(list, nullptr);
  // The opened list holds one child per option, in option order, so child 1 is "Medium".
  ASSERT_EQ(list->childCount(), 3);
  frame();  // the list is laid out
  click(screenCenterOf(list->child(1)));
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
  // The choice is reported at once, but the list is checked for being closed only after another
  // frame.
  frame();
  EXPECT_FALSE(dropdown->isExpanded());

  dropdown->clearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(seen.size(), 2u) << "clearing resets the value without an event";
}

TEST_F(ControlsTest, InputFieldTakesTypedTextAndEndsOnReturn) {
  Object* f = box("Input", {0, 0}, {200, 30});
  auto* field = f->addComponent<InputField>();
  field->characterLimit = 5;
  std::vector<std::string> changed, ended;
  field->onValueChanged.addListener([&](std::string t) { changed.push_back(t); });
  field->onEndEdit.addListener([&](std::string t) { ended.push_back(t); });
  frame();
  click(screenCenterOf(f));
  ASSERT_TRUE(field->isFocused());
  input.injectText("ab");
  frame();
  input.injectText("cdefg");  // cut at the limit
  frame();
  input.injectKeyDown(KeyCode::Backspace);
  frame();
  input.injectKeyUp(KeyCode::Backspace);
  input.injectKeyDown(KeyCode::Return);
  frame();
  // One event per frame that changed the text: typing "cdefg" after "ab" leaves room for three
  // characters and gives a single "abcde", not one event per letter.
  EXPECT_EQ(changed, (std::vector<std::string>{"ab", "abcde", "abcd"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));
  EXPECT_FALSE(field->isFocused());
  field->setText("abcd");
  EXPECT_EQ(changed.size(), 3u) << "setting the same text fires nothing";

  field->contentType = ContentType::IntegerNumber;
  // Empties the field before it gets focus, because the text at the start of the edit is what
  // Escape brings back.
  field->setText("");
  click(screenCenterOf(f));
  input.injectText("-1x2");
  frame();
  // The letter is dropped, while the leading minus and the digits are kept.
  EXPECT_EQ(field->text(), "-12");
  input.injectKeyDown(KeyCode::Escape);
  frame();
  EXPECT_EQ(field->text(), "") << "Escape restores the text from before the edit";
}

TEST_F(ControlsTest, ScrollViewNormalisedPositionDragAndStop) {
  Object* view = box("Scroll View", {0, 0}, {200, 200});
  auto* scroll = view->addComponent<ScrollRect>();
  // Anchored and pivoted at its top edge, the content has an anchored y equal to the distance
  // scrolled down from the top.
  Object* content = element("Content", {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 600}, view);
  scroll->content = content->getComponent<RectTransform>();
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  scroll->inertia = false;
  std::vector<float> seen;
  scroll->onValueChanged.addListener([&](Vec2 p) { seen.push_back(p.y); });
  frame();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "content top at the view top";
  scroll->setVerticalNormalizedPosition(0);
  // Content of 600 in a view of 200 leaves 400 to scroll. Position 1 is the top and 0 the bottom,
  // so y is (1 - position) * 400: 400 at 0 and 200 at 0.5.
  EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition().y, 400, 1e-3f);
  scroll->setVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition().y, 200, 1e-3f);
  // Only the two setter calls are reported; the first layout and reading the position fire
  // nothing.
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f}));

  // The drag follows the pointer from where the drag began (past the threshold).
  const Vec2 c = screenCenterOf(view);
  press(c);
  moveMouse(c + Vec2(0, 50));
  moveMouse(c + Vec2(0, 150));
  release(c + Vec2(0, 150));
  // The drag begins at the 50 pixel move, so only the remaining 100 count: 200 + 100 = 300.
  EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition().y, 300, 1e-3f);
  press(c);
  moveMouse(c + Vec2(0, 20));
  moveMouse(c + Vec2(0, 320));  // past the end: clamped
  release(c + Vec2(0, 320));
  // From 300 the drag asks for 300 more, which would be 600; clamping holds it at 400, the bottom.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);

  scroll->setVelocity({0, 500});
  scroll->stopMovement();
  EXPECT_EQ(scroll->velocity(), Vec2(0.0f));

  // A scroll bar shows the position and its share of the content, and moves the content.
  auto* bar = box("Scrollbar", {110, 0}, {20, 200})->addComponent<Scrollbar>();
  bar->direction = SliderDirection::BottomToTop;
  scroll->setVerticalScrollbar(bar);
  EXPECT_NEAR(bar->value(), 0.0f, 1e-5f);
  // The bar takes over the current position on being attached, and its handle size is the visible
  // share, 200 of 600, or a third.
  EXPECT_NEAR(bar->size(), 200.0f / 600.0f, 1e-5f);
  bar->setValue(1);
  // The link works both ways: moving the bar to 1 brings the content back to its top.
  EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition().y, 0, 1e-3f);
}

// A list longer than its view scrolls under the mouse with the wheel and the
// list keys, also when the pointer is over one of its buttons; keys and the
// clamped wheel never move it past its ends, and a list not under the mouse
// stays put.
TEST_F(ControlsTest, ScrollViewTakesTheWheelAndTheListKeysUnderTheMouse) {
  Object* view = box("Scroll View", {-150, 0}, {200, 200});
  auto* scroll = view->addComponent<ScrollRect>();
  Object* content = element("Content", {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 1000}, view);
  scroll->content = content->getComponent<RectTransform>();
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  scroll->inertia = false;
  scroll->scrollSensitivity = 30;
  Object* row = box("Row", {0, 0}, {180, 80}, content);
  // Re-anchored to the top because the middle of content 1000 high lies 500 down, outside the 200
  // high view. Centred 50 below the top, the row is visible and can be pointed at.
  row->getComponent<RectTransform>()->setAnchors({0.5f, 1}, {0.5f, 1});
  row->getComponent<RectTransform>()->setAnchoredPosition({0, -50});
  row->addComponent<Button>();
  Object* other = box("Elsewhere", {200, 0}, {100, 100});
  auto y = [&] { return content->getComponent<RectTransform>()->anchoredPosition().y; };
  // Releases the key and steps again, so that a key listed twice in the table counts as a new
  // press the second time.
  auto key = [&](KeyCode k) {
    input.injectKeyDown(k);
    frame();
    input.injectKeyUp(k);
    frame();
  };
  // The pointer stays at this place on the screen while the row scrolls away beneath it; it
  // remains inside the view, so the list goes on taking input.
  moveMouse(screenCenterOf(row));
  input.injectScroll({0, -2});  // two notches down
  frame();
  // Two notches at a sensitivity of 30 move the content by 60.
  EXPECT_NEAR(y(), 60, 1e-3f);
  struct Step {
    KeyCode key;
    float expected;
  };
  // The steps build on each other, starting from the 60 left by the wheel. A page is 200 - 40 =
  // 160, so 60 becomes 220, and the end of the range is 1000 - 200 = 800.
  const Step steps[] = {
      {KeyCode::DownArrow, 100},  // one key step of 40
      {KeyCode::UpArrow, 60},
      {KeyCode::PageDown, 220},   // a view less one step
      {KeyCode::End, 800},        // the last row at the view's bottom
      {KeyCode::PageDown, 800},   // no further
      {KeyCode::Home, 0},
      {KeyCode::UpArrow, 0},
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_NEAR(y(), s.expected, 1e-3f) << static_cast<int>(s.key);
  }
  input.injectScroll({0, 5});
  frame();
  EXPECT_NEAR(y(), 0, 1e-3f) << "the wheel up at the top";
  moveMouse(screenCenterOf(other));
  // If the list still took input, End would move it to 800 and the wheel would move it as well.
  key(KeyCode::End);
  input.injectScroll({0, -2});
  frame();
  EXPECT_NEAR(y(), 0, 1e-3f) << "keys and wheel go to the list under the mouse only";
}

TEST_F(ControlsTest, ScrollbarValueSnapsAndPlacesItsHandle) {
  Object* bar = box("Scrollbar", {0, 0}, {20, 200});
  auto* sb = bar->addComponent<Scrollbar>();
  sb->direction = SliderDirection::BottomToTop;
  Object* handle = element("Handle", {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, bar);
  sb->setHandleRect(handle->getComponent<RectTransform>());
  sb->setSize(0.25f);
  int events = 0;
  sb->onValueChanged.addListener([&](float) { ++events; });
  sb->setValue(1);
  // The handle covers a quarter of the bar and travels over the other three: its lower edge is 1 *
  // (1 - 0.25) = 0.75 and its upper edge 0.75 + 0.25 = 1.
  EXPECT_FLOAT_EQ(handle->getComponent<RectTransform>()->anchorMin().y, 0.75f);
  EXPECT_FLOAT_EQ(handle->getComponent<RectTransform>()->anchorMax().y, 1.0f);
  // Three steps allow the values 0, 0.5 and 1, so 0.6 and 0.55 both land on 0.5 and only the first
  // of them is a change. With the earlier move to 1 that makes two events.
  sb->numberOfSteps = 3;
  sb->setValue(0.6f);  // snaps to 0.5
  sb->setValue(0.55f);  // still 0.5
  EXPECT_FLOAT_EQ(sb->value(), 0.5f);
  EXPECT_EQ(events, 2);
}

// A component of the game that a button in scene data calls by name.
class MenuProbe : public Component {
  ENG_TYPE(MenuProbe, Component)
 public:
  std::vector<std::string> actions;
  // Starts outside the slider's range, so a call that never arrived cannot pass for a value of 0.
  float lastValue = -1;
  static void describe(TypeBuilder<MenuProbe>& b) {
    // The 1 is the argument count the method is registered with, and the body relies on it when it
    // reads a[0]. An argument that does not convert to the wanted type is ignored without an
    // entry.
    b.method("DoAction", 1, [](MenuProbe& m, std::span<const Variant> a) -> Variant {
      if (auto s = fromVariant<std::string>(a[0])) m.actions.push_back(*s);
      return {};
    });
    b.method("RequestSleep", 1, [](MenuProbe& m, std::span<const Variant> a) -> Variant {
      if (auto i = fromVariant<int>(a[0])) m.actions.push_back("sleep " + std::to_string(*i));
      return {};
    });
    b.method("OnSlider", 1, [](MenuProbe& m, std::span<const Variant> a) -> Variant {
      if (auto f = fromVariant<float>(a[0])) m.lastValue = *f;
      return {};
    });
  }
};

TEST_F(ControlsTest, ButtonsBindToComponentMethodsByName) {
  Object* menu = engine.createObject("Menu");
  auto* probe = menu->addComponent<MenuProbe>();
  Object* b = box("Survival", {0, 0}, {100, 40});
  // As the scene-file reader does: the type and the binding method by name.
  const TypeInfo* buttonType = TypeRegistry::instance().find("Button");
  ASSERT_NE(buttonType, nullptr);
  Component* button = b->addComponent(*buttonType);
  const MethodInfo* bind = buttonType->findMethod("bindOnClick");
  ASSERT_NE(bind, nullptr);
  // Both forms of a binding: object, component and method, or object and method alone, where the
  // component is found by the method it has. Arguments are written in parentheses.
  Variant bindings[] = {std::string("Menu:MenuProbe.DoAction(\"survival\")"), std::string("Menu:RequestSleep(1)")};
  // The method takes one string, so the array is passed in two spans of length one, and each call
  // adds a binding to the same button.
  EXPECT_EQ(bind->invoke(button, std::span(bindings, 1)), Variant(true));
  EXPECT_EQ(bind->invoke(button, std::span(bindings + 1, 1)), Variant(true));
  auto* slider = box("Slider", {0, 100}, {100, 20})->addComponent<Slider>();
  slider->onValueChanged.addPersistentCall("Menu:MenuProbe.OnSlider");  // the slider's value is passed
  frame();
  click(screenCenterOf(b));
  EXPECT_EQ(probe->actions, (std::vector<std::string>{"survival", "sleep 1"}));
  slider->setValue(0.25f);
  EXPECT_FLOAT_EQ(probe->lastValue, 0.25f);

  LogCapture log;
  EXPECT_FALSE(parseBinding("no colon here").has_value());
  EXPECT_TRUE(log.contains(LogLevel::Error, "not a binding"));
  static_cast<Button*>(button)->onClick.addPersistentCall("Nowhere:MenuProbe.DoAction(\"x\")");
  static_cast<Button*>(button)->press();
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Nowhere")) << "a call whose object is missing is logged and skipped";
  // The press runs the two earlier bindings again, 2 + 2 = 4, so a call that cannot be resolved
  // does not stop the others.
  EXPECT_EQ(probe->actions.size(), 4u);
}

TEST_F(ControlsTest, UiValuesReachableByNameForSceneFiles) {
  Object* o = box("Panel", {0, 0}, {10, 10});
  auto* rt = o->getComponent<RectTransform>();
  const TypeInfo& rtType = rt->typeInfo();
  // Two-component values are set here from a vec3 with z at 0, the form in which the fields accept
  // them by name.
  ASSERT_TRUE(rtType.findField("anchorMin")->set(rt, glm::vec3(0, 0, 0)));
  ASSERT_TRUE(rtType.findField("anchorMax")->set(rt, glm::vec3(1, 1, 0)));
  ASSERT_TRUE(rtType.findField("sizeDelta")->set(rt, glm::vec3(-10, -10, 0)));
  // Stretched over the whole canvas, 800 wide, a size delta of -10 leaves 790.
  EXPECT_NEAR(rt->rect().width, 790, 1e-3f);
  auto* image = o->getComponent<Image>();
  ASSERT_TRUE(image->typeInfo().findField("color")->set(image, std::string("#FF000080")));
  EXPECT_NEAR(image->color().a, 128 / 255.0f, 1e-6f);
  // Hex 80 is 128, and the colour reads back as the same string, so writing out a value that was
  // read does not alter it.
  EXPECT_EQ(image->typeInfo().findField("color")->get(image), Variant(std::string("#FF000080")));
  ASSERT_TRUE(image->typeInfo().findField("fillAmount")->set(image, 2.0f));
  // Setting by name applies the same limits as the setter would have to keep: 2 is held at 1.
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  LogCapture log;
  image->typeInfo().findField("color")->set(image, std::string("not a colour"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "not a colour"));
  EXPECT_NEAR(image->color().a, 128 / 255.0f, 1e-6f) << "a bad colour leaves the old one";
}

TEST_F(ControlsTest, AlphaFadeCanIgnoreTimeScale) {
  auto* unscaled = box("Blood", {0, 0}, {10, 10})->getComponent<Image>();
  auto* scaled = box("Other", {0, 0}, {10, 10})->getComponent<Image>();
  engine.setTimeScale(0);
  unscaled->crossFadeAlpha(0, 0.5f, true);
  scaled->crossFadeAlpha(0, 0.5f, false);
  for (int i = 0; i < 15; ++i) frame();  // 0.25 s of real time
  // Halfway through the 0.5 s fade from 1 to 0, the alpha is 0.5.
  EXPECT_NEAR(unscaled->fadeAlpha(), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(scaled->fadeAlpha(), 1.0f) << "game time stands still";
  // The total is now 35 frames, about 0.58 s, which is past the end of the fade.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FLOAT_EQ(unscaled->fadeAlpha(), 0.0f);
  EXPECT_FALSE(unscaled->fading());
  unscaled->crossFadeAlpha(1, 0, true);  // a jump
  EXPECT_FLOAT_EQ(unscaled->fadeAlpha(), 1.0f);
  unscaled->object()->addComponent<CanvasGroup>()->alpha = 0.5f;
  // The group's alpha multiplies the graphic's own: 1 * 0.5 = 0.5.
  EXPECT_FLOAT_EQ(unscaled->visibleAlpha(), 0.5f);
}

}  // namespace
}  // namespace ui_test
