/*
 * Decides what renderers draw with and which world box they fill. Materials and meshes stay shared
 * until material(), materials() or mesh() is called; these put a private copy in place and
 * remember it, so later calls return the same one. The effective lookups ask the property block
 * first and the slot's material second. Bounds start from the mesh, line points or trail points,
 * and fall back to an empty box at the object's position when there is nothing to measure.
 */
#include "engine/scene_data/renderer.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Renderer::describe(TypeBuilder<Renderer>& b) {
  b.field("lightmapIndex", &Renderer::lightmapIndex)
      .field("shadowCasting", &Renderer::shadowCasting)
      .field("receiveShadows", &Renderer::receiveShadows)
      .field("sortingOrder", &Renderer::sortingOrder);
}

// owned_ is not carried over: the new renderer shares its materials with the source and makes its
// own copies when material() is first called on it.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      lightmapIndex(other.lightmapIndex),
      shadowCasting(other.shadowCasting),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      block_(other.block_) {}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  // Runs after the new list is in place, because ownsMaterial() searches the slots. Records of
  // materials no longer in a slot are dropped, as these raw pointers do not keep them alive.
  std::erase_if(owned_, [&](const Material* m) { return !ownsMaterial(m); });
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  // Replaces only the first slot and leaves the others; an empty list grows to one.
  if (materials_.empty()) materials_.push_back(std::move(m));
  else materials_[0] = std::move(m);
}

// Ownership needs both a record and a current slot, so a material replaced through
// setSharedMaterial() no longer counts. The pointers are only compared, never followed.
bool Renderer::ownsMaterial(const Material* m) const {
  if (!m || std::find(owned_.begin(), owned_.end(), m) == owned_.end()) return false;
  for (const auto& slot : materials_)
    if (slot.get() == m) return true;
  return false;
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  // The first call copies, so changes made through the result do not reach other users of the
  // original. The next call finds the copy owned and returns it.
  if (!ownsMaterial(materials_[0].get())) {
    auto copy = std::make_shared<Material>(*materials_[0]);
    copy->name = materials_[0]->name + " (Instance)";
    materials_[0] = copy;
    owned_.push_back(copy.get());
  }
  return materials_[0];
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
  // The address is taken before the move empties m. Recording it as owned makes material() return
  // this very object instead of a copy.
  const Material* raw = m.get();
  setSharedMaterial(std::move(m));
  if (raw && !ownsMaterial(raw)) owned_.push_back(raw);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  // Each slot is handled separately, so two slots sharing one unowned material end up with two
  // different copies.
  for (auto& slot : materials_) {
    if (!slot || ownsMaterial(slot.get())) continue;
    auto copy = std::make_shared<Material>(*slot);
    copy->name = slot->name + " (Instance)";
    slot = copy;
    owned_.push_back(copy.get());
  }
  return materials_;
}

namespace {
const Material* slotMaterial(const std::vector<std::shared_ptr<Material>>& m, int slot) {
  if (slot < 0 || slot >= static_cast<int>(m.size())) return nullptr;
  return m[static_cast<size_t>(slot)].get();
}
}  // namespace

glm::vec4 Renderer::effectiveColor(std::string_view name, int slot) const {
  // The block is searched without regard to the slot, so its value overrides every slot's
  // material. A slot out of range or empty gives zero.
  if (const glm::vec4* v = block_.findVector(name)) return *v;
  const Material* m = slotMaterial(materials_, slot);
  return m ? m->getColor(name) : glm::vec4(0.0f);
}

float Renderer::effectiveFloat(std::string_view name, int slot) const {
  if (const float* f = block_.findFloat(name)) return *f;
  const Material* m = slotMaterial(materials_, slot);
  return m ? m->getFloat(name) : 0.0f;
}

std::shared_ptr<Texture> Renderer::effectiveTexture(std::string_view name, int slot) const {
  // An entry in the block wins even when its texture is null, which hides the material's texture.
  if (const TextureSlot* t = block_.findTexture(name)) return t->texture;
  const Material* m = slotMaterial(materials_, slot);
  return m ? m->getTexture(name) : nullptr;
}

Aabb Renderer::worldBounds() const { return {object() ? object()->position() : glm::vec3(0.0f), glm::vec3(0.0f)}; }

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!mesh_) return nullptr;
  // Copies once, on first access; after that the same private mesh is returned, and edits to it
  // leave the shared one alone.
  if (!owned_) {
    auto copy = std::make_shared<Mesh>(*mesh_);
    copy->name = mesh_->name + " Instance";
    mesh_ = std::move(copy);
    owned_ = true;
  }
  return mesh_;
}

