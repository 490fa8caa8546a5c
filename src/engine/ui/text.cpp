// Measuring text and the text components.
#include "engine/ui/text.h"

#include "engine/text.h"
#include "engine/ui/describe_helpers.h"

#include <algorithm>

namespace eng::ui {

// Drops only the markup of the known tags and keeps the text between them: "<color=red>hi</color>"
// becomes "hi". Names must match exactly, in lower case; anything else in angle brackets stays as
// literal text.
std::string stripRichText(std::string_view s) {
  static const std::string_view kTags[] = {"b", "i", "color", "size", "material", "quad"};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      const size_t close = s.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view inside = s.substr(i + 1, close - i - 1);
        if (inside.starts_with('/')) inside.remove_prefix(1);
        const std::string_view tag = inside.substr(0, inside.find('='));
        if (std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags)) {
          i = close + 1;
          continue;
        }
      }
    }
    // Only one character is copied, so a tag that starts right after a stray "<" is still found:
    // "<<b>" leaves "<".
    out += s[i++];
  }
  return out;
}

// Breaks the text into lines in one pass, keeping running widths for the line and for the current
// word. Each line is a half-open range of indices into the joined code points, not into the UTF-8
// input. Empty text gives no lines at all.
TextLayout layoutText(const Font& font, std::string_view utf8, const TextSettings& st) {
  const std::string plain = st.richText ? stripRichText(utf8) : std::string(utf8);
  const std::u16string u16 = utf8ToUtf16(plain);
  TextLayout out;
  std::u32string& cps = out.codepoints;  // surrogate pairs joined
  for (size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    // For example D83D DE00 joins to 10000 + F400 + 200 = 1F600 in hex. An unpaired surrogate is
    // kept as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[++i] - 0xDC00);
    cps += c;
  }
  if (cps.empty()) return out;
  const float size = st.fontSize;
  const bool wrap = st.wrapWidth > 0;
  float lineWidth = 0, wordWidth = 0;
  float trailingSpace = 0;  // spaces at the end of the line are not counted in its width
  float gapBeforeWord = 0;  // the spaces before the current word
  size_t lineBegin = 0, wordBegin = 0;
  bool wordStartsLine = true;  // the current word is at the start of its line
  // `end` is exclusive and `next` is where the following line begins: a newline passes i + 1 to
  // skip itself, while a wrap passes the same index twice so that no character is lost.
  auto endLine = [&](float w, size_t end, size_t next) {
    out.lines.push_back({lineBegin, end, w - trailingSpace});
    trailingSpace = 0;
    lineBegin = next;
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (c == '\n') {
      endLine(lineWidth, i, i + 1);
      lineWidth = wordWidth = 0;
      wordStartsLine = true;
      continue;
    }
    // Takes no width and no break but stays in the line's range, so "\r\n" counts as one line
    // break.
    if (c == '\r') continue;
    const float adv = font.advance(c, size);
    if (c == ' ' || c == '\t') {
      lineWidth += adv;  // spaces may hang over the edge
      trailingSpace += adv;
      wordWidth = 0;
      wordStartsLine = false;
      continue;
    }
    // The test for lineWidth > 0 lets a letter wider than the whole line stand alone on it;
    // without it, an empty line would be added in front.
    if (wrap && lineWidth + adv > st.wrapWidth && lineWidth > 0) {
      if (!wordStartsLine && wordWidth < lineWidth) {
        // Move the word to a new line (the spaces before it stay behind, uncounted).
        trailingSpace = gapBeforeWord;
        endLine(lineWidth - wordWidth, wordBegin, wordBegin);
        lineWidth = wordWidth;
        wordStartsLine = true;
      } else {
        // A word wider than the line: break between letters.
        out.brokeWord = true;
        // With letters 10 wide and a wrap width of 30, "abcdef" ends its first line at index 3 and
        // starts the next there.
        endLine(lineWidth, i, i);
        lineWidth = wordWidth = 0;
      }
    }
    if (wordWidth == 0) {
      gapBeforeWord = trailingSpace;
      wordBegin = i;
    }
    lineWidth += adv;
    wordWidth += adv;
    // A letter after the spaces turns them into inner spaces, which do count in the width.
    trailingSpace = 0;
  }
  // Closes the last line, so text ending in a newline has an empty line after it.
  endLine(lineWidth, cps.size(), cps.size());
  return out;
}

TextMetrics measureText(const Font& font, std::string_view utf8, const TextSettings& st) {
  return metricsOf(font, layoutText(font, utf8, st), st);
}

TextMetrics metricsOf(const Font& font, const TextLayout& layout, const TextSettings& st) {
  TextMetrics m;
  if (layout.lines.empty()) return m;
  for (const TextLine& l : layout.lines) m.width = std::max(m.width, l.width);
  m.lines = static_cast<int>(layout.lines.size());
  const float lh = font.lineHeight(st.fontSize);
  // Line spacing scales the step between lines, not the last line itself: 3 lines of height 20 at
  // spacing 1.5 give 20 * 1.5 * 2 + 20 = 80.
  m.height = lh * st.lineSpacing * (m.lines - 1) + lh;
  return m;
}

