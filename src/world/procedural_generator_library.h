/*
 * Collects procedural geometry in two separate builders and turns it into meshes and scene
 * objects. A generator appends visible faces to the inherited lists and wall bands to colData; a
 * wrapper then yields a mesh, which the createGameObject methods put into the scene, while
 * GenerateObject goes from the collected lists to an object in one call. The bands take their own
 * path through buildInvisibleWalls. Because the lists are shared by all these methods, finish one
 * mesh before collecting the next on the same instance.
 */
#pragma once
// ProceduralGeneratorLibrary: the procedural mesh library. Its own geometry
// goes into the inherited MeshData builder; invisible wall bands go into the
// second builder colData. It builds the drop-out tile board, arena platforms
// (rings, polygons, stars, fans, terraces, rounded rims, grids), test tracks,
// and scene objects for finished meshes. Platforms face a chosen `up`; ring
// point k lies at RotatePointAroundVector(up, f, 360 / segments * k), so rings
// run clockwise seen from above the top.

#include "engine/engine.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "world/mesh_data.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Inheriting the builder means that addQuad or addTri called on the library lands in its own
// lists, while colData has its own points, indices and curSubmesh; an index from one means nothing
// in the other. The limit kMaxVertices holds for each builder separately: 65000 vertices are 16250
// quads. Past it generateZentaMesh returns null and leaves the lists filled, so clear them before
// collecting again.
class ProceduralGeneratorLibrary : public MeshData {
 public:
  // ---- library fields ------------------------------------------------------
  MeshData colData;  // invisible wall bands
  // Empty optional until a table is set. This is a different state from a table without entries,
  // so test both before indexing.
  std::optional<std::vector<glm::vec4>> randomColors;
  // Null until setTexture is called, and null again if null is passed to it.
  std::shared_ptr<eng::Texture2D> mainTexture;
  std::shared_ptr<eng::Material> mainMaterial;

  // The setters take their argument by value and move it into the field, so a caller can give up
  // its own reference with std::move or keep sharing the resource. Each call replaces the earlier
  // value.
  void setMaterial(std::shared_ptr<eng::Material> m) { mainMaterial = std::move(m); }
  void setTexture(std::shared_ptr<eng::Texture2D> tex) { mainTexture = std::move(tex); }
  // An empty vector still counts as a table: the optional holds a value afterwards, and no setter
  // here puts it back to its unset state.
  void setRandomColorsTable(std::vector<glm::vec4> rc) { randomColors = std::move(rc); }

  // ---- drop-out tiles --------------------------------------------------------
  // A box tile size x thickness x size centred on the origin: 24 vertices,
  // named "ScriptedTileMesh". Uses and empties the library's own builder.
  std::shared_ptr<eng::Mesh> CreateTile(float size, float thickness);
  // "SingleTile" at the origin: filter, convex mesh collider, renderer (green
  // when mat is null).
  eng::Object* CreateTileObject(float size, float thickness, std::shared_ptr<eng::Material> mat = nullptr);
  // (tilesX + 1) x (tilesY + 1) tiles centred on the origin, ordered by x then
  // z, each with a kinematic rigid body and the drop-out tile behaviour.
  std::vector<eng::Object*> CreateTilesBoard(int tilesX, int tilesY, float tileSize, float tileMargin,
                                             float thickness, bool bDebugDrawWalls,
                                             std::shared_ptr<eng::Material> mat);

  // ---- objects from finished meshes --------------------------------------------
  eng::Object* createGameObjectForMeshAndColor(std::shared_ptr<eng::Mesh> m, const std::string& name,
                                               const glm::vec4& c, int layer);
  eng::Object* createGameObjectForMeshAndTexture(std::shared_ptr<eng::Mesh> m, const std::string& name,
                                                 std::shared_ptr<eng::Texture> t, int layer);
  eng::Object* createGameObjectForMeshAndMaterial(std::shared_ptr<eng::Mesh> m, const std::string& name,
                                                  std::shared_ptr<eng::Material> t, int layer);
  // Takes no colour, texture or material, unlike its three neighbours.
  eng::Object* createGameObjectInvisibleForMesh(std::shared_ptr<eng::Mesh> m, const std::string& name, int layer);

