#include "engine/render/scene_renderer.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/terrain.h"
#include "engine/render/frustum.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_shaders.h"
#include "engine/render/world_surfaces.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"
#include "engine/scene_data/texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace eng {

WorldSurfaces& WorldSurfaces::of(Engine& engine) { return engine.subsystem<WorldSurfaces>(); }

// Opaque items write depth; the other two are blended over what is there and leave the depth
// buffer as it is.
enum class Blend { Opaque, Alpha, Additive };

struct SceneRenderer::Item {
  int queue = 0;
  float distance = 0;
  const GpuMesh* mesh = nullptr;
  int subMesh = -1;  // -1: the whole mesh
  int firstRange = -1, rangeCount = 0;  // else, when set: these ranges of the frame's multi-draws
  glm::mat4 model{1.0f};
  const Material* material = nullptr;
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> texture;
  GLuint ownTexture = 0;  // when set, in place of texture: a picture of the renderer's own (a height grid's colours)
  GLuint ownNormals = 0;  // when set, the normals are read from this picture (a height grid's), at the texture's place
  glm::vec4 textureST{1, 1, 0, 0};
  bool lit = true;
  float cutoff = -1;
  int palette = -1;  // skinned: first matrix in palettes_ (bones, then the renderer's own)
  int bones = 0;
  Blend blend = Blend::Opaque;
  bool twoSided = false;
  bool flipBackFaces = true;  // false: a back face is lit as the front
  bool receiveShadows = true;
  int group = 0;  // in the scene pass: the index of the first item whose call this one can join
};

// The sun: its direction and colour, and whether it casts this frame.
struct SceneRenderer::Sun {
  // The way the light travels, so a sun overhead has a negative y.
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
  glm::vec3 colour{0.0f};
  const Light* light = nullptr;
  bool casts = false;
  uint32_t cullingMask = 0xFFFFFFFFu;
  float strength = 1.0f;
  float distance = 0.0f;
};

namespace {

constexpr int kTransparentFrom = 2500;
// A tiled software renderer (Mesa's llvmpipe) draws none of the commands it is
// given until they are flushed: sending them on after the sky and the height
// grids lets its threads draw those while this thread submits the rest. Not
// more often: each flush makes it load and store its tiles again (a flush
// every 64 draws made the frame of 2000 small renderers half as slow again).
enum Fault { kLinePoints = 1, kLineNotFinite, kBoneIndex, kTooManyBones, kParticleNotFinite };

// The coarsest level of a built-in round mesh whose faces stay within half a
// pixel (or shadow texel) of the round surface, for a shape of this radius in
// pixels: a face of each level lies up to this share of the radius inside it.
int roundDetail(float radiusInPixels) {
  constexpr float kSag[kRoundDetailLevels] = {0.0134f, 0.0531f, 0.2066f, 0.4227f};
  int level = 0;
  while (level + 1 < kRoundDetailLevels && kSag[level + 1] * radiusInPixels <= 0.5f) ++level;
  return level;
}

// Goes by the start of the shader's name, so "UI/Default" is unlit. No shader at all counts as
// lit.
bool isUnlit(const Shader* s) {
  if (!s) return false;
  const std::string& n = s->name();
  for (const char* prefix : {"Unlit/", "Sprites/", "Particles/", "UI/", "Skybox/"})
    if (n.rfind(prefix, 0) == 0) return true;
  return false;
}

bool isAdditive(const Material* m) {
  return m && m->shader() && m->shader()->name().find("Additive") != std::string::npos;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 rgb(const glm::vec4& c) { return glm::vec3(c); }

// The inverse transpose keeps normals at right angles to a surface under uneven scale: a model
// stretched by 2 along x scales the normals' x by 0.5.
glm::mat3 normalMatrix(const glm::mat4& model) { return glm::mat3(glm::transpose(glm::inverse(model))); }

// Returns the first tint that either the renderer's property block or the material has. The names
// are tried in order over both places, so a material's _ClothColor goes before a block's _Color.
glm::vec4 materialColor(const Renderer& r, const Material& m, int slot) {
  // The character looks tint through these (clothes, skin, the part mask), in place of the main colour.
  for (const char* name : {"_ClothColor", "_SkinColor", "_MaskedColorB", "_Color", "_Col"})
    if (r.propertyBlock().findVector(name) || m.hasProperty(name)) return r.effectiveColor(name, slot);
  // Particle shaders tint at twice the colour: their grey default shows the particles as they are.
  if (r.propertyBlock().findVector("_TintColor") || m.hasProperty("_TintColor"))
    return glm::clamp(r.effectiveColor("_TintColor", slot) * 2.0f, 0.0f, 1.0f);
  return glm::vec4(1.0f);
}

// The main texture, else the clothes' or the skin's picture of the character looks.
std::shared_ptr<Texture> materialTexture(const Renderer& r, int slot) {
  for (const char* name : {"_MainTex", "_ClothTex", "_SkinTex"})
    if (auto t = r.effectiveTexture(name, slot)) return t;
  return nullptr;
}

// A soft round spot, white, fading to clear at its rim.
std::shared_ptr<Texture2D> makeParticleTexture() {
  constexpr int kSize = 32;
  auto t = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32, false);
  t->name = "Default-Particle";
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres mapped to -1..1: column 0 of 32 lies at -0.96875 and column 31 at 0.96875,
      // so the spot is symmetric.
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      // A smooth step in place of a straight ramp, flat at the centre and the rim: 0.5 stays 0.5,
      // 0.25 becomes about 0.16.
      t->setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  t->apply();
  return t;
}

}  // namespace

