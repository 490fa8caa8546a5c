#pragma once
// Fonts for UI text, measured with their real metrics (TrueType, read with
// stb_truetype). The built-in font resource "Arial.ttf" is DejaVu Sans (the
// regular, bold, oblique and bold-oblique faces), looked up in the game's
// assets/fonts folder and then in the system's DejaVu folder. When no face can
// be read, an error is logged once and text is measured with a fixed advance
// (0.55 em a glyph), so nothing that measures text fails.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace eng::ui {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A glyph's coverage (one byte a pixel, top row first), placed from the pen on
// the baseline: left and top in pixels, top counted up from the baseline.
struct GlyphBitmap {
  int width = 0, height = 0, left = 0, top = 0;
  std::vector<unsigned char> coverage;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A face of a font resource by name ("Arial.ttf" and its style faces are
  // built in; another name is a .ttf file in assets/fonts). Cached for the process.
  static std::shared_ptr<const Font> get(std::string_view name, FontStyle style = FontStyle::Normal);
  // Reads a face from a TrueType file; null (error logged) when it cannot be read.
  static std::shared_ptr<const Font> fromFile(const std::string& path);
  // The face that measures with a fixed advance.
  static std::shared_ptr<const Font> fallback();

  const std::string& name() const { return name_; }
  bool hasOutlines() const { return info_ != nullptr; }
  // Metrics in pixels for a font size in pixels per em.
  float ascent(float size) const;
  float descent(float size) const;  // negative: below the baseline
  float lineHeight(float size) const;
  float advance(char32_t codepoint, float size) const;
  // The glyph drawn at a size in pixels per em; empty for blanks. The face
  // without outlines draws a box for every visible character.
  GlyphBitmap rasterize(char32_t codepoint, float size) const;

 private:
  Font() = default;
  float scale(float size) const;

  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int unitsPerEm_ = 1000, ascent_ = 800, descent_ = -200, lineGap_ = 0;
  mutable std::unordered_map<char32_t, int> advances_;  // font units
};

// The folders searched for font files, in order (assets first, then the system's).
std::vector<std::string> fontSearchFolders();

}  // namespace eng::ui
