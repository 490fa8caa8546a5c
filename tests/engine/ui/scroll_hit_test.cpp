// Hits on a scroll view's content: an element is hit only inside the
// viewport, where it is drawn; scrolled out of it, it takes no click, and
// what lies under the point outside the viewport is hit instead.
#include "ui_fixture.h"

namespace ui_test {
namespace {

class ScrollHitTest : public UiFixture {};

TEST_F(ScrollHitTest, ContentIsHitOnlyInsideTheViewport) {
  Object* behind = box("Behind", {0, 0}, {800, 600});
  Object* list = box("List", {0, 0}, {200, 200});
  Object* view = box("Viewport", {0, 0}, {200, 200}, list);
  Object* content = element("Content", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 240}, view);
  // Rows of 40 pixels from the top of the content: 0 to 4 show, 5 lies below the viewport.
  std::vector<Object*> rows;
  for (int i = 0; i < 6; ++i) {
    Object* row = element(("Row" + std::to_string(i)).c_str(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                          {0, -40.0f * static_cast<float>(i)}, {200, 40}, content);
    row->addComponent<Image>();
    rows.push_back(row);
  }
  auto* scroll = list->addComponent<ScrollRect>();
  scroll->content = content->getComponent<RectTransform>();
  scroll->viewport = view->getComponent<RectTransform>();
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  frame();
  EventSystem* events = EventSystem::current(engine);
  ASSERT_NE(events, nullptr);
  auto topmost = [&](Vec2 p) -> Object* {
    const auto hits = events->raycastAll(p);
    return hits.empty() ? nullptr : hits.front().object.get();
  };
  struct Case {
    int row;
    bool scrolledToEnd;
    Object* hit;  // at the row's centre
  };
  const Case cases[] = {
      {0, false, rows[0]}, {1, false, rows[1]}, {5, false, behind},  // below the viewport: what is behind
      {5, true, rows[5]},  {0, true, behind},                        // scrolled by a row: row 0 off the top
  };
  for (const Case& c : cases) {
    scroll->setVerticalNormalizedPosition(c.scrolledToEnd ? 0 : 1);
    frame();
    EXPECT_EQ(topmost(screenCenterOf(rows[c.row])), c.hit) << "row " << c.row << (c.scrolledToEnd ? " at the end" : "");
  }
}

}  // namespace
}  // namespace ui_test
