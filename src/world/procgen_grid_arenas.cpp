// Square 20 x 20 grid platforms around the world origin with random holes,
// and in one variant random ramps. Cells are 12 units wide and 2 thick.
#include "world/procedural_generator_library.h"

#include "engine/random.h"

namespace {
constexpr int kCells = 20;
// Serves as both the platform's thickness and the height of a ramp.
const glm::vec3 kDrop(0, 2, 0);

// Corner indices run from 0 to 20, one more than the cells, and map to -120 to 120. Cell (3, 5)
// covers x from -84 to -72 and z from -60 to -48.
glm::vec3 corner(int i, int j) { return {12.0f * static_cast<float>(i) - 120.0f, 0.0f, 12.0f * static_cast<float>(j) - 120.0f}; }

bool inside(int i, int j) { return i >= 0 && j >= 0 && i < kCells && j < kCells; }
}  // namespace

ProceduralGeneratorLibrary::GridMap ProceduralGeneratorLibrary::makeGridArenaMap(bool withJumps) {
  GridMap map;
  for (auto& row : map) row.fill(kSolid);
  // Draws may repeat a cell, so this makes at most 20 holes.
  for (int n = 0; n < 20; ++n) {
    const int i = eng::random().rangeInt(0, kCells);
    const int j = eng::random().rangeInt(0, kCells);
    map[static_cast<size_t>(i)][static_cast<size_t>(j)] = kHole;
  }
  if (withJumps) {
    for (int n = 0; n < 20; ++n) {
      const int i = eng::random().rangeInt(0, kCells);
      const int j = eng::random().rangeInt(0, kCells);
      bool rampNext = false;
      const int ni[4] = {i - 1, i, i + 1, i}, nj[4] = {j, j - 1, j, j + 1};
      // Refuses a ramp that would share an edge with another; diagonal neighbours are allowed. An
      // accepted ramp may replace a hole. The bounds test has to come before the map is read.
      for (int q = 0; q < 4; ++q)
        if (inside(ni[q], nj[q]) && map[static_cast<size_t>(ni[q])][static_cast<size_t>(nj[q])] == kRamp)
          rampNext = true;
      if (!rampNext) map[static_cast<size_t>(i)][static_cast<size_t>(j)] = kRamp;
    }
  }
  // Done last so that no ramp survives here: these four cells are a hole in every map, from -96 to
  // -72 in x and z.
  for (int i = 2; i <= 3; ++i)
    for (int j = 2; j <= 3; ++j) map[static_cast<size_t>(i)][static_cast<size_t>(j)] = kHole;
  return map;
}

void ProceduralGeneratorLibrary::addGridArena(const GridMap& map) {
  // Cells beyond the border count as holes, so the outer edge gets its sides without a special
  // case.
  auto cell = [&](int i, int j) { return inside(i, j) ? map[static_cast<size_t>(i)][static_cast<size_t>(j)] : kHole; };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      const int c = cell(i, j);
      if (c == kHole) continue;
      const glm::vec3 v00 = corner(i, j), v10 = corner(i + 1, j), v01 = corner(i, j + 1), v11 = corner(i + 1, j + 1);
      if (c == kSolid) {
        addQuad(v01, v11, v10, v00);
      } else {
        // A ramp climbs along +z, from 0 at edge j to 2 at edge j + 1. The next three faces close
        // its back and flanks above y = 0.
        addQuad(v01 + kDrop, v11 + kDrop, v10, v00);
        addQuad(v01, v11, v11 + kDrop, v01 + kDrop);
        addTriangle(v11 + kDrop, v11, v10);
        addTriangle(v00, v01, v01 + kDrop);
      }
      addQuad(v00 - kDrop, v10 - kDrop, v11 - kDrop, v01 - kDrop);
    }
  }
  // Sides down to y = -2 where a solid cell or ramp meets a hole or the border.
  // The quad p0, p1, p1 - 2, p0 - 2 faces to the right of p0 -> p1 seen from above.
  auto side = [&](const glm::vec3& p0, const glm::vec3& p1) { addQuad(p0, p1, p1 - kDrop, p0 - kDrop); };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      if (cell(i, j) == kHole) continue;
      // Two filled neighbours get no wall between them, since it would be hidden inside the
      // platform.
      if (cell(i - 1, j) == kHole) side(corner(i, j + 1), corner(i, j));
      if (cell(i + 1, j) == kHole) side(corner(i + 1, j), corner(i + 1, j + 1));
      if (cell(i, j - 1) == kHole) side(corner(i, j), corner(i + 1, j));
      if (cell(i, j + 1) == kHole) side(corner(i + 1, j + 1), corner(i, j + 1));
    }
  }
}

void ProceduralGeneratorLibrary::generateArena_quadraholes(const glm::vec3&, const glm::vec3&, const glm::vec3&) {
  // The three vectors are ignored, and no wall bands are marked.
  addGridArena(makeGridArenaMap(false));
}

void ProceduralGeneratorLibrary::generateArena_quadraholesAndJumps(const glm::vec3&, const glm::vec3&,
                                                                   const glm::vec3&) {
  addGridArena(makeGridArenaMap(true));
}