SceneRenderer::SceneRenderer() {
  auto kindDefines = [](int kind) {
    return std::string(shaders::kVersion) + "#define SKINNED " + (kind == 1 || kind == 3 ? "1" : "0") +
           "\n#define RIGID " + (kind == 3 ? "1" : "0") + "\n#define INSTANCED " + (kind == 2 ? "1" : "0") +
           "\n#define SAMPLE_NORMALS " + (kind == 4 ? "1" : "0") + "\n";
  };
  for (int kind = 0; kind < 5; ++kind) {
    for (int shadows = 0; shadows < 2; ++shadows) {
      const std::string defines = kindDefines(kind) + "#define SHADOWS " + std::to_string(shadows) + "\n";
      const std::string vertex = defines + shaders::kVertexCommon + shaders::kLitVertexMain;
      const std::string fragment = defines + shaders::kLitFragment;
      GlProgram& p = lit_[kind][shadows];
      p.build("Lit", vertex.c_str(), fragment.c_str());
      p.bindBlock("Bones", 0);
    }
  }
  for (int kind = 0; kind < 4; ++kind) {
    const std::string defines = kindDefines(kind) + "#define SHADOWS 0\n";
    const std::string vertex = defines + shaders::kVertexCommon + shaders::kDepthVertexMain;
    const std::string fragment = defines + shaders::kDepthFragment;
    depth_[kind].build("ShadowCaster", vertex.c_str(), fragment.c_str());
    depth_[kind].bindBlock("Bones", 0);
  }
  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &copiesBuffer_);
  sky_.build("Sky", shaders::kSkyVertex, shaders::kSkyFragment);
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &bonesUbo_);
  glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
  glBufferData(GL_UNIFORM_BUFFER, (shaders::kMaxBones + 1) * sizeof(glm::mat4), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  GLint align = 16;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
  paletteAlign_ = std::max<size_t>(1, (static_cast<size_t>(std::max(align, 1)) + sizeof(glm::mat4) - 1) / sizeof(glm::mat4));
  glGenTextures(1, &noShadow_);
  glBindTexture(GL_TEXTURE_2D, noShadow_);
  const uint32_t far = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glBindTexture(GL_TEXTURE_2D, 0);
  waterMaterial_ = std::make_shared<Material>(Shader::standard(), "Water");
  particleTexture_ = makeParticleTexture();
}

// The context that made these names must be current here too.
SceneRenderer::~SceneRenderer() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (bonesUbo_) glDeleteBuffers(1, &bonesUbo_);
  if (noShadow_) glDeleteTextures(1, &noShadow_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (copiesBuffer_) glDeleteBuffers(1, &copiesBuffer_);
}

// One program that failed to build makes this false, and render() then draws nothing at all.
bool SceneRenderer::ready() const {
  for (const auto& row : lit_)
    for (const GlProgram& p : row)
      if (!p.valid()) return false;
  for (const GlProgram& p : depth_)
    if (!p.valid()) return false;
  return sky_.valid();
}

int SceneRenderer::kindOf(const Item& it, bool copies) {
  if (copies) return 2;
  if (it.palette >= 0) return it.mesh->rigid() ? 3 : 1;
  return it.ownNormals ? 4 : 0;
}

GlProgram& SceneRenderer::litFor(const Item& it, bool copies) {
  return lit_[kindOf(it, copies)][shadowsOn_ && it.receiveShadows && it.lit ? 1 : 0];
}

// True when the warning is new, so that a lasting fault does not fill the log each frame. The
// pointer must be that of a component: slot and generation form the key, which tells a new
// component from an earlier one in the same slot.
bool SceneRenderer::warnOnce(const void* renderer, int kind) {
  const auto* c = static_cast<const Component*>(renderer);
  return warned_.emplace(static_cast<uint64_t>(c->slot()) << 32 | c->generation(), kind).second;
}

void SceneRenderer::drawSky(const Camera& camera, const glm::mat4& viewProjection) {
  const glm::vec4 clear = camera.clearColor();
  glm::vec3 top = rgb(clear), bottom = top * 0.45f;
  if (camera.object()) {
    if (const auto& box = RenderSettings::of(camera.object()->engine()).skybox) {
      if (box->hasProperty("_TopColor")) top = rgb(box->getColor("_TopColor"));
      if (box->hasProperty("_GroundColor")) bottom = rgb(box->getColor("_GroundColor"));
      if (box->hasProperty("_BottomColor")) bottom = rgb(box->getColor("_BottomColor"));
    }
  }
  const glm::vec3 horizon = glm::mix(top, glm::vec3(1.0f), 0.35f);
  // At the far end of the depth range: only where nothing was drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.use();
  sky_.set("uInverseViewProjection", glm::inverse(viewProjection));
  sky_.set("uTop", top);
  sky_.set("uHorizon", horizon);
  sky_.set("uBottom", bottom);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

SceneRenderer::GridEntry& SceneRenderer::gridMesh(const std::shared_ptr<const HeightGrid>& grid) {
  GridEntry& e = grids_[grid.get()];
  // Drawn coarser in places, a grid takes its colours and normals from
  // pictures of its samples, so that they do not change with the detail of
  // its triangles.
  const bool maps = grid->pixelError > 0;
  const bool colourMap = maps && !grid->colors.empty();
  if (e.gpu && e.source.lock() == grid && e.revision == grid->revision && (e.normals.id != 0) == maps) return e;
  const int nx = grid->resolutionX, nz = grid->resolutionZ;
  const float dx = grid->size.x / static_cast<float>(nx - 1), dz = grid->size.z / static_cast<float>(nz - 1);
  auto height = [&](int x, int z) {
    x = std::clamp(x, 0, nx - 1);
    z = std::clamp(z, 0, nz - 1);
    return grid->heights[static_cast<size_t>(z) * nx + x] * grid->size.y;
  };
  auto vertex = [&](int x, int z) {
    const size_t i = static_cast<size_t>(z) * nx + x;
    const glm::vec3 n = !grid->normals.empty()
                            ? grid->normals[i]
                            : glm::normalize(glm::vec3((height(x - 1, z) - height(x + 1, z)) / (2 * dx), 1.0f,
                                                       (height(x, z - 1) - height(x, z + 1)) / (2 * dz)));
    return GpuVertex{grid->origin + glm::vec3(x * dx, height(x, z), z * dz), n,
                     glm::vec2(static_cast<float>(x) / (nx - 1), static_cast<float>(z) / (nz - 1)),
                     colourMap ? glm::vec4(1.0f) : grid->colors.empty() ? glm::vec4(0.36f, 0.52f, 0.25f, 1.0f) : grid->colors[i]};
  };
  e.colours.reset();
  e.normals.reset();
  // One texel a sample, read between samples as between vertices: no
  // mipmaps (the vertex attributes have none either).
  auto picture = [&](GridEntry::Picture& out, GLint format, GLenum type, const void* texels) {
    glGenTextures(1, &out.id);
    glBindTexture(GL_TEXTURE_2D, out.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, nx, nz, 0, format == GL_RGBA8 ? GL_RGBA : GL_RGB, type, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
  };
  if (colourMap) {
    std::vector<uint8_t> texels(grid->colors.size() * 4);
    for (size_t i = 0; i < grid->colors.size(); ++i)
      for (int c = 0; c < 4; ++c)
        texels[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(std::clamp(grid->colors[i][c], 0.0f, 1.0f) * 255.0f));
    picture(e.colours, GL_RGBA8, GL_UNSIGNED_BYTE, texels.data());
  }
  // Blocks of cells, each with its own copy of its vertices: the software
  // renderer shades a small draw's vertices once, and blocks outside the view
  // are left out. A vertex shared by two blocks is the same value in both, so
  // their triangles meet as in one mesh.
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<int> counts;
  if (maps) {
    std::vector<glm::vec3> normals(static_cast<size_t>(nx) * static_cast<size_t>(nz));
    for (int z = 0; z < nz; ++z)
      for (int x = 0; x < nx; ++x) normals[static_cast<size_t>(z) * nx + x] = vertex(x, z).normal;
    picture(e.normals, GL_RGB16F, GL_FLOAT, normals.data());
  }
  e.lod.layOut(*grid);
  const int blocks = static_cast<int>(e.lod.blocks().size());
  for (int b = 0; b < blocks; ++b) {
    const HeightGridLod::Block& block = e.lod.blocks()[static_cast<size_t>(b)];
    const int w = block.width + 1;
    const auto first = static_cast<uint32_t>(vertices.size());
    for (int z = block.z0; z <= block.z0 + block.height; ++z)
      for (int x = block.x0; x <= block.x0 + block.width; ++x) vertices.push_back(vertex(x, z));
    const size_t before = indices.size();
    for (int z = 0; z < block.height; ++z)
      for (int x = 0; x < block.width; ++x) {
        const auto i = first + static_cast<uint32_t>(z * w + x), up = i + static_cast<uint32_t>(w);
        // Seen from above, clockwise: the front faces up.
        indices.insert(indices.end(), {i, up, i + 1, i + 1, up, up + 1});
      }
    counts.push_back(static_cast<int>(indices.size() - before));
  }
  // The coarser levels' patterns after every block's own range, as one more sub-mesh.
  const size_t own = indices.size();
  e.lod.build(*grid, indices);
  counts.push_back(static_cast<int>(indices.size() - own));
  if (!e.gpu) e.gpu = std::make_unique<GpuMesh>();
  e.gpu->upload(vertices, indices, std::move(counts));
  e.source = grid;
  e.revision = grid->revision;
  return e;
}

void SceneRenderer::addVisibleBlocks(const GridEntry& grid, const Frustum& view, Item& item) {
  item.firstRange = static_cast<int>(rangeCounts_.size());
  int next = -1;  // the sub-mesh that would continue the last range
  HeightGridLod::Range coarse;
  for (int b = 0; b < static_cast<int>(grid.lod.blocks().size()); ++b) {
    Aabb box = grid.lod.blocks()[static_cast<size_t>(b)].box;
    // A little larger: a block is left out only when it is surely outside.
    box.extents += 0.01f + 1e-5f * glm::abs(box.center);
    if (outside(view, box)) continue;
    if (grid.lod.pattern(b, coarse)) {
      rangeCounts_.push_back(coarse.count);
      rangeOffsets_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(coarse.offset) * 4));
      rangeBases_.push_back(coarse.baseVertex);
      stats_.gridTriangles += coarse.count / 3;
      next = -1;
      continue;
    }
    const int count = grid.gpu->indexCount(b);
    stats_.gridTriangles += count / 3;
    if (b == next) {
      rangeCounts_.back() += count;
    } else {
      rangeCounts_.push_back(count);
      rangeOffsets_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(grid.gpu->indexOffset(b)) * 4));
      rangeBases_.push_back(0);
    }
    next = b + 1;
  }
  item.rangeCount = static_cast<int>(rangeCounts_.size()) - item.firstRange;
}

