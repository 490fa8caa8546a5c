#pragma once
// One other player of a network match as the game client keeps it: the id
// the server gave it, its name once announced, and the targets of its last
// game-state record. Its body, when the play scene can make one, carries the
// NetPlayer component that follows these targets.

#include "core/game_types.h"
#include "engine/handle.h"
#include "engine/math.h"

#include <cstdint>
#include <optional>
#include <string>

namespace net {

class NetPlayer;

struct NetPlayerEntry {
  int32_t playerID = 0;
  std::string playerName;  // empty until the server names the player
  AITeam team = AITeam::None;
  int health = 0;
  eng::Vec3 tgPos{0.0f};
  float tgYaw = 0, tgPitch = 0;
  int32_t tgWeapon = -1;  // weapon index, -1 none
  uint32_t tgFlags = 0;
  bool bMarkedForDelete = false;
  bool bHasTGWpPos = false;
  eng::Vec3 tgWpPos{0.0f};
  // The network id of the vehicle it drives (the body's network vehicle), none when on foot.
  std::optional<int> myNetVehicle;
  // The body's component; none while no body could be made.
  eng::Handle<NetPlayer> np;
  bool bHasBody = false;
};

}  // namespace net
