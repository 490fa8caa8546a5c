#pragma once
// A box-shaped hover body floating on four corner rays: each corner that is
// within the hover height of the ground is lifted (the closer, the harder,
// whatever the mass) and damps the body's motion once more.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {
class Rigidbody;
}

class testhover : public eng::Component {
  ENG_TYPE(testhover, eng::Component)

 public:
  static void describe(eng::TypeBuilder<testhover>& b);

  float hoverHeight = 3.5f;
  float hoverForce = 65;
  float linearDamping = 1;
  float angularDamping = 1;
  // Suspension-style settings the scene may carry; the float does not use them.
  float spring = 35000, damper = 4500, m_wheelRadius = 0.5f, m_suspensionDistance = 1, stability = 0.3f,
        speed = 2;
  float m_suspensionCompression = 0, m_suspensionCompressionPrev = 0;
  eng::Handle<eng::Rigidbody> rb;

  void onStart() override;
  void fixedUpdate() override;
  // The lift and damping of one corner (world space).
  void ApplyWaterForce(const glm::vec3& pos);
};