  // ---- objects from the collected geometry (null when validation fails) ----------
  eng::Object* GenerateObject(const std::string& name, std::shared_ptr<eng::Material> obj, bool bWantscollision);
  // Collect the geometry before calling. The scene object and the mesh get separate names here,
  // where the shorter overloads take one name. Building through generateZentaMesh empties the
  // lists, so a second object needs its geometry collected again or has to share the finished
  // mesh.
  eng::Object* GenerateObject(const std::string& objName, const std::string& meshName, const glm::vec4& c,
                              bool bWantscollision);
  eng::Object* GenerateObject(const std::string& objName, const std::string& meshName,
                              std::shared_ptr<eng::Material> obj, bool bWantscollision);
  // Several materials make sense together with the sub-mesh lists in mats. Set curSubmesh before
  // adding the triangles of each part, since with -1 they join ids alone; generateZentaMesh puts
  // it back to -1, so set it again for the next mesh.
  eng::Object* GenerateObject(const std::string& name, const std::vector<std::shared_ptr<eng::Material>>& obj,
                              bool bWantscollision);

  // ---- validation: true means a problem ----------------------------------------
  bool validateVerticesData() const;  // some coordinate is NaN
  // Three indices make a triangle: 6 entries pass, 7 are a problem.
  bool validateIndicesData() const;   // ids is no whole number of triangles
  // Mind the sense of the result: true is the failure case, the one in which the GenerateObject
  // methods give null. A caller goes on when it gets false.
  bool validateAll() const;           // logs each problem found

  // ---- polygon fills and outlines -----------------------------------------------
  void addPolyY(const std::vector<glm::vec3>& poly, float y, bool bSwapTris);
  // The outline lies in x and y at one height z. Exchanging two corners of a triangle negates (q -
  // p) x (r - p), which is why winding decides the facing: (0, 0), (1, 0), (1, 1) gives +z, and
  // the reverse order gives -z.
  void addPolyZ(const std::vector<glm::vec2>& poly, float z, bool bSwapTris);
  // One flag and one z serve the whole list, so keep the hulls wound the same way round if they
  // are to face the same way.
  void addPolyListZ(const std::vector<std::vector<glm::vec2>>& hulls, float z, bool bSwapTris);
  // Gives the sides between minZ and maxZ without caps. A closed prism also needs addPolyZ at both
  // heights, with opposite bSwapTris values so that the two caps face apart.
  void addPolyZ_OnlyEdges(const std::vector<glm::vec2>& poly, float minZ, float maxZ, bool bSwapTris);
  void addPolyListZ_OnlyEdges(const std::vector<std::vector<glm::vec2>>& hulls, float minZ, float maxZ,
                              bool bSwapTris);
  static bool isPolyYConvex(const std::vector<glm::vec3>& poly);
  static float CrossProductLength(float Ax, float Ay, float Bx, float By, float Cx, float Cy);
  // Returns a changed copy, so one outline can be reused at several heights: (1, 2, 3) with y = 5
  // gives (1, 5, 3).
  static glm::vec3 getWithY(const glm::vec3& v, float y) { return {v.x, y, v.z}; }

  // Texture coordinates from positions (x, y); tileSize is not used. A missing
  // sub-mesh, or fewer coordinates than points, is logged and changes nothing.
  void calcAllTexCoordsXY(float tileSize);
  // sm is an index into mats, so it must lie from 0 to mats.size() - 1. uvs has one entry per
  // vertex, not per sub-mesh: if two sub-meshes list the same vertex, the later call decides its
  // coordinates.
  void calcSubmeshTexCoordsXY(int sm, float tileSize);
  // For floors and other level faces: their y hardly changes, so coordinates from x and y would
  // squeeze the texture into a line.
  void calcSubmeshTexCoordsXZ(int sm, float tileSize);

