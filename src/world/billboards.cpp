/*
 * Turns flat pictures toward the camera and swaps trees between a near and a far version.
 * BillboardsManager drives both each frame: the billboards share one rotation that is renewed
 * after noticeable camera motion or a new arrival, while the trees are revisited once the camera
 * has travelled far enough. Billboards and trees enter static lists of raw pointers and must leave
 * them on destruction. A tree's versions are borrowed from the object pool, and a switch returns
 * the old one before taking the new one.
 */
#include "world/billboards.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/object_pool.h"

#include <algorithm>

namespace {
// The camera must move farther than this (squared) or turn more than this
// (summed squared Euler differences, degrees) before the billboards turn again.
// Euler angles read back from a rotation carry rounding of a few millionths
// of a degree, which would put a turn of exactly 1 degree on either side of
// the threshold; the slack makes a 1-degree turn always count.
constexpr float kMinCameraMoveSquare = 0.1f;
constexpr float kMinCameraTurnSquare = 1.0f;
constexpr float kEulerReadbackSlack = 1e-3f;

float squaredLength(const glm::vec3& v) { return glm::dot(v, v); }
}  // namespace

// ---- BillboardYOriented ----------------------------------------------------

void BillboardYOriented::describe(eng::TypeBuilder<BillboardYOriented>& b) {
  b.staticField("bDirty", &bDirty).staticField("lastCamEU", &lastCamEU).staticField("lastCamPos", &lastCamPos);
}

void BillboardYOriented::updateAll(const eng::Camera* camera) {
  if (!camera || !camera->object()) return;
  const eng::Object& cam = *camera->object();
  const glm::vec3 position = cam.position();
  const glm::vec3 euler = cam.eulerAngles();
  if (!bDirty) {
    // Both changes must be small to skip the work. The stored pose stays untouched on a skip, so
    // slow motion adds up until it passes a threshold: a turn of 0.9 degrees gives 0.81 and is
    // skipped, one of 1 degree gives about 1 and passes 0.999.
    if (squaredLength(position - lastCamPos) < kMinCameraMoveSquare &&
        squaredLength(euler - lastCamEU) < kMinCameraTurnSquare - kEulerReadbackSlack)
      return;
    lastCamPos = position;
    lastCamEU = euler;
  }
  // One rotation for all: the camera's heading turned around, no pitch or roll.
  const glm::quat facing = eng::quatFromEuler(0.0f, euler.y + 180.0f, 0.0f);
  // Disabled billboards miss this rotation; onEnable marks the list dirty so that they catch up on
  // the next update.
  for (BillboardYOriented* b : allBillbs)
    if (b->isActiveAndEnabled()) b->setBilbRot(facing);
  bDirty = false;
}

void BillboardYOriented::setBilbRot(const glm::quat& rotation) { object()->setRotation(rotation); }

void BillboardYOriented::onEnable() { bDirty = true; }

void BillboardYOriented::onStart() {
  // A billboard can be turned only once it is in the list, so the flag is raised here as well as
  // in onEnable.
  allBillbs.push_back(this);
  bDirty = true;
}

// The list outlives scenes, and updateAll would otherwise follow a dangling pointer.
void BillboardYOriented::onDestroy() { std::erase(allBillbs, this); }

// ---- BillBoard ------------------------------------------------------------

void BillBoard::update() {
  if (const eng::Camera* cam = eng::Camera::main(object()->engine()))
    object()->setRotation(cam->object()->rotation());
}

// ---- SmartTree ------------------------------------------------------------

void SmartTree::describe(eng::TypeBuilder<SmartTree>& b) {
  b.field("takenHits", &SmartTree::takenHits)
      .field("far", &SmartTree::far)
      .method("setNear", &SmartTree::setNear)
      .method("setFar", &SmartTree::setFar)
      .method("onPlayerHit", &SmartTree::onPlayerHit);
}

void SmartTree::onCreate() { BillboardsManager::bils.push_back(this); }
// far starts out false, so this call passes setFar's guard and spawns the first version.
void SmartTree::onStart() { setFar(); }
void SmartTree::onDestroy() { std::erase(BillboardsManager::bils, this); }

