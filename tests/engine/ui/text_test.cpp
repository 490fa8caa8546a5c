// Text measured with the built-in font's real metrics.
#include "ui_fixture.h"

namespace ui_test {
namespace {

TEST(FontTest, BuiltInArialIsDejaVuSansWithRealMetrics) {
  auto regular = Font::get("Arial.ttf");
  // Stops the test here when no outlines are loaded, because the metric checks below would then
  // say nothing about the real face.
  ASSERT_TRUE(regular->hasOutlines()) << "DejaVu Sans must be found (fonts-dejavu-core)";
  EXPECT_EQ(regular->name(), "DejaVuSans.ttf");
  // Both sides are handles, so this asks for the very same font object under either spelling, not
  // just for equal metrics.
  EXPECT_EQ(Font::get("arial.ttf"), regular) << "the resource name ignores case";
  // A proportional face: W is far wider than i; sizes scale linearly.
  EXPECT_GT(regular->advance('W', 20), 2 * regular->advance('i', 20));
  EXPECT_NEAR(regular->advance('W', 40), 2 * regular->advance('W', 20), 1e-4f);
  EXPECT_GT(regular->lineHeight(20), 20.0f);
  // Descent is signed: it points down from the baseline, so it is below zero.
  EXPECT_LT(regular->descent(20), 0.0f);
  auto bold = Font::get("Arial.ttf", FontStyle::Bold);
  EXPECT_EQ(bold->name(), "DejaVuSans-Bold.ttf");
  EXPECT_GT(bold->advance('a', 20), regular->advance('a', 20));
}

TEST(FontTest, UnknownOrUnsafeNamesFallBackToTheBuiltInFont) {
  // The capture has to exist before the lookup, or the warning would be logged with nobody
  // recording it.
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

  // Wide enough for either word alone, with 1 unit to spare, but not for both and the space
  // between them, so the only break is at the space.
  s.wrapWidth = std::max(measureText(*font, "hello", s).width, measureText(*font, "world", s).width) + 1;
  TextMetrics wrapped = measureText(*font, "hello world", s);
  EXPECT_EQ(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, s.wrapWidth);
  EXPECT_GT(measureText(*font, "helloworldhelloworld", s).lines, 2) << "a word wider than the line breaks";
  // Tags are not measured.
  s.wrapWidth = 0;
  // The bold run counts with the advances of the font passed in, not those of the wider bold face,
  // so both widths can be equal.
  EXPECT_FLOAT_EQ(measureText(*font, "<b>bold</b> <color=#ff0000>red</color>", s).width,
                  measureText(*font, "bold red", s).width);
}

class TextTest : public UiFixture {};

TEST_F(TextTest, PreferredSizeGrowsWithContent) {
  Object* o = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 30});
  auto* text = o->addComponent<Text>();
  text->fontSize = 18;
  // Taken while the text is still empty. The loop moves only lastWidth on, so lastHeight stays the
  // empty text's height until the last comparison.
  float lastWidth = text->preferredWidth(), lastHeight = text->preferredHeight();
  EXPECT_EQ(lastWidth, 0.0f);
  for (const char* t : {"Go", "Go on", "Go on then", "Go on then, press it"}) {
    text->setText(t);
    // The width keeps growing past the rect's 120 units because it is that of the unwrapped text.
    EXPECT_GT(text->preferredWidth(), lastWidth) << t;
    lastWidth = text->preferredWidth();
  }
  // Wrapped at the rect's 120 units, the long text takes more lines.
  EXPECT_GT(text->preferredHeight(), Font::get("Arial.ttf")->lineHeight(18) * 1.5f);
  text->setText("Go on then, press it\nand again");
  EXPECT_GT(text->preferredHeight(), lastHeight);
  text->fontSize = 36;
  // The longest line is still "Go on then, press it", so lastWidth is its width at size 18 and
  // only the font size can make it wider.
  EXPECT_GT(text->preferredWidth(), lastWidth);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  Object* o = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
  auto* text = o->addComponent<Text>();
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 40;
  text->setText("Hi");
  // Computed from the current text on request; no frame has to run between setText and this call.
  const int shortSize = text->effectiveFontSize();
  text->setText("A much longer line that has to shrink a lot");
  const int longSize = text->effectiveFontSize();
  EXPECT_LT(longSize, shortSize);
  EXPECT_GE(longSize, 8);
  TextMetrics m = text->layoutInRect();
  EXPECT_LE(m.height, 40.001f);
  text->resizeTextForBestFit = false;
  // fontSize was never set here, so 14 is its default, and turning best fit off brings it back
  // despite the sizes picked before.
  EXPECT_EQ(text->effectiveFontSize(), 14);

  // Names are matched whole and without regard to case; a mere part of one gives an empty
  // optional.
  EXPECT_EQ(parseTextAnchor("middlecenter"), TextAnchor::MiddleCenter);
  EXPECT_FALSE(parseTextAnchor("Middle").has_value());
}


// A wrapped label that would be cut (lines lost to its rect, or a word broken
// between letters) is drawn smaller until it fits, never below half its size.
TEST_F(TextTest, ALabelThatWouldBeCutShrinksUntilItFits) {
  struct Case {
    const char* text;
    Vec2 size;
    VerticalWrapMode vertical;
    bool shrinks;
  };
  // Two lines in a 30 high rect need a size below 15, since a line is taller than its font size;
  // that leaves room above the floor of 12. The empty text keeps 24 in a rect lower than one line,
  // as it has nothing to lose.
  const Case cases[] = {
      {"DON'T FALL DOWN!", {400, 30}, VerticalWrapMode::Truncate, false},  // fits at its size
      {"DON'T FALL DOWN! STAY ON THE PLATFORMS AS LONG AS YOU CAN!", {300, 30}, VerticalWrapMode::Truncate, true},
      // Overflowing lines are the rect's choice: only a broken word shrinks it.
      {"DON'T FALL DOWN! STAY ON THE PLATFORMS AS LONG AS YOU CAN!", {300, 30}, VerticalWrapMode::Overflow, false},
      {"ZOMBIESTEAMDEATHMATCH", {200, 200}, VerticalWrapMode::Overflow, true},  // one word wider than the line
      {"", {10, 10}, VerticalWrapMode::Truncate, false},
  };
  for (const Case& c : cases) {
    Object* o = element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c.size);
    auto* text = o->addComponent<Text>();
    text->fontSize = 24;
    text->verticalOverflow = c.vertical;
    text->setText(c.text);
    const int size = text->effectiveFontSize();
    // Only whether the size dropped is checked, not the exact value, which depends on the font's
    // metrics.
    EXPECT_EQ(size < 24, c.shrinks) << c.text << " at " << size;
    EXPECT_GE(size, 12) << c.text;
    // Labels left at full size may rightly exceed their rect, as the overflowing one does, so the
    // fit checks are for shrunk ones.
    if (!c.shrinks) continue;
    TextSettings used;
    // Hands back the settings the lines were laid out with, so the height below is measured at the
    // reduced size and not at 24.
    const TextLayout layout = text->linesInRect(&used);
    EXPECT_FALSE(layout.brokeWord) << c.text;
    if (c.vertical == VerticalWrapMode::Truncate) {
      EXPECT_LE(metricsOf(*text->font(), layout, used).height, c.size.y + 0.001f) << c.text;
    }
  }
}

}  // namespace
}  // namespace ui_test
