#pragma once
#include <cstdint>

namespace eng {

// The engine's clocks. Everything advances only through Engine::step(dt):
// tests drive frames with a fixed dt, the game loop passes the measured one.
struct Time {
  int64_t frameCount = 0;
  float deltaTime = 0;          // scaled
  float unscaledDeltaTime = 0;
  double time = 0;              // scaled time since start
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // caps the fixed steps caught up in one frame
  double sceneLoadTime = 0;             // scaled time at the last completed single load
  int targetFrameRate = -1;
  bool inFixedStep = false;

  double timeSinceSceneLoad() const { return time - sceneLoadTime; }
};

}  // namespace eng