void SmartTree::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& originalToCopy) {
  for (eng::Handle<eng::Object>* shown : {&dInst, &fInst}) {
    // The handles still name the original tree's instance. Its counterpart under this copy is
    // found through the pairs and destroyed; then the handles are cleared, or the next switch
    // would hand the original's instance back to the pool while it is in use.
    for (const auto& [original, copy] : originalToCopy)
      if (original == shown->get()) {
        copy->setActive(false);
        copy->engine().destroy(copy);
        break;
      }
    *shown = {};
  }
  // Back to the initial state, so that onStart spawns a fresh far version.
  far = false;
}

void SmartTree::updateSmartTree(float distanceFactor, const eng::Camera* camera) {
  if (!camera || !camera->object()) return;
  const float switchDistance = eng::RenderSettings::of(object()->engine()).fogEndDistance * distanceFactor;
  const float distance = glm::length(camera->object()->position() - object()->position());
  // With a fog end of 300 and a factor of 0.5, a tree at 149 is near and one at exactly 150 is
  // far. The setters do nothing when the tree is already in that state.
  if (distance < switchDistance) setNear();
  else setFar();
}

void SmartTree::setNear() {
  if (far) show(false);
}

void SmartTree::setFar() {
  if (!far) show(true);
}

void SmartTree::show(bool showFar) {
  // Set before the version is looked up, so a missing version warns once per switch and not on
  // each update.
  far = showFar;
  eng::ObjectPool& pool = eng::ObjectPool::of(object()->engine());
  eng::Handle<eng::Object>& leaving = showFar ? dInst : fInst;
  eng::Handle<eng::Object>& coming = showFar ? fInst : dInst;
  const eng::Handle<eng::Object>& version = showFar ? farVersion : detailVersion;
  if (eng::Object* old = leaving.get()) {
    // Detached first, so the returned object no longer hangs under this tree while the pool holds
    // it.
    old->setParent(nullptr);
    pool.giveBack(old);
  }
  leaving = {};
  const eng::Object* original = version.get();
  if (!original) {
    eng::logWarning("SmartTree '{}': no {} version to show", object()->name(), showFar ? "far" : "near");
    return;
  }
  // The new instance takes the tree's pose and becomes its child.
  eng::Object* spawned = pool.take(original, object()->position(), object()->rotation(), object());
  coming = eng::Handle<eng::Object>(spawned);
}

// ---- BillboardsManager ------------------------------------------------------

void BillboardsManager::describe(eng::TypeBuilder<BillboardsManager>& b) {
  b.staticField("fogDistDelta", &fogDistDelta)
      .field("prevPlayerPos", &BillboardsManager::prevPlayerPos)
      .field("minDistToUpdate", &BillboardsManager::minDistToUpdate)
      .field("minDistToUpdateSquare", &BillboardsManager::minDistToUpdateSquare);
}

void BillboardsManager::doFullUpdate(const eng::Camera* camera) {
  if (!camera) return;
  // By index: a tree spawned by a switch may join the list while it is walked.
  for (size_t i = 0; i < bils.size(); ++i) bils[i]->updateSmartTree(fogDistDelta, camera);
}

// Squared once to spare a root per frame: 5 becomes 25. A later change of minDistToUpdate has no
// effect until the square is set too.
void BillboardsManager::onStart() { minDistToUpdateSquare = minDistToUpdate * minDistToUpdate; }

void BillboardsManager::update() {
  const eng::Camera* camera = eng::Camera::main(object()->engine());
  if (!camera) return;
  BillboardYOriented::updateAll(camera);
  const glm::vec3 position = camera->object()->position();
  // prevPlayerPos moves only when the trees are updated, so short steps add up: two moves of 3 in
  // one direction make 36, which passes 25. A tree started in between stays far until the next
  // full update.
  if (squaredLength(position - prevPlayerPos) < minDistToUpdateSquare) return;
  prevPlayerPos = position;
  doFullUpdate(camera);
}
