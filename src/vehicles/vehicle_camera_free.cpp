// The free camera: yaw is relative to the vehicle's heading, pitch tilts
// about the camera's right axis, and the camera stands CarCameraDistance
// behind the vehicle along its view.
#include "vehicles/vehicle_camera_free.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <cmath>

// Rewrites one Euler angle (0 is pitch, 1 is yaw) and keeps the other two as read. Without a
// camera nothing is written, but the setters have already stored the angle, so update() can still
// use it once a camera is found.
void VehicleCameraFree::writeLocal(int axis, float degrees) {
  eng::Camera* cam = Camera.get();
  if (!cam) return;
  glm::vec3 e = cam->object()->localEulerAngles();
  e[axis] = degrees;
  cam->object()->setLocalEulerAngles(e);
}

void VehicleCameraFree::setPitch(float v) {
  _pitch = std::clamp(v, PitchClamp.x, PitchClamp.y);
  writeLocal(0, _pitch);
}

void VehicleCameraFree::setYaw(float v) {
  // fmod keeps the sign of its input, hence the extra turn below: 725 gives 5, while -30 stays -30
  // and becomes 330.
  float y = std::fmod(v, 360.0f);
  if (y < 0) y += 360;
  _yaw = y;
  writeLocal(1, _yaw);
}

void VehicleCameraFree::update() {
  eng::Engine& engine = object()->engine();
  if (!Camera) Camera = eng::Camera::main(engine);
  eng::Camera* cam = Camera.get();
  eng::Input& in = eng::Input::of(engine);
  if (_lockedCursor) {
    if (in.keyDown(eng::KeyCode::Escape)) {
      _lockedCursor = false;
      in.setCursorLockState(eng::CursorLockMode::None);
      in.setCursorVisible(true);
    }
  } else if (in.mouseButtonDown(0)) {
    _lockedCursor = true;
    in.setCursorLockState(eng::CursorLockMode::Locked);
    in.setCursorVisible(false);
  }
  if (_lockedCursor) {
    setYaw(_yaw + in.axisRaw("Mouse X") * CursorSensitivity.x);
    setPitch(_pitch - in.axisRaw("Mouse Y") * CursorSensitivity.y);
  }
  CarCameraDistance = std::clamp(CarCameraDistance - in.mouseScrollDelta().y, 2.0f, 32.0f);
  if (!cam) return;
  eng::Object& co = *cam->object();
  const glm::quat yawTurn =
      glm::angleAxis(glm::radians(object()->eulerAngles().y + _yaw), glm::vec3(0, 1, 0));
  // Pitch is applied first and yaw after it; the other order would roll the horizon. This world
  // rotation replaces the local angles the setters wrote.
  const glm::quat rot = yawTurn * glm::angleAxis(glm::radians(_pitch), glm::vec3(1, 0, 0));
  co.setRotation(rot);
  // Must follow setRotation, because forward() has to be the new view direction.
  co.setPosition(object()->position() - co.forward() * CarCameraDistance);
}
