/*
 * Turns an hour of day into light: each update moves the hour on if time runs, then apply() writes
 * the ambient colour and turns the sun object. Both results are computed afresh from the current
 * hour and the two angles, so a changed hour shows at the next update without further calls. On
 * creation the sky and the dome each call their engine's listener, if one is set.
 */
#include "engine/scene_data/sky.h"

#include "engine/engine.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/remap.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>

namespace eng {

SkyListeners& SkyListeners::of(Engine& engine) { return engine.subsystem<SkyListeners>(); }

void Sky::describe(TypeBuilder<Sky>& b) {
  b.field("hour", &Sky::hour)
      .field("timeRuns", &Sky::timeRuns)
      .field("dayLengthMinutes", &Sky::dayLengthMinutes)
      .field("longitude", &Sky::longitude)
      .field("latitude", &Sky::latitude)
      .field("fogDensity", &Sky::fogDensity);
}

void Sky::setHour(float h) {
  // NaN or infinity would stay in the hour for good, so such a value leaves the old hour standing.
  if (!std::isfinite(h)) return;
  h = std::fmod(h, 24.0f);
  // fmod keeps the sign of its input: -1 stays -1 and becomes 23 here, while 25 has already become
  // 1.
  hour = h < 0 ? h + 24.0f : h;
}

glm::vec4 Sky::ambientSkyColorAt(float h) {
  struct Key {
    float hour;
    glm::vec3 colour;
  };
  // Hours must rise strictly, since neighbours are subtracted and divided by. The first and last
  // colours match, so midnight shows no jump.
  static const std::array<Key, 8> keys{{
      {0.0f, {0.05f, 0.06f, 0.12f}},
      {5.0f, {0.08f, 0.09f, 0.16f}},
      {6.5f, {0.55f, 0.45f, 0.40f}},
      {9.0f, {0.60f, 0.70f, 0.85f}},
      {16.0f, {0.60f, 0.70f, 0.85f}},
      {18.0f, {0.60f, 0.45f, 0.35f}},
      {19.5f, {0.10f, 0.10f, 0.18f}},
      {24.0f, {0.05f, 0.06f, 0.12f}},
  }};
  h = std::fmod(h, 24.0f);
  if (h < 0) h += 24.0f;
  for (size_t i = 1; i < keys.size(); ++i)
    if (h <= keys[i].hour) {
      // Blends linearly between two keys: 7.75 lies between 6.5 and 9, so t = 1.25 / 2.5 = 0.5 and
      // the colour is (0.575, 0.575, 0.625).
      const float t = (h - keys[i - 1].hour) / (keys[i].hour - keys[i - 1].hour);
      return glm::vec4(glm::mix(keys[i - 1].colour, keys[i].colour, t), 1.0f);
    }
  // Reached when h is NaN, for which every comparison above is false.
  return glm::vec4(keys[0].colour, 1.0f);
}

glm::vec4 Sky::ambientSkyColor() const { return ambientSkyColorAt(hour); }

glm::vec3 Sky::sunDirection() const {
  // The sun rises in the east (+x) at 6, stands highest at 12 and sets at 18.
  const float a = glm::radians((hour - 6.0f) * 15.0f);
  const glm::vec3 toSun(std::cos(a), std::sin(a), 0.0f);
  // The latitude tilt about x acts first, then the turn about the vertical. With both at 0, noon
  // gives (0, 1, 0) towards the sun and so (0, -1, 0) as the result.
  const glm::quat tilt = glm::angleAxis(glm::radians(longitude), glm::vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(latitude), glm::vec3(1, 0, 0));
  return -(tilt * toSun);
}

void Sky::apply() {
  Engine& e = object()->engine();
  RenderSettings::of(e).ambientSkyColor = ambientSkyColor();
  if (Object* sun = sunLight.get()) {
    const glm::vec3 d = sunDirection();
    // A look rotation needs an up vector that is not parallel to the direction, and an untilted
    // noon sun points straight down, so z takes over there.
    const glm::vec3 up = std::abs(d.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    sun->setRotation(glm::quatLookAtLH(d, up));
  }
}

void Sky::onCreate() {
  if (auto& fn = SkyListeners::of(object()->engine()).skyCreated) fn(*this);
}

void Sky::update() {
  // A day of 30 minutes is 1800 seconds, so one second adds 24 / 1800 = 0.0133 hours. A length of
  // 0 or less stops the clock instead of dividing by it.
  if (timeRuns && dayLengthMinutes > 0) setHour(hour + object()->engine().time().deltaTime * 24.0f / (dayLengthMinutes * 60.0f));
  apply();
}

void Sky::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) { remapHandle(sunLight, map); }

void CloudDome::onCreate() {
  if (auto& fn = SkyListeners::of(object()->engine()).domeCreated) fn(*this);
}

}  // namespace eng
