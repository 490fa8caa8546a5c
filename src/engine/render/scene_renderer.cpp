#include "engine/render/scene_renderer.h"

#include "engine/physics/terrain.h"

#include "engine/engine.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_shaders.h"
#include "engine/render/terrain_colors.h"
#include "engine/render/world_surfaces.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>

namespace eng {

WorldSurfaces& WorldSurfaces::of(Engine& engine) { return engine.subsystem<WorldSurfaces>(); }

struct SceneRenderer::Item {
  int queue = 0;
  float distance = 0;
  const GpuMesh* mesh = nullptr;
  int subMesh = -1;  // -1: the whole mesh
  glm::mat4 model{1.0f};
  const Material* material = nullptr;
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> texture;
  glm::vec4 textureST{1, 1, 0, 0};
  bool lit = true;
  float cutoff = -1;
};

namespace {

constexpr int kTransparentFrom = 2500;

bool isUnlit(const Shader* s) {
  if (!s) return false;
  const std::string& n = s->name();
  for (const char* prefix : {"Unlit/", "Sprites/", "Particles/", "UI/", "Skybox/"})
    if (n.rfind(prefix, 0) == 0) return true;
  return false;
}

// The six planes of a view volume, each (normal, distance) pointing inwards.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  return {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
}

bool outside(const std::array<glm::vec4, 6>& planes, const Aabb& box) {
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    if (glm::dot(n, box.center) + p.w + glm::dot(glm::abs(n), box.extents) < 0) return true;
  }
  return false;
}

glm::vec3 rgb(const glm::vec4& c) { return glm::vec3(c); }

// The sun: the sky's when there is one, else the first enabled directional light.
void sunOf(Engine& engine, glm::vec3& direction, glm::vec3& colour) {
  direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
  colour = glm::vec3(0.0f);
  if (const Sky* sky = engine.findObjectOfType<Sky>()) {
    direction = sky->sunDirection();
    const Object* sun = sky->sunLight.get();
    const Light* light = sun ? sun->getComponent<Light>() : nullptr;
    const float daylight = std::clamp(-direction.y * 4.0f, 0.0f, 1.0f);
    colour = light && light->isActiveAndEnabled() ? rgb(light->color) * light->intensity * daylight : glm::vec3(daylight);
    return;
  }
  for (const Light* light : engine.findObjectsOfType<Light>())
    if (light->type == LightType::Directional) {
      direction = light->object()->forward();
      colour = rgb(light->color) * light->intensity;
      return;
    }
}

glm::vec4 materialColor(const Renderer& r, const Material& m, int slot) {
  for (const char* name : {"_Color", "_Col"})
    if (r.propertyBlock().findVector(name) || m.hasProperty(name)) return r.effectiveColor(name, slot);
  return glm::vec4(1.0f);
}

}  // namespace

SceneRenderer::SceneRenderer() {
  lit_.build("Lit", shaders::kLitVertex, shaders::kLitFragment);
  sky_.build("Sky", shaders::kSkyVertex, shaders::kSkyFragment);
  glGenVertexArrays(1, &skyVao_);
  waterMaterial_ = std::make_shared<Material>(Shader::standard(), "Water");
}

SceneRenderer::~SceneRenderer() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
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
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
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

std::shared_ptr<const HeightGrid> SceneRenderer::terrainGrid(const Terrain& terrain) {
  const std::shared_ptr<TerrainData>& data = terrain.terrainData();
  if (!data) return nullptr;
  TerrainGrid& e = terrainGrids_[data.get()];
  const glm::vec3 origin = terrain.object()->position();
  if (e.grid && e.version == data->version() && e.appearance == data->appearanceVersion() && e.origin == origin)
    return e.grid;
  const int n = data->heightmapResolution();
  auto grid = std::make_shared<HeightGrid>();
  grid->origin = origin;
  grid->size = data->size();
  grid->resolutionX = grid->resolutionZ = n;
  grid->heights = data->heights(0, 0, n, n).data;
  grid->colors = terrainSampleColors(*data);
  grid->layer = terrain.object()->layer();
  grid->revision = e.grid ? e.grid->revision + 1 : 1;
  e = {data->version(), data->appearanceVersion(), origin, grid};
  return grid;
}

