#pragma once
// ArenaTrigger: the box volume of a holding room behind an arena gate. It
// gathers the bot markers that stand inside it and remembers when a living
// character was last seen in it, which holds its gate open. PerArenaConfig
// lets a map raise the bots released per gate.

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class BoxCollider;
}
class AI_ArenaEnemySpawn;

class ArenaTrigger : public eng::Component {
  ENG_TYPE(ArenaTrigger, eng::Component)

 public:
  static constexpr int kRoomLayer = 18;
  static constexpr int kCharacterLayer = 9;

  std::vector<eng::Handle<AI_ArenaEnemySpawn>> spawns;
  eng::Handle<eng::BoxCollider> bc;
  // Engine time at which a living character was last seen inside.
  double lastStayTime = 0;

  // The point lies strictly inside the box, tested in the box's own axes.
  static bool PointInOABB(const glm::vec3& point, const eng::BoxCollider& box);
  // The same with the vertical size grown by extendY.
  static bool PointInOABBExtendY(const glm::vec3& point, const eng::BoxCollider& box, float extendY);
  bool containsWorld(const glm::vec3& v) const;
  // Ten draws inside the box, each kept in o when the navigation mesh has a
  // walkable place within 10 m; always false.
  bool getRandomPointInside(glm::vec3& o) const;
  // A check of the box's walkable places: once a second for ever (a tool;
  // nothing in the game starts it).
  eng::Routine testPoints();

  void onStart() override;
  void update() override;
  void onTriggerStay(eng::Collider* other) override;

 private:
  void sawSomebody();
};

class PerArenaConfig : public eng::Component {
  ENG_TYPE(PerArenaConfig, eng::Component)

 public:
  static void describe(eng::TypeBuilder<PerArenaConfig>& b);
  static inline eng::Handle<PerArenaConfig> Singleton;

  int startEnemyCount = 1;

  // The map's count; 0 when the map has no configuration.
  static int currentStartEnemyCount();

  void onStart() override;
};
