// One named mesh per arena shape, and the random test arena.
#include "world/procedural_generator_library.h"

#include "engine/math.h"
#include "engine/random.h"

// Turns an arena shape into a named mesh through the same three calls: clearMeshData, one
// generateArena method, then generateZentaMesh. The generators add faces to geometry held in the
// library object itself, so the calls share one builder, their order matters and two arenas can't
// be built at once on one library. Wall bands met on the way collect in colData and are no part of
// the returned mesh. CreateTestArena runs the whole path: it draws a shape, places the mesh in the
// scene with a material, texture or colour, then builds the walls.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Round(const glm::vec3& up, const glm::vec3& f,
                                                                             const glm::vec3& center,
                                                                             float otherRadius, float otherHeightDelta,
                                                                             int segments, float thickness) {
  clearMeshData();
  generateArena_round(up, f, center, otherRadius, otherHeightDelta, segments, thickness);
  return generateZentaMesh("MeshArena_Round");
}

// The floor starts at innerRadius, level with center, and reaches otherHeightDelta at otherRadius.
// Keep innerRadius below otherRadius, or the floor's faces turn downward.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_RoundWithHole(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius, float otherRadius,
    float otherHeightDelta, int segments, float thickness) {
  clearMeshData();
  generateArena_roundWithHole(up, f, center, innerRadius, otherRadius, otherHeightDelta, segments, thickness);
  return generateZentaMesh("MeshArena_RoundWithHole");
}

// Expects innerRadius < otherRadius < marginRadius. The floor slopes from the hole to otherRadius
// and then runs level to marginRadius, since both outer rings get otherHeightDelta. A margin below
// otherRadius would fold the level part back over the slope.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_RoundWithHoleWithMargin(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius, float otherRadius,
    float marginRadius, float otherHeightDelta, int segments, float thickness) {
  clearMeshData();
  generateArena_roundWithHoleWithMargin(up, f, center, innerRadius, otherRadius, marginRadius, otherHeightDelta,
                                        segments, thickness);
  return generateZentaMesh("MeshArena_RoundWithHoleWithMargin");
}

// Here innerRadius marks the end of a flat middle, not a hole: the slope towards otherHeightDelta
// starts there.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_RoundWithFlat(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius, float otherRadius,
    float otherHeightDelta, int segments, float thickness) {
  clearMeshData();
  generateArena_roundWithFlat(up, f, center, innerRadius, otherRadius, otherHeightDelta, segments, thickness);
  return generateZentaMesh("MeshArena_RoundWithFlat");
}

// The segments argument counts the star's tips, so the outline has twice as many corners: 5 gives
// five tips at otherRadius and five notches at innerRadius.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Star(const glm::vec3& up, const glm::vec3& f,
                                                                            const glm::vec3& center,
                                                                            float innerRadius, float otherRadius,
                                                                            float otherHeightDelta, int segments,
                                                                            float thickness) {
  clearMeshData();
  generateArena_star(up, f, center, innerRadius, otherRadius, otherHeightDelta, segments, thickness);
  return generateZentaMesh("MeshArena_Star");
}

// Pass an even segments count, because blades stand on every second edge: 8 gives four blades and
// four gaps.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Fan(const glm::vec3& up, const glm::vec3& f,
                                                                           const glm::vec3& center, float innerRadius,
                                                                           float otherRadius, float otherHeightDelta,
                                                                           int segments, float thickness) {
  clearMeshData();
  generateArena_fan(up, f, center, innerRadius, otherRadius, otherHeightDelta, segments, thickness);
  return generateZentaMesh("MeshArena_Fan");
}

// armLen is measured outward from an edge of the inner polygon, not from center. With 6 segments
// and innerRadius 10 the edge lies 8.66 from center, so an armLen of 30 ends at 38.66.
// otherHeightDelta has no effect on this shape.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Fan2(const glm::vec3& up, const glm::vec3& f,
                                                                            const glm::vec3& center,
                                                                            float innerRadius, float armLen,
                                                                            float otherHeightDelta, int segments,
                                                                            float thickness, int gapInterval) {
  clearMeshData();
  generateArena_fan2(up, f, center, innerRadius, armLen, otherHeightDelta, segments, thickness, gapInterval);
  return generateZentaMesh("MeshArena_Fan2");
}

