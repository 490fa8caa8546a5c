#pragma once
// Calls from the game modes into the bots and the network client above
// them; each installs its part at start-up, and an empty hook answers as
// written beside it (docs/seams.md).

#include "core/game_types.h"

#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace eng {
class Object;
}
class Character;

struct ModesBotHooks {
  // The objects of the bot random-target markers (AI_RandomTarget.all), in
  // list order; empty: no list.
  static inline std::function<std::optional<std::vector<eng::Object*>>()> randomTargets;
  // A random bot camp spot of the team (PlayerCharacter.teleportToCampSpot);
  // empty: none.
  static inline std::function<std::optional<glm::vec3>(AITeam)> randomCampSpot;
  // Gives the object an AI_RandomTarget; empty: nothing.
  static inline std::function<void(eng::Object*)> addRandomTarget;

  static void reset() {
    randomTargets = nullptr;
    randomCampSpot = nullptr;
    addRandomTarget = nullptr;
  }
};

// Calls into the network client above.
struct ModesNetHooks {
  // NetGame.Singleton.localPlayer = the new body, when the client object exists.
  static inline std::function<void(Character*)> setLocalPlayer;
  // NetGame.requestRespawnAtPos: asks the server to respawn the player there.
  static inline std::function<void(const glm::vec3&)> requestRespawnAtPos;

  static void reset() {
    setLocalPlayer = nullptr;
    requestRespawnAtPos = nullptr;
  }
};
