// Pointer events from injected mouse and touch input: hits, clicks, drags, enter/exit.
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace ui_test {
namespace {

std::vector<std::string> g_log;

// Records every pointer event the object gets, with the pointer id, through an event trigger.
void probe(Object* o) {
  auto* trigger = o->addComponent<EventTrigger>();
  const std::pair<EventTriggerType, const char*> kinds[] = {
      {EventTriggerType::PointerEnter, "enter"}, {EventTriggerType::PointerExit, "exit"},
      {EventTriggerType::PointerDown, "down"},   {EventTriggerType::PointerUp, "up"},
      {EventTriggerType::PointerClick, "click"}, {EventTriggerType::BeginDrag, "begin"},
      {EventTriggerType::Drag, "drag"},          {EventTriggerType::EndDrag, "end"},
      {EventTriggerType::Drop, "drop"},
  };
  const std::string name = o->name();
  for (const auto& [type, what] : kinds)
    trigger->add(type, [name, what](PointerEventData& e) {
      g_log.push_back(name + ":" + what + "@" + std::to_string(e.pointerId));
    });
}

class EventSystemTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    g_log.clear();
  }
};

TEST_F(EventSystemTest, ClickAtButtonCentreInvokesOnceAndOutsideNot) {
  Object* b = box("Button", {100, 50}, {160, 40});
  auto* button = b->addComponent<Button>();
  int clicks = 0;
  button->onClick.addListener([&] { ++clicks; });
  frame();

  click(screenCenterOf(b));
  EXPECT_EQ(clicks, 1);
  frame();
  EXPECT_EQ(clicks, 1) << "one click, one call";

  click(screenCenterOf(b) + Vec2(100, 0));  // 20 pixels right of the button's edge
  EXPECT_EQ(clicks, 1);

  // Pressed on the button and released outside it: no click.
  press(screenCenterOf(b));
  release(screenCenterOf(b) + Vec2(0, 200));
  EXPECT_EQ(clicks, 1);

  button->setInteractable(false);
  click(screenCenterOf(b));
  EXPECT_EQ(clicks, 1) << "a button that is not interactable ignores clicks";
  button->setInteractable(true);
  b->addComponent<CanvasGroup>()->interactable = false;
  click(screenCenterOf(b));
  EXPECT_EQ(clicks, 1) << "nor under a group that forbids interaction";
}

TEST_F(EventSystemTest, ListenersRemovedAndStoredCallsRun) {
  Object* b = box("Button", {0, 0}, {100, 100});
  auto* button = b->addComponent<Button>();
  int first = 0, second = 0;
  const int id = button->onClick.addListener([&] { ++first; });
  button->onClick.addListener([&] { ++second; });
  button->onClick.removeListener(id);
  frame();
  click(screenCenterOf(b));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  button->press();  // as a script's "simulate click" does
  EXPECT_EQ(second, 2);
}

TEST_F(EventSystemTest, DragEventsInOrder) {
  Object* a = box("A", {0, 0}, {200, 200});
  probe(a);
  frame();
  const Vec2 start = screenCenterOf(a);
  press(start);
  moveMouse(start + Vec2(4, 0));   // under the drag threshold: no drag yet
  moveMouse(start + Vec2(30, 0));  // begins, then drags
  moveMouse(start + Vec2(60, 0));
  release(start + Vec2(60, 0));
  EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter@-1", "A:down@-1", "A:begin@-1", "A:drag@-1", "A:drag@-1",
                                             "A:up@-1", "A:click@-1", "A:drop@-1", "A:end@-1"}));
}

TEST_F(EventSystemTest, DragThatStartsOffThePressedObjectCancelsItsClick) {
  // A button inside a draggable panel: dragging the panel must not click the button.
  Object* panel = box("Panel", {0, 0}, {400, 400});
  probe(panel);
  Object* b = box("Button", {0, 0}, {100, 40}, panel);
  int clicks = 0;
  b->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
  frame();
  press(screenCenterOf(b));
  moveMouse(screenCenterOf(b) + Vec2(0, 50));
  release(screenCenterOf(b) + Vec2(0, 50));
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Panel:end@-1"), g_log.end());
}

