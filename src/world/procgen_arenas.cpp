// Arena platforms from rings and polygons: discs, annuli, stars, fans,
// terraces, rectangles and triangles. Top faces point along `up`, bottoms
// against it, sides away from the solid; wall bands face the playable surface.
#include "world/procedural_generator_library.h"

#include "engine/log.h"

namespace {

// One ring of a platform: layer 0 (top) and layer 1 (bottom, thickness below).
struct Ring {
  // Both lists have one entry per segment, and entry k of bottom lies straight below entry k of
  // top.
  std::vector<glm::vec3> top, bottom;
};

// Ring of radius r, point k at the angle 360 / segments x (k + angleOffset),
// raised along up by raise in both layers.
Ring makeRing(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float r, float raise, int segments,
              float thickness, float angleOffset = 0.0f) {
  Ring ring;
  for (int k = 0; k < segments; ++k) {
    // With 4 segments and no offset the points lie at 0, 90, 180 and 270 degrees; an offset of 0.5
    // moves them to 45, 135, 225 and 315. The division sits inside the loop, so zero segments just
    // give an empty ring.
    const float deg = 360.0f / static_cast<float>(segments) * (static_cast<float>(k) + angleOffset);
    // Expects up and f to be unit length and at right angles. Point 0 lies along f; with up = +y
    // and f = +z, a quarter turn leads to +x. The winding of the faces below depends on this
    // direction of travel.
    const glm::vec3 p = center + ProceduralGeneratorLibrary::RotatePointAroundVector(up, f, deg) * r + up * raise;
    ring.top.push_back(p);
    ring.bottom.push_back(p - up * thickness);
  }
  return ring;
}

const std::vector<glm::vec3>& layer(const Ring& r, int l) { return l == 0 ? r.top : r.bottom; }

// Wraps the edge that ends at point 0 back to the last point, which closes the ring. Edge k runs
// from prev(k) to k throughout.
int prev(int k, int segments) { return k == 0 ? segments - 1 : k - 1; }

// Quads from ring a to ring b in both layers: the top faces up, the bottom down.
void addRingBand(MeshData& m, const Ring& a, const Ring& b, int segments) {
  for (int l = 0; l < 2; ++l) {
    const auto &A = layer(a, l), &B = layer(b, l);
    for (int k = 0; k < segments; ++k) {
      const int p = prev(k, segments);
      // Ring a has to be the inner one: going out along p and back along k makes the top face up,
      // and swapped rings would turn both layers over. The flag reverses the order for the bottom
      // layer.
      m.addQuad(l == 1, A[p], B[p], B[k], A[k]);
    }
  }
}

// A disc over ring r: the top fan from center, the reversed bottom fan from below it.
void addDisc(MeshData& m, const glm::vec3& center, const glm::vec3& bottomCenter, const Ring& r, int segments) {
  // The centre is a separate point from the ring, so a raised ring gives a shallow bowl and a
  // lowered one a dome.
  for (int k = 0; k < segments; ++k) m.addTriangle(center, r.top[prev(k, segments)], r.top[k]);
  for (int k = 0; k < segments; ++k) m.addTriangle(true, bottomCenter, r.bottom[prev(k, segments)], r.bottom[k]);
}

// The side of ring r, facing outward (away from the centre).
void addOuterSide(MeshData& m, const Ring& r, int k, int segments) {
  const int p = prev(k, segments);
  m.addQuad(r.top[p], r.bottom[p], r.bottom[k], r.top[k]);
}

// The side of ring r facing the centre (a hole's side).
void addHoleSide(MeshData& m, const Ring& r, int k, int segments) {
  const int p = prev(k, segments);
  // Has the same four corners as addOuterSide with p and k exchanged, which turns the face towards
  // the centre.
  m.addQuad(r.top[k], r.bottom[k], r.bottom[p], r.top[p]);
}

// Bands along an outer rim face the centre; along a hole they face away from it.
void addRimBands(ProceduralGeneratorLibrary& lib, const Ring& r, int segments, bool hole) {
  for (int k = 0; k < segments; ++k) {
    const int p = prev(k, segments);
    // The direction of the edge decides which way the band faces, so a hole's edge is walked from
    // k back to p. The last argument, 1 or 0, is ignored by markInvisibleWar.
    if (hole) lib.markInvisibleWar(r.top[k], r.top[p], 1);
    else lib.markInvisibleWar(r.top[p], r.top[k], 0);
  }
}

}  // namespace

