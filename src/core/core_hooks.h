#pragma once
// Calls from the core into subsystems that are built above it. The layer that
// provides one installs it at start-up; a hook left empty does nothing (and a
// question left empty answers false or empty text).

#include <functional>
#include <string>

struct CoreHooks {
  // When a core is created: make sure the persistent content manager exists.
  static inline std::function<void()> ensureContentManager;
  // When a core is created: the bots go back to the plain team names.
  static inline std::function<void()> resetSpecialTeamNames;
  // Saves the current survival base.
  static inline std::function<void()> saveCurrentBase;
  // The save name of the base being played (names its map screenshot).
  static inline std::function<std::string()> currentSaveName;
  // The user interface takes a press at this screen point (a window or a
  // button, anything but the HUD's look surface): such a press of a mouse
  // button is no key of the input actions and turns no mouse look (ui).
  static inline std::function<bool(float x, float y)> uiTakesPressAt;

  static void Reset() {
    ensureContentManager = nullptr;
    resetSpecialTeamNames = nullptr;
    saveCurrentBase = nullptr;
    currentSaveName = nullptr;
    uiTakesPressAt = nullptr;
  }
};
