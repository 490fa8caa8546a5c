// Rect placement against hand-computed screen rects, conversions and helpers.
#include "ui_fixture.h"

#include "engine/math.h"

#include <functional>

namespace ui_test {
namespace {

struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect at800x600;     // reference 800x600 on an 800x600 screen: scale 1
  Rect at1600x900;    // same reference, matching width on 1600x900: scale 2, canvas 800x450
};

const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}, {700, 400, 200, 100}},
    {"top left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 40}, {10, 540, 200, 40}, {20, 780, 400, 80}},
    {"stretched, inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 780, 580}, {20, 20, 1560, 860}},
    {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-100, 30}, {50, 5, 700, 30}, {100, 10, 1400, 60}},
    {"right middle", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 10}, {60, 60}, {735, 280, 60, 60}, {1470, 410, 120, 120}},
};

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class RectLayoutTest : public UiFixture {};

TEST_F(RectLayoutTest, ScreenRectsAtTwoScreenSizesAndScales) {
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {800, 600};
  scaler->matchWidthOrHeight = 0;
  std::vector<Object*> made;
  for (const RectCase& c : kCases) made.push_back(element(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size));
  // An inset child of the top-left element, given by its edge offsets.
  Object* inner = element("inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, made[1]);
  inner->getComponent<RectTransform>()->setOffsetMin({5, 5});
  inner->getComponent<RectTransform>()->setOffsetMax({-5, -5});

  frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  for (size_t i = 0; i < made.size(); ++i)
    expectRect(made[i]->getComponent<RectTransform>()->screenRect(), kCases[i].at800x600, kCases[i].name);
  expectRect(inner->getComponent<RectTransform>()->screenRect(), {15, 545, 190, 30}, "inner");

  input.setScreenSize(1600, 900);
  frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  for (size_t i = 0; i < made.size(); ++i)
    expectRect(made[i]->getComponent<RectTransform>()->screenRect(), kCases[i].at1600x900, kCases[i].name);
  expectRect(inner->getComponent<RectTransform>()->screenRect(), {30, 790, 380, 60}, "inner");
  // The values set stay as they were: only the computed rects follow the screen.
  EXPECT_EQ(made[1]->getComponent<RectTransform>()->anchoredPosition(), Vec2(10, -20));
  EXPECT_EQ(inner->getComponent<RectTransform>()->offsetMin(), Vec2(5, 5));
}

TEST(CanvasScalerTest, ScaleFollowsModeAndMatch) {
  struct Case {
    ScaleMode mode;
    ScreenMatchMode match;
    float weight;
    float w, h;
    float want;
  } cases[] = {
      {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1600, 900, 1.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1600, 900, 2.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 1600, 900, 1.5f},
      // Halfway in log space: sqrt(2 * 1.5).
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1600, 900, std::sqrt(3.0f)},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 1600, 900, 1.5f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, 1600, 900, 2.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 400, 300, 0.5f},
  };
  for (const Case& c : cases) {
    CanvasScaler s;
    s.uiScaleMode = c.mode;
    s.screenMatchMode = c.match;
    s.matchWidthOrHeight = c.weight;
    EXPECT_NEAR(s.computeScale(c.w, c.h, 96), c.want, 1e-5f) << c.w << "x" << c.h << " match " << c.weight;
  }
}

class RectConversionTest : public UiFixture {};