void SceneRenderer::collectMeshes(Engine& engine, const Camera& camera, const Sun& sun, std::vector<Item>& items,
                                  std::vector<Item>& casters) {
  const auto planes = frustumPlanes(camera.cullingMatrix());
  const glm::vec3 eye = camera.object()->position();
  auto visible = [&](int layer) { return (camera.cullingMask >> layer) & 1u; };
  // The built-in sphere and capsule are drawn at the detail their size in the
  // view, or in the sun's map, needs.
  static const Mesh* const kSphere = primitiveMesh(PrimitiveType::Sphere).get();
  static const Mesh* const kCapsule = primitiveMesh(PrimitiveType::Capsule).get();
  const glm::vec3 forward = camera.object()->forward();
  const float viewHeight = camera.pixelRect().height;
  const float focal = camera.orthographic ? viewHeight / (2 * std::max(camera.orthographicSize, 1e-6f))
                                          : viewHeight / (2 * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  auto roundInView = [&](const glm::vec3& centre, float radius) {
    if (camera.orthographic) return roundDetail(radius * focal);
    // Near the edge of the view a shape is drawn wider, by its distance over its depth.
    const float depth = glm::dot(centre - eye, forward) - radius;
    if (!(depth > camera.nearClipPlane)) return 0;
    return roundDetail(radius * focal * (glm::length(centre - eye) + radius) / (depth * depth));
  };

  auto addRenderer = [&](Renderer& r, const std::shared_ptr<Mesh>& mesh, const glm::mat4& model,
                         const SkinnedMeshRenderer* skin) {
    if (!mesh) return;
    const int layer = r.object()->layer();
    const Aabb bounds = r.worldBounds();
    const bool seen = visible(layer) && r.shadowCasting != ShadowCasting::ShadowsOnly &&
                      ((skin && skin->updateWhenOffscreen) || !outside(planes, bounds));
    // A mesh's box holds its vertices, so a mesh whose box holds no texel centre,
    // or none that the view reads, writes nothing seen and is left out (a skinned
    // mesh's box is only a guess).
    const bool casts = sun.casts && r.shadowCasting != ShadowCasting::Off && ((sun.cullingMask >> layer) & 1u) &&
                       !shadow_.outside(bounds) &&
                       (skin || (shadow_.mayCoverTexel(bounds) && shadow_.mayShadowView(bounds)));
    if (!seen && !casts) {
      ++stats_.culled;
      return;
    }
    const GpuMesh* gpu = nullptr;
    const GpuMesh* castGpu = nullptr;
    if (roundDetail_ && !skin && (mesh.get() == kSphere || mesh.get() == kCapsule)) {
      const PrimitiveType type = mesh.get() == kSphere ? PrimitiveType::Sphere : PrimitiveType::Capsule;
      // The largest axis of the 1 m mesh; a capsule's length only makes the guess larger.
      const float radius = 0.5f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                            glm::length(glm::vec3(model[2]))});
      if (casts) castGpu = cache_.mesh(primitiveMeshAtDetail(type, roundDetail(radius / shadow_.texelWorldSize())));
      gpu = seen ? cache_.mesh(primitiveMeshAtDetail(type, roundInView(glm::vec3(model[3]), radius))) : castGpu;
    } else {
      gpu = castGpu = cache_.mesh(mesh);
    }
    int palette = -1, bones = 0;
    if (skin && gpu->skinned() && !skin->bones.empty()) {
      // The palette: each bone's pose times its bind pose, then the renderer's own matrix for stray indices.
      bones = std::min(static_cast<int>(skin->bones.size()), shaders::kMaxBones);
      if (static_cast<int>(skin->bones.size()) > shaders::kMaxBones && warnOnce(skin, kTooManyBones))
        logWarning("SkinnedMeshRenderer on '{}': {} bones, only the first {} move the mesh", r.object()->name(),
                   skin->bones.size(), shaders::kMaxBones);
      if (gpu->maxBone() >= bones && warnOnce(skin, kBoneIndex))
        logWarning("SkinnedMeshRenderer on '{}': the mesh names bone {} of {}; those vertices stay in place",
                   r.object()->name(), gpu->maxBone(), bones);
      // Each palette starts where the driver lets a uniform buffer range start.
      palettes_.resize((palettes_.size() + paletteAlign_ - 1) / paletteAlign_ * paletteAlign_);
      palette = static_cast<int>(palettes_.size());
      const auto& binds = mesh->bindPoses();
      for (int b = 0; b < bones; ++b) {
        const Object* bone = skin->bones[static_cast<size_t>(b)].get();
        const glm::mat4 bind = b < static_cast<int>(binds.size()) ? binds[static_cast<size_t>(b)] : glm::mat4(1.0f);
        palettes_.push_back(bone ? bone->localToWorld() * bind : model);
      }
      palettes_.push_back(model);
    }
    const auto& materials = r.sharedMaterials();
    const float distance = glm::length(bounds.center - eye);
    for (int s = 0; s < gpu->subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
      const Material* m = materials[static_cast<size_t>(s)] ? materials[static_cast<size_t>(s)].get() : defaultMaterial().get();
      Item it;
      it.queue = m->renderQueue();
      it.distance = distance;
      it.mesh = gpu;
      it.subMesh = s;
      it.model = model;
      it.material = m;
      it.color = materialColor(r, *m, s);
      it.texture = materialTexture(r, s);
      it.textureST = glm::vec4(m->getTextureScale("_MainTex"), m->getTextureOffset("_MainTex"));
      it.lit = !isUnlit(m->shader().get());
      it.palette = palette;
      it.bones = bones;
      it.receiveShadows = r.receiveShadows;
      it.twoSided = r.shadowCasting == ShadowCasting::TwoSided;
      if (it.queue >= kTransparentFrom) it.blend = isAdditive(m) ? Blend::Additive : Blend::Alpha;
      if (it.queue >= RenderQueue::AlphaTest && it.queue < kTransparentFrom) it.cutoff = m->getFloat("_Cutoff");
      if (casts) {
        casters.push_back(it);
        casters.back().mesh = castGpu;
      }
      if (seen) items.push_back(std::move(it));
    }
  };

  for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
    const MeshFilter* f = r->object()->getComponent<MeshFilter>();
    if (f) addRenderer(*r, f->sharedMesh(), r->object()->localToWorld(), nullptr);
  }
  for (SkinnedMeshRenderer* r : engine.findObjectsOfType<SkinnedMeshRenderer>())
    addRenderer(*r, r->sharedMesh, r->object()->localToWorld(), r);
}

