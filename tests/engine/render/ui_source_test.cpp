// The UI toolkit's canvases drawn over the scene (Xvfb with Mesa's software renderer).
#include "engine/input/input.h"
#include "support/gl_fixture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_source.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/capture.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/ui.h"

namespace render_test {
namespace {

using namespace eng::ui;

// Tests UI drawing by rendering real frames and reading pixels back. The fixture puts a blue
// camera background behind one canvas, and each test builds elements on it, draws a frame and then
// compares chosen pixels or the bounding box of everything not blue. Coordinates count from the
// lower-left corner, so a rect at x 100 with width 200 covers pixels 100 to 299. Elements must be
// set up before the draw, since pixel reads see the last drawn frame.
const glm::ivec4 kBlue8{0, 0, 255, 255};
const glm::ivec4 kWhite8{255, 255, 255, 255};

class UiSourceTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip or fatal failure in the base set-up only returns from that function, so this one has
    // to stop by itself before it uses the engine.
    if (IsSkipped() || HasFatalFailure()) return;
    // The expected pixels below are plain rect coordinates, which relies on this size matching the
    // frame.
    eng::Input::of(*engine).setScreenSize(1280, 720);
    addCamera({0, 0, 1, 1});
    source = std::make_unique<eng::UiSource>(*engine);
    canvasObject = makeCanvas("Canvas", 0);
  }
  void TearDown() override {
    // The source was built on the engine, so it goes before the base class tears down. After an
    // early return from SetUp it is null and the reset does nothing.
    source.reset();
    GlTest::TearDown();
  }

  eng::Object* makeCanvas(const char* name, int order) {
    eng::Object* o = engine->createObject(name);
    o->addComponent<Canvas>()->sortingOrder = order;
    return o;
  }
  // An element whose lower-left corner is at (x, y) of its parent.
  eng::Object* element(const char* name, eng::Object* parent, float x, float y, float w, float h) {
    eng::Object* o = engine->createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    // With both anchors at one point the size delta is the size itself, and with the pivot at zero
    // the anchored position is the lower-left corner.
    rt->setAnchors(glm::vec2(0), glm::vec2(0));
    rt->setPivot(glm::vec2(0));
    rt->setAnchoredPosition({x, y});
    rt->setSizeDelta({w, h});
    return o;
  }
  Image* image(const char* name, eng::Object* parent, float x, float y, float w, float h, eng::Color c = eng::Color::white) {
    auto* img = element(name, parent, x, y, w, h)->addComponent<Image>();
    img->setColor(c);
    return img;
  }
  Text* label(const std::string& s, float x, float y, float w, float h, TextAnchor align) {
    auto* t = element("Label", canvasObject, x, y, w, h)->addComponent<Text>();
    t->setText(s);
    t->fontSize = 32;
    t->alignment = align;
    return t;
  }
  void draw() { drawFrameWithUi(*source); }
  // The bounding box of the pixels that are not the blue background, and how many there are.
  struct Lit {
    int count = 0;
    // Both ends are inclusive. The starting values are inverted so that the first lit pixel
    // replaces all four; with no lit pixel they stay that way, so check count before trusting the
    // box.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  // Compares exactly, so even a faintly blended edge pixel counts as lit.
  Lit litPixels() {
    Lit l;
    for (int y = 0; y < frame->height(); ++y)
      for (int x = 0; x < frame->width(); ++x)
        if (pixel(x, y) != kBlue8) {
          ++l.count;
          l.x0 = std::min(l.x0, x), l.y0 = std::min(l.y0, y), l.x1 = std::max(l.x1, x), l.y1 = std::max(l.y1, y);
        }
    return l;
  }