TEST_F(RectConversionTest, ScreenPointToLocalPointOnOverlayAndThroughACamera) {
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  input.setScreenSize(1600, 900);
  Object* e = element("e", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  frame();
  Vec2 local;
  ASSERT_TRUE(e->getComponent<RectTransform>()->screenPointToLocalPoint({820, 460}, nullptr, local));
  EXPECT_NEAR(local.x, 10, 1e-4f);  // 20 screen pixels at scale 2
  EXPECT_NEAR(local.y, 5, 1e-4f);
  auto corners = e->getComponent<RectTransform>()->worldCorners();
  EXPECT_NEAR(corners[0].x, 700, 1e-3f);  // lower left, in screen pixels
  EXPECT_NEAR(corners[2].y, 500, 1e-3f);  // upper right

  // A world-space canvas seen by an orthographic camera that maps world x/y to pixels.
  Object* world = engine.createObject("World");
  auto* wc = world->addComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  world->setPosition({400, 300, 5});
  world->getComponent<RectTransform>()->setSizeDelta({200, 200});
  ScreenCamera cam;
  cam.viewProjection = eng::ortho(0, 1600, 0, 900, 0.1f, 100) * eng::worldToCamera({0, 0, -10}, eng::identityQuat());
  cam.pixelRect = {0, 0, 1600, 900};
  ASSERT_TRUE(world->getComponent<RectTransform>()->screenPointToLocalPoint({430, 290}, &cam, local));
  EXPECT_NEAR(local.x, 30, 1e-2f);
  EXPECT_NEAR(local.y, -10, 1e-2f);
  // Turned edge-on to the camera the plane is never met.
  world->setEulerAngles({0, 90, 0});
  EXPECT_FALSE(world->getComponent<RectTransform>()->screenPointToLocalPoint({430, 290}, &cam, local));
}

TEST_F(RectConversionTest, HelpersFindCanvasAdoptMovesAndAttachUnderUi) {
  Object* e = element("e", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  Object* deep = element("deep", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, e);
  EXPECT_EQ(deep->getComponent<RectTransform>()->canvas(), canvas);
  EXPECT_EQ(engine.createObject("loose")->getComponent<RectTransform>(), nullptr);

  // A direct move of the object is taken into the anchored position.
  e->setLocalPosition(e->localPosition() + Vec3(5, -2, 0));
  EXPECT_EQ(e->getComponent<RectTransform>()->anchoredPosition(), Vec2(15, 8));

  Object* plain = engine.createObject("plain");
  attachToUi(plain, e, false);
  ASSERT_NE(plain->getComponent<RectTransform>(), nullptr) << "an object put under UI becomes a UI element";
  EXPECT_EQ(plain->parent(), e);

  auto* rt = deep->getComponent<RectTransform>();
  rt->setInsets(8, 8, 8, 8);
  EXPECT_EQ(rt->offsetMin(), Vec2(8, 8));
  EXPECT_EQ(rt->offsetMax(), Vec2(-8, -8));
  EXPECT_NEAR(rt->rect().width, 34, 1e-4f);
}


// Changes that no rect setter places at once are placed by the next frame
// (the canvas places again what changed below it, and whatever sits in a
// rect that changed), and what did not change stays where it is.
TEST_F(RectConversionTest, NextFramePlacesWhatChangedWithoutASetter) {
  Object* left = box("left", {-200, 0}, {200, 200});
  Object* right = box("right", {200, 0}, {100, 100});
  Object* secondCanvas = engine.createObject("second canvas");
  secondCanvas->addComponent<Canvas>();
  Object* far = element("far", {0, 0}, {0, 0}, {0, 0}, {600, 400}, {160, 80}, secondCanvas);
  // 20x20 elements 10 px in from their parent's upper-left corner.
  const auto pinned = [&](const char* name, Object* parent) {
    return element(name, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {20, 20}, parent);
  };
  Object* corner = pinned("corner", left);
  // A column whose group stretches its one cell over it, less the padding.
  Object* column = element("column", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {100, 100});
  auto* group = column->addComponent<VerticalLayoutGroup>();
  Object* cell = element("cell", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, column);
  Object* pin = pinned("pin", cell);
  frame();
  expectRect(corner->getComponent<RectTransform>()->screenRect(), {110, 370, 20, 20}, "corner under left");
  expectRect(pin->getComponent<RectTransform>()->screenRect(), {360, 120, 20, 20}, "pin in the full cell");
  struct Case {
    const char* what;
    std::function<void()> change;
    Object* subject;
    Rect want;
  };
  const Case cases[] = {
      {"moved under another element, local values kept", [&] { corner->setParent(right, false); }, corner,
       {560, 320, 20, 20}},
      {"a frame without changes", [] {}, corner, {560, 320, 20, 20}},
      {"moved under an element of another canvas", [&] { corner->setParent(far, false); }, corner, {610, 450, 20, 20}},
      {"its parent moved directly", [&] { far->setLocalPosition(far->localPosition() + Vec3(-100, 0, 0)); }, corner,
       {510, 450, 20, 20}},
      {"back under the first", [&] { corner->setParent(left, false); }, corner, {110, 370, 20, 20}},
      {"its cell shortened by the group's padding", [&] { group->padding.top = 30; }, pin, {360, 90, 20, 20}},
      {"a frame without changes", [] {}, pin, {360, 90, 20, 20}},
      {"the padding back", [&] { group->padding.top = 0; }, pin, {360, 120, 20, 20}},
  };
  for (const Case& c : cases) {
    c.change();
    frame();
    expectRect(c.subject->getComponent<RectTransform>()->screenRect(), c.want, c.what);
  }
}

}  // namespace
}  // namespace ui_test
