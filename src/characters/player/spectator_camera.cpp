// The spectator's free camera: looks and moves from the input controller's
// axes, flown through a capsule mover so it cannot pass walls.
#include "characters/player/spectator_camera.h"

#include "characters/body/character_input.h"
#include "characters/player/player_hooks.h"

#include "engine/engine.h"
#include "engine/physics/character_controller.h"

#include <cmath>

// Creation takes the starting angles from the camera's object, each update turns that object by
// the look axes and pushes the capsule mover along the new facing, and destruction takes the mover
// away. The kept yaw and pitch drive the rotation: update rewrites it from them, so a turn given
// to the object elsewhere lasts only until the next update. A GUI that blocks input stops looking
// and flying together.
void SpectatorCamera::describe(eng::TypeBuilder<SpectatorCamera>& b) {
  b.field("camYaw", &SpectatorCamera::camYaw).field("camPitch", &SpectatorCamera::camPitch);
}

bool SpectatorCamera::isSpectatorModeActive() {
  const SpectatorCamera* s = Singleton.get();
  return s && s->enabled();
}

float SpectatorCamera::nextPitch(float pitch, float dy) {
  float p = pitch - dy;
  // NaN fails the comparisons below and would stay in camPitch for good, so the last good pitch is
  // kept.
  if (!std::isfinite(p)) return pitch;
  // A large look can flip sides: pitch 60 with dy -130 gives 190, wraps to -170 and is held at
  // -70.
  if (p > 180) p -= 360;
  if (p < -180) p += 360;
  return std::clamp(p, -kPitchLimit, kPitchLimit);
}

void SpectatorCamera::onCreate() {
  cc = object()->addComponent<eng::CharacterController>();
  const glm::vec3 e = object()->eulerAngles();
  camYaw = e.y;
  // Euler angles read back in 0..360; the pitch is kept signed.
  camPitch = e.x > 180 ? e.x - 360 : e.x;
  Singleton = this;
}

void SpectatorCamera::update() {
  if (PlayerControlsHooks::isAnyGUIBlockingInput && PlayerControlsHooks::isAnyGUIBlockingInput()) return;
  const PlayerAxes a = PlayerControlsHooks::axes ? PlayerControlsHooks::axes() : PlayerAxes{};
  if (std::isfinite(a.lookX)) camYaw += a.lookX;
  camPitch = nextPitch(camPitch, a.lookY);
  eng::Object* o = object();
  // Set before forward() and right() are read, so the move follows this frame's look.
  o->setEulerAngles({camPitch, camYaw, 0});
  glm::vec3 m = o->forward() * (std::isfinite(a.moveY) ? a.moveY : 0.0f) +
                o->right() * (std::isfinite(a.moveX) ? a.moveX : 0.0f);
  // Only the direction survives: a diagonal is no faster than a straight move, and a half-pushed
  // axis still flies at kSpeed. The small threshold keeps a zero vector from being divided by its
  // length.
  const float len = glm::length(m);
  m = len < 0.00001f ? glm::vec3(0.0f) : m / len;
  if (eng::CharacterController* c = cc.get()) c->move(m * o->engine().time().deltaTime * kSpeed);
}

void SpectatorCamera::onDestroy() {
  if (eng::CharacterController* c = cc.get()) {
    c->setEnabled(false);
    object()->engine().destroy(c);
  }
  // A newer camera may have taken the Singleton in its onCreate; that one must stay.
  if (Singleton.get() == this) Singleton.reset();
}