// Turns each visible particle system into one item of camera-facing squares in the frame's dynamic
// mesh. All systems share one particle budget.
void SceneRenderer::collectParticles(Engine& engine, const Camera& camera, std::vector<Item>& items) {
  const auto planes = frustumPlanes(camera.cullingMatrix());
  const glm::vec3 eye = camera.object()->position();
  struct Drawn {
    const ParticleSystemRenderer* renderer;
    const ParticleSystem* system;
    float distance;
  };
  std::vector<Drawn> drawn;
  for (ParticleSystemRenderer* r : engine.findObjectsOfType<ParticleSystemRenderer>()) {
    const ParticleSystem* ps = r->object()->getComponent<ParticleSystem>();
    if (!ps || ps->particles().empty() || !((camera.cullingMask >> r->object()->layer()) & 1u)) continue;
    const Aabb bounds = r->worldBounds();
    // Tested before the frustum, as a box with a NaN in it cannot be compared or sorted in a
    // meaningful way.
    if (!finite(bounds.center) || !finite(bounds.extents)) {
      if (warnOnce(r, kParticleNotFinite))
        logWarning("ParticleSystem on '{}': particles are not at finite places; not drawn", r->object()->name());
      continue;
    }
    if (outside(planes, bounds)) {
      ++stats_.culled;
      continue;
    }
    drawn.push_back({r, ps, glm::length(bounds.center - eye)});
  }
  // The quality level's budget goes to the nearest systems first.
  std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.distance < b.distance; });
  // Shared across the systems in order of distance: with a budget of 1000, a near system of 700 is
  // drawn whole and a further one of 600 gets the 300 left.
  int budget = std::max(QualitySettings::of(engine).particleBudget, 0);
  const glm::mat4 view = camera.worldToCameraMatrix();
  // The camera's right and up axes in the world are the first two rows of the view matrix; glm
  // indexes by column first, hence the changing first index.
  const glm::vec3 right = glm::normalize(glm::vec3(view[0][0], view[1][0], view[2][0]));
  const glm::vec3 up = glm::normalize(glm::vec3(view[0][1], view[1][1], view[2][1]));
  std::vector<BillboardPoint> points;
  for (const Drawn& d : drawn) {
    if (budget <= 0) break;
    const Material* m = d.renderer->sharedMaterial().get();
    const bool additive = isAdditive(m);
    points.clear();
    for (const Particle& p : d.system->particles()) {
      // Counts accepted points, so particles skipped below use up none of the budget.
      if (static_cast<int>(points.size()) >= budget) break;
      const glm::vec3 at = d.system->worldPosition(p);
      const float size = d.system->sizeOf(p);
      // Written as a negation so that a NaN size is dropped along with zero and negative ones.
      if (!finite(at) || !(size > 0.0f)) continue;
      points.push_back({at, size, d.system->colorOf(p)});
    }
    if (points.empty()) continue;
    if (!additive)  // blended smoke reads right only back to front
      std::sort(points.begin(), points.end(), [&](const BillboardPoint& a, const BillboardPoint& b) {
        return glm::length(a.position - eye) > glm::length(b.position - eye);
      });
    budget -= static_cast<int>(points.size());
    stats_.particles += static_cast<int>(points.size());
    Item it;
    // Raised to Transparent at least, so particles are sorted back to front with the other blended
    // items whatever their material says.
    it.queue = m ? std::max(m->renderQueue(), static_cast<int>(RenderQueue::Transparent)) : RenderQueue::Transparent;
    it.distance = d.distance;
    it.mesh = &dynamicMesh_;
    // Must come before the append: begin() gives the number of the sub-mesh that the following
    // geometry goes into.
    it.subMesh = dynamic_.begin();
    appendBillboards(dynamic_, points, right, up);
    it.material = m;
    it.color = m ? materialColor(*d.renderer, *m, 0) : glm::vec4(1.0f);
    it.texture = d.renderer->effectiveTexture("_MainTex", 0);
    if (!it.texture) it.texture = particleTexture_;
    it.lit = false;
    it.blend = additive ? Blend::Additive : Blend::Alpha;
    it.twoSided = true;
    it.receiveShadows = false;
    items.push_back(std::move(it));
  }
}

