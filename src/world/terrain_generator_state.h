#pragma once
// The state of the generated world that the rest of the game polls: work that
// needs the island skips itself while it is Loading, or waits for Ready. Maps
// without a generated island leave it Off.

enum class TerrainGeneratorState : int { Off = 0, Loading = 1, Ready = 2 };

class TerrainGeneratorStateAccess {
 public:
  static inline TerrainGeneratorState terState = TerrainGeneratorState::Off;
};