void ProceduralGeneratorLibrary::generateArena_round(const glm::vec3& up, const glm::vec3& f,
                                                     const glm::vec3& center, float otherRadius,
                                                     float otherHeightDelta, int segments, float thickness) {
  const Ring o = makeRing(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  // Neither centre gets otherHeightDelta. With a radius of 55, a rise of 20 and a thickness of 3,
  // the top climbs from 0 to 20 and the underside from -3 to 17.
  addDisc(*this, center, center - up * thickness, o, segments);
  for (int k = 0; k < segments; ++k) addOuterSide(*this, o, k, segments);
  addRimBands(*this, o, segments, false);
}

void ProceduralGeneratorLibrary::generateArena_roundWithHole(const glm::vec3& up, const glm::vec3& f,
                                                             const glm::vec3& center, float innerRadius,
                                                             float otherRadius, float otherHeightDelta, int segments,
                                                             float thickness) {
  const Ring in = makeRing(up, f, center, innerRadius, 0.0f, segments, thickness);
  const Ring o = makeRing(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  // No disc is added, so the area within the inner ring stays open through both layers and needs
  // its own side and bands.
  addRingBand(*this, in, o, segments);
  for (int k = 0; k < segments; ++k) {
    addHoleSide(*this, in, k, segments);
    addOuterSide(*this, o, k, segments);
  }
  addRimBands(*this, o, segments, false);
  addRimBands(*this, in, segments, true);
}

void ProceduralGeneratorLibrary::generateArena_roundWithHoleWithMargin(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius, float otherRadius,
    float marginRadius, float otherHeightDelta, int segments, float thickness) {
  const Ring in = makeRing(up, f, center, innerRadius, 0.0f, segments, thickness);
  const Ring o = makeRing(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  const Ring m = makeRing(up, f, center, marginRadius, otherHeightDelta, segments, thickness);
  for (int l = 0; l < 2; ++l) {
    const auto &I = layer(in, l), &O = layer(o, l), &M = layer(m, l);
    for (int k = 0; k < segments; ++k) {
      const int p = prev(k, segments);
      addQuad(l == 1, I[p], O[p], O[k], I[k]);
      // This quad starts at the outermost ring and goes inward, opposite to the one above, so the
      // flag is inverted to keep the top facing up.
      addQuad(l == 0, M[p], O[p], O[k], M[k]);
    }
  }
  // Ring o gets no side or band because the floor continues across it; the solid ends at the hole
  // and at the margin.
  for (int k = 0; k < segments; ++k) {
    addHoleSide(*this, in, k, segments);
    addOuterSide(*this, m, k, segments);
  }
  addRimBands(*this, m, segments, false);
  addRimBands(*this, in, segments, true);
}

void ProceduralGeneratorLibrary::generateArena_roundWithFlat(const glm::vec3& up, const glm::vec3& f,
                                                             const glm::vec3& center, float innerRadius,
                                                             float otherRadius, float otherHeightDelta, int segments,
                                                             float thickness) {
  const Ring in = makeRing(up, f, center, innerRadius, 0.0f, segments, thickness);
  const Ring o = makeRing(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  addRingBand(*this, in, o, segments);
  // Fills the inner ring level with center. The floor therefore has no opening and no hole side is
  // needed, and the slope begins at the ring.
  addDisc(*this, center, center - up * thickness, in, segments);
  for (int k = 0; k < segments; ++k) addOuterSide(*this, o, k, segments);
  addRimBands(*this, o, segments, false);
}

void ProceduralGeneratorLibrary::generateArena_star(const glm::vec3& up, const glm::vec3& f,
                                                    const glm::vec3& center, float innerRadius, float otherRadius,
                                                    float otherHeightDelta, int segments, float thickness) {
  // The half step puts each notch between two tips. With 5 segments tip 0 is at 0 degrees, between
  // notch 4 at 324 and notch 0 at 36, which is why tip k joins notches prev(k) and k below.
  const Ring in = makeRing(up, f, center, innerRadius, 0.0f, segments, thickness, 0.5f);
  const Ring o = makeRing(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  const glm::vec3 centers[2] = {center, center - up * thickness};
  for (int l = 0; l < 2; ++l) {
    const auto &I = layer(in, l), &O = layer(o, l);
    for (int k = 0; k < segments; ++k) addTriangle(l == 1, centers[l], I[prev(k, segments)], I[k]);
    // Starting from the tip reverses the winding compared with the fan from the centre, hence the
    // opposite flag. If the tip is raised, this triangle slopes while the middle stays flat.
    for (int k = 0; k < segments; ++k) addTriangle(l == 0, O[k], I[prev(k, segments)], I[k]);
  }
  for (int k = 0; k < segments; ++k) {
    const int p = prev(k, segments);
    // One flank runs back to the notch before the tip, the other on to the notch after it. The
    // second starts from the bottom layer so that both face out of the star.
    addQuad(o.top[k], in.top[p], in.bottom[p], o.bottom[k]);
    addQuad(o.bottom[k], in.bottom[k], in.top[k], o.top[k]);
  }
  // The bands follow the zigzag from notch to tip to notch in the ring's direction, which makes
  // them face the playable surface, as on a round rim.
  for (int k = 0; k < segments; ++k) {
    markInvisibleWar(in.top[prev(k, segments)], o.top[k], 0);
    markInvisibleWar(o.top[k], in.top[k], 0);
  }
}

void ProceduralGeneratorLibrary::generateArena_fan(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                                   float innerRadius, float otherRadius, float otherHeightDelta,
                                                   int segments, float thickness) {
  const Ring in = makeRing(up, f, center, innerRadius, 0.0f, segments, thickness);
  const Ring o = makeRing(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  const glm::vec3 centers[2] = {center, center - up * thickness};
  for (int l = 0; l < 2; ++l) {
    const auto &I = layer(in, l), &O = layer(o, l);
    for (int k = 0; k < segments; ++k) addTriangle(l == 1, centers[l], I[prev(k, segments)], I[k]);
    // Blades stand on the odd edges: with 6 segments on edges 1, 3 and 5, leaving 0, 2 and 4 as
    // gaps.
    for (int k = 1; k < segments; k += 2) addQuad(l == 1, I[k - 1], O[k - 1], O[k], I[k]);
  }
  // An odd count leaves the last edge without a blade; its sides and bands are
  // built as for a blade edge all the same.
  for (int k = 0; k < segments; ++k) {
    const int p = prev(k, segments);
    // A blade's edge gets a side and a band at its outer end, but none at the inner ring, where
    // the surface runs on from the middle into the blade.
    if (k % 2 == 1) {
      addQuad(o.top[p], o.bottom[p], o.bottom[k], o.top[k]);
      markInvisibleWar(o.top[p], o.top[k], 0);
    } else {
      // A gap shows the middle's own side. It also closes the flank at p of the blade before it
      // and the flank at k of the blade after it, so blades don't add their flanks themselves.
      addQuad(in.top[p], in.bottom[p], in.bottom[k], in.top[k]);
      addQuad(o.top[p], o.bottom[p], in.bottom[p], in.top[p]);
      addQuad(in.top[k], in.bottom[k], o.bottom[k], o.top[k]);
      markInvisibleWar(in.top[p], in.top[k], 0);
      markInvisibleWar(o.top[p], in.top[p], 0);
      markInvisibleWar(in.top[k], o.top[k], 0);
    }
  }
}

void ProceduralGeneratorLibrary::generateArena_fan2(const glm::vec3& up, const glm::vec3& f,
                                                    const glm::vec3& center, float innerRadius, float armLen,
                                                    float /*otherHeightDelta*/, int segments, float thickness,
                                                    int gapInterval) {
  const Ring in = makeRing(up, f, center, innerRadius, 0.0f, segments, thickness);
  const glm::vec3 centers[2] = {center, center - up * thickness};
  for (int l = 0; l < 2; ++l) {
    const auto& I = layer(in, l);
    for (int k = 0; k < segments; ++k) addTriangle(l == 1, centers[l], I[prev(k, segments)], I[k]);
  }
  for (int k = 0; k < segments; ++k) {
    const int p = prev(k, segments);
    // Testing for 0 first avoids a division by zero and gives every edge an arm. An interval of 1
    // leaves no arms; 9 segments with an interval of 3 have gaps at edges 0, 3 and 6 and six arms.
    if (gapInterval != 0 && k % gapInterval == 0) {
      addQuad(in.top[p], in.bottom[p], in.bottom[k], in.top[k]);
      markInvisibleWar(in.top[p], in.top[k], 0);
    } else {
      // The corners go round the edge's side, so the third one lies below the second and the
      // fourth below the first. buildThickQuad depends on this order for its directions.
      buildThickQuad(armLen, in.top[k], in.top[p], in.bottom[p], in.bottom[k], 0);
    }
  }
}

void ProceduralGeneratorLibrary::generateArena_mutiRings(const glm::vec3& up, const glm::vec3& f,
                                                         const glm::vec3& center, const std::vector<float>& radiuses,
                                                         const std::vector<float>& heights, int segments,
                                                         float thickness) {
  // The code further down takes the first and last ring, which an empty list doesn't have.
  if (radiuses.empty()) return;
  // Extra heights are tolerated and ignored; missing ones would be read past the end of the list.
  if (heights.size() < radiuses.size()) {
    eng::logError("ProcGenLib: {} ring heights for {} rings; no terraces built", heights.size(), radiuses.size());
    return;
  }
  std::vector<Ring> rings;
  for (size_t r = 0; r < radiuses.size(); ++r)
    rings.push_back(makeRing(up, f, center, radiuses[r], heights[r], segments, thickness));
  for (int l = 0; l < 2; ++l) {
    for (int k = 0; k < segments; ++k) {
      const int p = prev(k, segments);
      // Joins each ring to the one before it, so radii must grow for the top to face up. Equal
      // neighbouring heights give a level terrace, different ones a slope. A single ring gets
      // sides but no floor.
      for (size_t r = 1; r < rings.size(); ++r) {
        const auto &lo = layer(rings[r - 1], l), &hi = layer(rings[r], l);
        addQuad(l == 1, lo[p], hi[p], hi[k], lo[k]);
      }
    }
  }
  const Ring& outer = rings.back();
  const Ring& inner = rings.front();
  // The area inside the first ring stays open, so that ring is closed like a hole, with bands
  // facing away from the centre.
  for (int k = 0; k < segments; ++k) {
    const int p = prev(k, segments);
    addOuterSide(*this, outer, k, segments);
    markInvisibleWar(outer.top[p], outer.top[k], 0);
    addHoleSide(*this, inner, k, segments);
    markInvisibleWar(inner.top[k], inner.top[p], 1);
  }
}

void ProceduralGeneratorLibrary::generateArena_rect(const glm::vec3& up, const glm::vec3& f,
                                                    const glm::vec3& center, float sizeForward, float sizeRight,
                                                    float thickness) {
  const glm::vec3 F = f * sizeForward / 2.0f;
  // With up = +y and f = +z this points along +x. The corners then run +z+x, -z+x, -z-x, +z-x, the
  // same way round as a ring.
  const glm::vec3 R = glm::cross(up, f) * sizeRight / 2.0f;
  const glm::vec3 c[4] = {center + F + R, center - F + R, center - F - R, center + F - R};
  glm::vec3 b[4];
  for (int i = 0; i < 4; ++i) b[i] = c[i] - up * thickness;
  addQuad(c[0], c[1], c[2], c[3]);
  // The reversed order turns the underside down, while b[i] stays below c[i] for the sides.
  addQuad(b[3], b[2], b[1], b[0]);
  for (int i = 0; i < 4; ++i) {
    const int n = (i + 1) % 4;
    addQuad(b[i], b[n], c[n], c[i]);
  }
  for (int i = 0; i < 4; ++i) markInvisibleWar(c[i], c[(i + 1) % 4], 0);
}

void ProceduralGeneratorLibrary::generateArena_triangle(const glm::vec3& up, const glm::vec3& f,
                                                        const glm::vec3& center, float size, float thickness) {
  const glm::vec3 R = glm::cross(up, f) * size / 2.0f;
  // The tip lies behind center along f and the base in front, and size is both the base width and
  // the height. For size 10, up = +y and f = +z, the corners are (0, -5), (-5, 5) and (5, 5) in x
  // and z from center.
  const glm::vec3 c[3] = {center - f * size / 2.0f, center + f * size / 2.0f - R, center + f * size / 2.0f + R};
  glm::vec3 b[3];
  for (int i = 0; i < 3; ++i) b[i] = c[i] - up * thickness;
  addTriangle(c[0], c[1], c[2]);
  addTriangle(b[2], b[1], b[0]);
  for (int i = 0; i < 3; ++i) {
    const int n = (i + 1) % 3;
    addQuad(b[i], b[n], c[n], c[i]);
  }
  for (int i = 0; i < 3; ++i) markInvisibleWar(c[i], c[(i + 1) % 3], 0);
}