// Turns line and trail renderers into bands in the dynamic mesh. Both fill the shared points list
// and then call add(), which consumes it as it stands at that moment.
void SceneRenderer::collectBands(Engine& engine, const Camera& camera, std::vector<Item>& items) {
  const auto planes = frustumPlanes(camera.cullingMatrix());
  const glm::vec3 eye = camera.object()->position();
  std::vector<BandPoint> points;
  auto add = [&](const Renderer& r, bool blended, bool loop) {
    Item it;
    const Material* m = r.sharedMaterial().get();
    it.queue = m ? m->renderQueue() : RenderQueue::Transparent;
    // A line with a see-through end colour is moved up to the blended queues even when its
    // material is opaque; the blend mode below follows from the queue.
    if (blended) it.queue = std::max(it.queue, kTransparentFrom);
    it.distance = glm::length(r.worldBounds().center - eye);
    it.mesh = &dynamicMesh_;
    it.subMesh = dynamic_.begin();
    appendBand(dynamic_, points, eye, loop);
    it.material = m;
    it.color = m ? materialColor(r, *m, 0) : glm::vec4(1.0f);
    it.texture = r.effectiveTexture("_MainTex", 0);
    it.lit = false;
    it.blend = it.queue >= kTransparentFrom ? (isAdditive(m) ? Blend::Additive : Blend::Alpha) : Blend::Opaque;
    it.twoSided = true;
    it.receiveShadows = false;
    ++stats_.bands;
    items.push_back(std::move(it));
  };
  // Counts as culled when outside the view, but not when the camera's mask hides the layer.
  auto seen = [&](const Renderer& r) {
    if (!((camera.cullingMask >> r.object()->layer()) & 1u)) return false;
    if (outside(planes, r.worldBounds())) {
      ++stats_.culled;
      return false;
    }
    return true;
  };

  for (LineRenderer* l : engine.findObjectsOfType<LineRenderer>()) {
    if (l->positions.size() < 2) {
      if (warnOnce(l, kLinePoints))
        logWarning("LineRenderer on '{}': {} point(s), a line needs two; not drawn", l->object()->name(), l->positions.size());
      continue;
    }
    points.clear();
    const glm::mat4 toWorld = l->object()->localToWorld();
    bool good = true;
    const bool blended = l->startColor.a < 1.0f || l->endColor.a < 1.0f;
    const float last = static_cast<float>(l->positions.size() - 1);
    for (size_t i = 0; i < l->positions.size(); ++i) {
      const glm::vec3 p = l->useWorldSpace ? l->positions[i] : glm::vec3(toWorld * glm::vec4(l->positions[i], 1.0f));
      // Position along the line by point number, not by length: five points lie at 0, 0.25, 0.5,
      // 0.75 and 1. The division is sound because lines of fewer than two points were left out
      // above.
      const float t = static_cast<float>(i) / last;
      const float width = l->widthAt(t);
      good = good && finite(p) && std::isfinite(width);
      points.push_back({p, width, l->colorAt(t)});
    }
    if (!good) {
      if (warnOnce(l, kLineNotFinite))
        logWarning("LineRenderer on '{}': a point or width is not a finite number; not drawn", l->object()->name());
      continue;
    }
    if (seen(*l)) add(*l, blended, l->loop);
  }

  const double now = engine.time().time;
  for (TrailRenderer* t : engine.findObjectsOfType<TrailRenderer>()) {
    const auto& laid = t->points();
    if (laid.empty()) continue;
    points.clear();
    // A lifetime that is zero, negative or not finite would spoil the division below, so one
    // second stands in.
    const float life = std::isfinite(t->time) && t->time > 0 ? t->time : 1.0f;
    // Oldest first, then the object where the trail is still being laid.
    for (const TrailRenderer::Point& p : laid) {
      // A point laid 0.5 s ago in a trail that lasts 2 s has age 0.25, a quarter of the way to the
      // end width and colour.
      const float age = std::clamp(static_cast<float>(now - p.laid) / life, 0.0f, 1.0f);
      points.push_back({p.position, t->startWidth + (t->endWidth - t->startWidth) * age,
                        glm::mix(t->startColor, t->endColor, age)});
    }
    const glm::vec3 head = t->object()->position();
    // The live end is added when the object has moved off the last laid point; otherwise the band
    // would end in a piece without length.
    if (t->emitting && finite(head) && glm::length(head - laid.back().position) > 1e-4f)
      points.push_back({head, t->startWidth, t->startColor});
    if (points.size() < 2 || !seen(*t)) continue;
    // Trails are treated as blended whatever their colours, and do not close into a loop.
    add(*t, true, false);
  }
}