TEST_F(EventSystemTest, EnterAndExitFollowTheHierarchy) {
  Object* outer = box("Outer", {0, 0}, {300, 300});
  probe(outer);
  Object* inner = box("Inner", {0, 0}, {100, 100}, outer);
  probe(inner);
  frame();
  moveMouse(screenCenterOf(outer) + Vec2(120, 0));  // outer only
  moveMouse(screenCenterOf(inner));                  // into the child: the parent stays entered
  moveMouse({5, 5});                                 // off both
  EXPECT_EQ(g_log, (std::vector<std::string>{"Outer:enter@-1", "Inner:enter@-1", "Inner:exit@-1", "Outer:exit@-1"}));
}

TEST_F(EventSystemTest, HitsTopmostFirstAndRespectGroupsAndTargets) {
  Object* back = box("Back", {0, 0}, {200, 200});
  Object* front = box("Front", {0, 0}, {100, 100});  // later sibling: drawn over Back
  Object* other = engine.createObject("Overlay");
  auto* oc = other->addComponent<Canvas>();
  oc->sortingOrder = 5;
  other->addComponent<GraphicRaycaster>();
  Object* top = box("Top", {0, 0}, {50, 50}, other);
  frame();
  auto* es = EventSystem::current(engine);
  ASSERT_NE(es, nullptr);
  auto names = [&](Vec2 p) {
    std::vector<std::string> out;
    for (const RaycastResult& r : es->raycastAll(p)) out.push_back(r.object->name());
    return out;
  };
  const Vec2 c = screenCenterOf(back);
  EXPECT_EQ(names(c), (std::vector<std::string>{"Top", "Front", "Back"}));
  EXPECT_EQ(names(c + Vec2(70, 0)), (std::vector<std::string>{"Back"}));

  front->getComponent<Image>()->raycastTarget = false;
  top->addComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(names(c), (std::vector<std::string>{"Back"}));
  back->setActive(false);
  EXPECT_TRUE(names(c).empty());
}

// Every rule of the hit walk on one canvas, each where the others also apply:
// a group that lets hits through and a group below that blocks again, a
// disabled group, a scroll view without a viewport clipping to its own rect,
// elements turned away from the screen (with and without the raycaster's
// rule), several graphics on one object, and the draw order of what is hit.
TEST_F(EventSystemTest, HitsFollowGroupsClippingAndFacing) {
  box("Back", {0, 0}, {800, 600});
  Object* quiet = element("Quiet", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {-300, 0}, {200, 200});
  quiet->addComponent<CanvasGroup>()->blocksRaycasts = false;
  Object* muted = box("Muted", {0, 0}, {100, 100}, quiet);
  auto* loud = box("Loud", {0, 0}, {40, 40}, muted)->addComponent<CanvasGroup>();
  loud->ignoreParentGroups = true;  // blocks again whatever lets hits through above
  auto* idle = box("Open", {-300, 220}, {60, 60})->addComponent<CanvasGroup>();
  idle->blocksRaycasts = false;
  idle->setEnabled(false);  // a disabled group changes nothing

  Object* list = box("List", {0, 0}, {200, 200});
  Object* rows = element("Rows", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {200, 400}, list);
  box("Shown", {0, 0}, {100, 50}, rows);
  box("Hidden", {0, 150}, {100, 50}, rows);  // outside the list's own rect
  auto* scroll = list->addComponent<ScrollRect>();
  scroll->content = rows->getComponent<RectTransform>();
  scroll->movementType = MovementType::Unrestricted;

  Object* turned = box("Turned", {300, 0}, {100, 100});
  turned->setLocalEulerAngles({0, 180, 0});
  box("Ahead", {0, 0}, {60, 60}, turned)->setLocalEulerAngles({0, 180, 0});  // turned back: faces the screen
  box("Cover", {300, 0}, {40, 40});  // the last child: drawn over the turned ones

  // Five graphics on one object are hit one by one; a group after them still hides them.
  Object* stack = box("Stack", {-300, -220}, {60, 60});
  Object* hushed = box("Hushed", {-150, -220}, {60, 60});
  for (int i = 0; i < 4; ++i) {
    stack->addComponent<Image>();
    hushed->addComponent<Image>();
  }
  hushed->addComponent<CanvasGroup>()->blocksRaycasts = false;
  frame();
  auto* es = EventSystem::current(engine);
  ASSERT_NE(es, nullptr);
  auto* raycaster = canvasObject->getComponent<GraphicRaycaster>();
  using Names = std::vector<std::string>;
  struct Case {
    Vec2 at;
    bool ignoreReversed;
    Names hits;  // topmost first
  };
  const Case cases[] = {
      {{100, 300}, true, {"Loud", "Back"}},
      {{145, 300}, true, {"Back"}},  // on Muted, outside Loud
      {{100, 520}, true, {"Open", "Back"}},
      {{400, 300}, true, {"Shown", "List", "Back"}},
      {{400, 450}, true, {"Back"}},  // Hidden, clipped by the list
      {{700, 300}, true, {"Cover", "Ahead", "Back"}},
      {{700, 300}, false, {"Cover", "Ahead", "Turned", "Back"}},
      {{700, 325}, true, {"Ahead", "Back"}},
      {{700, 345}, true, {"Back"}},
      {{700, 345}, false, {"Turned", "Back"}},
      {{100, 80}, true, {"Stack", "Stack", "Stack", "Stack", "Stack", "Back"}},
      {{250, 80}, true, {"Back"}},
  };
  for (const Case& c : cases) {
    raycaster->ignoreReversedGraphics = c.ignoreReversed;
    Names names;
    for (const RaycastResult& r : es->raycastAll(c.at)) names.push_back(r.object->name());
    EXPECT_EQ(names, c.hits) << "at " << c.at.x << "," << c.at.y << (c.ignoreReversed ? "" : " with reversed graphics");
  }
}

