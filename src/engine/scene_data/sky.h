#pragma once
// Time-of-day sky: an hour of day that advances while time runs, a sun light
// object turned with the hour, and the ambient colour of the hour written to
// the render settings. The cloud dome carries its shadow strength; its object
// is shown or hidden. Both announce their creation to the listener that the
// time-of-day service installs.

#include "engine/object.h"

#include <glm/glm.hpp>

#include <functional>

namespace eng {

class Sky;
class CloudDome;

// Per engine: who wants to hear of a sky or dome being created.
struct SkyListeners {
  static SkyListeners& of(Engine& engine);
  std::function<void(Sky&)> skyCreated;
  std::function<void(CloudDome&)> domeCreated;
};

class Sky : public Component {
  ENG_TYPE(Sky, Component)
 public:
  static void describe(TypeBuilder<Sky>& b);

  float hour = 12.0f;  // 0..24
  bool timeRuns = true;
  float dayLengthMinutes = 30.0f;  // game minutes for a whole day
  float longitude = 0.0f;          // degrees: turns the sun's path about the vertical
  float latitude = 0.0f;           // degrees: tilts it
  Handle<Object> sunLight;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;

  void setHour(float h);  // wrapped into [0, 24)
  // Ambient colour of the sky at the current hour (night blue, dawn, day, dusk).
  glm::vec4 ambientSkyColor() const;
  static glm::vec4 ambientSkyColorAt(float hour);
  // Direction the sunlight travels (from the sun towards the ground at noon).
  glm::vec3 sunDirection() const;
  bool isDay() const { return hour >= 6.0f && hour < 18.0f; }

  void onCreate() override;
  void update() override;
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

 private:
  void apply();
};

class CloudDome : public Component {
  ENG_TYPE(CloudDome, Component)
 public:
  static void describe(TypeBuilder<CloudDome>& b) { b.field("shadowStrength", &CloudDome::shadowStrength); }
  float shadowStrength = 0.5f;  // 0..1
  void onCreate() override;
};

}  // namespace eng