Aabb MeshRenderer::worldBounds() const {
  const MeshFilter* f = object() ? object()->getComponent<MeshFilter>() : nullptr;
  if (!f || !f->sharedMesh()) return Renderer::worldBounds();
  return f->sharedMesh()->bounds().transformed(object()->localToWorld());
}

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& b) {
  b.field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

Aabb SkinnedMeshRenderer::worldBounds() const {
  if (!object()) return {};
  // With a root bone the local box follows that bone instead of the renderer's own object. Zero
  // extents count as unset, and the mesh's bounds are used.
  const Object* space = rootBone.get() ? rootBone.get() : object();
  Aabb local = localBounds;
  if (local.extents == glm::vec3(0.0f) && sharedMesh) local = sharedMesh->bounds();
  return local.transformed(space->localToWorld());
}

// Points the bones at their copies after instantiation; without this the copied skin would follow
// the original skeleton.
void SkinnedMeshRenderer::remapReferences(const CopyMap& map) {
  for (auto& b : bones) remapHandle(b, map);
  remapHandle(rootBone, map);
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& b) {
  b.field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("loop", &LineRenderer::loop)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth);
}

// Growing adds points at the origin, shrinking drops the last ones, and a negative count empties
// the line.
void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(n, 0)), glm::vec3(0.0f)); }

void LineRenderer::setPosition(int index, const glm::vec3& p) {
  if (index < 0 || index >= positionCount()) {
    logError("LineRenderer on '{}': point {} out of range (count {})", object() ? object()->name() : "", index,
             positionCount());
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::position(int index) const {
  // Reading out of range quietly gives zero, whereas setPosition() logs an error and changes
  // nothing.
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return positions[static_cast<size_t>(index)];
}

Aabb LineRenderer::worldBounds() const {
  if (positions.empty()) return Renderer::worldBounds();
  auto world = [&](const glm::vec3& p) { return useWorldSpace || !object() ? p : object()->transformPoint(p); };
  // Starts at the first point so the origin is not included by accident, then grows by half the
  // wider end's width.
  Aabb b{world(positions[0]), glm::vec3(0.0f)};
  for (const glm::vec3& p : positions) b.encapsulate(world(p));
  b.extents += glm::vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

}  // namespace eng

namespace eng {

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& b) {
  b.field("time", &TrailRenderer::time)
      .field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .field("emitting", &TrailRenderer::emitting)
      .field("startWidth", &TrailRenderer::startWidth)
      .field("endWidth", &TrailRenderer::endWidth);
}

// Old points are dropped so that no band stretches from where the trail was disabled to where it
// resumes.
void TrailRenderer::onEnable() { points_.clear(); }

void TrailRenderer::lateUpdate() {
  const double now = object()->engine().time().time;
  const double life = std::isfinite(time) ? std::max(time, 0.0f) : 0.0;
  // Points expire before the emitting test, so a trail that has stopped emitting still fades out.
  // With a life of 0, a point lasts until the clock moves on.
  std::erase_if(points_, [&](const Point& p) { return now - p.laid > life; });
  if (!emitting) return;
  const glm::vec3 at = object()->position();
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return;
  const float step = std::isfinite(minVertexDistance) ? std::max(minVertexDistance, 0.0f) : 0.0f;
  // Distance is measured from the last point laid, so slow movement adds up: with a minimum of 0.1
  // and 0.04 a frame in a straight line, a point is laid every third frame. A minimum of 0 lays
  // one every frame.
  if (points_.empty() || glm::length(at - points_.back().position) >= step) points_.push_back({at, now});
  // Thousands of points make no better band; the oldest go first.
  if (points_.size() > kMaxPoints) points_.erase(points_.begin(), points_.begin() + (points_.size() - kMaxPoints));
}

Aabb TrailRenderer::worldBounds() const {
  if (points_.empty()) return Renderer::worldBounds();
  // Points are stored in world space, so the box needs no transform and stays behind with the
  // trail when the object moves.
  Aabb b{points_[0].position, glm::vec3(0.0f)};
  for (const Point& p : points_) b.encapsulate(p.position);
  b.extents += glm::vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

}  // namespace eng