TEST_F(EventSystemTest, NoEventSystemMeansNoEvents) {
  Object* b = box("Button", {0, 0}, {100, 100});
  int clicks = 0;
  b->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
  engine.destroy(engine.find("EventSystem"));
  frame();
  click(screenCenterOf(b));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(raycastAllUi(engine, screenCenterOf(b)).empty()) << "raycasting itself needs no event system";
}

TEST_F(EventSystemTest, LastEnabledEventSystemProcessesAndTheOtherTakesOver) {
  // Scenes bring their own "EventSystem" objects; the game keeps "MainEventSystem".
  auto* main = engine.find("EventSystem")->getComponent<EventSystem>();
  engine.find("EventSystem")->setName("MainEventSystem");
  Object* stray = engine.createObject("EventSystem");
  auto* extra = stray->addComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(engine), extra);
  engine.destroy(stray);
  frame();
  EXPECT_EQ(EventSystem::current(engine), main);
  Object* b = box("Button", {0, 0}, {100, 100});
  int clicks = 0;
  b->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
  frame();
  click(screenCenterOf(b));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TriggerListenersCanBeRemoved) {
  Object* surface = box("Look Surface", {0, 0}, {800, 600});
  auto* trigger = surface->addComponent<EventTrigger>();
  int downs = 0, ups = 0;
  const int down = trigger->add(EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
  trigger->add(EventTriggerType::PointerUp, [&](PointerEventData&) { ++ups; });
  frame();
  click({400, 300});
  trigger->remove(EventTriggerType::PointerDown, down);
  click({400, 300});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(trigger->count(EventTriggerType::PointerDown), 0);
}

TEST_F(EventSystemTest, TouchesArePointersWithTheirFingerIds) {
  Object* a = box("A", {-200, 0}, {100, 100});
  probe(a);
  Object* b = box("B", {200, 0}, {100, 100});
  probe(b);
  frame();
  input.injectTouchBegin(3, screenCenterOf(a));
  input.injectTouchBegin(7, screenCenterOf(b));
  frame();
  input.injectTouchEnd(3, screenCenterOf(a));
  frame();
  input.injectTouchEnd(7, screenCenterOf(b));
  frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter@3", "A:down@3", "B:enter@7", "B:down@7", "A:up@3",
                                             "A:click@3", "A:exit@3", "B:up@7", "B:click@7", "B:exit@7"}));
}

}  // namespace
}  // namespace ui_test
