/*
 * Turns a rect and its uv rect into plain triangle lists, appending to the caller's vector.
 * Straight fills shrink both rects and go through the plain rect path; radial fills build a fan
 * about a centre, whose rim points lie on the rect's border. Texture coordinates follow position
 * linearly, so a partial fill uncovers the picture without squeezing it.
 */
#include "engine/render/ui_shapes.h"

#include "engine/scene_data/texture.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Maps p linearly from rect to uv: with rect.x 10, width 100 and a uv width of 0.5 from 0, p.x 60
// gives 0.25. An axis without length maps to the low uv edge instead of dividing by zero.
glm::vec2 uvAt(const RectF& rect, const RectF& uv, glm::vec2 p) {
  const float fx = rect.width > 0 ? (p.x - rect.x) / rect.width : 0.0f;
  const float fy = rect.height > 0 ? (p.y - rect.y) / rect.height : 0.0f;
  return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

// Where a ray from c (inside or on the rect) along d leaves the rect.
glm::vec2 exitPoint(const RectF& r, glm::vec2 c, glm::vec2 d) {
  constexpr float kEps = 1e-6f;
  // Each side the ray heads for gives a distance, and the smallest is the side it meets first.
  // Components within kEps of zero are skipped, as a nearly parallel side would divide by almost
  // nothing.
  float t = 1e30f;
  if (d.x > kEps) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -kEps) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > kEps) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -kEps) t = std::min(t, (r.y - c.y) / d.y);
  return c + d * std::max(0.0f, t);
}

// A pie wedge about c from angle a0 turning by sweep (radians, positive
// counter-clockwise), cut to the rect: a fan through the corners it passes.
void addWedge(std::vector<UiVertex>& out, const RectF& r, const RectF& uv, const glm::vec4& color, glm::vec2 c,
              float a0, float sweep) {
  if (std::abs(sweep) < 1e-6f) return;
  const float dir = sweep > 0 ? 1.0f : -1.0f;
  // Steps are kept as positive amounts turned in the sweep's own direction, so one sort serves
  // both clockwise and counter-clockwise wedges.
  std::vector<float> steps{0.0f, std::abs(sweep)};  // turned so far from a0
  const glm::vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  const float twoPi = glm::two_pi<float>();
  // A corner inside the sweep needs its own rim point, otherwise the triangle spanning it would
  // slice the corner off.
  for (const glm::vec2& k : corners) {
    const glm::vec2 v = k - c;
    // A corner that coincides with the centre has no direction, which happens when a quarter fill
    // turns about that corner.
    if (glm::length(v) < 1e-4f) continue;
    float turn = std::fmod((std::atan2(v.y, v.x) - a0) * dir, twoPi);
    // fmod keeps the sign of its dividend, so a corner a quarter turn behind the start becomes
    // three quarters ahead.
    if (turn < 0) turn += twoPi;
    if (turn > 0 && turn < std::abs(sweep)) steps.push_back(turn);
  }
  std::sort(steps.begin(), steps.end());
  std::vector<glm::vec2> rim;
  for (float s : steps) {
    const float a = a0 + dir * s;
    rim.push_back(exitPoint(r, c, {std::cos(a), std::sin(a)}));
  }
  const UiVertex centre{c, uvAt(r, uv, c), color};
  // Neighbouring rim points share a triangle with the centre, so n points give n - 1 triangles.
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    out.push_back(centre);
    out.push_back({rim[i], uvAt(r, uv, rim[i]), color});
    out.push_back({rim[i + 1], uvAt(r, uv, rim[i + 1]), color});
  }
}

// The part of r along one axis that a fill of `amount` keeps, from its low or high edge.
RectF cut(RectF r, bool vertical, bool fromHigh, float amount) {
  // The references point into the by-value copy r. For width 100 and amount 0.25 from the high
  // edge, x moves by 75 and the width becomes 25; the position must move before the length is
  // overwritten.
  float& pos = vertical ? r.y : r.x;
  float& len = vertical ? r.height : r.width;
  const float kept = len * amount;
  if (fromHigh) pos += len - kept;
  len = kept;
  return r;
}

}  // namespace

