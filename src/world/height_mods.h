#pragma once
// Paths on the terrain: projection onto the active terrain patches, path
// length and sampling, and height stamping along a path.

#include "world/terrain_height_patch.h"

#include <glm/glm.hpp>

#include <vector>

enum class HeightMod : int {
  ForceMaxHeight = 0,
  SnapToCenterH = 1,
  MoveToCenterH_FallofLinear = 2,
  MoveToCenterH_FallofQuadric = 3,
  MoveToAVGH_FallofLinear = 4,
  MoveToGivePoint_FallofLinear = 5,
};

struct HeightMods {
  // pt.y becomes the height of the last active patch whose world box holds pt.
  static glm::vec3 projectPointOnTerrain(glm::vec3 pt);
  static std::vector<glm::vec3>& projectPathOnTerrain(std::vector<glm::vec3>& p);
  static float PathLen(const std::vector<glm::vec3>& l);
  // The point sampleAt metres along the path; the last point beyond its end
  // (or for a path of length 0); the zero vector for an empty path.
  static glm::vec3 SamplePath(const std::vector<glm::vec3>& l, float sampleAt);
  // samples points at equal distances from the first to the last point; one
  // sample gives the first point, none an empty list.
  static std::vector<glm::vec3> SamplesPath(const std::vector<glm::vec3>& p, int samples);
  // Stamps patch t at every metre along p (both ends of a path shorter than 1 m).
  static void smoothPath(TerrainHeightPatch& t, const std::vector<glm::vec3>& p, float radius, HeightMod mod);
  // Stamps the grid h (rows along z, sample (i, j) at (j, i) x terrainSizeXZ /
  // (res - 1)) at p, given in the patch's own space.
  static void smoothPoint(const TerrainHeightPatch& t, std::vector<float>& h, const glm::vec3& p, float radius,
                          float terrainSizeXZ, HeightMod mod);
  // Projects pts in place, then stamps every active patch.
  static void doTerrainInteraction(std::vector<glm::vec3>& pts, HeightMod mod, float modRadius);
  // True when point lies within rad of a segment of p, in x and z only.
  static bool isPathWithinDist(const std::vector<glm::vec3>& p, float rad, const glm::vec3& point);
};