const GpuMesh* SceneRenderer::gridMesh(const std::shared_ptr<const HeightGrid>& grid) {
  GridEntry& e = grids_[grid.get()];
  if (e.gpu && e.source.lock() == grid && e.revision == grid->revision) return e.gpu.get();
  const int nx = grid->resolutionX, nz = grid->resolutionZ;
  const float dx = grid->size.x / static_cast<float>(nx - 1), dz = grid->size.z / static_cast<float>(nz - 1);
  auto height = [&](int x, int z) {
    x = std::clamp(x, 0, nx - 1);
    z = std::clamp(z, 0, nz - 1);
    return grid->heights[static_cast<size_t>(z) * nx + x] * grid->size.y;
  };
  std::vector<GpuVertex> vertices(static_cast<size_t>(nx) * nz);
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      const size_t i = static_cast<size_t>(z) * nx + x;
      const glm::vec3 n = glm::normalize(glm::vec3((height(x - 1, z) - height(x + 1, z)) / (2 * dx), 1.0f,
                                                   (height(x, z - 1) - height(x, z + 1)) / (2 * dz)));
      vertices[i] = {grid->origin + glm::vec3(x * dx, height(x, z), z * dz), n,
                     glm::vec2(static_cast<float>(x) / (nx - 1), static_cast<float>(z) / (nz - 1)),
                     grid->colors.empty() ? glm::vec4(0.36f, 0.52f, 0.25f, 1.0f) : grid->colors[i]};
    }
  std::vector<uint32_t> indices;
  indices.reserve(static_cast<size_t>(nx - 1) * (nz - 1) * 6);
  for (int z = 0; z + 1 < nz; ++z)
    for (int x = 0; x + 1 < nx; ++x) {
      const auto i = static_cast<uint32_t>(z * nx + x), up = i + static_cast<uint32_t>(nx);
      // Seen from above, clockwise: the front faces up.
      indices.insert(indices.end(), {i, up, i + 1, i + 1, up, up + 1});
    }
  if (!e.gpu) e.gpu = std::make_unique<GpuMesh>();
  e.gpu->upload(vertices, indices, {static_cast<int>(indices.size())});
  e.source = grid;
  e.revision = grid->revision;
  return e.gpu.get();
}

void SceneRenderer::collect(Engine& engine, const Camera& camera, const glm::mat4& culling, std::vector<Item>& items) {
  const auto planes = frustumPlanes(culling);
  const glm::vec3 eye = camera.object()->position();
  auto visible = [&](int layer) { return (camera.cullingMask >> layer) & 1u; };

  auto addRenderer = [&](Renderer& r, const std::shared_ptr<Mesh>& mesh, const glm::mat4& model) {
    if (!mesh || !visible(r.object()->layer())) return;
    const Aabb bounds = r.worldBounds();
    if (outside(planes, bounds)) {
      ++stats_.culled;
      return;
    }
    const GpuMesh* gpu = cache_.mesh(mesh);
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
      it.texture = r.effectiveTexture("_MainTex", s);
      it.textureST = glm::vec4(m->getTextureScale("_MainTex"), m->getTextureOffset("_MainTex"));
      it.lit = !isUnlit(m->shader().get());
      if (it.queue >= RenderQueue::AlphaTest && it.queue < kTransparentFrom) it.cutoff = m->getFloat("_Cutoff");
      items.push_back(std::move(it));
    }
  };

  for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
    const MeshFilter* f = r->object()->getComponent<MeshFilter>();
    if (f) addRenderer(*r, f->sharedMesh(), r->object()->localToWorld());
  }
  // Skinned meshes are drawn in their bind pose until animation drives the bones.
  for (SkinnedMeshRenderer* r : engine.findObjectsOfType<SkinnedMeshRenderer>())
    addRenderer(*r, r->sharedMesh, r->object()->localToWorld());

  WorldSurfaces& world = WorldSurfaces::of(engine);
  std::vector<std::shared_ptr<const HeightGrid>> grids = world.grids;
  for (Terrain* t : Terrain::activeTerrains(engine))
    if (auto g = terrainGrid(*t)) grids.push_back(std::move(g));
  for (const auto& grid : grids) {
    if (!grid || !grid->valid() || !visible(grid->layer)) continue;
    Item it;
    it.queue = RenderQueue::Geometry;
    it.mesh = gridMesh(grid);
    items.push_back(std::move(it));
  }
  std::erase_if(terrainGrids_, [&](const auto& kv) {
    for (Terrain* t : Terrain::activeTerrains(engine))
      if (t->terrainData().get() == kv.first) return false;
    return true;
  });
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
    items.push_back(std::move(it));
  }
  // Drop grid entries whose grid is gone.
  std::erase_if(grids_, [](const auto& kv) { return kv.second.source.expired(); });
}

