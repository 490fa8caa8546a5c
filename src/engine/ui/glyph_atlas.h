#pragma once
// The glyphs of one font face drawn into one coverage texture (Alpha8: the
// draw colour tints it), rows packed on first use, for every size asked for.
// When the texture is full it starts over (logged once); glyphs placed
// before that in the same frame then show the wrong picture for one frame.

#include "engine/scene_data/geometry.h"
#include "engine/ui/font.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <utility>

namespace eng {
class Texture2D;
}

namespace eng::ui {

struct AtlasGlyph {
  RectF uv;             // in the atlas, 0..1, lower-left origin
  glm::vec2 offset{0};  // lower-left corner from the pen on the baseline, pixels
  glm::vec2 size{0};    // pixels; zero for blanks
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(std::shared_ptr<const Font> font, int textureSize = 1024);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph at a whole pixel size, drawn into the atlas when new.
  const AtlasGlyph& glyph(char32_t codepoint, int pixelSize);
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Font& font() const { return *font_; }

 private:
  void reset();

  std::shared_ptr<const Font> font_;
  std::shared_ptr<Texture2D> texture_;
  std::map<std::pair<char32_t, int>, AtlasGlyph> glyphs_;
  int size_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  bool warned_ = false;
};

}  // namespace eng::ui
