#pragma once
// UI text and 3D text. Text is measured with the font's real metrics: lines
// break at '\n' and, when wrapping, between words at the rect's width (a word
// wider than the line breaks between letters). Rich-text tags (<b>, <i>,
// <color=...>, <size=...>) are not measured when rich text is on.

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace eng::ui {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextMetrics {
  float width = 0;   // the widest line
  float height = 0;  // lines x line height
  int lines = 0;
};

struct TextSettings {
  float fontSize = 14;
  float lineSpacing = 1;
  bool richText = true;
  // Wrap at this width; 0 or less: no wrapping.
  float wrapWidth = 0;
};

// The lines of a text as measured: each a range of code points (the line
// break itself left out) and its width without the spaces it ends with.
struct TextLine {
  size_t begin = 0, end = 0;
  float width = 0;
};
struct TextLayout {
  std::u32string codepoints;  // rich-text tags removed when rich text is on
  std::vector<TextLine> lines;
  bool brokeWord = false;  // a word wider than the wrap width was broken between letters
};

TextLayout layoutText(const Font& font, std::string_view utf8, const TextSettings& settings);
TextMetrics measureText(const Font& font, std::string_view utf8, const TextSettings& settings);
TextMetrics metricsOf(const Font& font, const TextLayout& layout, const TextSettings& settings);
// The text without its rich-text tags.
std::string stripRichText(std::string_view utf8);

class Text : public Graphic {
  ENG_TYPE(Text, Graphic)
 public:
  static void describe(TypeBuilder<Text>& b);

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1;
  bool supportRichText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  // The font resource name ("Arial.ttf", the built-in DejaVu Sans, by default).
  const std::string& fontName() const { return fontName_; }
  void setFontName(std::string name) { fontName_ = std::move(name); }
  std::shared_ptr<const Font> font() const { return Font::get(fontName_, fontStyle); }

  // At the font size: the width of the text with one line per paragraph (no
  // wrapping), and the height of the text wrapped at the rect's current width.
  float preferredWidth() const override;
  float preferredHeight() const override;
  // The size the text is drawn at: with best fit the largest whole size from
  // the minimum to the maximum at which the text fits the rect; otherwise the
  // font size, unless a wrapped text would lose lines to a truncating rect or
  // break a word between letters: then the largest size down to half the
  // font size (at least kMinShrunkSize) at which it fits, so no text is cut.
  int effectiveFontSize() const;
  static constexpr int kMinShrunkSize = 8;
  // The text laid out in the rect at the effective size.
  TextMetrics layoutInRect() const;
  // The same layout line by line (what the renderer draws), with the settings it used.
  TextLayout linesInRect(TextSettings* used = nullptr) const;

 private:
  TextSettings settings(float size, float wrapWidth) const;
  std::string text_;
  std::string fontName_ = "Arial.ttf";
};

// Text drawn in the 3D world (labels over characters).
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component {
  ENG_TYPE(TextMesh, Component)
 public:
  static void describe(TypeBuilder<TextMesh>& b);
  std::string text;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  float characterSize = 1;
  int fontSize = 0;  // 0: the font's own size
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  Color color = Color::white;
  std::string fontName = "Arial.ttf";
};

}  // namespace eng::ui
