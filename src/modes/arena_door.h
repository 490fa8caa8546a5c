#pragma once
// ArenaDoor: a gate of the arena ground. A release spawns bots at the
// markers of the room behind it and sinks the gate by exactly its height;
// offline it rises again once its room has stood empty for a second and the
// player is not under it. Online only the server's commands move it.

#include "modes/net_element.h"

#include "characters/weapons/weapon.h"
#include "core/game_types.h"
#include "world/doors.h"

#include "engine/handle.h"
#include "engine/random.h"

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace eng {
class MeshRenderer;
}
class ArenaTrigger;

class ArenaDoor : public NetElement {
  ENG_TYPE(ArenaDoor, NetElement)

 public:
  static void describe(eng::TypeBuilder<ArenaDoor>& b);
  static constexpr float kDefaultMoveDistance = 2;
  // A room counts as empty this long after its last living occupant.
  static constexpr double kEmptyRoomDelay = 1;

  // Every started gate, in start order.
  static inline std::vector<ArenaDoor*> arenaDoors;

  eng::Handle<ArenaTrigger> trigger;
  float moveDistance = kDefaultMoveDistance;
  float traveled = 0;
  float moveSpeed = 10;
  eng::Handle<eng::MeshRenderer> mr;
  DoorState state = DoorState::Closed;
  glm::vec3 expandVec{1, 100, 1};

  // Every closed gate, shuffled.
  static std::vector<ArenaDoor*> getClosedArenaDoors();
  // A random gate; null when there is none.
  static ArenaDoor* getRandomArenaDoor();
  // In place: for i from the count down to 2, swap entry i - 1 with a random one below i.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (size_t i = list.size(); i >= 2; --i) {
      const auto r = static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(i)));
      std::swap(list[r], list[i - 1]);
    }
  }

  // Spawns up to waveC bots of team t, armed from class wc, one on each
  // marker of the room, then opens the gate.
  void startArenaSpawn(AITeam t, int waveC, WeaponClass wc);
  void beginOpening();
  void onNetCommand(ElementParm ec) override;

  void onStart() override;
  void onDestroy() override;
  void update() override;

 private:
  // Moves by this frame's step; true when the travel is done.
  bool travel(float direction);
  void testAutoClose();
  void reverseTo(DoorState moving);
  bool listedGate_ = false;
};
