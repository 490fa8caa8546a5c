#pragma once
// Passes the navigation world's rebuild notice to every body, so that bots
// refresh their paths after the navigation mesh changed. One per engine,
// made when the first body of that engine is created.

namespace eng {
class Engine;
}

class CharacterNavNotice {
 public:
  explicit CharacterNavNotice(eng::Engine& engine);
  // Subscribes the engine's bodies to the notice once.
  static void ensureFor(eng::Engine& engine);
};
