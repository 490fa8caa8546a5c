/*
 * Collects UI triangles into one vertex array, with batches marking the runs that share a texture
 * and clip.
 */
#include "engine/render/ui_draw_list.h"

#include "engine/log.h"

namespace eng {

// The clip is reset as well, so a rectangle left set does not cut the next list.
void UiDrawList::clear() {
  vertices_.clear();
  batches_.clear();
  clip_.reset();
}

UiDrawList::Batch& UiDrawList::batchFor(const std::shared_ptr<Texture>& texture) {
  // Consecutive shapes with the same texture and clip share one draw call.
  if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip_)
    batches_.push_back({texture, clip_, vertices_.size(), 0});
  return batches_.back();
}

void UiDrawList::addQuad(const RectF& r, const glm::vec4& color, std::shared_ptr<Texture> texture, const RectF& uv) {
  if (r.width <= 0 || r.height <= 0) return;
  // The batch is fetched before the vertices go in, because a new one takes the current vertex
  // count as its start. The reference holds only until another batch is added.
  Batch& b = batchFor(texture);
  const UiVertex v00{{r.x, r.y}, {uv.x, uv.y}, color}, v10{{r.xMax(), r.y}, {uv.xMax(), uv.y}, color};
  const UiVertex v11{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color}, v01{{r.x, r.yMax()}, {uv.x, uv.yMax()}, color};
  vertices_.insert(vertices_.end(), {v00, v10, v11, v11, v01, v00});
  b.count += 6;
}

void UiDrawList::addTriangles(std::span<const UiVertex> triangles, std::shared_ptr<Texture> texture) {
  // A stray vertex would shift the grouping of all later triangles in the batch, so the whole
  // shape is refused.
  if (triangles.size() % 3 != 0) {
    logError("UI draw list: {} vertices is no whole number of triangles", triangles.size());
    return;
  }
  if (triangles.empty()) return;
  Batch& b = batchFor(texture);
  vertices_.insert(vertices_.end(), triangles.begin(), triangles.end());
  b.count += triangles.size();
}

}  // namespace eng
