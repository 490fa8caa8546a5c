/*
 * Converts points between world, camera, viewport and screen space, and renders on demand into a
 * target texture. A world point is moved into camera space by the object's pose, projected to the
 * 0..1 viewport and then stretched over pixelRect(); the reverse conversions undo these steps in
 * turn. Pixel sizes come from the target texture or the engine's Screen, so the aspect and the
 * rays follow whichever is in use. Enabled cameras sit in a per-engine list that main() and
 * allCameras() search.
 */
#include "engine/scene_data/camera.h"

#include "engine/engine.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/render_backend.h"
#include "engine/scene_data/texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Enabled cameras of an engine, in the order they were enabled.
struct CameraList {
  std::vector<Handle<Camera>> cameras;
  void prune() { std::erase_if(cameras, [](const Handle<Camera>& h) { return !h; }); }
};

// Moves a depth within 1e-7 of zero out to that size, keeping its side, so a point level with the
// camera projects to a huge but finite value.
float nonZero(float z) { return std::abs(z) < 1e-7f ? (z < 0 ? -1e-7f : 1e-7f) : z; }
}  // namespace

void Camera::describe(TypeBuilder<Camera>& b) {
  b.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("clearFlags", &Camera::clearFlags)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask);
}

Camera* Camera::main(Engine& engine) {
  auto& list = engine.subsystem<CameraList>();
  list.prune();
  // The first match in order of enabling wins; the depth field plays no part.
  for (const auto& h : list.cameras)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled() && c->object()->compareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(Engine& engine) {
  auto& list = engine.subsystem<CameraList>();
  list.prune();
  std::vector<Camera*> out;
  for (const auto& h : list.cameras)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

void Camera::onEnable() {
  auto& list = object()->engine().subsystem<CameraList>();
  list.prune();
  list.cameras.emplace_back(this);
}

void Camera::onDisable() {
  auto& list = object()->engine().subsystem<CameraList>();
  std::erase_if(list.cameras, [this](const Handle<Camera>& h) { return !h || h.get() == this; });
}

glm::vec2 Camera::targetSize() const {
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  // A camera without an object has no engine to ask for a Screen, so a fixed size stands in.
  if (!object()) return {1280, 720};
  const Screen& s = Screen::of(object()->engine());
  return {s.width, s.height};
}

RectF Camera::pixelRect() const {
  const glm::vec2 size = targetSize();
  // Corners are clamped rather than the size, so a part off the target is cut away: x -0.25 with
  // width 0.75 leaves 0 to 0.5, which is 640 of 1280 pixels.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
  return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

void Camera::setPixelRect(const RectF& px) {
  const glm::vec2 size = targetSize();
  // Stored unclamped; pixelRect() clamps when it is read, so reading back may give a smaller
  // rectangle.
  rect = {px.x / size.x, px.y / size.y, px.width / size.x, px.height / size.y};
}

float Camera::aspect() const {
  // Zero or a negative override means none, and the shape of the viewport decides. An empty
  // viewport gives 1 to avoid a division by zero.
  if (aspect_ > 0) return aspect_;
  const RectF px = pixelRect();
  return px.height > 0 ? px.width / px.height : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  if (!object()) return glm::mat4(1.0f);
  // Built from position and rotation only, so scaling the object does not distort the view.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), object()->position()) * glm::mat4_cast(object()->rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    // The size is half the height: 5 with aspect 2 shows 10 units by 20. Both projections are
    // left-handed with clip depth -1..1, matching the +z forward view matrix.
    const float h = orthographicSize, w = orthographicSize * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::cullingMatrix() const {
  // The override changes this matrix alone; projectionMatrix() and the point conversions ignore
  // it.
  return cullingOverride_ ? *cullingOverride_ : projectionMatrix() * worldToCameraMatrix();
}

glm::vec3 Camera::toCamera(const glm::vec3& world) const {
  if (!object()) return world;
  return glm::inverse(object()->rotation()) * (world - object()->position());
}

glm::vec3 Camera::fromCamera(const glm::vec3& local) const {
  if (!object()) return local;
  return object()->position() + object()->rotation() * local;
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec3 c = toCamera(world);
  if (orthographic)
    return {0.5f + c.x / (2.0f * orthographicSize * aspect()), 0.5f + c.y / (2.0f * orthographicSize), c.z};
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Only the divisor is nudged; the returned z is the true depth. Behind the camera the negative
  // divisor mirrors x and y, so callers must check z before using them. At 60 degrees t is about
  // 0.577, so at depth 10 a point 5.77 up lands on the top edge, y = 1.
  const float z = nonZero(c.z);
  return {0.5f + 0.5f * c.x / (z * t * aspect()), 0.5f + 0.5f * c.y / (z * t), c.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
  if (orthographic)
    return fromCamera({(v.x - 0.5f) * 2.0f * orthographicSize * aspect(), (v.y - 0.5f) * 2.0f * orthographicSize, v.z});
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  // The offset grows with depth, so in perspective a z of 0 gives the camera's own position for
  // every x and y.
  return fromCamera({(v.x - 0.5f) * 2.0f * t * aspect() * v.z, (v.y - 0.5f) * 2.0f * t * v.z, v.z});
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
  const RectF px = pixelRect();
  return {px.x + v.x * px.width, px.y + v.y * px.height, v.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
  const RectF px = pixelRect();
  // An empty viewport yields 0 on that axis instead of dividing by zero.
  return {px.width > 0 ? (s.x - px.x) / px.width : 0.0f, px.height > 0 ? (s.y - px.y) / px.height : 0.0f, s.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const glm::vec3& v) const {
  const glm::quat r = object() ? object()->rotation() : glm::quat(1, 0, 0, 0);
  if (orthographic) {
    // Orthographic rays are parallel: the viewport point shifts the origin, never the direction.
    const glm::vec3 local((v.x - 0.5f) * 2.0f * orthographicSize * aspect(), (v.y - 0.5f) * 2.0f * orthographicSize,
                          nearClipPlane);
    return {fromCamera(local), r * glm::vec3(0, 0, 1)};
  }
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec3 through((v.x - 0.5f) * 2.0f * t * aspect(), (v.y - 0.5f) * 2.0f * t, 1.0f);
  // The vector has z = 1, so multiplying by the near distance lands exactly on the near plane.
  // Normalising it first would pull off-centre origins in front of that plane.
  return {fromCamera(through * nearClipPlane), glm::normalize(r * through)};
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

glm::vec4 Camera::clearColor() const {
  if (clearFlags == ClearFlags::Skybox && object()) {
    // Materials without a sky tint fall back to their main colour.
    auto skyColour = [](const Material& m) { return m.hasProperty("_SkyTint") ? m.getColor("_SkyTint") : m.color(); };
    if (const Skybox* own = object()->getComponent<Skybox>(); own && own->isActiveAndEnabled() && own->material)
      return skyColour(*own->material);
    const RenderSettings& rs = RenderSettings::of(object()->engine());
    if (rs.skybox) return skyColour(*rs.skybox);
  }
  return backgroundColor;
}

int Camera::addPreCullListener(std::function<void(Camera&)> fn) {
  // Ids start at 1, so 0 can report that an empty function was not added.
  if (!fn) return 0;
  const int id = preCull_.nextId++;
  preCull_.list.emplace_back(id, std::move(fn));
  return id;
}

void Camera::removePreCullListener(int id) {
  std::erase_if(preCull_.list, [id](const auto& entry) { return entry.first == id; });
}

void Camera::notifyPreCull() {
  // The ids are copied first because a listener may change the list. One added during the run
  // waits for the next notification, and one removed before its turn is no longer found and is
  // skipped.
  std::vector<int> ids;
  ids.reserve(preCull_.list.size());
  for (const auto& entry : preCull_.list) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = std::find_if(preCull_.list.begin(), preCull_.list.end(), [id](const auto& e) { return e.first == id; });
    if (it == preCull_.list.end()) continue;
    auto fn = it->second;  // the listener may remove itself while it runs
    fn(*this);
  }
}

void Camera::render() {
  ++renderCount_;
  // Without a target texture the call is only counted.
  if (!targetTexture) return;
  notifyPreCull();
  targetTexture->create();
  if (object()) {
    const auto& draw = RenderBackend::of(object()->engine()).renderCamera;
    // With no draw function, or one that returns false, control falls through to the flat fill, so
    // the target is marked rendered either way.
    if (draw && draw(*this)) {
      targetTexture->markRendered();
      return;
    }
  }
  targetTexture->fill(clearColor());
  targetTexture->markRendered();
}

}  // namespace eng
