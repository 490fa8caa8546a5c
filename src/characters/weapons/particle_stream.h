#pragma once
// ParticleStream: a small ring of five copies of one particle effect (the
// blood of bullet hits). Each burst takes the next copy round the ring, so at
// most five play at once and a sixth restarts the oldest.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace eng {
class ParticleSystem;
}

class ParticleStream : public eng::Component {
  ENG_TYPE(ParticleStream, eng::Component)

 public:
  static constexpr int kPoolSize = 5;
  eng::Handle<eng::Object> particlePrefab;
  std::vector<eng::Handle<eng::ParticleSystem>> particlePool;
  int lastUsedPooledParticle = 0;

  // Makes the five copies (under this object) and stops each.
  void onCreate() override;
  void StreamParticleAt(const glm::vec3& v, const glm::quat& rot);
};
