#pragma once
// The triangles of one UI graphic in its rect's local space: plain and
// textured rects, horizontal/vertical cuts and radial wedges of a fill.

#include "engine/render/ui_draw_list.h"
#include "engine/ui/graphic.h"

#include <vector>

namespace eng {

// A rect with its uv rect, as two triangles.
void addLocalRect(std::vector<UiVertex>& out, const RectF& rect, const RectF& uv, const glm::vec4& color);
// A nine-slice rect: the edges (left, bottom, right, top) keep `edges` in the
// rect's units and `edgeUv` of the uv rect; the middle stretches. Edges wider
// than the rect shrink in proportion; without fillCenter the middle is left
// out.
void addSlicedRect(std::vector<UiVertex>& out, const RectF& rect, const RectF& uv, const glm::vec4& edges,
                   const glm::vec4& edgeUv, const glm::vec4& color, bool fillCenter);
// The part of the rect (and of its uv rect) a fill of `amount` shows.
void addFilledRect(std::vector<UiVertex>& out, const RectF& rect, const RectF& uv, const glm::vec4& color,
                   ui::FillMethod method, int origin, bool clockwise, float amount);

}  // namespace eng