  // ---- rotation frame ------------------------------------------------------------
  static glm::vec3 RotatePointAroundVector(const glm::vec3& dir, const glm::vec3& point, float degrees);
  static glm::vec3 getPerpendicular(const glm::vec3& a);
  static glm::vec3 getProjected(const glm::vec3& it, const glm::vec3& normal);
  // Array parameters are passed as pointers, so the product is written straight into the caller's
  // o. Give o storage apart from both inputs, as an entry written early may still be needed for a
  // later one.
  static void MatrixMultiply(const float in1[3][3], const float in2[3][3], float o[3][3]);

  // ---- wall bands -----------------------------------------------------------------
  void markInvisibleWar(const glm::vec3& a, const glm::vec3& b, int family);
  void markInvisibleWar(bool bSwap, const glm::vec3& a, const glm::vec3& b, int family);
  // Call this after the generators have run, because the bands they left in colData are its input.
  eng::Object* buildInvisibleWalls(bool bDebugShowWalls);
  eng::Object* spawnInvisibleWallsAround(const eng::Aabb& bb, bool bSwap, bool bDebugDraw);
  // The face is described by its top edge and its bottom edge, each running from A to B. Keep that
  // order in both pairs, or the sides cross.
  void buildThickQuad(float len, const glm::vec3& topA, const glm::vec3& topB, const glm::vec3& botA,
                      const glm::vec3& botB, int family);

  // ---- arena generators (append to the builder and to colData) ----------------------
  void generateArena_round(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float otherRadius,
                           float otherHeightDelta, int segments, float thickness);
  // segments must be positive, as it divides the full turn: 8 gives steps of 45 degrees, with ring
  // point 2 at 90. f must not be parallel to up, because turning such a vector about up leaves it
  // where it is and the ring points fall together.
  void generateArena_roundWithHole(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                   float innerRadius, float otherRadius, float otherHeightDelta, int segments,
                                   float thickness);
  void generateArena_roundWithHoleWithMargin(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                             float innerRadius, float otherRadius, float marginRadius,
                                             float otherHeightDelta, int segments, float thickness);
  void generateArena_roundWithFlat(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                   float innerRadius, float otherRadius, float otherHeightDelta, int segments,
                                   float thickness);
  void generateArena_star(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius,
                          float otherRadius, float otherHeightDelta, int segments, float thickness);
  void generateArena_fan(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius,
                         float otherRadius, float otherHeightDelta, int segments, float thickness);
  // The radii, lengths and heights of these generators are plain floats in a row, so exchanged
  // arguments still compile. Take care when changing one call into another: armLen stands here
  // where generateArena_fan takes otherRadius.
  void generateArena_fan2(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float innerRadius,
                          float armLen, float otherHeightDelta, int segments, float thickness, int gapInterval);
  void generateArena_mutiRings(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                               const std::vector<float>& radiuses, const std::vector<float>& heights, int segments,
                               float thickness);
  // The sizes belong to the frame of up and f, not to the world axes: turning f about up turns the
  // rectangle with it.
  void generateArena_rect(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float sizeForward,
                          float sizeRight, float thickness);
  void generateArena_triangle(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center, float size,
                              float thickness);
  // The cost of the rim grows with segments times borderSegments. 32 around and 8 across make 256
  // patches, or 1024 vertices at one quad each, and these count towards kMaxVertices together with
  // the rest of the platform.
  void generateArena_roundWithRoundBand(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                        float innerRadius, float otherRadius, float otherHeightDelta, int segments,
                                        float thickness, float borderRadius, int borderSegments,
                                        float midPointUpOfs);
  void generateArena_roundWithRoundBandAndHole(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                               float innerRadius, float otherRadius, float otherHeightDelta,
                                               int segments, float thickness, float borderRadius,
                                               int borderSegments, float midPointUpOfs);
  // Neither grid arena takes sizes or a segment count, just the frame and the centre. The cell
  // layout is random, so two calls with equal arguments can give different arenas.
  void generateArena_quadraholes(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center);
  void generateArena_quadraholesAndJumps(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center);