void SceneRenderer::collect(Engine& engine, const Camera& camera, const Sun& sun, std::vector<Item>& items,
                            std::vector<Item>& casters) {
  const glm::vec3 eye = camera.object()->position();
  auto visible = [&](int layer) { return (camera.cullingMask >> layer) & 1u; };
  collectMeshes(engine, camera, sun, items, casters);
  collectParticles(engine, camera, items);
  collectBands(engine, camera, items);

  WorldSurfaces& world = WorldSurfaces::of(engine);
  std::vector<std::shared_ptr<const HeightGrid>> grids = world.grids;
  for (auto& g : terrain_.grids(engine)) grids.push_back(std::move(g));
  // The grids are cut by the volume that is drawn (not a culling matrix the camera may be given).
  const glm::mat4 projection = camera.projectionMatrix();
  const Frustum drawn = frustumPlanes(projection * camera.worldToCameraMatrix());
  std::vector<const GridEntry*> entries;
  chosen_.clear();
  for (const auto& grid : grids) {
    if (!grid || !grid->valid() || !visible(grid->layer)) continue;
    GridEntry& entry = gridMesh(grid);
    entries.push_back(&entry);
    chosen_.push_back({&entry.lod, grid->pixelError});
  }
  // A metre standing up at one metre off (or anywhere, seen orthographically), in pixels of the view.
  DetailView detail{eye, std::abs(projection[1][1]) * camera.pixelRect().height * 0.5f, std::abs(projection[2][3]) > 0.5f};
  HeightGridLod::choose(chosen_, detail);
  for (const GridEntry* entry : entries) {
    Item it;
    it.queue = RenderQueue::Geometry;
    it.mesh = entry->gpu.get();
    if (entry->normals.id) {
      // A vertex's uv is its sample's place across the grid: onto the centre of its texel.
      const glm::vec2 n(static_cast<float>(entry->lod.samplesX()), static_cast<float>(entry->lod.samplesZ()));
      it.ownTexture = entry->colours.id;  // none: the vertices' one colour
      it.ownNormals = entry->normals.id;
      it.textureST = glm::vec4((n - 1.0f) / n, 0.5f / n);
    }
    addVisibleBlocks(*entry, drawn, it);
    if (it.rangeCount == 0) continue;
    items.push_back(std::move(it));
  }
  for (const TerrainSurfaces::GrassDraw& g : terrain_.grass(eye)) {
    Item it;
    it.queue = RenderQueue::Geometry;
    it.mesh = g.mesh;
    it.subMesh = g.block;
    it.twoSided = true;
    it.flipBackFaces = false;
    items.push_back(std::move(it));
  }
  if (world.water.visible && visible(world.water.layer)) {
    Item it;
    it.queue = world.water.color.a < 1.0f ? RenderQueue::Transparent : RenderQueue::Geometry;
    it.mesh = cache_.mesh(primitiveMesh(PrimitiveType::Plane));
    it.subMesh = 0;
    const float scale = world.water.halfExtent / 5.0f;  // the plane is 10 m across
    it.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(eye.x, world.water.level, eye.z)),
                          glm::vec3(scale, 1.0f, scale));
    it.distance = std::abs(eye.y - world.water.level);
    it.color = world.water.color;
    it.material = waterMaterial_.get();
    it.blend = it.queue >= kTransparentFrom ? Blend::Alpha : Blend::Opaque;
    it.receiveShadows = false;
    items.push_back(std::move(it));
  }
  // Drop grid entries whose grid is gone.
  std::erase_if(grids_, [](const auto& kv) { return kv.second.source.expired(); });
}

// Sends the palettes of the frame in one go. It must run after collecting and before any skinned
// draw, in the shadow pass or the scene.
void SceneRenderer::uploadPalettes() {
  if (palettes_.empty()) return;
  // Room for a whole bone block from the last palette on: the bound range is the block's size.
  const size_t matrices = palettes_.size() + shaders::kMaxBones + 1;
  glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
  // Allocating anew without data lets the driver hand out fresh storage instead of waiting for
  // draws that still read last frame's palettes.
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(matrices * sizeof(glm::mat4)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(palettes_.size() * sizeof(glm::mat4)), palettes_.data());
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Points the shader's bone block at this item's palette. The offset meets the driver's alignment
// because collectMeshes() rounded each palette's start.
void SceneRenderer::bindBones(const Item& it) {
  if (it.palette < 0) return;
  glBindBufferRange(GL_UNIFORM_BUFFER, 0, bonesUbo_, static_cast<GLintptr>(it.palette * sizeof(glm::mat4)),
                    static_cast<GLsizeiptr>((shaders::kMaxBones + 1) * sizeof(glm::mat4)));
}

void SceneRenderer::setSurface(GlProgram& program, const Item& it) {
  program.set("uColor", it.color);
  program.set("uTextureST", it.textureST);
  program.set("uLit", it.lit ? 1 : 0);
  program.set("uBackFacesFlip", it.flipBackFaces ? 1 : 0);
  program.set("uCutoff", it.cutoff);
  glBindTexture(GL_TEXTURE_2D, it.ownTexture ? it.ownTexture : cache_.texture(it.texture));
  if (it.ownNormals) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, it.ownNormals);
    glActiveTexture(GL_TEXTURE0);
  }
}

// Tells whether two items differ in nothing but their matrix and can be drawn as copies. Whatever
// setSurface() or the state changes in render() read must be compared here; a field left out would
// give the copies the first item's value.
bool SceneRenderer::sameCall(const Item& a, const Item& b) const {
  // Copies of a plain mesh: a skinned one has its own palette, and a height
  // grid's or a band's ranges are one draw each.
  return a.palette < 0 && b.palette < 0 && a.rangeCount == 0 && b.rangeCount == 0 && a.mesh == b.mesh &&
         a.mesh != &dynamicMesh_ && a.subMesh == b.subMesh && a.material == b.material && a.queue == b.queue &&
         a.texture == b.texture && a.color == b.color && a.textureST == b.textureST && a.lit == b.lit &&
         a.cutoff == b.cutoff && a.blend == b.blend && a.twoSided == b.twoSided &&
         a.flipBackFaces == b.flipBackFaces && a.receiveShadows == b.receiveShadows;
}

void SceneRenderer::sortItems(std::vector<Item>& items) {
  // Opaque items by queue and material, and among one material's, the copies
  // of one mesh together, where the first of them came: each set goes in one
  // instanced call. Transparent items back to front.
  auto transparent = [](const Item& i) { return i.queue >= kTransparentFrom; };
  // An item starts as a group of its own, named by its place before sorting.
  for (size_t i = 0; i < items.size(); ++i) items[i].group = static_cast<int>(i);
  if (instancing_) {
    std::vector<size_t>& byMesh = byMesh_;
    byMesh.clear();
    for (size_t i = 0; i < items.size(); ++i)
      if (!transparent(items[i]) && items[i].palette < 0 && items[i].rangeCount == 0) byMesh.push_back(i);
    auto key = [&](size_t i) {
      const Item& t = items[i];
      return std::make_tuple(t.material, t.mesh, t.subMesh, t.texture.get());
    };
    // Equal keys stay in their first order, so the backward search below meets earlier items and a
    // group takes the number of its first member.
    std::sort(byMesh.begin(), byMesh.end(), [&](size_t a, size_t b) {
      const auto ka = key(a), kb = key(b);
      return ka != kb ? ka < kb : a < b;
    });
    // Each item joins the first earlier one of its key that it can share a call with.
    for (size_t r = 0; r < byMesh.size(); ++r)
      for (size_t back = r; back-- > 0 && key(byMesh[back]) == key(byMesh[r]);)
        if (sameCall(items[byMesh[back]], items[byMesh[r]])) {
          // Groups are inherited: if items 0, 2 and 5 match, all get 0, while item 3 with another
          // colour keeps 3. Sorting by group then places 0, 2 and 5 side by side.
          items[byMesh[r]].group = items[byMesh[back]].group;
          break;
        }
  }
  // The groups were numbered by the old order, so this must come last. Ordering materials by
  // address has no meaning beyond bringing equal ones together.
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (transparent(a)) return a.distance > b.distance;
    if (a.material != b.material) return a.material < b.material;
    return a.group < b.group;
  });
}

