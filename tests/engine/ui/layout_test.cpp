// Layout groups, layout elements, fitters and the forced rebuild.
#include "ui_fixture.h"

#include <functional>

namespace ui_test {
namespace {

class LayoutTest : public UiFixture {
 protected:
  Rect screenRect(Object* o) { return o->getComponent<RectTransform>()->screenRect(); }
};

TEST_F(LayoutTest, VerticalGroupStacksWithPaddingSpacingAndFlexibleSpace) {
  // A 200x300 panel centred on the 800x600 screen: its rect is (300, 150)-(500, 450).
  Object* panel = element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
  auto* group = panel->addComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 0};
  group->spacing = 5;
  group->childForceExpandHeight = false;
  Object* a = element("A", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, panel);
  a->addComponent<LayoutElement>()->preferredHeightValue = 40;
  Object* b = element("B", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, panel);
  auto* le = b->addComponent<LayoutElement>();
  le->minHeightValue = 30;
  le->flexibleHeightValue = 1;  // takes what is left
  Object* ignored = element("Ignored", {0, 0}, {0, 0}, {0.5f, 0.5f}, {7, 7}, {10, 10}, panel);
  ignored->addComponent<LayoutElement>()->ignoreLayout = true;

  LayoutRebuilder::forceRebuildLayoutImmediate(panel->getComponent<RectTransform>());
  // A: from the top padding, full inner width, its preferred 40.
  const Rect ra = screenRect(a), rb = screenRect(b);
  EXPECT_NEAR(ra.x, 310, 1e-3f);
  EXPECT_NEAR(ra.width, 180, 1e-3f);
  EXPECT_NEAR(ra.y + ra.height, 450 - 20, 1e-3f);
  EXPECT_NEAR(ra.height, 40, 1e-3f);
  // B: 5 below A, stretched to the bottom: 300 - 20 - 40 - 5 = 235.
  EXPECT_NEAR(rb.y + rb.height, ra.y - 5, 1e-3f);
  EXPECT_NEAR(rb.height, 235, 1e-3f);
  EXPECT_EQ(ignored->getComponent<RectTransform>()->anchoredPosition(), Vec2(7, 7));
  EXPECT_NEAR(group->minHeight(), 20 + 0 + 30 + 5 + 0, 1e-3f);
}

TEST_F(LayoutTest, HorizontalGroupShrinksBetweenMinimumAndPreferred) {
  Object* row = element("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 50});
  auto* group = row->addComponent<HorizontalLayoutGroup>();
  group->childForceExpandWidth = false;
  std::vector<Object*> cells;
  for (int i = 0; i < 2; ++i) {
    Object* c = element("Cell", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, row);
    auto* le = c->addComponent<LayoutElement>();
    le->minWidthValue = 50;
    le->preferredWidthValue = 100;
    cells.push_back(c);
  }
  frame();  // the UI system lays out each frame
  // 150 is halfway from the minimum total (100) to the preferred (200): each 75 wide.
  EXPECT_NEAR(screenRect(cells[0]).width, 75, 1e-3f);
  EXPECT_NEAR(screenRect(cells[1]).x, screenRect(cells[0]).x + 75, 1e-3f);
  EXPECT_NEAR(screenRect(cells[0]).height, 50, 1e-3f) << "the cross axis is filled";
}

TEST_F(LayoutTest, GridPlacesCellsInRowsWithCellSizeAndSpacing) {
  // 250 wide: two 100-wide cells with 10 spacing fit in a row (210), three do not.
  Object* grid = element("Grid", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {250, 400});
  auto* g = grid->addComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  std::vector<Object*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(element("Cell", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}, grid));
  frame();
  const Rect grid0 = screenRect(grid);
  const float top = grid0.y + grid0.height;
  auto at = [&](int i) { return screenRect(cells[i]); };
  EXPECT_NEAR(at(0).x, grid0.x, 1e-3f);
  EXPECT_NEAR(at(1).x, grid0.x + 110, 1e-3f);
  EXPECT_NEAR(at(2).x, grid0.x, 1e-3f) << "third cell starts the second row";
  EXPECT_NEAR(at(2).y + at(2).height, top - 70, 1e-3f);
  EXPECT_NEAR(at(4).y + at(4).height, top - 140, 1e-3f);
  EXPECT_NEAR(at(3).width, 100, 1e-3f);
  EXPECT_NEAR(at(3).height, 50, 1e-3f);
  EXPECT_NEAR(g->preferredHeight(), 3 * 50 + 2 * 20, 1e-3f);
}

TEST_F(LayoutTest, FitterSizesToTextAndForcedRebuildIsImmediate) {
  Object* label = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* text = label->addComponent<Text>();
  auto* fitter = label->addComponent<ContentSizeFitter>();
  fitter->horizontalFit = FitMode::PreferredSize;
  fitter->verticalFit = FitMode::PreferredSize;
  text->setText("Hello");
  LayoutRebuilder::forceRebuildLayoutImmediate(label->getComponent<RectTransform>());
  const float w1 = screenRect(label).width;
  EXPECT_NEAR(w1, text->preferredWidth(), 1e-3f);
  text->setText("Hello there, sailor");
  EXPECT_NEAR(screenRect(label).width, w1, 1e-3f) << "nothing moves before a rebuild";
  LayoutRebuilder::forceRebuildLayoutImmediate(label->getComponent<RectTransform>());
  EXPECT_GT(screenRect(label).width, w1);
  EXPECT_NEAR(screenRect(label).height, Font::get("Arial.ttf")->lineHeight(14), 1e-3f);
}


// What a group lays out follows, frame after frame, every change of what its
// tree is made of: children shown, hidden, reordered, added or gone, layout
// elements and the group itself switched off and on.
TEST_F(LayoutTest, FramesFollowChangesOfWhatTheTreeIsMadeOf) {
  // A 200x300 panel centred on the 800x600 screen: its top is at 450. Rows of
  // their preferred height stack from there.
  Object* panel = element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
  auto* group = panel->addComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  const auto row = [&](const char* name) {
    Object* o = element(name, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, panel);
    o->addComponent<LayoutElement>()->preferredHeightValue = 50;
    return o;
  };
  Object* a = row("A");
  Object* b = row("B");
  Object* c = row("C");
  Object* d = nullptr;
  frame();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<Object*()> subject;
    float top, height;
  };
  const Case cases[] = {
      {"B hidden: C moves up", [&] { b->setActive(false); }, [&] { return c; }, 400, 50},
      {"B shown again", [&] { b->setActive(true); }, [&] { return c; }, 350, 50},
      {"C made the first row", [&] { c->setAsFirstSibling(); }, [&] { return a; }, 400, 50},
      {"A's layout element off: A has no height", [&] { a->getComponent<LayoutElement>()->setEnabled(false); },
       [&] { return b; }, 400, 50},
      {"A's layout element on", [&] { a->getComponent<LayoutElement>()->setEnabled(true); }, [&] { return b; }, 350, 50},
      {"D added at the end", [&] { d = row("D"); }, [&] { return d; }, 300, 50},
      {"B gone", [&] { engine.destroyImmediate(b); }, [&] { return d; }, 350, 50},
      {"the group off: D keeps its height", [&] {
         group->setEnabled(false);
         d->getComponent<LayoutElement>()->preferredHeightValue = 80;
       }, [&] { return d; }, 350, 50},
      {"the group on", [&] { group->setEnabled(true); }, [&] { return d; }, 350, 80},
  };
  for (const Case& k : cases) {
    k.change();
    frame();
    const Rect r = screenRect(k.subject());
    EXPECT_NEAR(r.y + r.height, k.top, 1e-3f) << k.what;
    EXPECT_NEAR(r.height, k.height, 1e-3f) << k.what;
  }
}

}  // namespace
}  // namespace ui_test
