#pragma once
// Small components map makers put on props: spinning and hovering props,
// moving platforms, a pickup held still until the island is ready, the
// player's flashlight, one-shot 3D sounds and objects that only hide or
// remove themselves.

#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {
class AudioClip;
class AudioSource;
class Light;
}  // namespace eng

// Keeps a restored pickup frozen until the world is Ready, then releases it
// 1 to 9 seconds later.
class EnablePhysicsWhenTerrainIsReady : public eng::Component {
  ENG_TYPE(EnablePhysicsWhenTerrainIsReady, eng::Component)
 public:
  float extraWaitLeft = 5.0f;
  void onCreate() override;
  void onStart() override;
  void update() override;

 private:
  void freeze(bool frozen);
};

class HoverAndPulse : public eng::Component {
  ENG_TYPE(HoverAndPulse, eng::Component)
 public:
  float hoverAmplitude = 0.1f;
  float hoverFrequency = 1.0f;
  float scaleAmplitude = 0.05f;
  float scaleFrequency = 2.0f;
  glm::vec3 startPos{0.0f};
  glm::vec3 originalScale{1.0f};
  void onStart() override;
  void update() override;
};

// The light on the object "LocalPlayerFlashlight": follows the camera's view;
// the "toggleFlashlight" action cycles off, near beam and far beam.
class LocalplayerFlashlight : public eng::Component {
  ENG_TYPE(LocalplayerFlashlight, eng::Component)
 public:
  static void describe(eng::TypeBuilder<LocalplayerFlashlight>& b);
  eng::Light* light = nullptr;
  int curMode = 1;
  float adjust = 0.0f;
  void onCreate() override;
  void lateUpdate() override;
  void NextMode();
};

// Spins by the given degrees every frame (not per second).
class FanSpin : public eng::Component {
  ENG_TYPE(FanSpin, eng::Component)
 public:
  float xAxisSpeed = 14.0f, yAxisSpeed = 14.0f, zAxisSpeed = 14.0f;
  float xAxis = 0.0f, yAxis = 0.0f, zAxis = 0.0f;
  void update() override;
};

// Moves along d and back, turning round every moveTime seconds; stands still
// (timer included) while the game is paused.
class PlatformSimpleUpDown : public eng::Component {
  ENG_TYPE(PlatformSimpleUpDown, eng::Component)
 public:
  glm::vec3 d{0.0f, 1.0f, 0.0f};
  float moveTime = 10.0f;
  float moveSpeed = 1.0f;
  float curTime = 0.0f;
  void fixedUpdate() override;
};

// Degrees per second about the local axes.
class RotateAroundZ : public eng::Component {
  ENG_TYPE(RotateAroundZ, eng::Component)
 public:
  float speed = 180.0f;
  void update() override;
};

class kelo_rotate : public eng::Component {
  ENG_TYPE(kelo_rotate, eng::Component)
 public:
  float rotate_x = 0.0f, rotate_y = 0.0f, rotate_z = 0.0f;
  void update() override;
};

// Destroys its object outside a network game.
class RemoveInSinglePlayer : public eng::Component {
  ENG_TYPE(RemoveInSinglePlayer, eng::Component)
 public:
  void onStart() override;
};

// Hides the sign: its renderer and collider are switched off.
class WaySignScript : public eng::Component {
  ENG_TYPE(WaySignScript, eng::Component)
 public:
  void onStart() override;
};

// Plays clip once in 3D and removes its object when the clip has ended. The
// creator sets clip (and maxDist) right after adding the component.
class Single3DSound : public eng::Component {
  ENG_TYPE(Single3DSound, eng::Component)
 public:
  eng::AudioSource* source = nullptr;
  std::shared_ptr<eng::AudioClip> clip;
  float maxDist = 150.0f;
  void onStart() override;
  void update() override;
};
