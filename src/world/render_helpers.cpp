/*
 * Holds separate rendering helpers: an off-screen camera that draws objects on request, a holder
 * that publishes itself, a camera with a widened culling volume, a lightmap switch and a camera
 * feed for a UI panel. The ones that use cameras change state on them, such as the target texture
 * or culling matrix, so setup and undo have to match. The off-screen loader builds its camera on
 * first use and reuses it for later snapshots.
 */
#include "world/render_helpers.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>

// --- warming the graphics memory ---------------------------------------------------------

void AssetGPULoader::ensureCamera() {
  // Camera object, camera component and texture are reused as a set; if one is gone, the rest is
  // rebuilt so they always belong together.
  if (cameraO && activeCamera && _rt) return;
  if (eng::Object* old = cameraO.get()) object()->engine().destroy(old);
  _rt = std::make_shared<eng::RenderTexture>(kTargetSize, kTargetSize, 24);
  eng::Object* camObject = object()->engine().createObject(kCameraName);
  auto* camera = camObject->addComponent<eng::Camera>();
  camera->targetTexture = _rt;
  cameraO = camObject;
  activeCamera = camera;
}

void AssetGPULoader::PreLoadObject(eng::Object* obj) {
  if (!obj) return;
  SnapshotObject(obj);
}

void AssetGPULoader::SnapshotObject(eng::Object* obj) {
  if (!obj) return;
  // Must come before cameraO and activeCamera are used, since either may not exist yet or may have
  // been destroyed.
  ensureCamera();
  eng::Camera* camera = activeCamera.get();
  cameraO->setActive(true);
  const glm::vec3 target = obj->position();
  // Half a unit above the object's position, looking straight down at it.
  cameraO->setPosition(target + glm::vec3(0.0f, 0.5f, 0.0f));
  cameraO->setRotation(eng::lookRotation(target - cameraO->position()));
  // The target is detached after each snapshot so the camera never draws
  // anywhere between snapshots; it goes back on for this one.
  camera->targetTexture = _rt;
  camera->render();
  camera->targetTexture = nullptr;
  cameraO->setActive(false);
}

// --- asset holders --------------------------------------------------------------------------

void AssetRef_TestTex::onCreate() { Singleton = this; }

// --- a camera that culls nothing -------------------------------------------------------------

// An orthographic box kFar deep, moved back by half its depth along the
// camera's own forward axis so it is centred on the camera whichever way the
// camera faces.
glm::mat4 DisableCullingHack::wideCullingMatrix(const eng::Camera& camera) {
  const glm::mat4 box = glm::orthoLH_NO(-kFar, kFar, -kFar, kFar, 0.001f, kFar);
  const glm::vec3 cameraForward(0.0f, 0.0f, 1.0f);  // camera space: +z forward
  // Read from right to left: world to camera space, then the shift, then the box. A point at the
  // camera has depth 0 and is moved to kFar / 2, the middle of the box, so points up to about that
  // far behind the camera are kept as well.
  return box * glm::translate(glm::mat4(1.0f), cameraForward * kFar * 0.5f) * camera.worldToCameraMatrix();
}

void DisableCullingHack::onCreate() { cam = object()->getComponent<eng::Camera>(); }

void DisableCullingHack::onEnable() {
  eng::Camera* camera = cam.get();
  if (!camera) return;
  // Remembered separately so that onDisable removes the listener from the camera it was added to,
  // even if cam has changed since.
  listenedCamera_ = camera;
  // Recomputed before each cull, because the matrix depends on where the camera is at that moment.
  listener_ = camera->addPreCullListener([](eng::Camera& c) { c.setCullingMatrix(wideCullingMatrix(c)); });
}

void DisableCullingHack::onDisable() {
  eng::Camera* camera = listenedCamera_.get();
  if (!camera) return;
  camera->removePreCullListener(listener_);
  // The matrix set by the listener would otherwise stay in force after the listener is gone.
  camera->resetCullingMatrix();
  listenedCamera_ = nullptr;
  listener_ = 0;
}

// --- lightmaps ----------------------------------------------------------------------------

void disable_lightmaps_on_start::onStart() {
  if (auto* r = object()->getComponent<eng::Renderer>()) r->lightmapIndex = kNoLightmap;
  else eng::logWarning("disable_lightmaps_on_start: '{}' has no renderer", object()->name());
}

// --- a camera shown in a UI panel ---------------------------------------------------------

void RTToImage::describe(eng::TypeBuilder<RTToImage>& b) {
  b.field("areaW", &RTToImage::areaW).field("areaH", &RTToImage::areaH).method("SetupRT", &RTToImage::SetupRT);
}

void RTToImage::onCreate() { SetupRT(); }

// Can be called again, for example after the panel changes size: it drops the old target first,
// then sizes a new one from the panel.
void RTToImage::SetupRT() {
  eng::Camera* camera = rtCamera.get();
  if (renderTarget) {
    // Detached before the texture is released, and only if the camera still draws into this one,
    // so a target set by other code is left alone.
    if (camera && camera->targetTexture == renderTarget) camera->targetTexture = nullptr;
    renderTarget->release();
    renderTarget.reset();
  }
  eng::ui::RectTransform* area = targetAreaSize.get();
  if (!area) {
    eng::logWarning("RTToImage on '{}': no target area; nothing to show", object()->name());
    return;
  }
  // Renders at one and a half times the panel's size: 400 by 300 gives 600 by 450. Fractions are
  // cut off, so a tiny panel can come out as 0 and is caught below.
  areaW = static_cast<int>(area->width() * 1.5f);
  areaH = static_cast<int>(area->height() * 1.5f);
  if (areaW <= 0 || areaH <= 0) {
    eng::logWarning("RTToImage on '{}': the target area is empty ({} x {})", object()->name(), areaW, areaH);
    return;
  }
  renderTarget = std::make_shared<eng::RenderTexture>(areaW, areaH, 24);
  renderTarget->wrapMode = eng::TextureWrap::Repeat;
  renderTarget->filterMode = eng::FilterMode::Bilinear;
  const int aa = eng::QualitySettings::of(object()->engine()).antiAliasing;
  // A quality setting of 0 leaves the texture's own default in place.
  if (aa != 0) renderTarget->antiAliasing = aa;
  if (camera) {
    camera->targetTexture = renderTarget;
    // Makes the camera fill the new target from corner to corner.
    camera->setPixelRect({0.0f, 0.0f, static_cast<float>(areaW), static_cast<float>(areaH)});
  }
  if (eng::ui::RawImage* image = targetRawImage.get()) image->texture = renderTarget;
}