void addLocalRect(std::vector<UiVertex>& out, const RectF& r, const RectF& uv, const glm::vec4& color) {
  if (r.width <= 0 || r.height <= 0) return;
  const UiVertex v00{{r.x, r.y}, {uv.x, uv.y}, color}, v10{{r.xMax(), r.y}, {uv.xMax(), uv.y}, color};
  const UiVertex v11{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color};
  const UiVertex v01{{r.x, r.yMax()}, {uv.x, uv.yMax()}, color};
  out.insert(out.end(), {v00, v10, v11, v11, v01, v00});
}

void addSlicedRect(std::vector<UiVertex>& out, const RectF& r, const RectF& uv, const glm::vec4& edges,
                   const glm::vec4& edgeUv, const glm::vec4& color, bool fillCenter) {
  if (r.width <= 0 || r.height <= 0) return;
  // Only the rect's edges are fitted; edgeUv stays whole, so narrow rects squeeze the border
  // picture instead of cropping it.
  const glm::vec4 e = Sprite::fitBorder(edges, r.width, r.height);
  const float xs[4] = {r.x, r.x + e.x, r.xMax() - e.z, r.xMax()};
  const float ys[4] = {r.y, r.y + e.y, r.yMax() - e.w, r.yMax()};
  const float us[4] = {uv.x, uv.x + edgeUv.x, uv.xMax() - edgeUv.z, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + edgeUv.y, uv.yMax() - edgeUv.w, uv.yMax()};
  // Cells with no width or height are dropped by addLocalRect, so a zero edge costs no triangles.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      addLocalRect(out, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                   {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color);
    }
}

void addFilledRect(std::vector<UiVertex>& out, const RectF& r, const RectF& uv, const glm::vec4& color,
                   ui::FillMethod method, int origin, bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  const float pi = glm::pi<float>();
  switch (method) {
    case ui::FillMethod::Horizontal:  // origin 0: from the left, 1: from the right
    case ui::FillMethod::Vertical:    // origin 0: from the bottom, 1: from the top
      // Cutting rect and uv by the same fraction keeps the visible part of the picture at its
      // original scale.
      addLocalRect(out, cut(r, method == ui::FillMethod::Vertical, origin == 1, amount),
                   cut(uv, method == ui::FillMethod::Vertical, origin == 1, amount), color);
      return;
    case ui::FillMethod::Radial90: {  // about a corner: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right
      const glm::vec2 centres[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
      // The angle where the quarter inside the rect begins, going counter-clockwise. Clockwise
      // fills start at its other end and sweep back: for the lower-left corner, from pi / 2
      // towards 0.
      const float lows[4] = {0, -pi / 2, pi, pi / 2};
      const int o = std::clamp(origin, 0, 3);
      const float span = pi / 2 * amount;
      addWedge(out, r, uv, color, centres[o], clockwise ? lows[o] + pi / 2 : lows[o], clockwise ? -span : span);
      return;
    }
    case ui::FillMethod::Radial180: {  // about an edge's middle: 0 bottom, 1 left, 2 top, 3 right
      const glm::vec2 centres[4] = {
          {r.x + r.width / 2, r.y}, {r.x, r.y + r.height / 2}, {r.x + r.width / 2, r.yMax()}, {r.xMax(), r.y + r.height / 2}};
      // Each half turn facing into the rect starts here. From the bottom, a clockwise fill of 0.5
      // runs from pi to pi / 2 and shows the left half.
      const float lows[4] = {0, -pi / 2, pi, pi / 2};
      const int o = std::clamp(origin, 0, 3);
      const float span = pi * amount;
      addWedge(out, r, uv, color, centres[o], clockwise ? lows[o] + pi : lows[o], clockwise ? -span : span);
      return;
    }
    case ui::FillMethod::Radial360: {  // starting at the edge: 0 bottom, 1 right, 2 top, 3 left
      const float starts[4] = {-pi / 2, 0, pi / 2, pi};
      const glm::vec2 c{r.x + r.width / 2, r.y + r.height / 2};
      // An amount of 0.25 from the bottom, counter-clockwise, sweeps -pi / 2 to 0 and shows the
      // lower-right quarter. At 1 the last rim point meets the first and closes the fan.
      const float span = 2 * pi * amount;
      addWedge(out, r, uv, color, c, starts[std::clamp(origin, 0, 3)], clockwise ? -span : span);
      return;
    }
  }
}

}  // namespace eng
