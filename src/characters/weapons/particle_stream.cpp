/*
 * Fills a ring of particle copies once at creation, then moves and restarts the next one for each
 * burst, so no objects are made while bursts play. Without a template the ring stays empty and
 * bursts return at once.
 */
#include "characters/weapons/particle_stream.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/particles.h"

void ParticleStream::onCreate() {
  const eng::Object* prefab = particlePrefab.get();
  if (!prefab) {
    eng::logWarning("ParticleStream on {} has no particle template; its bursts show nothing", object()->name());
    return;
  }
  particlePool.clear();
  for (int i = 0; i < kPoolSize; ++i) {
    eng::Object* copy = object()->engine().instantiate(prefab, object());
    eng::ParticleSystem* ps = copy->getComponent<eng::ParticleSystem>();
    if (ps) ps->stop(true, true);
    // A copy without a particle system still takes a slot, and bursts landing on it show nothing.
    particlePool.emplace_back(ps);
  }
}

void ParticleStream::StreamParticleAt(const glm::vec3& v, const glm::quat& rot) {
  if (particlePool.empty()) return;
  // Steps before use, so the first burst takes slot 1; after slot 4 comes 0.
  lastUsedPooledParticle = (lastUsedPooledParticle + 1) % static_cast<int>(particlePool.size());
  eng::ParticleSystem* ps = particlePool[static_cast<size_t>(lastUsedPooledParticle)].get();
  if (!ps) return;
  eng::Object* o = ps->object();
  if (!o->activeSelf()) o->setActive(true);
  ps->stop(true, true);
  o->setPositionAndRotation(v, rot);
  ps->play();
}
