#pragma once
// System_SimplyData: the typed gateway to the preference store. Its operations
// are static and work whether or not the service is loaded; the service keeps
// no state, no cache and no list of keys. Keys are used exactly as given.
// Loaded with the Engine group and kept when the menu scene is left.

#include "core/system.h"

#include <string>
#include <string_view>

class System_SimplyData : public ISystem {
  ENG_TYPE(System_SimplyData, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static constexpr bool isSupportingSceneChanging = true;
  static void describe(eng::TypeBuilder<System_SimplyData>& b) {
    b.staticField("__group", &group);
    b.staticField("__isSupportingSceneChanging", &isSupportingSceneChanging);
  }

  // A missing key reads as 0, 0 or "".
  static int GetInt(std::string_view key);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key);
  static void SetString(std::string_view key, std::string_view value);
};
