/*
 * Collects the active root canvases, sorts them and walks each object tree, turning every visible
 * graphic into triangles for the draw list. A graphic is first shaped in its rect's local space,
 * then copied for outlines, moved to screen pixels and added under the clip handed down the tree.
 * Parents are added before children, and this order decides what covers what. Glyph atlases
 * outlive a build and are shared by all text using the same font object.
 */
#include "engine/render/ui_source.h"

#include "engine/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_shapes.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace eng {

namespace {

using ui::Graphic;

// Takes alpha from the argument alone; the alpha in c is not read.
glm::vec4 tint(const Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

RectF toRectF(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// No rect means unlimited, so b alone applies. Rects that don't meet give a zero-sized rect, not
// an empty optional, which would lift the clip: 0..10 and 20..30 give x 20, width 0.
std::optional<RectF> intersect(const std::optional<RectF>& a, const RectF& b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
  return RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The triangles of one graphic in its rect's local space, before they are placed on the screen.
struct Shape {
  std::vector<UiVertex> triangles;
  std::shared_ptr<Texture> texture;
};

// Converts the sprite's pixel rect to fractions of its texture: 64 pixels of a 256 pixel width
// become 0.25. The texture is dereferenced unchecked, so callers must make sure there is one.
RectF spriteUv(const Sprite& s) {
  const Texture2D& t = *s.texture();
  if (t.width() <= 0 || t.height() <= 0) return {0, 0, 1, 1};
  const RectF& r = s.rect();
  return {r.x / t.width(), r.y / t.height(), r.width / t.width(), r.height / t.height()};
}

// The largest rect of the sprite's aspect inside r, placed by the rect's pivot.
RectF fitAspect(const RectF& r, const Sprite& s, glm::vec2 pivot) {
  const RectF& sr = s.rect();
  if (sr.width <= 0 || sr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float aspect = sr.width / sr.height;
  RectF out = r;
  // The rect is wider than the sprite, so height limits the size. A square sprite in 200 x 100
  // gets width 100, and a pivot of 0.5 moves it 50 to the right.
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * pivot.x;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * pivot.y;
  }
  return out;
}

void imageShape(const ui::Image& img, const RectF& rect, glm::vec2 pivot, const glm::vec4& color, Shape& out) {
  RectF uv{0, 0, 1, 1};
  RectF r = rect;
  // A sprite without a texture counts as no sprite, and the image becomes a plain coloured shape
  // over the whole uv range.
  const Sprite* sprite = img.sprite && img.sprite->texture() ? img.sprite.get() : nullptr;
  if (sprite) {
    out.texture = sprite->texture();
    uv = spriteUv(*sprite);
    if (img.preserveAspect && (img.type == ui::ImageType::Simple || img.type == ui::ImageType::Filled))
      r = fitAspect(rect, *sprite, pivot);
  }
  const bool sliced = img.type == ui::ImageType::Sliced || img.type == ui::ImageType::Tiled;
  // Without a border there are no edges to keep, so such sliced and tiled images end up as one
  // plain rect below.
  if (sliced && sprite && sprite->border() != glm::vec4(0.0f)) {
    // Edges keep their pixel size at the canvas's 100 pixels per unit; tiled
    // images stretch their middle like sliced ones.
    const glm::vec4 edges = sprite->border() * (100.0f / sprite->pixelsPerUnit());
    const Texture2D& t = *sprite->texture();
    // Turns border pixels into uv lengths: left and right over the texture's width, bottom and top
    // over its height.
    const glm::vec4 perPixel(1.0f / static_cast<float>(t.width()), 1.0f / static_cast<float>(t.height()),
                             1.0f / static_cast<float>(t.width()), 1.0f / static_cast<float>(t.height()));
    addSlicedRect(out.triangles, r, uv, edges, sprite->border() * perPixel, color, img.fillCenter);
  } else if (img.type == ui::ImageType::Filled)
    addFilledRect(out.triangles, r, uv, color, img.fillMethod, img.fillOrigin, img.fillClockwise, img.fillAmount());
  else
    addLocalRect(out.triangles, r, uv, color);
}

void rawImageShape(const ui::RawImage& img, const RectF& rect, const glm::vec4& color, Shape& out) {
  out.texture = img.texture;
  const Rect& u = img.uvRect;
  addLocalRect(out.triangles, rect, {u.x, u.y, u.width, u.height}, color);
}

}  // namespace

UiSource::UiSource(Engine& engine) : engine_(engine) {}
UiSource::~UiSource() = default;

ui::GlyphAtlas& UiSource::atlasFor(const std::shared_ptr<const ui::Font>& font) {
  // Keyed by the font's address. The map holds pointers, so a returned reference stays good when
  // further atlases are added.
  auto& slot = atlases_[font.get()];
  if (!slot) slot = std::make_unique<ui::GlyphAtlas>(font);
  return *slot;
}

namespace {

// Lives for one build: the camera changes with each canvas, while the clip travels down the
// recursion by value, so siblings can't affect each other's clip.
class Flattener {
 public:
  Flattener(UiSource& source, UiDrawList& list) : source_(source), list_(list) {}

  void canvas(ui::Canvas& c) {
    // Without a camera, toScreen takes world x and y as pixels directly.
    camera_ = c.renderMode == ui::RenderMode::ScreenSpaceOverlay ? std::nullopt : c.eventCamera();
    walk(c.object(), std::nullopt);
    // Clears the last graphic's clip so that later additions to the list don't inherit it.
    list_.setClip(std::nullopt);
  }

 private:
  const ui::ScreenCamera* camera() const { return camera_ ? &*camera_ : nullptr; }

  void walk(Object* o, std::optional<RectF> clip) {
    // An inactive object hides its whole subtree.
    if (!o->activeInHierarchy()) return;
    // The object's own graphics use the incoming clip; the narrower one worked out below applies
    // only to its children. A scroll view's background is therefore not cut by its own viewport.
    for (Graphic* g : o->getComponents<Graphic>())
      if (g->isActiveAndEnabled()) draw(*g, clip);
    std::optional<RectF> inner = clip;
    for (ui::ScrollRect* sr : o->getComponents<ui::ScrollRect>()) {
      if (!sr->isActiveAndEnabled()) continue;
      // With no viewport set, the scroll view's own rect does the cutting. A viewport on another
      // object is only remembered here and takes effect when the walk reaches that object.
      ui::RectTransform* view = sr->viewport ? sr->viewport.get() : o->getComponent<ui::RectTransform>();
      if (view && view->object() == o) inner = intersect(inner, toRectF(view->screenRect(camera())));
      else if (view) viewports_.insert(view->object());
    }
    // This object was named as a viewport by a scroll view visited earlier, so its children are
    // cut to its rect.
    if (viewports_.count(o))
      if (auto* rt = o->getComponent<ui::RectTransform>()) inner = intersect(inner, toRectF(rt->screenRect(camera())));
    for (Object* child : o->children()) walk(child, inner);
  }

  void draw(const Graphic& g, const std::optional<RectF>& clip) {
    ui::RectTransform* rt = g.rectTransform();
    if (!rt) return;
    const float alpha = g.visibleAlpha();
    if (alpha <= 0) return;
    const Rect lr = rt->rect();
    const RectF rect = toRectF(lr);
    const glm::vec4 color = tint(g.color(), alpha);
    Shape shape;
    if (auto* img = dynamic_cast<const ui::Image*>(&g)) imageShape(*img, rect, rt->pivot(), color, shape);
    else if (auto* raw = dynamic_cast<const ui::RawImage*>(&g)) rawImageShape(*raw, rect, color, shape);
    else if (auto* text = dynamic_cast<const ui::Text*>(&g)) textShape(*text, rect, color, shape);
    else addLocalRect(shape.triangles, rect, {0, 0, 1, 1}, color);
    if (shape.triangles.empty()) return;
    std::vector<UiVertex> placed;
    // Outline copies go in before the graphic so that they lie behind it. One outline on a plain
    // rect makes 4 x 6 + 6 = 30 vertices.
    for (const ui::Outline* ol : g.object()->getComponents<ui::Outline>()) {
      if (!ol->isActiveAndEnabled()) continue;
      const glm::vec2 d = ol->effectDistance;
      for (const glm::vec2 off : {glm::vec2(d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), glm::vec2(-d.x, -d.y)})
        for (UiVertex v : shape.triangles) {
          // With useGraphicAlpha the outline fades along with the graphic: 0.5 on a vertex of
          // alpha 0.5 gives 0.25.
          const float a = ol->effectColor.a * (ol->useGraphicAlpha ? v.color.a : 1.0f);
          v.color = {ol->effectColor.r, ol->effectColor.g, ol->effectColor.b, a};
          // The shift happens in local space, before the world transform, so the outline's
          // distance scales with the canvas.
          v.position += off;
          placed.push_back(v);
        }
    }
    placed.insert(placed.end(), shape.triangles.begin(), shape.triangles.end());
    const Mat4& toWorld = g.object()->localToWorld();
    for (UiVertex& v : placed) v.position = toScreen(toWorld * glm::vec4(v.position, 0, 1));
    list_.setClip(clip);
    list_.addTriangles(placed, shape.texture);
  }

  glm::vec2 toScreen(const glm::vec4& world) const {
    if (!camera_) return {world.x, world.y};
    const glm::vec4 c = camera_->viewProjection * glm::vec4(glm::vec3(world), 1.0f);
    // Keeps the perspective division finite for points level with the camera.
    const float w = std::abs(c.w) < 1e-12f ? 1e-12f : c.w;
    const Rect& px = camera_->pixelRect;
    // Maps -1..1 to the camera's pixel rect: 0 in a rect at x 0 with width 800 lands on 400.
    return {px.x + (c.x / w + 1) * 0.5f * px.width, px.y + (c.y / w + 1) * 0.5f * px.height};
  }

  // The lines the toolkit measured, each placed by the alignment, glyph by glyph.
  void textShape(const ui::Text& text, const RectF& r, const glm::vec4& color, Shape& out) {
    ui::TextSettings st;
    const ui::TextLayout layout = text.linesInRect(&st);
    if (layout.lines.empty()) return;
    const auto font = text.font();
    ui::GlyphAtlas& atlas = source_.atlasFor(font);
    out.texture = atlas.texture();
    // Glyphs are drawn at the size they cover on the screen, so they stay sharp on scaled canvases.
    const float scale = std::max(0.01f, std::abs(text.object()->lossyScale().x));
    // Font size 14 at scale 1.5 asks the atlas for 21 pixel glyphs, and never for less than 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(st.fontSize * scale)));
    const ui::TextMetrics m = ui::metricsOf(*font, layout, st);
    const float lineStep = font->lineHeight(st.fontSize) * st.lineSpacing;
    // Spare height is shared out by the alignment factor: 0 leaves the text at the top edge, 1
    // puts its end on the bottom edge. Text taller than the rect makes the spare height negative
    // and overflows.
    const float top = r.yMax() - (r.height - m.height) * ui::alignmentFromTop(text.alignment);
    const float ascent = font->ascent(st.fontSize), descent = font->descent(st.fontSize);
    const bool truncate = text.verticalOverflow == ui::VerticalWrapMode::Truncate;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const ui::TextLine& line = layout.lines[i];
      const float baseline = top - ascent - lineStep * static_cast<float>(i);
      if (i > 0 && truncate && baseline + descent < r.y - 0.5f) break;  // the first line always shows
      float x = r.x + (r.width - line.width) * ui::alignmentX(text.alignment);
      for (size_t k = line.begin; k < line.end; ++k) {
        const char32_t cp = layout.codepoints[k];
        if (cp == '\r') continue;
        const ui::AtlasGlyph g = atlas.glyph(cp, pixelSize);
        // Glyphs without a picture add no triangles but still advance x. Dividing by scale turns
        // atlas pixels back into local units.
        if (g.size.x > 0)
          addLocalRect(out.triangles, {x + g.offset.x / scale, baseline + g.offset.y / scale, g.size.x / scale, g.size.y / scale},
                       g.uv, color);
        // Advances by the unrounded font size, not pixelSize, so rounding glyph pixels doesn't
        // change the line's width.
        x += font->advance(cp, st.fontSize);
      }
    }
  }

  UiSource& source_;
  UiDrawList& list_;
  std::optional<ui::ScreenCamera> camera_;
  // Filled while walking, which works because a scroll view is visited before the viewport beneath
  // it.
  std::set<const Object*> viewports_;
};

}  // namespace

void UiSource::build(UiDrawList& list) {
  std::vector<ui::Canvas*> roots;
  for (ui::Canvas* c : ui::UiSystem::of(engine_).canvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas() && c->object()->activeInHierarchy()) roots.push_back(c);
  // Stable, so canvases with equal sortingOrder keep the order in which the UI system lists them.
  std::stable_sort(roots.begin(), roots.end(), [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Flattener flat(*this, list);
  for (ui::Canvas* c : roots) flat.canvas(*c);
}

}  // namespace eng