long SceneRenderer::trianglesOf(const Item& it) const {
  long indices = 0;
  if (it.rangeCount > 0)
    for (int r = 0; r < it.rangeCount; ++r) indices += rangeCounts_[static_cast<size_t>(it.firstRange + r)];
  else if (it.subMesh >= 0) indices = it.mesh->indexCount(it.subMesh);
  else
    for (int m = 0; m < it.mesh->subMeshCount(); ++m) indices += it.mesh->indexCount(m);
  return indices / 3;
}

void SceneRenderer::draw(GlProgram& program, const Item& it, bool lit) {
  if (it.palette >= 0) {
    program.set("uBoneCount", it.bones);
    bindBones(it);
  } else {
    program.set("uModel", it.model);
    if (lit) program.set("uNormalMatrix", normalMatrix(it.model));
  }
  if (lit) setSurface(program, it);
  if (it.rangeCount > 0)
    it.mesh->drawRanges(&rangeCounts_[static_cast<size_t>(it.firstRange)], &rangeOffsets_[static_cast<size_t>(it.firstRange)],
                        &rangeBases_[static_cast<size_t>(it.firstRange)], it.rangeCount);
  else if (it.subMesh < 0) it.mesh->drawAll();
  else it.mesh->draw(it.subMesh);
  ++stats_.drawCalls;
  (lit ? stats_.triangles : stats_.shadowTriangles) += trianglesOf(it);
}

