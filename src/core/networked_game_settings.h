#pragma once
// What a game server has switched on or off for its players: the life
// functions, the crafting button and the sea-survival items. Each feature has
// a flag telling whether the server set it and one with its value; until a
// server sets one, the game follows its own offline rule. The network client
// writes the flags; the HUD, the touch buttons and the item manager read them.

#include <string_view>

struct NetworkedGameSettings {
  static inline bool bCraftingButtonOverrideSet = false;
  static inline bool bCraftingButtonEnabled = false;
  static inline bool bRaftItemsOverrideSet = false;
  static inline bool bRaftItemsEnabled = false;
  static inline bool bLifeFunctionsOverrideSet = false;
  static inline bool bLifeFunctionsEnabled = false;

  // Hunger and thirst run (and their HUD bars show): the server's value, else
  // whether a sea-survival style is played.
  static bool lifeFunctionsActive(bool seaSurvivalStyle) {
    return bLifeFunctionsOverrideSet ? bLifeFunctionsEnabled : seaSurvivalStyle;
  }
  // The crafting touch button shows: the server's value, else only in a
  // sea-survival style.
  static bool craftingButtonShown(bool seaSurvivalStyle) {
    return bCraftingButtonOverrideSet ? bCraftingButtonEnabled : seaSurvivalStyle;
  }
  // The item manager drops the sea-survival items: when the server switched
  // them off, else in a network game on a map that is not a generated island.
  static bool removeRaftItems(bool networkGame, std::string_view mapName) {
    if (bRaftItemsOverrideSet) return !bRaftItemsEnabled;
    return networkGame && !mapName.starts_with("RandomIsland") && !mapName.starts_with("DoubleIsland");
  }

  // Back to "nothing set" (tests; a running game keeps the last values).
  static void reset() {
    bCraftingButtonOverrideSet = bCraftingButtonEnabled = false;
    bRaftItemsOverrideSet = bRaftItemsEnabled = false;
    bLifeFunctionsOverrideSet = bLifeFunctionsEnabled = false;
  }
};
