#pragma once
// An orbiting mouse-look camera around a vehicle for desktop play: a click
// captures the mouse, Escape frees it; the wheel sets the distance (2..32 m).

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {
class Camera;
}

class VehicleCameraFree : public eng::Component {
  ENG_TYPE(VehicleCameraFree, eng::Component)

 public:
  bool _lockedCursor = false;
  glm::vec2 CursorSensitivity{2, 2};
  float CarCameraDistance = 6;
  glm::vec2 PitchClamp{-89, 89};
  eng::Handle<eng::Camera> Camera;

  float Pitch() const { return _pitch; }
  // Clamped to PitchClamp, then written as the camera's local pitch.
  void setPitch(float v);
  float Yaw() const { return _yaw; }
  // Brought into 0..360, then written as the camera's local yaw.
  void setYaw(float v);

  void update() override;

 private:
  float _pitch = 0;
  float _yaw = 0;
  void writeLocal(int axis, float degrees);
};