void SceneRenderer::drawShadowMap(const std::vector<Item>& casters) {
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  shadow_.begin();
  for (GlProgram& p : depth_) {
    p.use();
    p.set("uViewProjection", shadow_.lightViewProjection());
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The faces turned away from the sun cast: those turned towards it would shadow themselves,
  // and half the triangles go before they are drawn. Two-sided renderers cast with both.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);

  // Skinned casters one by one; the others grouped by mesh and sidedness, each group in one instanced call.
  std::vector<const Item*> plain;
  const GlProgram* current = nullptr;
  for (const Item& it : casters) {
    if (it.blend != Blend::Opaque) continue;
    ++stats_.shadowCasters;
    if (it.palette < 0) {
      plain.push_back(&it);
      continue;
    }
    if (it.twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    GlProgram& p = depth_[kindOf(it, false)];
    if (&p != current) {
      p.use();
      current = &p;
    }
    draw(p, it, false);
  }
  auto sameGroup = [](const Item* a, const Item* b) {
    return a->mesh == b->mesh && a->subMesh == b->subMesh && a->twoSided == b->twoSided;
  };
  std::sort(plain.begin(), plain.end(), [](const Item* a, const Item* b) {
    if (a->mesh != b->mesh) return a->mesh < b->mesh;
    return a->subMesh != b->subMesh ? a->subMesh < b->subMesh : a->twoSided < b->twoSided;
  });
  instances_.clear();
  for (const Item* it : plain) instances_.push_back({it->model});  // the depth shader reads no normals
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(GpuInstance)), instances_.data(),
               GL_STREAM_DRAW);
  depth_[2].use();
  for (size_t first = 0; first < plain.size();) {
    size_t last = first + 1;
    while (last < plain.size() && sameGroup(plain[last], plain[first])) ++last;
    if (plain[first]->twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    plain[first]->mesh->drawInstanced(plain[first]->subMesh, static_cast<int>(last - first), instanceBuffer_,
                                      first * sizeof(GpuInstance));
    ++stats_.drawCalls;
    stats_.shadowTriangles += static_cast<long>(last - first) * trianglesOf(*plain[first]);
    first = last;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

void SceneRenderer::render(Engine& engine, const Camera& camera, int targetWidth, int targetHeight) {
  stats_ = {};
  if (!ready() || !camera.object()) return;
  const RectF px = camera.pixelRect();
  const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
  const int w = std::min(static_cast<int>(px.width), targetWidth - x), h = std::min(static_cast<int>(px.height), targetHeight - y);
  if (w <= 0 || h <= 0) return;

  // The sun: the sky's when there is one, else the first enabled directional light.
  Sun sun;
  std::vector<const Light*> lamps;
  const Light* directional = nullptr;
  for (const Light* light : engine.findObjectsOfType<Light>()) {
    if (light->type == LightType::Directional && !directional) directional = light;
    if (light->type == LightType::Point || light->type == LightType::Spot) lamps.push_back(light);
  }
  if (const Sky* sky = engine.findObjectOfType<Sky>()) {
    sun.direction = sky->sunDirection();
    const Object* sunObject = sky->sunLight.get();
    const Light* light = sunObject ? sunObject->getComponent<Light>() : nullptr;
    const float daylight = std::clamp(-sun.direction.y * 4.0f, 0.0f, 1.0f);
    const bool on = light && light->isActiveAndEnabled();
    sun.colour = on ? rgb(light->color) * light->intensity * daylight : glm::vec3(daylight);
    sun.light = on ? light : nullptr;
  } else if (directional) {
    sun.direction = directional->object()->forward();
    sun.colour = rgb(directional->color) * directional->intensity;
    sun.light = directional;
  } else {
    sun.direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
  }
  const QualitySettings& quality = QualitySettings::of(engine);
  sun.distance = std::min(quality.shadowDistance, camera.farClipPlane);
  sun.casts = sun.light && sun.light->shadows != LightShadows::None && sun.distance > 0 &&
              quality.shadowResolution > 0 && glm::length(sun.colour) > 0.0f && shadow_.ensure(quality.shadowResolution);
  if (sun.casts) {
    sun.cullingMask = sun.light->cullingMask;
    sun.strength = std::clamp(sun.light->shadowStrength, 0.0f, 1.0f);
    shadow_.fit(camera, sun.direction, sun.distance);
  }

  // Kept between frames: thousands of items, no allocation each frame.
  std::vector<Item>& items = items_;
  std::vector<Item>& casters = casters_;
  items.clear();
  casters.clear();
  dynamic_.clear();
  palettes_.clear();
  rangeCounts_.clear();
  rangeOffsets_.clear();
  rangeBases_.clear();
  const GpuCache::Pass pass(cache_);  // no game code runs until the frame is drawn
  collect(engine, camera, sun, items, casters);
  dynamicMesh_.upload(dynamic_.vertices, dynamic_.indices, dynamic_.ranges, GL_STREAM_DRAW);
  uploadPalettes();  // every skinned draw of the frame binds its range of one upload
  shadowsOn_ = sun.casts && !casters.empty();
  if (shadowsOn_) drawShadowMap(casters);

  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  switch (camera.clearFlags) {
    case ClearFlags::SolidColor: {
      const glm::vec4 c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case ClearFlags::Skybox: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky comes after the opaque items
    case ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Nothing: break;
  }
  bool skyLeft = camera.clearFlags == ClearFlags::Skybox;

  sortItems(items);

  // The nearest lamps light pixels, as many as the quality level allows.
  const glm::vec3 eye = camera.object()->position();
  std::sort(lamps.begin(), lamps.end(), [&](const Light* a, const Light* b) {
    return glm::length(a->object()->position() - eye) < glm::length(b->object()->position() - eye);
  });
  const int lampCount = std::clamp(quality.pixelLightCount, 0, std::min(shaders::kMaxPixelLights, static_cast<int>(lamps.size())));
  std::array<glm::vec4, shaders::kMaxPixelLights> lampPosition{}, lampColour{}, lampSpot{};
  for (int i = 0; i < lampCount; ++i) {
    const Light& l = *lamps[static_cast<size_t>(i)];
    lampPosition[static_cast<size_t>(i)] = glm::vec4(l.object()->position(), std::max(l.range, 0.0f));
    lampColour[static_cast<size_t>(i)] = glm::vec4(rgb(l.color) * l.intensity, 1.0f);
    lampSpot[static_cast<size_t>(i)] = l.type == LightType::Spot
                                           ? glm::vec4(l.object()->forward(), std::cos(glm::radians(l.spotAngle * 0.5f)))
                                           : glm::vec4(0, 0, 1, -2.0f);
  }

  const RenderSettings& rs = RenderSettings::of(engine);
  for (auto& row : lit_)
    for (int shadows = 0; shadows < 2; ++shadows) {
      GlProgram& p = row[shadows];
      p.use();
      p.set("uViewProjection", viewProjection);
      p.set("uMainTex", 0);
      p.set("uNormalTex", 2);
      p.set("uSunDirection", sun.direction);
      p.set("uSunColor", sun.colour);
      p.set("uTrilight", rs.ambientMode == AmbientMode::Trilight ? 1 : 0);
      p.set("uAmbientSky", rgb(rs.ambientSkyColor) * rs.ambientIntensity);
      p.set("uAmbientEquator", rgb(rs.ambientEquatorColor) * rs.ambientIntensity);
      p.set("uAmbientGround", rgb(rs.ambientGroundColor) * rs.ambientIntensity);
      p.set("uCameraPosition", eye);
      p.set("uFogMode", rs.fog ? static_cast<int>(rs.fogMode) : 0);
      p.set("uFogColor", rgb(rs.fogColor));
      p.set("uFogParams", glm::vec3(rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity));
      p.set("uLightCount", lampCount);
      p.set("uLightPosition", lampPosition.data(), shaders::kMaxPixelLights);
      p.set("uLightColor", lampColour.data(), shaders::kMaxPixelLights);
      p.set("uLightSpot", lampSpot.data(), shaders::kMaxPixelLights);
      if (shadows == 1 && shadowsOn_) {
        p.set("uShadowMap", 1);
        p.set("uShadowMatrix", shadow_.textureMatrix());
        p.set("uShadowStrength", sun.strength);
        p.set("uShadowFade", glm::vec2(sun.distance * 0.8f, sun.distance));
        p.set("uShadowNormalOffset", shadow_.texelWorldSize() * 1.5f);
      }
    }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadow_.texture() : noShadow_);
  glActiveTexture(GL_TEXTURE0);
  const GlProgram* current = nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed: front faces wind clockwise on screen
  glDisable(GL_BLEND);
  Blend blend = Blend::Opaque;
  bool culling = true;
  // The calls: runs of items that share one, with the copies' matrices of
  // every run of more than one in one upload.
  calls_.clear();
  copies_.clear();
  for (size_t first = 0; first < items.size();) {
    size_t last = first + 1;
    while (instancing_ && last < items.size() && sameCall(items[first], items[last])) ++last;
    calls_.push_back({first, last, copies_.size()});
    if (last - first > 1)
      for (size_t i = first; i < last; ++i)
        copies_.push_back({items[i].model, normalMatrix(items[i].model)});
    first = last;
  }
  if (!copies_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, copiesBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copies_.size() * sizeof(GpuInstance)), copies_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  // The sky lies behind everything: drawn after the opaque items, it shades
  // only the pixels they left empty, and the transparent ones blend over it.
  auto sky = [&] {
    skyLeft = false;
    drawSky(camera, viewProjection);
    current = nullptr;
    culling = false;
    glFlush();  // the opaque part of the view goes on while the rest is sent
  };
  for (const Call& call : calls_) {
    const Item& it = items[call.first];
    const int copies = static_cast<int>(call.last - call.first);
    if (skyLeft && it.queue >= kTransparentFrom) sky();
    if (it.blend != blend) {
      blend = it.blend;
      if (blend == Blend::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
    }
    if (it.twoSided == culling) {
      culling = !it.twoSided;
      if (culling) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    GlProgram& p = litFor(it, copies > 1);
    if (&p != current) {
      p.use();
      current = &p;
    }
    if (copies > 1) {
      setSurface(p, it);
      it.mesh->drawInstanced(it.subMesh, copies, copiesBuffer_, call.copy * sizeof(GpuInstance));
      ++stats_.drawCalls;
      stats_.triangles += copies * trianglesOf(it);
      continue;
    }
    draw(p, it, true);
    // The height grids are the largest draws of the scene: they go on at once.
    if (it.rangeCount > 0) glFlush();
  }
  if (skyLeft) sky();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  cache_.collect();
}

}  // namespace eng