  std::unique_ptr<eng::UiSource> source;
  eng::Object* canvasObject = nullptr;
};

TEST_F(UiSourceTest, ImagesCoverTheirRectsInHierarchyAndSortingOrder) {
  image("White", canvasObject, 100, 100, 200, 50);
  // A child is drawn over its parent; a canvas of a higher order over one of a lower order.
  Image* parent = image("Red", canvasObject, 500, 100, 100, 100, eng::Color::red);
  image("Green", parent->object(), 50, 0, 100, 100, eng::Color::green);
  // Made last but ordered lowest: it spans x 500 to 799 and y 100 to 399, so it lies under both
  // red and green and would hide them if creation order decided.
  image("Under", makeCanvas("Low", -1), 500, 100, 300, 300, eng::Color::yellow);
  // Half faded by a canvas group over the blue background.
  Image* faded = image("Faded", canvasObject, 900, 100, 100, 100);
  faded->object()->addComponent<CanvasGroup>()->alpha = 0.5f;
  draw();
  // The first and last covered pixels are white, and their neighbours just outside are blue, which
  // catches a rect that is off by one.
  EXPECT_EQ(pixel(100, 100), kWhite8);
  EXPECT_EQ(pixel(299, 149), kWhite8);
  EXPECT_EQ(pixel(99, 120), kBlue8);
  EXPECT_EQ(pixel(300, 120), kBlue8);
  EXPECT_EQ(pixel(200, 150), kBlue8);
  EXPECT_EQ(pixel(520, 150), glm::ivec4(255, 0, 0, 255));
  // Green starts at 500 + 50 = 550, so x 580 lies in both rects and shows the child, while x 520
  // lies in the parent alone.
  EXPECT_EQ(pixel(580, 150), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(pixel(700, 300), glm::ivec4(255, 255, 0, 255));
  const glm::ivec4 half = pixel(950, 150);
  // White at alpha 0.5 over blue gives red 0.5 * 255, about 128, while blue stays at 255 because
  // both colours have it in full.
  EXPECT_NEAR(half.r, 128, 2);
  EXPECT_EQ(half.b, 255);
}

TEST_F(UiSourceTest, RawImageShowsWhatACameraRenderedIntoItsTarget) {
  eng::Object* camObject = engine->createObject("PanelCamera");
  auto* cam = camObject->addComponent<eng::Camera>();
  cam->clearFlags = eng::ClearFlags::SolidColor;
  cam->backgroundColor = {1, 0, 0, 1};
  cam->targetTexture = std::make_shared<eng::RenderTexture>(64, 32, 24);
  // The target has to hold its picture before the panel that shows it is drawn.
  cam->render();
  auto* raw = element("Panel", canvasObject, 200, 200, 128, 64)->addComponent<RawImage>();
  raw->texture = cam->targetTexture;
  draw();
  EXPECT_EQ(pixel(210, 210), glm::ivec4(255, 0, 0, 255));
  // The panel covers x 200 to 327 and y 200 to 263, twice the target's size each way, so this
  // point near the far corner shows that the picture is stretched over the whole rect.
  EXPECT_EQ(pixel(320, 255), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(pixel(330, 270), kBlue8) << "outside the panel";
}

TEST_F(UiSourceTest, FilledImagesShowTheFilledPartOnly) {
  Image* bar = image("Bar", canvasObject, 100, 100, 200, 100);
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->setFillAmount(0.5f);
  // A quarter turn clockwise from the bottom edge: the lower-left quarter.
  Image* pie = image("Pie", canvasObject, 500, 100, 200, 200);
  pie->type = ImageType::Filled;
  pie->fillMethod = FillMethod::Radial360;
  pie->fillOrigin = 0;
  pie->setFillAmount(0.25f);
  draw();
  EXPECT_EQ(pixel(110, 150), kWhite8);
  // Half of 200 pixels fills x 100 to 199, so 190 is lit and 210 is not.
  EXPECT_EQ(pixel(190, 150), kWhite8);
  EXPECT_EQ(pixel(210, 150), kBlue8);
  EXPECT_EQ(pixel(520, 120), kWhite8);
  // The pie's centre is (600, 200), so this point sits just inside the filled quarter's inner
  // corner. The three blue checks after it take one point from each other quarter; a
  // counter-clockwise fill would light the lower-right one.
  EXPECT_EQ(pixel(590, 195), kWhite8);
  EXPECT_EQ(pixel(680, 280), kBlue8);
  EXPECT_EQ(pixel(520, 280), kBlue8);
  EXPECT_EQ(pixel(680, 120), kBlue8);
}

// A 30 x 30 picture with a 10-pixel red frame around green: sliced, the
// frame stays 10 pixels wide however large the image; without its middle
// the background shows through.
TEST_F(UiSourceTest, SlicedImagesKeepTheirFrameAtItsPixelSize) {
  auto picture = std::make_shared<eng::Texture2D>(30, 30, eng::TextureFormat::RGBA32, false);
  // Point filtering keeps red and green from blending where they meet, so the colours can be
  // compared exactly.
  picture->filterMode = eng::FilterMode::Point;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
      picture->setPixel(x, y, frame ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
    }
  picture->apply();
  auto sprite = eng::Sprite::create(picture);
  sprite->setBorder({10, 10, 10, 10});
  Image* panel = image("Panel", canvasObject, 100, 100, 300, 200);
  panel->sprite = sprite;
  panel->type = ImageType::Sliced;
  Image* hollow = image("Hollow", canvasObject, 600, 100, 300, 200);
  hollow->sprite = sprite;
  hollow->type = ImageType::Sliced;
  hollow->fillCenter = false;
  draw();
  const glm::ivec4 red{255, 0, 0, 255}, green{0, 255, 0, 255};
  EXPECT_EQ(pixel(105, 200), red) << "inside the left edge";
  // Plain stretching would scale the frame to 10 / 30 * 300 = 100 pixels, making x 100 to 199 red.
  EXPECT_EQ(pixel(115, 200), green) << "just past the 10-pixel edge (stretched it would still be red)";
  EXPECT_EQ(pixel(250, 295), red) << "inside the top edge";
  // The right edge begins at 100 + 300 - 10 = 390, so 385 is still middle and 395 is frame.
  EXPECT_EQ(pixel(385, 200), green);
  EXPECT_EQ(pixel(395, 200), red);
  EXPECT_EQ(pixel(605, 200), red);
  EXPECT_EQ(pixel(750, 200), kBlue8) << "no middle";
}

TEST_F(UiSourceTest, TextIsDrawnInsideItsRectWhereItsAlignmentPutsIt) {
  struct Case {
    TextAnchor align;
    bool left, top;  // which half of the rect the text lies in
  } cases[] = {{TextAnchor::UpperLeft, true, true}, {TextAnchor::LowerRight, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    Text* t = label("Hi", 200, 200, 600, 200, c.align);
    draw();
    const Lit lit = litPixels();
    // Without this check an empty frame would pass the four bounds below, because the untouched
    // box starts at 1 << 30 and ends at -1.
    ASSERT_GT(lit.count, 100);
    EXPECT_GE(lit.x0, 200);
    EXPECT_LT(lit.x1, 800);
    EXPECT_GE(lit.y0, 200);
    EXPECT_LT(lit.y1, 400);
    // The rect's middle is at x 500 and y 300. Text on the left must end before 500, and text at
    // the top must start above 300.
    EXPECT_EQ(lit.x1 < 500, c.left);
    EXPECT_EQ(lit.y0 > 300, c.top);
    // The next label is measured by all lit pixels, so this one must be gone first.
    engine->destroyImmediate(t->object());
  }
  // Wrapped at the rect's width: as many lines on the screen as the toolkit measured.
  Text* t = label("one two three four five six", 200, 100, 120, 500, TextAnchor::UpperLeft);
  const TextMetrics m = t->layoutInRect();
  ASSERT_GE(m.lines, 3);
  draw();
  const Lit lit = litPixels();
  EXPECT_LT(lit.x1, 320 + 4);
  // Glyphs do not fill the full line height, hence the slack. With three equally high lines,
  // drawing only two would reach at most 0.67 of the height and fail.
  EXPECT_GT(lit.y1 - lit.y0, m.height * 0.7f);
  EXPECT_LT(lit.y1 - lit.y0, m.height + 2);
}

TEST_F(UiSourceTest, ContentOfAScrollViewStaysInsideItsViewport) {
  // The first pass clips to a separate viewport child; the second leaves viewport unset, so the
  // scroll view's own rect has to do the clipping.
  for (const bool ownRect : {false, true}) {
    SCOPED_TRACE(ownRect);
    eng::Object* view = element("Scroll", canvasObject, 400, 200, 200, 200);
    auto* sr = view->addComponent<ScrollRect>();
    sr->movementType = MovementType::Unrestricted;
    eng::Object* viewport = ownRect ? view : element("Viewport", view, 0, 0, 200, 200);
    if (!ownRect) sr->viewport = viewport->getComponent<RectTransform>();
    // Reaches 200 pixels past the viewport on every side, covering x 200 to 799 and y 0 to 599, so
    // a missing clip on any side widens the lit box.
    Image* content = image("Content", viewport, -200, -200, 600, 600);
    sr->content = content->rectTransform();
    draw();
    EXPECT_EQ(pixel(400, 200), kWhite8);
    EXPECT_EQ(pixel(599, 399), kWhite8);
    const Lit lit = litPixels();
    EXPECT_EQ(lit.x0, 400);
    EXPECT_EQ(lit.y0, 200);
    EXPECT_EQ(lit.x1, 599);
    EXPECT_EQ(lit.y1, 399);
    // White left over from the first pass would cover the same pixels and hide a second pass that
    // draws nothing.
    engine->destroyImmediate(view);
  }
}

}  // namespace
}  // namespace render_test
