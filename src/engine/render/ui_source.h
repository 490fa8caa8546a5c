#pragma once
// The UI toolkit's canvases flattened into a draw list each frame: every
// active root canvas by sorting order, its elements in hierarchy order (a
// parent under its children), each graphic in its colour with its fade and
// canvas-group alpha. Images are simple, sliced or filled (horizontal,
// vertical, radial); raw images show their texture's uv rect; text is laid out
// line by line exactly as the toolkit measures it and drawn from a glyph atlas
// of the same font; an outline draws the graphic four times behind it. What
// lies under a scroll view's viewport is cut to the viewport.

#include <map>
#include <memory>

namespace eng {

class Engine;
class UiDrawList;

namespace ui {
class Font;
class GlyphAtlas;
}  // namespace ui

class UiSource {
 public:
  explicit UiSource(Engine& engine);
  ~UiSource();
  UiSource(const UiSource&) = delete;
  UiSource& operator=(const UiSource&) = delete;

  // Adds this frame's canvases to the list (after what it holds).
  void build(UiDrawList& list);
  // The glyph atlas of a font face (made on first use, kept for the source's life).
  ui::GlyphAtlas& atlasFor(const std::shared_ptr<const ui::Font>& font);

 private:
  Engine& engine_;
  std::map<const ui::Font*, std::unique_ptr<ui::GlyphAtlas>> atlases_;
};

}  // namespace eng
