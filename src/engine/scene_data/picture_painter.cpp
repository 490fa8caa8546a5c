/*
 * Paints shapes by asking, for sample points in each pixel, whether they lie inside. Each shape
 * method supplies a bounding box and an inside test to paint(), which turns the hits into coverage
 * and blends the colour into pixels_. Calls chain, and their order matters because later shapes
 * cover earlier ones. toSprite() copies the pixels into a new texture, so later painting does not
 * reach a sprite already made.
 */
#include "engine/scene_data/picture_painter.h"

#include "engine/scene_data/texture.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr int kSamples = 4;  // per axis

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping to the segment gives lines round ends. When both ends coincide, t is 0 and the line
  // becomes a dot.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

}  // namespace

PicturePainter::PicturePainter(int size)
    : size_(std::max(size, 1)), pixels_(static_cast<size_t>(size_) * size_, Color{0, 0, 0, 0}) {}

template <class Inside>
void PicturePainter::paint(Vec2 min, Vec2 max, const Color& c, Inside inside) {
  const float n = static_cast<float>(size_);
  // The box is widened by a pixel for soft edges, then cut to the picture; a shape wholly outside
  // leaves the loops empty.
  const int x0 = std::max(0, static_cast<int>(std::floor(min.x * n)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(min.y * n)) - 1);
  const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(max.x * n)) + 1);
  const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(max.y * n)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vec2 p((x + (sx + 0.5f) / kSamples) / n, (y + (sy + 0.5f) / kSamples) / n);
          if (inside(p)) ++hits;
        }
      if (!hits) continue;
      // Painted over what is there, the shape's alpha scaled by its coverage.
      const float a = c.a * static_cast<float>(hits) / (kSamples * kSamples);
      Color& d = pixels_[static_cast<size_t>(y) * size_ + x];
      // Colours are stored unmultiplied, hence the division by outA. Opaque red covering half of a
      // transparent pixel gives alpha 0.5 and red 0.5 / 0.5 = 1, so edges do not darken.
      const float outA = a + d.a * (1 - a);
      if (outA <= 0) continue;
      d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
      d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
      d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
      d.a = outA;
    }
}

PicturePainter& PicturePainter::circle(Vec2 centre, float radius, const Color& c) {
  paint(centre - Vec2(radius), centre + Vec2(radius), c, [&](Vec2 p) { return glm::length(p - centre) <= radius; });
  return *this;
}

PicturePainter& PicturePainter::ring(Vec2 centre, float radius, float width, const Color& c) {
  // A width above twice the radius makes inner negative, and the ring becomes a filled disc.
  const float outer = radius + width / 2, inner = radius - width / 2;
  paint(centre - Vec2(outer), centre + Vec2(outer), c, [&](Vec2 p) {
    const float d = glm::length(p - centre);
    return d <= outer && d >= inner;
  });
  return *this;
}

PicturePainter& PicturePainter::box(Vec2 min, Vec2 max, const Color& c, float cornerRadius) {
  // The corner radius is held to half the shorter side, so the inset box below never turns inside
  // out.
  const float r = std::min({cornerRadius, (max.x - min.x) / 2, (max.y - min.y) / 2});
  paint(min, max, c, [&](Vec2 p) {
    if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) return false;
    if (r <= 0) return true;
    // Measures from the nearest point of the box inset by r. Along straight sides that distance is
    // at most r, so only the corners are cut.
    const Vec2 inner = glm::clamp(p, min + Vec2(r), max - Vec2(r));
    return glm::length(p - inner) <= r;
  });
  return *this;
}

PicturePainter& PicturePainter::line(Vec2 a, Vec2 b, float width, const Color& c) {
  const float h = width / 2;
  paint(glm::min(a, b) - Vec2(h), glm::max(a, b) + Vec2(h), c,
        [&](Vec2 p) { return distanceToSegment(p, a, b) <= h; });
  return *this;
}

PicturePainter& PicturePainter::polygon(const std::vector<Vec2>& points, const Color& c) {
  if (points.size() < 3) return *this;
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec2& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  paint(lo, hi, c, [&](Vec2 p) {  // even-odd rule
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vec2 a = points[i], b = points[j];
      // The first test needs the edge to cross the point's height, so b.y - a.y is never zero in
      // the division. j trails i, which joins the last point back to the first.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  });
  return *this;
}

std::shared_ptr<Sprite> PicturePainter::toSprite(const std::string& name) const {
  auto tex = std::make_shared<Texture2D>(size_, size_, TextureFormat::RGBA32, false);
  tex->name = name;
  for (int y = 0; y < size_; ++y)
    for (int x = 0; x < size_; ++x) {
      const Color& p = at(x, y);
      tex->setPixel(x, y, glm::vec4(p.r, p.g, p.b, p.a));
    }
  tex->apply();
  auto sprite = Sprite::create(tex);
  sprite->name = name;
  return sprite;
}

}  // namespace eng
