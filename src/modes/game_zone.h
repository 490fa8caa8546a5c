#pragma once
// The safe zone: System_GameZone loads "Additive_GameZone", whose translucent
// cylinder carries the GameZone. Its footprint is a circle of diameter 1 at
// scale 1, so the scale (2r, height, 2r) covers radius r. Only the horizontal
// distance to the centre decides whether a point is inside.

#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {
class Engine;
}

class GameZone : public eng::Component {
  ENG_TYPE(GameZone, eng::Component)

 public:
  static void describe(eng::TypeBuilder<GameZone>& b);
  GameZone() = default;
  GameZone(const GameZone& other)
      : eng::Component(other), safeCampSpotRadius(other.safeCampSpotRadius), zoneHeight(other.zoneHeight),
        radius(other.radius) {}

  float safeCampSpotRadius = 90;
  float zoneHeight = 2000;
  float radius = 1000;

  void SetPos(const glm::vec3& v);
  void SetRadius(float f);

  void onCreate() override;
  void onDestroy() override;
};

class System_GameZone : public ISystem {
  ENG_TYPE(System_GameZone, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_GameZone>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_GameZone";
  static inline System_GameZone* singleton = nullptr;
  static inline eng::Handle<GameZone> gameZone;

  // False without the service or the zone.
  static bool isWithinGameZone(const glm::vec3& position);
  // The first bot random target inside the zone from a random start, else a
  // random point of the zone's disc scaled by radiusScale; without the zone,
  // anywhere in the 2000 m cube around the origin.
  static glm::vec3 getRandomPointWithinZone(float radiusScale);
  // The first bot random target inside the zone from a random start; null when none.
  static eng::Object* getRandomTargetWithinZone(float radiusScale);

  void Load() override;
  void Unload() override;
};

// The zone's scene: the translucent cylinder with its GameZone.
void registerGameZoneScene(eng::Engine& engine);