// List radiuses from the inside out; heights pairs with them by index. When heights is the shorter
// list the generator logs an error and adds nothing, yet generateZentaMesh is still called.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_MultiRings(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, const std::vector<float>& radiuses,
    const std::vector<float>& heights, int segments, float thickness) {
  clearMeshData();
  generateArena_mutiRings(up, f, center, radiuses, heights, segments, thickness);
  return generateZentaMesh("MeshArena_MultiRings");
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Rect(const glm::vec3& up, const glm::vec3& f,
                                                                            const glm::vec3& center, float sizeX,
                                                                            float sizeZ, float thickness) {
  clearMeshData();
  // sizeX becomes the extent along f and sizeZ the extent across it, so with f = (0, 0, 1) sizeX
  // runs along z.
  generateArena_rect(up, f, center, sizeX, sizeZ, thickness);
  return generateZentaMesh("MeshArena_Rect");
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Triangle(const glm::vec3& up,
                                                                                const glm::vec3& f,
                                                                                const glm::vec3& center, float size,
                                                                                float thickness) {
  clearMeshData();
  generateArena_triangle(up, f, center, size, thickness);
  return generateZentaMesh("MeshArena_Rect");  // the triangle shares the rectangle's mesh name
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_RoundWithRoundBand(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius, float otherRadius,
    float otherHeightDelta, int segments, float thickness, float borderRadius, int borderSegments,
    float midPointUpOfs) {
  clearMeshData();
  generateArena_roundWithRoundBand(up, f, center, innerRadius, otherRadius, otherHeightDelta, segments, thickness,
                                   borderRadius, borderSegments, midPointUpOfs);
  return generateZentaMesh("MeshArena_RoundWithRoundBand");
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_RoundWithRoundBandAndHole(
    const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius, float otherRadius,
    float otherHeightDelta, int segments, float thickness, float borderRadius, int borderSegments) {
  clearMeshData();
  // The last argument is fixed at 0, in the place where the variant without a hole passes
  // midPointUpOfs.
  generateArena_roundWithRoundBandAndHole(up, f, center, innerRadius, otherRadius, otherHeightDelta, segments,
                                          thickness, borderRadius, borderSegments, 0.0f);
  return generateZentaMesh("MeshArena_RoundWithRoundBandAndHole");
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_Quadraholes(const glm::vec3& up,
                                                                                   const glm::vec3& f,
                                                                                   const glm::vec3& center) {
  clearMeshData();
  generateArena_quadraholes(up, f, center);
  // This name begins with ArenaMesh, so a search by mesh name has to use that spelling.
  return generateZentaMesh("ArenaMesh_Quadraholes");
}

std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateMeshArena_QuadraholesAndJumps(const glm::vec3& up,
                                                                                           const glm::vec3& f,
                                                                                           const glm::vec3& center) {
  clearMeshData();
  generateArena_quadraholesAndJumps(up, f, center);
  return generateZentaMesh("MeshArena_QuadraholesAndJumps");
}

glm::vec4 ProceduralGeneratorLibrary::getRandomCOlor() const {
  // Opaque green stands in when there is no colour list or the list is empty, so the draw below
  // has at least one entry.
  if (!randomColors || randomColors->empty()) return {0, 1, 0, 1};
  const int n = static_cast<int>(randomColors->size());
  // Relies on rangeInt leaving out its upper bound, since an index of n would be past the end.
  return (*randomColors)[static_cast<size_t>(eng::random().rangeInt(0, n))];
}

void ProceduralGeneratorLibrary::CreateTestArena() {
  const glm::vec3 up = eng::kUp, f = eng::kForward, c(0, 10, 0);
  std::shared_ptr<eng::Mesh> mesh;
  // The draw gives 0 to 6; the default branch takes 6, which also guarantees that mesh is set.
  switch (eng::random().rangeInt(0, 7)) {
    // The rim at radius 55 ends 20 above the centre, a climb of about 20 degrees along a spoke.
    case 0: mesh = CreateMeshArena_Round(up, f, c, 55, 20, 16, 3); break;
    case 1: mesh = CreateMeshArena_RoundWithHole(up, f, c, 8, 55, 20, 32, 3); break;
    case 2: mesh = CreateMeshArena_RoundWithHoleWithMargin(up, f, c, 8, 55, 85, 20, 32, 3); break;
    case 3: mesh = CreateMeshArena_RoundWithRoundBand(up, f, c, 0, 55, 0, 32, 3, 10, 8, 0); break;
    case 4: mesh = CreateMeshArena_RoundWithRoundBandAndHole(up, f, c, 35, 55, 0, 32, 3, 10, 8); break;
    case 5: mesh = CreateMeshArena_RoundWithFlat(up, f, c, 28, 55, 4, 16, 3); break;
    default:
      // The floor is level from radius 20 to 60, climbs 10 by 120, stays level to 150, climbs 5 by
      // 180 and is level again to 230. The seventh height has no ring and is ignored. Six segments
      // make the rings hexagons.
      mesh = CreateMeshArena_MultiRings(up, f, c, {20, 60, 120, 150, 180, 230}, {0, 0, 10, 10, 15, 15, 15}, 6, 3);
      break;
  }
  // Taken before the branches, so a filled colour list uses up a random number even when a
  // material or texture wins.
  const glm::vec4 colour = getRandomCOlor();
  if (mainMaterial) createGameObjectForMeshAndMaterial(mesh, "MyArena", mainMaterial, 8);
  else if (mainTexture) createGameObjectForMeshAndTexture(mesh, "MyArena", mainTexture, 8);
  else createGameObjectForMeshAndColor(mesh, "MyArena", colour, 8);
  // Must follow the shape's creation, which is what fills colData with bands; false gives walls
  // that collide but are not drawn.
  buildInvisibleWalls(false);
}
