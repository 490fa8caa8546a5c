#pragma once
// Light as data: kind, range, cone angle, intensity, colour; the component's
// enabled flag switches it on and off.

#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
  ENG_TYPE(Light, Component)
 public:
  static void describe(TypeBuilder<Light>& b) {
    b.field("type", &Light::type)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("intensity", &Light::intensity)
        .field("bounceIntensity", &Light::bounceIntensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("cullingMask", &Light::cullingMask);
  }
  LightType type = LightType::Point;
  float range = 10.0f;
  float spotAngle = 30.0f;  // full cone angle, degrees
  float intensity = 1.0f;
  float bounceIntensity = 1.0f;
  glm::vec4 color{1.0f};
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  uint32_t cullingMask = 0xFFFFFFFFu;
};

}  // namespace eng
