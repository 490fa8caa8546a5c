#pragma once
// Particle systems as data: emission over time and in bursts, particle ages
// and positions, play/stop/pause/clear, and a renderer with its material and
// trail material. Play and stop reach child systems unless told otherwise.

#include "engine/scene_data/renderer.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

enum class ParticleSpace { Local = 0, World = 1 };

struct Particle {
  glm::vec3 position{0.0f};  // in the system's simulation space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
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

  void play(bool withChildren = true);
  // Stops emitting; the living particles finish unless clear is set.
  void stop(bool withChildren = true, bool clear = false);
  void pause(bool withChildren = true);
  void clear(bool withChildren = true);
  // Emits count particles at once, playing or not.
  void emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool isAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }  // seconds into the current cycle

  // Advances the simulation by dt seconds (update calls it with the frame time).
  void simulate(float dt);
  void onEnable() override;
  void update() override;

 private:
  template <class Fn>
  void forTree(bool withChildren, Fn fn);
  void spawn();

  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<Particle> particles_;
};

class ParticleSystemRenderer : public Renderer {
  ENG_TYPE(ParticleSystemRenderer, Renderer)
 public:
  std::shared_ptr<Material> trailMaterial;
  Aabb worldBounds() const override;
};

}  // namespace eng
