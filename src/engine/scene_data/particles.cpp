/*
 * Steps particle systems through time and works out how each particle looks and where it is. Each
 * update hands the frame time to simulate(), which ages and moves the living particles, drops the
 * dead ones, then advances the cycle clock and emits from bursts and from the steady rate. Both
 * routes end in emit(), which keeps to the capacity, and spawn(), which builds one particle.
 * play(), stop() and pause() set flags that the next simulate() reads. Out-of-range settings such
 * as lifetime or rate are clamped where they are used, and the fields keep what was written.
 */
#include "engine/scene_data/particles.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/display.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
bool finite(float v) { return std::isfinite(v); }
// The finite test comes first because std::clamp would pass NaN through. Infinity also gives the
// fallback, not the nearer limit.
float clampFinite(float v, float lo, float hi, float fallback) { return finite(v) ? std::clamp(v, lo, hi) : fallback; }
constexpr float kMaxLifetime = 3600.0f;
constexpr int kMaxBurst = 1000000;
}  // namespace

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
      .field("simulationSpace", &ParticleSystem::simulationSpace)
      .field("shape", &ParticleSystem::shape)
      .field("shapeAngle", &ParticleSystem::shapeAngle)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart)
      .field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd);
}

template <class Fn>
void ParticleSystem::forTree(bool withChildren, Fn fn) {
  // Without an object there is no hierarchy to search, so the call reaches this system alone.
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
    // A system that is still emitting keeps its clock, so calling play() again, or resuming from
    // pause, does not fire its bursts twice. Otherwise the cycle restarts, and burstFrom_ of -1
    // lets a burst at time 0 pass the "later than from" test.
    if (!p.playing_ || !p.emitting_) {
      p.time_ = 0.0f;
      p.burstFrom_ = -1.0f;
    }
    p.playing_ = p.emitting_ = true;
    p.paused_ = false;
  });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  forTree(withChildren, [clearParticles](ParticleSystem& p) {
    p.playing_ = p.emitting_ = p.paused_ = false;
    // The owed fraction of a particle is dropped so the next play() starts from nothing. Clearing
    // paused_ above lets the particles left behind go on moving and dying.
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

int ParticleSystem::capacity() const {
  // The lower of the two limits wins: maxParticles 1000 under a budget of 400 gives 400. Negative
  // values count as zero.
  int budget = object() ? QualitySettings::of(object()->engine()).particleBudget : maxParticles;
  return std::max(0, std::min(maxParticles, std::max(budget, 0)));
}

void ParticleSystem::checkSettings() {
  // Only reports, and stays silent after the first warning; the clamping itself happens where the
  // values are used.
  if (warned_) return;
  bool bad = !finite(startLifetime) || startLifetime < 0 || startLifetime > kMaxLifetime || !finite(startSpeed) ||
             !finite(startSize) || startSize < 0 || !finite(gravityModifier) || maxParticles < 0 ||
             !finite(emissionRate) || emissionRate < 0 || !finite(duration) || !finite(shapeAngle) ||
             !finite(shapeRadius);
  for (const ParticleBurst& b : bursts)
    bad = bad || b.count < 0 || b.count > kMaxBurst || b.cycles < 0 || !finite(b.time) || !finite(b.interval);
  if (!bad) return;
  warned_ = true;
  logWarning("ParticleSystem on '{}': settings out of range (lifetime {}, speed {}, size {}, max {}, rate {}); clamped",
             object() ? object()->name() : "", startLifetime, startSpeed, startSize, maxParticles, emissionRate);
}

// A xorshift step: from a non-zero seed the state never reaches zero, where it would stick. The
// top 24 bits divided by 2^24 fit a float exactly, so the result can be 0 but never 1.
float ParticleSystem::unit() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<float>(random_ >> 8) / 16777216.0f;
}

void ParticleSystem::spawn() {
  Particle p;
  // A lifetime that is not finite becomes 0, so the particle is removed in the next simulated
  // step.
  p.lifetime = clampFinite(startLifetime, 0.0f, kMaxLifetime, 0.0f);
  p.size = clampFinite(startSize, 0.0f, 1e4f, 1.0f);
  p.color = startColor;
  // A direction in the shape, in the object's space.
  glm::vec3 dir(0, 0, 1);
  const float around = unit() * 6.2831853f;
  if (shape == ParticleShape::Sphere) {
    // An even height z with an even angle around the axis spreads directions evenly over the
    // sphere. For z = 0.6 the circle's radius r is 0.8; the max keeps rounding from giving the
    // root a negative number.
    const float z = unit() * 2.0f - 1.0f, r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = {r * std::cos(around), r * std::sin(around), z};
  } else {
    // The square root keeps directions from bunching at the axis: a draw of 0.25 gives half the
    // cone's angle, 12.5 degrees for a shapeAngle of 25.
    const float angle = glm::radians(clampFinite(shapeAngle, 0.0f, 90.0f, 0.0f)) * std::sqrt(unit());
    dir = {std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
  }
  const float radius = clampFinite(shapeRadius, 0.0f, 1e4f, 0.0f) * unit();
  glm::vec3 offset = dir * radius;
  if (shape == ParticleShape::Cone) offset.z = 0.0f;
  const float speed = clampFinite(startSpeed, -1e5f, 1e5f, 0.0f);
  // World particles take the object's pose once, at birth, and then move independently of it.
  // Local ones stay in the object's space, and worldPosition() applies the current pose whenever
  // it is asked.
  if (simulationSpace == ParticleSpace::World && object()) {
    const glm::quat rot = object()->rotation();
    p.position = object()->position() + rot * offset;
    p.velocity = rot * dir * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
  checkSettings();
  // Room can be negative when the budget falls below the living count; the loop then spawns
  // nothing, as it does for a negative count.
  const int room = capacity() - particleCount();
  for (int i = 0; i < std::min(count, room); ++i) spawn();
}

// The window excludes its start and includes its end, so consecutive calls that share a boundary
// fire a burst there once.
void ParticleSystem::fireBursts(float from, float to) {
  for (const ParticleBurst& b : bursts) {
    const int cycles = std::clamp(b.cycles, 0, 1000);
    const float interval = clampFinite(b.interval, 1e-4f, 1e4f, 0.01f);
    // Zero cycles means repeating through the whole duration: 5 seconds at an interval of 0.5
    // gives 10 repeats, from 0 to 4.5. The clamps hold the quotient to about 1e8, which fits an
    // int.
    const int repeats = cycles == 0 ? std::max(1, static_cast<int>(clampFinite(duration, 0.0f, 1e4f, 0.0f) / interval)) : cycles;
    for (int k = 0; k < repeats; ++k) {
      const float at = b.time + static_cast<float>(k) * interval;
      if (at > from && at <= to) emit(std::clamp(b.count, 0, kMaxBurst));
    }
  }
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
  // A particle with no lifetime counts as fully aged, which avoids dividing by zero.
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return p.color * glm::mix(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

float ParticleSystem::sizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  const float k = sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t;
  return finite(k) ? std::max(p.size * k, 0.0f) : 0.0f;
}

glm::vec3 ParticleSystem::worldPosition(const Particle& p) const {
  if (simulationSpace == ParticleSpace::World || !object()) return p.position;
  return object()->position() + object()->rotation() * p.position;
}

void ParticleSystem::simulate(float dt) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(dt > 0) || paused_) return;
  checkSettings();
  glm::vec3 gravity(0.0f, -9.81f * clampFinite(gravityModifier, -1e3f, 1e3f, 0.0f), 0.0f);
  // Gravity points down in the world, but local velocities are in the object's axes, so it is
  // turned into them first.
  if (simulationSpace == ParticleSpace::Local && object()) gravity = glm::inverse(object()->rotation()) * gravity;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // The negated test also removes particles whose age is NaN. Removing before emitting frees their
  // room for this step's new particles.
  std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;  // a finished run ends with its last particle
  if (!playing_ || !emitting_) return;
  const float cycle = clampFinite(duration, 0.0f, 1e6f, 0.0f);
  float emitTime = dt;
  time_ += dt;
  if (time_ >= cycle) {
    if (looping && cycle > 0) {
      // The old cycle's tail fires before the clock wraps, then the new cycle's start. With a
      // duration of 5, going from 4.9 to 5.1 fires (4.9, 5], then everything up to about 0.1.
      fireBursts(burstFrom_, cycle);
      time_ = std::fmod(time_, cycle);
      burstFrom_ = -1.0f;
      fireBursts(burstFrom_, time_);
    } else {
      fireBursts(burstFrom_, cycle);
      // Only the part of the step inside the run feeds the steady rate: reaching 5.1 in a 0.2 step
      // with a duration of 5 leaves 0.1 seconds.
      emitTime -= time_ - cycle;
      emitting_ = false;
      time_ = cycle;
    }
  } else {
    fireBursts(burstFrom_, time_);
  }
  burstFrom_ = time_;
  // Fractions carry over between steps. At 10 per second and steps of 0.016, each adds 0.16, so
  // the first particle comes on the seventh step and about 0.12 stays owed.
  emitCarry_ += std::max(emitTime, 0.0f) * clampFinite(emissionRate, 0.0f, 1e7f, 0.0f);
  const int room = capacity() - particleCount();
  // Limited to the room while still a float, so the cast to int cannot overflow at huge rates.
  const int n = static_cast<int>(std::min(std::floor(emitCarry_), static_cast<float>(std::max(room, 0))));
  emitCarry_ = std::min(emitCarry_ - static_cast<float>(n), 1.0f);  // no backlog while the system is full
  emit(n);
}

void ParticleSystem::onEnable() {
  // Starts this system alone; a child system goes by its own playOnAwake when it is enabled.
  if (playOnAwake) play(false);
}

void ParticleSystem::update() { simulate(object()->engine().time().deltaTime); }

Aabb ParticleSystemRenderer::worldBounds() const {
  const ParticleSystem* ps = object() ? object()->getComponent<ParticleSystem>() : nullptr;
  if (!ps || ps->particles().empty()) return Renderer::worldBounds();
  // Starts as a point at the first particle, so the world origin is not drawn into the box. The
  // largest current size then widens it by half on each side.
  Aabb b{ps->worldPosition(ps->particles()[0]), glm::vec3(0.0f)};
  float size = 0.0f;
  for (const Particle& p : ps->particles()) {
    b.encapsulate(ps->worldPosition(p));
    size = std::max(size, ps->sizeOf(p));
  }
  b.extents += glm::vec3(size * 0.5f);
  return b;
}

}  // namespace eng
