#pragma once
// The day and night cycle of the sea-survival style. System_TimeOfDay loads
// the sky's scene "Additive_TimeOfDay"; the sky and its cloud dome register
// themselves with the loaded service when they are created, and the rest of
// the game reads and sets the hour and reads the sky colour through `tod`.

#include "core/system.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene_data/sky.h"

#include <optional>

class System_TimeOfDay : public ISystem {
  ENG_TYPE(System_TimeOfDay, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_TimeOfDay>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_TimeOfDay";

  static inline System_TimeOfDay* singleton = nullptr;

  // None until the dome / the sky of the loaded scene registers.
  eng::Handle<eng::CloudDome> clouds;
  eng::Handle<eng::Sky> tod;

  // The sky's ambient colour while the service is loaded and has its sky.
  static std::optional<eng::Color> ambientSkyColor();

  // Publishes the service, listens for the sky and dome, loads the scene.
  void Load() override;
  // Switches off the scene's stray directional lights: only the sky's sun lights it.
  void OnReady() override;
  void Unload() override;

  // Each does nothing while its target (the sky or the dome) is missing.
  void SetTime(float hour);
  void SetClouds(bool visible);
  void SetCloudsShadow(float strength);
  void SetFogColor(const eng::Color& colour);
  void SetFogDensity(float density);

 private:
  eng::Engine* engine_ = nullptr;  // where the sky listeners were installed
};

// A second service of the family with no behaviour of its own; no scene loads it.
class System_Weather : public ISystem {
  ENG_TYPE(System_Weather, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Weather>& b) { b.staticField("__group", &group); }
};
