#pragma once
// Calls from the game modes into the network client and the content layer
// above them; they install them at start-up, and an empty hook answers as
// written beside it (docs/seams.md).

#include "core/game_types.h"

#include <functional>
#include <string>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace eng {
class Object;
}
class Character;

// Calls into the network client above.
struct ModesNetHooks {
  // NetGame.Singleton.localPlayer = the new body, when the client object exists.
  static inline std::function<void(Character*)> setLocalPlayer;
  // NetGame.requestRespawnAtPos: asks the server to respawn the player there.
  static inline std::function<void(const glm::vec3&)> requestRespawnAtPos;
  // NetElement.setElementModel: adds a NetElementModelSetter with that model
  // index to the element's object; empty: the element keeps its look.
  static inline std::function<void(eng::Object*, int modelIndex)> addElementModelSetter;
  // NetGame.sendPlayerTryToGetIntoProp: asks the server to put the player into
  // the prop of that network element.
  static inline std::function<void(int)> sendPlayerTryToGetIntoProp;

  static void reset() {
    setLocalPlayer = nullptr;
    requestRespawnAtPos = nullptr;
    addElementModelSetter = nullptr;
    sendPlayerTryToGetIntoProp = nullptr;
  }
};

// Calls into the content and online services above.
struct ModesContentHooks {
  // BundlesManager.hasMapAvailable: the catalogue lists a map of that name; empty: false.
  static inline std::function<bool(const std::string&)> hasMapAvailable;
  // Dialog_Rate.DecideToShowRaitingWindowSafe: true when the rating prompt opened; empty: false.
  static inline std::function<bool()> decideToShowRatingWindow;

  static void reset() {
    hasMapAvailable = nullptr;
    decideToShowRatingWindow = nullptr;
  }
};