void Text::describe(TypeBuilder<Text>& b) {
  b.property<std::string>("text", [](const Text& t) { return t.text(); },
                          [](Text& t, const std::string& v) { t.setText(v); });
  b.field("fontSize", &Text::fontSize);
  b.field("fontStyle", &Text::fontStyle);
  b.field("alignment", &Text::alignment);
  b.field("alignByGeometry", &Text::alignByGeometry);
  b.field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  b.field("resizeTextMinSize", &Text::resizeTextMinSize);
  b.field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  b.field("lineSpacing", &Text::lineSpacing);
  b.field("supportRichText", &Text::supportRichText);
  b.field("horizontalOverflow", &Text::horizontalOverflow);
  b.field("verticalOverflow", &Text::verticalOverflow);
  b.property<std::string>("font", [](const Text& t) { return t.fontName(); },
                          [](Text& t, const std::string& v) { t.setFontName(v); });
}

// Size and wrap width are parameters, not read from the component, so that the size search can try
// candidates without changing it.
TextSettings Text::settings(float size, float wrapWidth) const {
  TextSettings s;
  s.fontSize = size;
  s.lineSpacing = lineSpacing;
  s.richText = supportRichText;
  s.wrapWidth = wrapWidth;
  return s;
}

// Preferred sizes are those at the font size (best fit would make them depend on the rect they size).
float Text::preferredWidth() const {
  // A wrap width of 0 turns wrapping off, so this is the widest line as split by the text's own
  // newlines.
  return measureText(*font(), text_, settings(static_cast<float>(fontSize), 0)).width;
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  // Depends on the rect's current width, so the width has to be settled before the height is asked
  // for. The tiny minimum matters because 0 would mean no wrapping.
  const float wrapAt = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? std::max(rt->rect().width, 1e-3f) : 0.0f;
  return measureText(*font(), text_, settings(static_cast<float>(fontSize), wrapAt)).height;
}

// Without best fit, the font size is kept unless wrapping splits a word or truncation would cut
// the height; it then shrinks step by step. With best fit, a binary search picks a size between
// the two limits. Both ways lay out the whole text for each size tried.
int Text::effectiveFontSize() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return fontSize;
  const Rect r = rt->rect();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  const auto f = font();
  if (!resizeTextForBestFit) {
    // A rect not laid out yet (or a zero-sized label) keeps the font size.
    if (!wrap || r.width <= 1 || r.height <= 1 || text_.empty()) return fontSize;
    const bool truncates = verticalOverflow == VerticalWrapMode::Truncate;
    auto whole = [&](int size) {
      const TextSettings st = settings(static_cast<float>(size), r.width);
      const TextLayout layout = layoutText(*f, text_, st);
      if (layout.brokeWord) return false;
      // Height counts only when overflow is cut off; the small tolerance keeps rounding errors
      // from rejecting an exact fit.
      return !truncates || metricsOf(*f, layout, st).height <= r.height + 1e-3f;
    };
    if (whole(fontSize)) return fontSize;
    // At most about half the font size is given up, and never below kMinShrunkSize unless the font
    // size is already smaller. That bound is returned without a test, so the text may still not
    // fit there.
    const int floor = std::min(fontSize, std::max(kMinShrunkSize, fontSize / 2));
    for (int size = fontSize - 1; size > floor; --size)
      if (whole(size)) return size;
    return floor;
  }
  auto fits = [&](int size) {
    const TextMetrics m = measureText(*f, text_, settings(static_cast<float>(size), wrap ? std::max(r.width, 1e-3f) : 0));
    return m.height <= r.height + 1e-3f && m.width <= r.width + 1e-3f;
  };
  // The limits are sorted, so they may be given in either order.
  int lo = std::min(resizeTextMinSize, resizeTextMaxSize), hi = std::max(resizeTextMinSize, resizeTextMaxSize);
  // Even the smallest size may overflow; it is used anyway, and the search below can rely on `lo`
  // fitting.
  if (!fits(lo)) return lo;
  while (lo < hi) {  // the largest size that fits
    // Rounds up so that the loop ends: with lo = 10 and hi = 11 the middle is 11, whereas rounding
    // down would give 10 and leave `lo` in place for ever.
    const int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

TextMetrics Text::layoutInRect() const {
  TextSettings st;
  // The settings come back with the lines, so the metrics use the very size the lines were broken
  // at.
  const TextLayout layout = linesInRect(&st);
  return metricsOf(*font(), layout, st);
}

// Returns every line, including those beyond the rect's height. `used` may be null when the caller
// does not need the settings.
TextLayout Text::linesInRect(TextSettings* used) const {
  const RectTransform* rt = rectTransform();
  const float wrapAt = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? std::max(rt->rect().width, 1e-3f) : 0.0f;
  const TextSettings st = settings(static_cast<float>(effectiveFontSize()), wrapAt);
  if (used) *used = st;
  return layoutText(*font(), text_, st);
}

void TextMesh::describe(TypeBuilder<TextMesh>& b) {
  b.field("text", &TextMesh::text);
  b.field("anchor", &TextMesh::anchor);
  b.field("alignment", &TextMesh::alignment);
  b.field("characterSize", &TextMesh::characterSize);
  b.field("fontSize", &TextMesh::fontSize);
  b.field("fontStyle", &TextMesh::fontStyle);
  b.field("lineSpacing", &TextMesh::lineSpacing);
  colorField(b, "color", &TextMesh::color);
  b.field("font", &TextMesh::fontName);
}

}  // namespace eng::ui
