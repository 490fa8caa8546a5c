/*
 * Describes the shapes a navigation mesh is built from and gathers them from an object tree. The
 * factories fill in a shape without checking it; valid() does the checking, and worldBounds()
 * relies on its having passed. collectNavSources() runs the registered collectors in order, each
 * appending to the same list. The registry is unsynchronised global state, so adding, removing and
 * collecting belong on one thread.
 */
#include "engine/nav/nav_source.h"

#include "engine/nav/collider_sources.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {

constexpr int kMaxHeightfieldSamples = 8192;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

void grow(glm::vec3& bmin, glm::vec3& bmax, const glm::vec3& p) {
  bmin = glm::min(bmin, p);
  bmax = glm::max(bmax, p);
}

struct CollectorEntry {
  int id;
  NavSourceCollector fn;
};

// Copies each shape and puts the object's matrix on the left, so a point goes through the shape's
// own transform first and the object's second. The stored shape keeps its local transform, so the
// object may move between collections.
void collectGeometry(const Object& root, std::vector<NavSource>& out) {
  std::vector<NavGeometry*> found;
  root.getComponentsInChildren<NavGeometry>(found);
  for (NavGeometry* g : found) {
    if (!g->isActiveAndEnabled()) continue;
    const glm::mat4& objectToWorld = g->object()->localToWorld();
    for (const NavSource& s : g->shapes) {
      out.push_back(s);
      out.back().toWorld = objectToWorld * s.toWorld;
    }
  }
}

// A function-local static is made on first use, so collectors can be registered while other
// globals are still being initialised.
std::vector<CollectorEntry>& collectors() {
  static std::vector<CollectorEntry> list{{1, collectGeometry}, {2, nav_detail::collectColliders}};
  return list;
}
// Ids 1 and 2 belong to the two built-in entries. The counter only rises, so a removed collector's
// id is not handed out again.
int g_nextCollectorId = 3;

}  // namespace

NavSource NavSource::mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices, const glm::mat4& toWorld,
                          int area) {
  NavSource s;
  s.kind = Kind::Mesh;
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  s.toWorld = toWorld;
  s.area = area;
  return s;
}

NavSource NavSource::box(const glm::vec3& center, const glm::vec3& halfExtents, const glm::mat4& toWorld, int area) {
  NavSource s;
  s.kind = Kind::Box;
  s.center = center;
  s.halfExtents = halfExtents;
  s.toWorld = toWorld;
  s.area = area;
  return s;
}

NavSource NavSource::heightfield(int samplesX, int samplesZ, std::vector<float> heights, const glm::vec3& origin,
                                 const glm::vec2& size, float heightScale, const glm::mat4& toWorld, int area) {
  NavSource s;
  s.kind = Kind::Heightfield;
  s.samplesX = samplesX;
  s.samplesZ = samplesZ;
  s.heights = std::move(heights);
  s.origin = origin;
  s.size = size;
  s.heightScale = heightScale;
  s.toWorld = toWorld;
  s.area = area;
  return s;
}

// Stops at the first failed test. why may be null and is written only on failure.
bool NavSource::valid(const char** why) const {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (area < kNavNotWalkable || area >= kNavAreaCount) return fail("area outside 0..23");
  if (!finite(toWorld)) return fail("transform is not finite");
  switch (kind) {
    case Kind::Mesh:
      if (indices.size() % 3 != 0) return fail("index count is not a multiple of three");
      // worldBounds() looks vertices up by these indices without a check, so a bad index has to be
      // caught here.
      for (uint32_t i : indices)
        if (i >= vertices.size()) return fail("index out of range");
      for (const glm::vec3& v : vertices)
        if (!finite(v)) return fail("vertex is not finite");
      return true;
    case Kind::Box:
      if (!finite(center) || !finite(halfExtents)) return fail("box is not finite");
      if (halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) return fail("negative box size");
      return true;
    case Kind::Heightfield:
      if (samplesX < 2 || samplesZ < 2 || samplesX > kMaxHeightfieldSamples || samplesZ > kMaxHeightfieldSamples)
        return fail("sample grid must be 2..8192 on each side");
      // The range test above makes both factors positive, and widening before the multiplication
      // keeps the product from overflowing. A 3 by 4 grid needs 12 heights.
      if (heights.size() != static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ))
        return fail("height count does not match the grid");
      // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
      if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return fail("size must be positive");
      if (!std::isfinite(heightScale) || !finite(origin)) return fail("height scale or origin is not finite");
      for (float h : heights)
        if (!std::isfinite(h)) return fail("height is not finite");
      return true;
  }
  return fail("unknown kind");
}

void NavSource::worldBounds(glm::vec3& bmin, glm::vec3& bmax) const {
  bmin = glm::vec3(INFINITY);
  bmax = glm::vec3(-INFINITY);
  auto add = [&](const glm::vec3& local) { grow(bmin, bmax, glm::vec3(toWorld * glm::vec4(local, 1.0f))); };
  switch (kind) {
    case Kind::Mesh:
      for (uint32_t i : indices) add(vertices[i]);
      break;
    case Kind::Box:
      // The bits of c pick the corner: c = 5 (binary 101) is +x, -y, +z. All eight are transformed
      // because a rotation can make any of them the extreme.
      for (int c = 0; c < 8; ++c)
        add(center + halfExtents * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1));
      break;
    case Kind::Heightfield: {
      // Dereferencing needs at least one height, which valid() ensures. A negative scale swaps the
      // ends: heights 1 to 3 at scale -2 give y0 = -6 and y1 = -2.
      const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
      const float y0 = std::min(*lo * heightScale, *hi * heightScale);
      const float y1 = std::max(*lo * heightScale, *hi * heightScale);
      for (int c = 0; c < 8; ++c)
        add(origin + glm::vec3(c & 1 ? size.x : 0, c & 2 ? y1 : y0, c & 4 ? size.y : 0));
      break;
    }
  }
}

int addNavSourceCollector(NavSourceCollector collector) {
  const int id = g_nextCollectorId++;
  collectors().push_back({id, std::move(collector)});
  return id;
}

void removeNavSourceCollector(int id) {
  std::erase_if(collectors(), [id](const CollectorEntry& e) { return e.id == id; });
}

// A collector removed during the run still gets its turn, and one added during it waits for the
// next collection. out is appended to, not cleared.
void collectNavSources(const Object& root, std::vector<NavSource>& out) {
  const auto list = collectors();  // a collector may add or remove collectors
  for (const CollectorEntry& e : list) e.fn(root, out);
}

// The identity transform leaves the shape in the object's frame; collectGeometry() supplies the
// object's matrix later.
NavGeometry& NavGeometry::addMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices, int area) {
  shapes.push_back(NavSource::mesh(std::move(vertices), std::move(indices), glm::mat4(1.0f), area));
  return *this;
}

NavGeometry& NavGeometry::addBox(const glm::vec3& center, const glm::vec3& halfExtents, int area) {
  shapes.push_back(NavSource::box(center, halfExtents, glm::mat4(1.0f), area));
  return *this;
}

NavGeometry& NavGeometry::addHeightfield(int samplesX, int samplesZ, std::vector<float> heights,
                                         const glm::vec3& origin, const glm::vec2& size, float heightScale,
                                         int area) {
  shapes.push_back(NavSource::heightfield(samplesX, samplesZ, std::move(heights), origin, size, heightScale,
                                          glm::mat4(1.0f), area));
  return *this;
}

}  // namespace eng