  // The grid arenas' 20 x 20 cell map: 0 hole, 1 solid, 2 ramp.
  enum GridCell : int { kHole = 0, kSolid = 1, kRamp = 2 };
  using GridMap = std::array<std::array<int, 20>, 20>;
  // Random holes (and ramps when asked), then the four forced holes.
  static GridMap makeGridArenaMap(bool withJumps);
  // Taking the map as an argument keeps the random choice out of the building step, so a fixed map
  // gives a repeatable layout. Mind the vertex limit when adding detail: 400 cells at 40 quads
  // each make 64000 vertices and fit, while 41 quads each make 65600 and do not.
  void addGridArena(const GridMap& map);

  // ---- wrappers: empty the builder, generate, return the named mesh ------------------
  std::shared_ptr<eng::Mesh> CreateMeshArena_Round(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                                   float otherRadius, float otherHeightDelta, int segments,
                                                   float thickness);
  // Because the wrappers empty the builder first, geometry collected before the call is lost. To
  // join several shapes in one mesh, call the generateArena methods one after another and then
  // generateZentaMesh. Be ready for a null result when the shape goes over kMaxVertices.
  std::shared_ptr<eng::Mesh> CreateMeshArena_RoundWithHole(const glm::vec3& up, const glm::vec3& f,
                                                           const glm::vec3& center, float innerRadius,
                                                           float otherRadius, float otherHeightDelta, int segments,
                                                           float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_RoundWithHoleWithMargin(const glm::vec3& up, const glm::vec3& f,
                                                                     const glm::vec3& center, float innerRadius,
                                                                     float otherRadius, float marginRadius,
                                                                     float otherHeightDelta, int segments,
                                                                     float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_RoundWithFlat(const glm::vec3& up, const glm::vec3& f,
                                                           const glm::vec3& center, float innerRadius,
                                                           float otherRadius, float otherHeightDelta, int segments,
                                                           float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_Star(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                                  float innerRadius, float otherRadius, float otherHeightDelta,
                                                  int segments, float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_Fan(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                                 float innerRadius, float otherRadius, float otherHeightDelta,
                                                 int segments, float thickness);
  // As in the generator, armLen takes the place of otherRadius, and gapInterval counts in whole
  // numbers.
  std::shared_ptr<eng::Mesh> CreateMeshArena_Fan2(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                                  float innerRadius, float armLen, float otherHeightDelta,
                                                  int segments, float thickness, int gapInterval);
  std::shared_ptr<eng::Mesh> CreateMeshArena_MultiRings(const glm::vec3& up, const glm::vec3& f,
                                                        const glm::vec3& center, const std::vector<float>& radiuses,
                                                        const std::vector<float>& heights, int segments,
                                                        float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_Rect(const glm::vec3& up, const glm::vec3& f, const glm::vec3& center,
                                                  float sizeX, float sizeZ, float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_Triangle(const glm::vec3& up, const glm::vec3& f,
                                                      const glm::vec3& center, float size, float thickness);
  std::shared_ptr<eng::Mesh> CreateMeshArena_RoundWithRoundBand(const glm::vec3& up, const glm::vec3& f,
                                                                const glm::vec3& center, float innerRadius,
                                                                float otherRadius, float otherHeightDelta,
                                                                int segments, float thickness, float borderRadius,
                                                                int borderSegments, float midPointUpOfs);
  // Has no midPointUpOfs parameter, unlike its generator and the wrapper without the hole. To
  // choose that offset, call generateArena_roundWithRoundBandAndHole directly and build the mesh
  // from the lists.
  std::shared_ptr<eng::Mesh> CreateMeshArena_RoundWithRoundBandAndHole(const glm::vec3& up, const glm::vec3& f,
                                                                       const glm::vec3& center, float innerRadius,
                                                                       float otherRadius, float otherHeightDelta,
                                                                       int segments, float thickness,
                                                                       float borderRadius, int borderSegments);
  std::shared_ptr<eng::Mesh> CreateMeshArena_Quadraholes(const glm::vec3& up, const glm::vec3& f,
                                                         const glm::vec3& center);
  std::shared_ptr<eng::Mesh> CreateMeshArena_QuadraholesAndJumps(const glm::vec3& up, const glm::vec3& f,
                                                                 const glm::vec3& center);

  // Being const, it cannot take entries out of randomColors, so the same colour may come up more
  // than once.
  glm::vec4 getRandomCOlor() const;
  // One random test arena as "MyArena" (layer 8) plus its bands as "BandsObject" (layer 9).
  void CreateTestArena();

  // ---- test tracks -----------------------------------------------------------------
  class SingleTrack {
   public:
    SingleTrack();
    SingleTrack(const glm::vec3& basePoint, float span);

    // Both edge points start at the origin, which is a track of no width; setupSpan takes the
    // width and the base point.
    glm::vec3 atA{0.0f};
    glm::vec3 atB{0.0f};
    // With the default stepSize one step is (10, 0, 0), so three steps cover 30 units along x.
    glm::vec3 stepVec{1, 0, 0};
    float stepSize = 10.0f;
    // The two edges of the track, kept in parallel: entry i of one lies across from entry i of the
    // other, so add to both or to neither. Four such pairs bound three stretches of track.
    std::vector<glm::vec3> verticesA;
    std::vector<glm::vec3> verticesB;
    float curH = 0.0f;

    // Set the span before the first step is saved, since points already stored in the lists are
    // plain copies and do not follow later changes.
    void setupSpan(float span, const glm::vec3& basePoint);
    void saveStep();
    void addStraight(int extraSteps);
    void addChangeZ(float delta, int steps);
    void addJaw(float h, int midExtraSteps);
    void addUp(float deltaH);
    // The count comes first here but last in addChangeZ. Numbers convert silently, so exchanged
    // arguments compile: addMultiUp(2.5f, 4) means 2 steps of 4.0.
    void addMultiUp(int steps, float stepDeta);
    void addJaw(float h, int stepsUp, int stepsMid, int stepsDown);  // does nothing
    void createExampleTrack();
    void createExampleTrackRandomJaws();
  };
  // Holds its tracks by value. Adding a track copies both vertex lists unless it is moved in, and
  // later changes to the original do not reach the copy.
  class CMultiTrack {
   public:
    std::vector<SingleTrack> tracks;
  };

  // Reads the track without changing it, so add all steps beforehand; the same track can be
  // generated again.
  void generateTrack(const SingleTrack& t);
  std::shared_ptr<eng::Mesh> CreateMeshTrack_TestSingle(const glm::vec3& v);
  std::shared_ptr<eng::Mesh> CreateMeshTrack_TestMulti(const glm::vec3& v);
  eng::Object* CreateTestTrack(const glm::vec3& v);

 private:
  // A 1 x 1 texture of colour c, applied.
  static std::shared_ptr<eng::Texture2D> colorTexture(const glm::vec4& c);
  // The renderer's own material, made (standard shader) when it has none.
  static std::shared_ptr<eng::Material> ownMaterial(eng::MeshRenderer* r);
  // Works from a finished mesh, whereas objectFromBuilder is given just names and draws on the
  // collected lists.
  eng::Object* newMeshObject(const std::shared_ptr<eng::Mesh>& m, const std::string& name, int layer);
  eng::Object* objectFromBuilder(const std::string& objName, const std::string& meshName);
  // A and B are changed in place and carry results back to the caller, so pass fresh lists for
  // each rim. Unlike the arena generators it is given no up or f.
  void addRoundedRim(const glm::vec3& center, float otherRadius, int segments, float thickness,
                     float borderRadius, int borderSegments, std::vector<std::vector<glm::vec3>>& A,
                     std::vector<std::vector<glm::vec3>>& B);
};
