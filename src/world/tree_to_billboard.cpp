/*
 * Takes a picture of a model with the main camera and saves it as a PNG with the background cut
 * out. onStart schedules StartRend, which starts the render routine; that swaps in unlit
 * materials, frames the model, waits for the frame to be drawn, reads the pixels back and writes
 * the file. A missing object or a bad size ends the routine early. The camera settings and swapped
 * materials stay in place afterwards.
 */
#include "world/tree_to_billboard.h"

#include "core/dev_tools.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/image.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/capture.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
constexpr float kStartDelaySeconds = 0.25f;
constexpr float kNearClip = 0.5f;
constexpr float kFarMargin = 10.0f;
constexpr float kFrameMargin = 1.01f;  // the model fills the view but for a thin border

// Starts from the first renderer's box, because growing an empty box at the origin would pull the
// origin in. An empty list gives nullopt.
std::optional<eng::Aabb> boundsOfRenderers(const std::vector<eng::Renderer*>& renderers) {
  std::optional<eng::Aabb> box;
  for (const eng::Renderer* r : renderers) {
    if (box) box->encapsulate(r->worldBounds());
    else box = r->worldBounds();
  }
  return box;
}
}  // namespace

// Alpha comes out as 0 or 1 with nothing between, and the input alpha is ignored. A colour exactly
// kBillboardBackgroundDistance away stays opaque.
glm::vec4 billboardPixel(const glm::vec4& pixel, const glm::vec4& background) {
  const glm::vec3 d = glm::vec3(pixel) - glm::vec3(background);
  if (std::sqrt(glm::dot(d, d)) < kBillboardBackgroundDistance) return {glm::vec3(background), 0.0f};
  return {glm::vec3(pixel), 1.0f};
}

std::string billboardFileName(const std::string& objectName, const std::tm& localTime) {
  char stamp[32];
  // With a four-digit year the stamp has 19 characters and fits the buffer. The time uses hyphens
  // because some file systems reject colons in names.
  const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &localTime);
  return objectName + "_billboard_" + std::string(stamp, n) + ".png";
}

void TreeToBillboard::describe(eng::TypeBuilder<TreeToBillboard>& b) {
  b.field("imageWidth", &TreeToBillboard::imageWidth)
      .field("imageHeight", &TreeToBillboard::imageHeight)
      .method("StartRend", &TreeToBillboard::StartRend);
}

// Works on a copy, because other objects may share the original. A null material stays null, so
// the caller's list keeps its length and order. The search for "Transparent" is case-sensitive.
std::shared_ptr<eng::Material> TreeToBillboard::convertMat(const std::shared_ptr<eng::Material>& material) {
  if (!material) return nullptr;
  auto copy = std::make_shared<eng::Material>(*material);
  const bool transparent = material->shader() && material->shader()->name().find("Transparent") != std::string::npos;
  copy->setShader(std::string_view(transparent ? "Unlit/Transparent Cutout" : "Unlit/Texture"));
  return copy;
}

void TreeToBillboard::onStart() {
  if (!DevTools::enabled()) {
    eng::logWarning("TreeToBillboard: a developer tool; it renders nothing while the developer tools are off");
    return;
  }
  eng::logInfo("TreeToBillboard::Start ");
  // Names the method by the same string that describe registers, so a rename must change both.
  invoke("StartRend", kStartDelaySeconds);
}

void TreeToBillboard::StartRend() { startRoutine(render(), "render"); }

eng::Routine TreeToBillboard::render() {
  eng::Engine& engine = object()->engine();
  eng::Object* model = objectToRender.get();
  if (!model) {
    eng::logError("TreeToBillboard: no object to render");
    co_return;
  }
  // Checked before the size reaches the camera rectangle and the picture.
  if (imageWidth <= 0 || imageHeight <= 0 || imageWidth > eng::kMaxImageSide || imageHeight > eng::kMaxImageSide) {
    eng::logError("TreeToBillboard: bad picture size {} x {}", imageWidth, imageHeight);
    co_return;
  }
  model->setActive(true);
  eng::logInfo("Starting to render ");
  eng::Camera* camera = eng::Camera::main(engine);
  if (!camera) {
    eng::logError("TreeToBillboard: no main camera to render '{}' with", model->name());
    co_return;
  }
  camera->orthographic = true;
  camera->setPixelRect({0.0f, 0.0f, static_cast<float>(imageWidth), static_cast<float>(imageHeight)});

  std::vector<eng::Renderer*> renderers;
  model->getComponentsInChildren(renderers);
  const std::optional<eng::Aabb> found = boundsOfRenderers(renderers);
  if (!found) {
    eng::logError("TreeToBillboard: '{}' has nothing that renders", model->name());
    co_return;
  }
  const eng::Aabb box = *found;
  for (eng::Renderer* r : renderers) {
    std::vector<std::shared_ptr<eng::Material>> converted;
    for (const auto& m : r->sharedMaterials()) converted.push_back(convertMat(m));
    r->setSharedMaterials(std::move(converted));
  }

  // Look along +z at the model from in front of its nearest face.
  eng::Object* camObject = camera->object();
  const float camZ = 2.0f * box.min().z - 1.0f;
  camObject->setPosition({box.center.x, box.center.y, camZ});
  camera->nearClipPlane = kNearClip;
  // Measured from the camera, so the far plane lies at box.max().z + 10 in the world wherever the
  // camera stands.
  camera->farClipPlane = box.max().z + kFarMargin - camZ;
  // Takes the larger of the two half-sizes: extents of 2 and 5 give 1.01 * 5 = 5.05.
  camera->orthographicSize = kFrameMargin * std::max(box.extents.x, box.extents.y);
  // A drawn sky would differ from the plain background colour that billboardPixel cuts out.
  if (auto* sky = camObject->getComponent<eng::Skybox>()) sky->setEnabled(false);
  // The frame must be drawn with the new camera settings and materials before its pixels are read.
  co_await eng::waitEndOfFrame();

  // The routine may resume after the camera or model went away.
  camera = eng::Camera::main(engine);
  if (!camera || !objectToRender) {
    eng::logError("TreeToBillboard: the camera or the model is gone before the capture");
    co_return;
  }
  eng::Texture2D picture(imageWidth, imageHeight, eng::TextureFormat::RGBA32, false);
  eng::readScreenPixels(engine, picture,
                        {0.0f, 0.0f, static_cast<float>(imageWidth), static_cast<float>(imageHeight)}, 0, 0);
  const glm::vec4 background = camera->backgroundColor;
  std::vector<glm::vec4> pixels = picture.getPixels();
  for (glm::vec4& p : pixels) p = billboardPixel(p, background);
  picture.setPixels(pixels);
  const std::vector<uint8_t> png = picture.encodeToPng();
  if (png.empty()) co_return;  // the encoder logged why

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own struct, whereas localtime returns a pointer to shared storage.
  localtime_r(&now, &local);
  const std::string fileName = billboardFileName(objectToRender->name(), local);
  // The name comes from the scene; it may not lead the file out of the data folder.
  const std::optional<eng::files::Path> path = eng::files::safeJoin(eng::files::dataFolder(), fileName);
  if (!path) {
    eng::logError("TreeToBillboard: cannot write a billboard named '{}'", fileName);
    co_return;
  }
  if (!eng::files::writeAll(*path, png)) {
    eng::logError("TreeToBillboard: writing '{}' failed", path->string());
    co_return;
  }
  eng::logInfo("Written billboard file {}", path->string());
}
