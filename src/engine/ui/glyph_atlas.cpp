// Packing glyph pictures into the font's coverage texture.
#include "engine/ui/glyph_atlas.h"

#include "engine/log.h"
#include "engine/scene_data/texture.h"

namespace eng::ui {

// The font must not be null, since its name is read here. Sizes below 64 are raised to 64.
GlyphAtlas::GlyphAtlas(std::shared_ptr<const Font> font, int textureSize)
    : font_(std::move(font)), size_(std::max(64, textureSize)) {
  texture_ = std::make_shared<Texture2D>(size_, size_, TextureFormat::Alpha8, false);
  texture_->name = "glyphs " + font_->name();
  texture_->wrapMode = TextureWrap::Clamp;
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::reset() {
  glyphs_.clear();
  texture_->fill({1, 1, 1, 0});
  penX_ = penY_ = 1;
  rowHeight_ = 0;
}

// Blanks are cached too, with zero size. The returned reference stays valid while other glyphs are
// added, but not after reset() clears the map.
const AtlasGlyph& GlyphAtlas::glyph(char32_t cp, int pixelSize) {
  const auto key = std::make_pair(cp, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  const GlyphBitmap bm = font_->rasterize(cp, static_cast<float>(pixelSize));
  AtlasGlyph g;
  if (bm.width > 0 && bm.height > 0) {
    // Leaves a one-pixel margin on both sides; a larger glyph is cropped.
    const int w = std::min(bm.width, size_ - 2), h = std::min(bm.height, size_ - 2);
    // With a 64-pixel texture and the pen at 50, a width of 13 just fits (50 + 13 + 1 = 64), while
    // 14 starts a new row.
    if (penX_ + w + 1 > size_) {  // next row
      penX_ = 1;
      penY_ += rowHeight_ + 1;
      rowHeight_ = 0;
    }
    // Must run before any pixel is written, as reset() wipes the texture. Afterwards the glyph
    // surely fits, because h is at most size_ - 2.
    if (penY_ + h + 1 > size_) {
      if (!warned_) logWarning("Glyph atlas of \"{}\" is full; it starts over", font_->name());
      warned_ = true;
      reset();
    }
    // Bitmaps are top row first; the texture's row 0 is the bottom.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float a = bm.coverage[static_cast<size_t>(y) * bm.width + x] / 255.0f;
        texture_->setPixel(penX_ + x, penY_ + (h - 1 - y), {1, 1, 1, a});
      }
    const float inv = 1.0f / static_cast<float>(size_);
    g.uv = {penX_ * inv, penY_ * inv, w * inv, h * inv};
    // A glyph with top 12 and height 15 gets a y offset of -3, reaching below the baseline.
    g.offset = {static_cast<float>(bm.left), static_cast<float>(bm.top - bm.height)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    texture_->apply(false);
  }
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace eng::ui
