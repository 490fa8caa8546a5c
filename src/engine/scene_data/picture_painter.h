#pragma once
// Draws simple shapes into a square picture in code: filled and outlined
// circles, rounded boxes, thick lines and polygons, edges smoothed by
// coverage (4 x 4 samples a pixel), painted over what is there. Coordinates
// run from 0 to 1 across the picture, y up, so a shape keeps its place at any size.

#include "engine/math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Sprite;
class Texture2D;

class PicturePainter {
 public:
  explicit PicturePainter(int size);

  PicturePainter& circle(Vec2 centre, float radius, const Color& c);
  PicturePainter& ring(Vec2 centre, float radius, float width, const Color& c);
  PicturePainter& box(Vec2 min, Vec2 max, const Color& c, float cornerRadius = 0);
  PicturePainter& line(Vec2 a, Vec2 b, float width, const Color& c);
  PicturePainter& polygon(const std::vector<Vec2>& points, const Color& c);

  int size() const { return size_; }
  Color at(int x, int y) const { return pixels_[static_cast<size_t>(y) * size_ + x]; }
  // The picture as a sprite named `name` (the whole texture, pivot at its centre).
  std::shared_ptr<Sprite> toSprite(const std::string& name) const;

 private:
  template <class Inside>
  void paint(Vec2 min, Vec2 max, const Color& c, Inside inside);
  int size_;
  std::vector<Color> pixels_;  // transparent at the start, row 0 at the bottom
};

}  // namespace eng
