#include "engine/scene_data/particles.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& b) {
  b.field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("gravityModifier", &ParticleSystem::gravityModifier)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("simulationSpace", &ParticleSystem::simulationSpace);
}

template <class Fn>
void ParticleSystem::forTree(bool withChildren, Fn fn) {
  if (!withChildren || !object()) {
    fn(*this);
    return;
  }
  std::vector<ParticleSystem*> all;
  object()->getComponentsInChildren(all, true);
  for (ParticleSystem* p : all) fn(*p);
}

void ParticleSystem::play(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    if (!p.playing_ || !p.emitting_) p.time_ = 0.0f;
    p.playing_ = p.emitting_ = true;
    p.paused_ = false;
  });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  forTree(withChildren, [clearParticles](ParticleSystem& p) {
    p.playing_ = p.emitting_ = p.paused_ = false;
    p.emitCarry_ = 0.0f;
    if (clearParticles) p.particles_.clear();
  });
}

void ParticleSystem::pause(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_) p.paused_ = true;
  });
}

void ParticleSystem::clear(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::spawn() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.lifetime = std::max(startLifetime, 0.0f);
  const glm::vec3 dir = simulationSpace == ParticleSpace::World && object() ? object()->forward() : glm::vec3(0, 0, 1);
  p.position = simulationSpace == ParticleSpace::World && object() ? object()->position() : glm::vec3(0.0f);
  p.velocity = dir * startSpeed;
  particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::simulate(float dt) {
  if (!(dt > 0) || paused_) return;
  const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;  // a finished run ends with its last particle
  if (!playing_ || !emitting_) return;
  float emitTime = dt;
  time_ += dt;
  if (time_ >= duration) {
    if (looping && duration > 0) {
      time_ = std::fmod(time_, duration);
    } else {
      emitTime -= time_ - duration;
      emitting_ = false;
      time_ = duration;
    }
  }
  emitCarry_ += std::max(emitTime, 0.0f) * std::max(emissionRate, 0.0f);
  const int n = static_cast<int>(std::floor(emitCarry_));
  emitCarry_ -= static_cast<float>(n);
  emit(n);
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play(false);
}

void ParticleSystem::update() { simulate(object()->engine().time().deltaTime); }

Aabb ParticleSystemRenderer::worldBounds() const {
  const ParticleSystem* ps = object() ? object()->getComponent<ParticleSystem>() : nullptr;
  if (!ps || ps->particles().empty()) return Renderer::worldBounds();
  auto world = [&](const glm::vec3& p) { return ps->simulationSpace == ParticleSpace::World ? p : object()->transformPoint(p); };
  Aabb b{world(ps->particles()[0].position), glm::vec3(0.0f)};
  for (const Particle& p : ps->particles()) b.encapsulate(world(p.position));
  b.extents += glm::vec3(ps->startSize * 0.5f);
  return b;
}

}  // namespace eng
