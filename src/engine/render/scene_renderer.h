#pragma once
// Draws what a camera sees: the sky (or the clear colour), every enabled
// renderer of the loaded scenes on a layer in the camera's culling mask (mesh
// renderers, the built-in sphere and capsule with as many faces as their size
// on screen needs, skinned meshes deformed by their bones on the GPU, particle
// systems as camera-facing quads, lines and trails as bands), the terrains
// with their grass, the height grids (in blocks: those outside the view are
// left out, the others drawn at the detail their pixel error allows) and the
// water plane. Opaque queues first,
// by material; transparent queues (2500 and above) after, back to front,
// blended (particles with additive shaders add). When the quality level gives
// the sun a shadow distance and the sun's light casts shadows, the renderers
// that cast are first drawn into the sun's shadow map (a mesh too small to
// reach a texel's centre, or whose shadow cannot reach the view, is left
// out), which the lit surfaces that receive then read. Needs a current
// OpenGL 3.3 context.

#include "engine/render/dynamic_geometry.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/height_grid_lod.h"
#include "engine/render/shadow_map.h"
#include "engine/render/terrain_surfaces.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace eng {

class Engine;
class Camera;
class Material;
class Light;
class Texture2D;
struct HeightGrid;

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool ready() const;
  // Draws into the bound frame buffer of targetWidth x targetHeight pixels,
  // inside the camera's pixel rectangle, clearing it as the camera says.
  void render(Engine& engine, const Camera& camera, int targetWidth, int targetHeight);
  GpuCache& cache() { return cache_; }
  // Copies of one mesh with the same material and surface go in one instanced
  // call (on by default; opaque ones are drawn next to each other for it).
  // Off, every item is a call of its own; the picture is the same.
  void setInstancing(bool on) { instancing_ = on; }
  // The built-in sphere and capsule are drawn with fewer faces where they
  // appear small (on by default): no face strays more than half a pixel, or
  // half a shadow texel, from the full mesh's surface. Off, always the full mesh.
  void setRoundDetail(bool on) { roundDetail_ = on; }

  struct Stats {
    int drawCalls = 0;
    int culled = 0;
    int shadowCasters = 0;  // draws into the shadow map
    int particles = 0;      // particles drawn
    int bands = 0;          // lines and trails drawn
    long triangles = 0;     // sent to be drawn in the view
    long shadowTriangles = 0;  // sent into the shadow map
    int gridTriangles = 0;  // of the height grids
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Item;
  struct Sun;
  void drawSky(const Camera& camera, const glm::mat4& viewProjection);
  void collect(Engine& engine, const Camera& camera, const Sun& sun, std::vector<Item>& items, std::vector<Item>& casters);
  void collectMeshes(Engine& engine, const Camera& camera, const Sun& sun, std::vector<Item>& items,
                     std::vector<Item>& casters);
  void collectParticles(Engine& engine, const Camera& camera, std::vector<Item>& items);
  void collectBands(Engine& engine, const Camera& camera, std::vector<Item>& items);
  void drawShadowMap(const std::vector<Item>& casters);
  void uploadPalettes();
  void bindBones(const Item& item);
  // The variant of the lit and depth shaders an item is drawn with.
  static int kindOf(const Item& item, bool copies);
  // The lit program of the item, drawn alone or as one of several copies.
  GlProgram& litFor(const Item& item, bool copies = false);
  // Whether b can be drawn as a further copy in a's call.
  bool sameCall(const Item& a, const Item& b) const;
  // The order of the scene pass.
  void sortItems(std::vector<Item>& items);
  // The uniforms of the item's surface, and its texture.
  void setSurface(GlProgram& program, const Item& item);
  void draw(GlProgram& program, const Item& item, bool lit);
  long trianglesOf(const Item& item) const;
  struct GridEntry;
  // The grid's mesh, in square blocks of samples (one sub-mesh each, with its
  // box), and the index patterns of the blocks' coarser levels.
  GridEntry& gridMesh(const std::shared_ptr<const HeightGrid>& grid);
  // The grid's blocks that reach into the view volume, at their levels, as index ranges of one multi-draw.
  void addVisibleBlocks(const GridEntry& grid, const Frustum& view, Item& item);
  // One warning per renderer and kind of fault.
  bool warnOnce(const void* renderer, int kind);

  // [one mesh, skinned, many copies of one mesh, skinned on one bone a vertex,
  // a height grid's normals from a picture][reads the shadow map]
  GlProgram lit_[5][2];
  GlProgram depth_[4];  // by the first four kinds
  GlProgram sky_;
  GLuint skyVao_ = 0;
  GLuint bonesUbo_ = 0;
  GLuint noShadow_ = 0;  // a 1x1 depth picture bound while there are no shadows
  GLuint instanceBuffer_ = 0;  // model matrices of instanced shadow casters
  std::vector<GpuInstance> instances_;
  // The scene pass's calls: items [first, last), their copies from `copy` on in copiesBuffer_.
  struct Call {
    size_t first, last, copy;
  };
  std::vector<Call> calls_;
  std::vector<GpuInstance> copies_;
  GLuint copiesBuffer_ = 0;
  std::vector<size_t> byMesh_;
  bool instancing_ = true;
  bool roundDetail_ = true;
  GpuCache cache_;
  ShadowMap shadow_;
  bool shadowsOn_ = false;
  TerrainSurfaces terrain_;
  DynamicGeometry dynamic_;
  GpuMesh dynamicMesh_;
  std::vector<glm::mat4> palettes_;  // the bones of every skinned draw of the frame
  size_t paletteAlign_ = 1;          // matrices between the starts of bindable ranges
  std::vector<Item> items_, casters_;
  struct GridEntry {
    std::weak_ptr<const HeightGrid> source;
    uint64_t revision = 0;
    std::unique_ptr<GpuMesh> gpu;
    HeightGridLod lod;  // the blocks (sub-meshes in order), their boxes and levels
    struct Picture {
      GLuint id = 0;
      void reset() {
        if (id) glDeleteTextures(1, &id);
        id = 0;
      }
      ~Picture() { reset(); }
    } colours, normals;  // the samples' colours and normals, while the grid may be drawn coarser
  };
  // Index ranges of the frame's multi-draws (terrain blocks): counts, byte offsets and first vertices.
  std::vector<GLsizei> rangeCounts_;
  std::vector<const void*> rangeOffsets_;
  std::vector<GLint> rangeBases_;
  std::vector<HeightGridLod::Chosen> chosen_;
  std::map<const HeightGrid*, GridEntry> grids_;
  std::shared_ptr<Material> waterMaterial_;
  std::shared_ptr<Texture2D> particleTexture_;  // a soft round spot for particles without a picture
  std::set<std::pair<uint64_t, int>> warned_;
  Stats stats_;
};

}  // namespace eng
