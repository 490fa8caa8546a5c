#pragma once
// What the UI toolkit hands to the renderer each frame: a flat list of
// textured, coloured triangles in screen pixels (origin at the lower-left
// corner, y up), in drawing order, each batch with an optional clip rectangle
// (a scroll view's viewport). Images, sliced and filled images become quads
// or triangles; a text label becomes one quad per glyph on its atlas (an
// Alpha8 atlas tints with the colour).

#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace eng {

class Texture;

struct UiVertex {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;
  glm::vec4 color;
};

class UiDrawList {
 public:
  struct Batch {
    std::shared_ptr<Texture> texture;  // null: plain colour
    std::optional<RectF> clip;
    size_t first = 0;  // into vertices(), three a triangle
    size_t count = 0;
  };

  void clear();
  // Everything added from now on is cut to the rectangle (screen pixels); nullopt: no clipping.
  void setClip(std::optional<RectF> clip) { clip_ = clip; }
  // A rectangle; uv spans the part of the texture shown (0..1, lower-left origin).
  void addQuad(const RectF& rect, const glm::vec4& color, std::shared_ptr<Texture> texture = nullptr,
               const RectF& uv = {0, 0, 1, 1});
  // Any shape (radial fills): a multiple of three vertices.
  void addTriangles(std::span<const UiVertex> triangles, std::shared_ptr<Texture> texture = nullptr);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }
  bool empty() const { return vertices_.empty(); }

 private:
  Batch& batchFor(const std::shared_ptr<Texture>& texture);

  std::vector<UiVertex> vertices_;
  std::vector<Batch> batches_;
  std::optional<RectF> clip_;
};

}  // namespace eng
