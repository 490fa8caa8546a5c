// Text measured with the built-in font's real metrics.
#include "ui_fixture.h"

namespace ui_test {
namespace {

TEST(FontTest, BuiltInArialIsDejaVuSansWithRealMetrics) {
  auto regular = Font::get("Arial.ttf");
  ASSERT_TRUE(regular->hasOutlines()) << "DejaVu Sans must be found (fonts-dejavu-core)";
  EXPECT_EQ(regular->name(), "DejaVuSans.ttf");
  EXPECT_EQ(Font::get("arial.ttf"), regular) << "the resource name ignores case";
  // A proportional face: W is far wider than i; sizes scale linearly.
  EXPECT_GT(regular->advance('W', 20), 2 * regular->advance('i', 20));
  EXPECT_NEAR(regular->advance('W', 40), 2 * regular->advance('W', 20), 1e-4f);
  EXPECT_GT(regular->lineHeight(20), 20.0f);
  EXPECT_LT(regular->descent(20), 0.0f);
  auto bold = Font::get("Arial.ttf", FontStyle::Bold);
  EXPECT_EQ(bold->name(), "DejaVuSans-Bold.ttf");
  EXPECT_GT(bold->advance('a', 20), regular->advance('a', 20));
}

TEST(FontTest, UnknownOrUnsafeNamesFallBackToTheBuiltInFont) {
  LogCapture log;
  auto f = Font::get("../../etc/passwd");
  EXPECT_TRUE(f->hasOutlines());
  EXPECT_EQ(f->name(), "DejaVuSans.ttf");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "built-in font is used"));
}

TEST(TextMeasureTest, LinesWrapBetweenWordsAndLongWordsBreak) {
  auto font = Font::get("Arial.ttf");
  TextSettings s;
  s.fontSize = 20;
  const float lineH = font->lineHeight(20);
  TextMetrics one = measureText(*font, "hello world", s);
  EXPECT_EQ(one.lines, 1);
  EXPECT_NEAR(one.height, lineH, 1e-4f);
  EXPECT_EQ(measureText(*font, "a\nb\nc", s).lines, 3);

  s.wrapWidth = std::max(measureText(*font, "hello", s).width, measureText(*font, "world", s).width) + 1;
  TextMetrics wrapped = measureText(*font, "hello world", s);
  EXPECT_EQ(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, s.wrapWidth);
  EXPECT_GT(measureText(*font, "helloworldhelloworld", s).lines, 2) << "a word wider than the line breaks";
  // Tags are not measured.
  s.wrapWidth = 0;
  EXPECT_FLOAT_EQ(measureText(*font, "<b>bold</b> <color=#ff0000>red</color>", s).width,
                  measureText(*font, "bold red", s).width);
}

class TextTest : public UiFixture {};

TEST_F(TextTest, PreferredSizeGrowsWithContent) {
  Object* o = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 30});
  auto* text = o->addComponent<Text>();
  text->fontSize = 18;
  float lastWidth = text->preferredWidth(), lastHeight = text->preferredHeight();
  EXPECT_EQ(lastWidth, 0.0f);
  for (const char* t : {"Go", "Go on", "Go on then", "Go on then, press it"}) {
    text->setText(t);
    EXPECT_GT(text->preferredWidth(), lastWidth) << t;
    lastWidth = text->preferredWidth();
  }
  // Wrapped at the rect's 120 units, the long text takes more lines.
  EXPECT_GT(text->preferredHeight(), Font::get("Arial.ttf")->lineHeight(18) * 1.5f);
  text->setText("Go on then, press it\nand again");
  EXPECT_GT(text->preferredHeight(), lastHeight);
  text->fontSize = 36;
  EXPECT_GT(text->preferredWidth(), lastWidth);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  Object* o = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
  auto* text = o->addComponent<Text>();
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 40;
  text->setText("Hi");
  const int shortSize = text->effectiveFontSize();
  text->setText("A much longer line that has to shrink a lot");
  const int longSize = text->effectiveFontSize();
  EXPECT_LT(longSize, shortSize);
  EXPECT_GE(longSize, 8);
  TextMetrics m = text->layoutInRect();
  EXPECT_LE(m.height, 40.001f);
  text->resizeTextForBestFit = false;
  EXPECT_EQ(text->effectiveFontSize(), 14);

  EXPECT_EQ(parseTextAnchor("middlecenter"), TextAnchor::MiddleCenter);
  EXPECT_FALSE(parseTextAnchor("Middle").has_value());
}

}  // namespace
}  // namespace ui_test
