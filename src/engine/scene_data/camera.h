#pragma once
// Camera: projection settings, viewport rectangle, target texture and the
// conversions between world, viewport and screen space, plus rays through
// the view. Viewport space runs 0..1 from the lower-left corner with z the
// distance in front of the camera; screen space is in pixels. Headless, a
// render clears the target to a defined colour.

#include "engine/object.h"
#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace eng {

class RenderTexture;
class Material;

enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  ENG_TYPE(Camera, Component)
 public:
  static void describe(TypeBuilder<Camera>& b);

  // The first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* main(Engine& engine);
  static std::vector<Camera*> allCameras(Engine& engine);

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  ClearFlags clearFlags = ClearFlags::Skybox;
  glm::vec4 backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  RectF rect{0, 0, 1, 1};  // normalised viewport rectangle
  float depth = 0.0f;
  uint32_t cullingMask = 0xFFFFFFFFu;
  std::shared_ptr<RenderTexture> targetTexture;

  // Pixels of the target texture (or the screen) that the viewport covers.
  RectF pixelRect() const;
  void setPixelRect(const RectF& px);
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;
  void setAspect(float a) { aspect_ = a; }
  void resetAspect() { aspect_ = 0; }

  glm::mat4 worldToCameraMatrix() const;  // camera space: +z forward (left-handed)
  glm::mat4 projectionMatrix() const;
  glm::mat4 cullingMatrix() const;  // projection x view unless overridden
  void setCullingMatrix(const glm::mat4& m) { cullingOverride_ = m; }
  void resetCullingMatrix() { cullingOverride_.reset(); }
  bool hasCullingOverride() const { return cullingOverride_.has_value(); }

  // Calls made just before the camera culls for a draw: every frame for a
  // screen camera, at each render() for one with a target texture. A listener
  // may add or remove listeners while it runs; a removed one is not called
  // again. The copy that instantiate makes starts with none.
  int addPreCullListener(std::function<void(Camera&)> fn);
  void removePreCullListener(int id);
  void notifyPreCull();

  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;  // z < 0: behind the camera
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;  // z: distance in front
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
  // Rays start on the near plane; the z of the point is ignored.
  Ray viewportPointToRay(const glm::vec3& viewport) const;
  Ray screenPointToRay(const glm::vec3& screen) const;

  // Renders once now (headless: clears the target texture to clearColor()).
  void render();
  int renderCount() const { return renderCount_; }
  // What the headless render fills the view with: for a skybox clear, the
  // colour of the camera's own enabled Skybox, else of the scene's skybox
  // material when there is one; otherwise the background colour.
  glm::vec4 clearColor() const;

  void onEnable() override;
  void onDisable() override;

 private:
  glm::vec2 targetSize() const;
  glm::vec3 toCamera(const glm::vec3& world) const;
  glm::vec3 fromCamera(const glm::vec3& local) const;

  float aspect_ = 0;  // 0: from the pixel size
  // Listeners belong to this camera only: copying a camera copies none.
  struct PreCullListeners {
    PreCullListeners() = default;
    PreCullListeners(const PreCullListeners&) {}
    PreCullListeners& operator=(const PreCullListeners&) { return *this; }
    std::vector<std::pair<int, std::function<void(Camera&)>>> list;
    int nextId = 1;
  };

  std::optional<glm::mat4> cullingOverride_;
  int renderCount_ = 0;
  PreCullListeners preCull_;
};

// A camera's own sky: while enabled on the camera's object, a skybox clear
// shows this material instead of the scene's skybox.
class Skybox : public Component {
  ENG_TYPE(Skybox, Component)
 public:
  std::shared_ptr<Material> material;
};

}  // namespace eng