void SceneRenderer::draw(const Item& it) {
  lit_.set("uModel", it.model);
  lit_.set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(it.model))));
  lit_.set("uColor", it.color);
  lit_.set("uTextureST", it.textureST);
  lit_.set("uLit", it.lit ? 1 : 0);
  lit_.set("uCutoff", it.cutoff);
  glBindTexture(GL_TEXTURE_2D, cache_.texture(it.texture));
  if (it.subMesh < 0) it.mesh->drawAll();
  else it.mesh->draw(it.subMesh);
  ++stats_.drawCalls;
}

void SceneRenderer::render(Engine& engine, const Camera& camera, int targetWidth, int targetHeight) {
  stats_ = {};
  if (!ready() || !camera.object()) return;
  const RectF px = camera.pixelRect();
  const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
  const int w = std::min(static_cast<int>(px.width), targetWidth - x), h = std::min(static_cast<int>(px.height), targetHeight - y);
  if (w <= 0 || h <= 0) return;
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
    case ClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      drawSky(camera, viewProjection);
      break;
    case ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Nothing: break;
  }

  std::vector<Item> items;
  collect(engine, camera, camera.cullingMatrix(), items);
  auto transparent = [](const Item& i) { return i.queue >= kTransparentFrom; };
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (transparent(a)) return a.distance > b.distance;
    return a.material < b.material;
  });

  const RenderSettings& rs = RenderSettings::of(engine);
  glm::vec3 sunDirection, sunColour;
  sunOf(engine, sunDirection, sunColour);
  lit_.use();
  lit_.set("uViewProjection", viewProjection);
  lit_.set("uMainTex", 0);
  lit_.set("uSunDirection", sunDirection);
  lit_.set("uSunColor", sunColour);
  lit_.set("uTrilight", rs.ambientMode == AmbientMode::Trilight ? 1 : 0);
  lit_.set("uAmbientSky", rgb(rs.ambientSkyColor) * rs.ambientIntensity);
  lit_.set("uAmbientEquator", rgb(rs.ambientEquatorColor) * rs.ambientIntensity);
  lit_.set("uAmbientGround", rgb(rs.ambientGroundColor) * rs.ambientIntensity);
  lit_.set("uCameraPosition", camera.object()->position());
  lit_.set("uFogMode", rs.fog ? static_cast<int>(rs.fogMode) : 0);
  lit_.set("uFogColor", rgb(rs.fogColor));
  lit_.set("uFogParams", glm::vec3(rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity));
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed: front faces wind clockwise on screen
  glDisable(GL_BLEND);
  bool blending = false;
  for (const Item& it : items) {
    if (transparent(it) != blending) {
      blending = transparent(it);
      if (blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
    }
    draw(it);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  cache_.collect();
}

}  // namespace eng
