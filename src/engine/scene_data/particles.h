#pragma once
// Particle systems as data: emission over time and in bursts from a cone or a
// sphere, particle ages, positions, start colour and size, colour and size
// over their life, gravity, local or world simulation, play/stop/pause/clear,
// and a renderer with its material and trail material. Play and stop reach
// child systems unless told otherwise. The simulation runs headless; the
// window's renderer draws the living particles as camera-facing quads. No
// system keeps more particles than its maxParticles and the quality level's
// particle budget; absurd settings (negative lifetimes, huge bursts, NaN) are
// clamped, logged once per system.

#include "engine/scene_data/renderer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

enum class ParticleSpace { Local = 0, World = 1 };
enum class ParticleShape { Cone = 0, Sphere = 1 };

struct Particle {
  glm::vec3 position{0.0f};  // in the system's simulation space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  glm::vec4 color{1.0f};  // at birth; colour over life multiplies it
  float size = 1.0f;      // at birth; size over life multiplies it
};

// count particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
  float time = 0.0f;
  int count = 30;
  int cycles = 1;
  float interval = 0.01f;
};

class ParticleSystem : public Component {
  ENG_TYPE(ParticleSystem, Component)
 public:
  static void describe(TypeBuilder<ParticleSystem>& b);

  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;  // plays whenever it becomes enabled
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  float emissionRate = 10.0f;  // particles per second while emitting
  ParticleSpace simulationSpace = ParticleSpace::Local;
  std::vector<ParticleBurst> bursts;
  // Where particles start and which way they fly: within shapeAngle degrees
  // of the object's forward axis (a cone), or in any direction (a sphere),
  // from up to shapeRadius metres off the centre.
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;
  float shapeRadius = 0.0f;
  // Multipliers over a particle's life, from birth to death (linear).
  glm::vec4 colorOverLifetimeStart{1.0f};
  glm::vec4 colorOverLifetimeEnd{1.0f};
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;

  void play(bool withChildren = true);
  // Stops emitting; the living particles finish unless clear is set.
  void stop(bool withChildren = true, bool clear = false);
  void pause(bool withChildren = true);
  void clear(bool withChildren = true);
  // Emits count particles at once, playing or not (as many as there is room for).
  void emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool isAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }  // seconds into the current cycle
  // How many particles the system may hold now: maxParticles within the quality level's budget.
  int capacity() const;

  // A particle's colour and size at its age.
  glm::vec4 colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  // Where a particle is in world space.
  glm::vec3 worldPosition(const Particle& p) const;

  // Advances the simulation by dt seconds (update calls it with the frame time).
  void simulate(float dt);
  void onEnable() override;
  void update() override;

 private:
  template <class Fn>
  void forTree(bool withChildren, Fn fn);
  void spawn();
  void fireBursts(float from, float to);  // bursts due in (from, to] of the cycle
  void checkSettings();
  float unit();  // 0..1 from the system's own generator

  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool warned_ = false;
  float time_ = 0.0f;
  float burstFrom_ = -1.0f;  // bursts after this time of the cycle are still due
  float emitCarry_ = 0.0f;
  uint32_t random_ = 0x2545F491u;
  std::vector<Particle> particles_;
};

// Draws its object's particle system: additive when the material's shader
// name says "Additive", else alpha-blended.
class ParticleSystemRenderer : public Renderer {
  ENG_TYPE(ParticleSystemRenderer, Renderer)
 public:
  std::shared_ptr<Material> trailMaterial;
  Aabb worldBounds() const override;
};

}  // namespace eng
