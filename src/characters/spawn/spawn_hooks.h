#pragma once
// What the spawner calls in parts of this library that are not built yet.
// An empty hook does what its comment says. Every hook is a row of docs/seams.md.

#include <functional>

namespace eng {
class Object;
}

struct CharacterSpawnHooks {
  // Adds the local player's controller (PlayerCharacter) to a new body;
  // empty: the body gets none, and whoever spawned it adds one.
  static inline std::function<void(eng::Object&)> addPlayerController;
};
