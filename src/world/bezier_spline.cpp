/*
 * Edits and samples a chain of cubic curves kept in one point list: anchors sit at indices 0, 3, 6
 * and so on, with two handles between neighbours, so n curves take 3n + 1 points and n + 1 modes.
 * Moving a point, changing a mode or adding a curve ends in EnforceMode, which shifts one handle
 * so that the joint keeps its mode. Sampling maps a spline-wide parameter to a segment and a local
 * t, evaluates the cubic there and takes the result to world space when the component has an
 * object.
 */
#include "world/bezier_spline.h"

#include "engine/math.h"
#include "engine/random.h"

#include <algorithm>

const std::array<std::string, 26> BezierSpline::Alphabet = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                            "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                            "S", "T", "U", "V", "W", "X", "Y", "Z"};

glm::vec3 Bezier::GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                           float t) {
  // The clamp keeps the result on the curve. The four weights sum to 1: at t = 0.5 they are 1/8,
  // 3/8, 3/8 and 1/8, and at the ends p0 or p3 comes out alone.
  t = std::clamp(t, 0.0f, 1.0f);
  const float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 Bezier::GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                     const glm::vec3& p3, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float u = 1.0f - t;
  // Change per unit of this segment's own t. Points evenly spaced 20 apart on a line give a
  // constant length of 60, three times the spacing.
  return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

void BezierSpline::describe(eng::TypeBuilder<BezierSpline>& b) {
  b.field("snapMode", &BezierSpline::snapMode)
      .field("roadRadius", &BezierSpline::roadRadius)
      .field("modRadius", &BezierSpline::modRadius)
      .field("subdivisions", &BezierSpline::subdivisions)
      .field("upMargin", &BezierSpline::upMargin)
      .field("walkRight", &BezierSpline::walkRight)
      .field("walkLeft", &BezierSpline::walkLeft)
      .field("walkRightSize", &BezierSpline::walkRightSize)
      .field("walkLeftSize", &BezierSpline::walkLeftSize)
      .field("walkRightHeight", &BezierSpline::walkRightHeight)
      .field("walkLeftHeight", &BezierSpline::walkLeftHeight)
      .field("loop", &BezierSpline::loop);
}

void ObjectAlongSpline::describe(eng::TypeBuilder<ObjectAlongSpline>& b) {
  b.field("sideDistance", &ObjectAlongSpline::sideDistance)
      .field("interval", &ObjectAlongSpline::interval)
      .field("upDistance", &ObjectAlongSpline::upDistance)
      .field("yawRotation", &ObjectAlongSpline::yawRotation)
      .field("scale", &ObjectAlongSpline::scale);
}

// ---- control points and modes ---------------------------------------------

void BezierSpline::Loop(bool value) {
  // The flag must be set before SetControlPoint runs. Moving point 0 onto itself shifts no handle,
  // but in loop mode it also snaps the last point to the first and fits the handles at the seam.
  // Switching the loop off leaves the points as they are.
  loop = value;
  if (value && !modes.empty() && !points.empty()) {
    modes.back() = modes.front();
    SetControlPoint(0, points[0]);
  }
}

glm::vec3 BezierSpline::GetControlPoint(int index) const {
  // A bad index yields the zero vector, which a caller can't tell from a real point at the origin.
  if (index < 0 || index >= ControlPointCount()) return glm::vec3(0.0f);
  return points[static_cast<size_t>(index)];
}

void BezierSpline::SetControlPoint(int index, const glm::vec3& point) {
  const int count = ControlPointCount();
  if (index < 0 || index >= count) return;
  auto at = [&](int i) -> glm::vec3& { return points[static_cast<size_t>(i)]; };
  if (index % 3 == 0) {
    // An anchor carries its handles along by the same delta, so the curve's shape around it
    // survives the move. The delta has to be taken before anything is written.
    const glm::vec3 delta = point - at(index);
    // In a loop the first and last points are one joint stored twice. Moving either end writes
    // both copies and shifts the handles at 1 and count - 2.
    if (loop && index == 0 && count >= 3) {
      at(1) += delta;
      at(count - 2) += delta;
      at(count - 1) = point;
    } else if (loop && index == count - 1 && count >= 3) {
      at(0) = point;
      at(1) += delta;
      at(index - 1) += delta;
    } else {
      if (index > 0) at(index - 1) += delta;
      if (index + 1 < count) at(index + 1) += delta;
    }
  }
  at(index) = point;
  EnforceMode(index);
}

BezierControlPointMode BezierSpline::GetControlPointMode(int index) const {
  // An anchor and its handles share one mode: indices 0 and 1 map to mode 0, 2 to 4 to mode 1, 5
  // to 7 to mode 2. Points can be added without modes, so the list may be too short for a valid
  // index; that reads as Free.
  const int m = (index + 1) / 3;
  if (index < 0 || index >= ControlPointCount() || m >= static_cast<int>(modes.size()))
    return BezierControlPointMode::Free;
  return modes[static_cast<size_t>(m)];
}

void BezierSpline::SetControlPointMode(int index, BezierControlPointMode mode) {
  const int m = (index + 1) / 3;
  if (index < 0 || m >= static_cast<int>(modes.size())) return;
  modes[static_cast<size_t>(m)] = mode;
  // The first and last modes describe the same joint of a loop and must stay equal.
  if (loop) {
    if (m == 0) modes.back() = mode;
    else if (m == static_cast<int>(modes.size()) - 1) modes.front() = mode;
  }
  EnforceMode(index);
}

void BezierSpline::EnforceMode(int index) {
  const int count = ControlPointCount();
  const int m = (index + 1) / 3;
  if (m < 0 || m >= static_cast<int>(modes.size())) return;
  const BezierControlPointMode mode = modes[static_cast<size_t>(m)];
  // The ends of an open spline have a handle on one side alone, so there is nothing to match.
  if (mode == BezierControlPointMode::Free || (!loop && (m == 0 || m == static_cast<int>(modes.size()) - 1)))
    return;
  const int middle = m * 3;
  if (middle >= count || count < 3) return;
  int fixed, enforced;
  // The handle on the side of the edited index stays and the opposite one follows; editing the
  // anchor itself keeps the handle before it. At a loop's seam the neighbours wrap past the
  // duplicated anchor: with 7 points, anchor 0 has handles 5 and 1.
  if (index <= middle) {
    fixed = middle - 1 < 0 ? count - 2 : middle - 1;
    enforced = middle + 1 >= count ? 1 : middle + 1;
  } else {
    fixed = middle + 1 >= count ? 1 : middle + 1;
    enforced = middle - 1 < 0 ? count - 2 : middle - 1;
  }
  auto at = [&](int i) -> glm::vec3& { return points[static_cast<size_t>(i)]; };
  // Mirrored copies direction and length, Aligned copies the direction and keeps the enforced
  // handle's own distance. With the anchor at 0, the fixed handle at x = -3 and the other 5 away,
  // Mirrored puts it at x = 3 and Aligned at x = 5.
  glm::vec3 tangent = at(middle) - at(fixed);
  if (mode == BezierControlPointMode::Aligned)
    tangent = eng::normalizeSafe(tangent) * glm::distance(at(middle), at(enforced));
  at(enforced) = at(middle) + tangent;
}

// ---- sampling ------------------------------------------------------------------

int BezierSpline::segmentFor(float& t) const {
  int i;
  // The end needs its own case: the general path would give a start index one segment too far.
  // With 7 points, t = 0.75 scales to 1.5, so segment start 3 and local t 0.5; t = 1 gives start 3
  // and local t 1. Callers make sure there are at least 4 points.
  if (t >= 1.0f) {
    t = 1.0f;
    i = ControlPointCount() - 4;
  } else {
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(CurveCount());
    const int whole = static_cast<int>(t);
    t -= static_cast<float>(whole);
    i = whole * 3;
  }
  return i;
}

glm::vec3 BezierSpline::GetPoint(float t) const {
  if (ControlPointCount() < 4) return glm::vec3(0.0f);
  const size_t i = static_cast<size_t>(segmentFor(t));
  const glm::vec3 local = Bezier::GetPoint(points[i], points[i + 1], points[i + 2], points[i + 3], t);
  return object() ? object()->transformPoint(local) : local;
}

glm::vec3 BezierSpline::GetVelocity(float t) const {
  if (ControlPointCount() < 4) return glm::vec3(0.0f);
  const size_t i = static_cast<size_t>(segmentFor(t));
  const glm::vec3 d = Bezier::GetFirstDerivative(points[i], points[i + 1], points[i + 2], points[i + 3], t);
  // Subtracting the position removes the translation that transformPoint adds, as a velocity is a
  // direction and not a place.
  return object() ? object()->transformPoint(d) - object()->position() : d;
}

glm::vec3 BezierSpline::GetDirection(float t) const { return eng::normalizeSafe(GetVelocity(t)); }

std::vector<glm::vec3> BezierSpline::GetSampled_PtsCount(int steps) const {
  std::vector<glm::vec3> out;
  if (steps <= 0) {
    out.push_back(GetPoint(0.0f));  // no steps: the start alone
    return out;
  }
  // Both ends are included, so this returns steps + 1 points, equally spaced in t but not
  // necessarily in distance.
  for (int i = 0; i <= steps; ++i) out.push_back(GetPoint(static_cast<float>(i) / static_cast<float>(steps)));
  return out;
}

std::vector<glm::vec3> BezierSpline::GetSampled_StepsPerCurve(int n) const {
  return GetSampled_PtsCount(n * CurveCount());
}

std::vector<glm::vec3> BezierSpline::GetSampled_Interval(float interval) const {
  // Three chords per curve give a rough length that is enough to choose a step count. A length of
  // 95 at interval 10 truncates to 9 steps, so 10 points; a zero or negative interval returns the
  // start alone.
  const float L = HeightMods::PathLen(GetSampled_StepsPerCurve(3));
  const int steps = interval > 0.0f ? static_cast<int>(L / interval) : 0;
  return GetSampled_PtsCount(steps);
}

void BezierSpline::transformPTSToLocal(std::vector<glm::vec3>& pts) const {
  if (!object()) return;
  for (auto& p : pts) p = object()->inverseTransformPoint(p);
}

void BezierSpline::transformPTSToWorld(std::vector<glm::vec3>& pts) const {
  if (!object()) return;
  for (auto& p : pts) p = object()->transformPoint(p);
}

// ---- editing ---------------------------------------------------------------------

void BezierSpline::swapXZ() {
  // Swapping the axes is a reflection, which keeps handles aligned and their lengths equal, so the
  // modes need not be enforced again.
  for (auto& p : points) std::swap(p.x, p.z);
}

void BezierSpline::Reset() {
  points = {{20, 0, 0}, {40, 0, 0}, {60, 0, 0}, {80, 0, 0}};
  modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void BezierSpline::AddCurve_End() {
  // The end point is copied, since push_back may move the vector's storage.
  const glm::vec3 p = points.empty() ? (object() ? object()->position() : glm::vec3(0.0f)) : points.back();
  points.push_back(p + glm::vec3(20, 0, 0));
  points.push_back(p + glm::vec3(40, 0, 0));
  points.push_back(p + glm::vec3(60, 0, 0));
  finishAddedCurve();
}

void BezierSpline::AddCurve_Start() {
  const glm::vec3 p = points.empty() ? (object() ? object()->position() : glm::vec3(0.0f)) : points.front();
  // Inserted farthest first, so that the point next to the old start is 20 away from it.
  points.insert(points.begin(), {p + glm::vec3(60, 0, 0), p + glm::vec3(40, 0, 0), p + glm::vec3(20, 0, 0)});
  finishAddedCurve();
}

void BezierSpline::finishAddedCurve() {
  modes.push_back(modes.empty() ? BezierControlPointMode::Free : modes.back());
  EnforceMode(ControlPointCount() - 4);
  if (loop) {
    // The loop is closed again by overwriting the last point with the first; EnforceMode(0) then
    // keeps the handle before the seam and adapts handle 1.
    points.back() = points.front();
    modes.back() = modes.front();
    EnforceMode(0);
  }
}

std::string BezierSpline::randChar() {
  // Relies on rangeInt leaving out its upper bound, because index 26 lies past the last letter.
  return Alphabet[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(Alphabet.size())))];
}
