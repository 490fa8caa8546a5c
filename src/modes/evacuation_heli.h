#pragma once
// The rescue helicopter of a map: once the world is ready the map's
// EvacuationHeliManager makes a helicopter 300 m off and 50 m above the
// player, flies it to 10 m over the player and lowers its rope until the
// rope's end is within 4 m of the player; then it hovers.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {
class Engine;
class LineRenderer;
}  // namespace eng

class Heli : public eng::Component {
  ENG_TYPE(Heli, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Heli>& b);
  static constexpr float kRotorDegreesPerSecond = 720;
  static constexpr float kTurnPerStep = 0.01f;
  static constexpr float kArrivedDistance = 2;
  static constexpr float kRopeReachDistance = 4;

  static inline eng::Handle<Heli> Singleton;

  eng::Handle<eng::Object> rotor;
  float heliSpeed = 10;
  bool moving = false;
  glm::vec3 tg{0.0f};
  eng::Handle<eng::Object> line;
  eng::Handle<eng::LineRenderer> lr;
  bool hasStartedEvacuation = false;

  // Flies to t, rope up, and lowers the rope once there.
  void goToEvacuationPoint(const glm::vec3& newTarget);
  void setPosition(const glm::vec3& v);
  // Climbs away slowly across the world origin.
  void onPlayerStarted();

  // A plain helicopter of boxes with its "Rotor_Control" and its rope
  // "HeliLine", as a template for a map's manager.
  static eng::Object* makeStandInTemplate(eng::Engine& engine);

  void onCreate() override;
  void fixedUpdate() override;

 private:
  void showRope(bool on);
  void lowerRope();
};

class EvacuationHeliManager : public eng::Component {
  ENG_TYPE(EvacuationHeliManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<EvacuationHeliManager>& b);
  static constexpr float kAbovePlayer = 10;
  static inline const glm::vec3 kStartOffset{0, 50, 300};

  static inline eng::Handle<EvacuationHeliManager> Singleton;

  eng::Handle<Heli> tpl_heli;

  // The world is ready: a helicopter for the local player, when the map has a manager.
  static void onWorldTerrainLoaded();
  void spawnHeliAndSendTo(const glm::vec3& p);

  void onStart() override;
};
