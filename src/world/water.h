#pragma once
// The sea: one flat water plane at the water level. System_Water tells the
// whole game where the water is; the level lives in the Water_Manager of the
// scene "Additive_Water", which also draws the plane, following the camera, in
// the variant the "water_quality" setting chooses. A map without sea answers
// -99999.

#include "core/settings.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

class Water_Manager;

class System_Water : public ISystem {
  ENG_TYPE(System_Water, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Water>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_Water";
  static constexpr float kNoWater = -99999.0f;
  // Written just before the water is removed.
  static constexpr float kRemovedLevel = -9999.0f;

  static inline System_Water* singleton = nullptr;

  // The manager of the loaded water scene; none until it registers.
  eng::Handle<Water_Manager> waterManager;

  // The manager's level; -99999 without the service or its manager.
  static float getWaterLevel();
  static bool isWaterEnabled();
  // Ignored without a manager and while the active scene is "MainMenu";
  // otherwise stores the level and places the plane at once.
  static void SetWaterLevel(float level);
  // The level a map forces whatever is set ("Legends" -37, the two castles
  // 81, "NewMap" 39.6, "B77" -30); none for the other maps.
  static std::optional<float> forcedLevelFor(const std::string& map);

  void Load() override;
  void Unload() override;
};

class Water_Manager : public eng::Component, public IListener_Settings {
  ENG_TYPE(Water_Manager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Water_Manager>& b);

  eng::Handle<eng::Object> water_simply;
  eng::Handle<eng::Object> water_pro;  // its material has the float "_Transparency"
  eng::Handle<eng::Object> activeWater;
  float waterLevel = 24.2f;

  // Moves the active plane under the camera at the level (and the per-map
  // levels some maps force), turned over when the camera is under water.
  void updateWaterPosition();
  // Switches to the plane the water quality asks for and scales it beyond the far clip.
  void UpdaterWaterQuality();
  void OnSettingsChanged(const std::string& name) override;
  // Writes -9999, then destroys both planes and the manager's own object.
  void destroyManagerAndWaters();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;
};

// Feeds the water shader: sky colour, camera position, surface side, draw distance.
class Daytime : public eng::Component {
  ENG_TYPE(Daytime, eng::Component)

 public:
  eng::Handle<eng::Object> WaterMat;  // the object whose renderer's material is animated
  glm::vec4 NightWaterCol{0.0f};
  glm::vec4 MidDayWaterCol{0.0f};
  glm::vec2 off{0.0f, 0.0f};

  void update() override;
};

// A map component: enforces its level every frame.
class SetWaterLevel_EveryFrame : public eng::Component {
  ENG_TYPE(SetWaterLevel_EveryFrame, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SetWaterLevel_EveryFrame>& b);
  float tg = 0.0f;
  void update() override;
};

// A map component of maps without sea: removes the water shortly after it starts.
class DeleteWater : public eng::Component {
  ENG_TYPE(DeleteWater, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DeleteWater>& b);
  void onStart() override;
  void deleteWater();
};

// Placed on the water in some scenes; it has no behaviour.
class WaterFogController : public eng::Component {
  ENG_TYPE(WaterFogController, eng::Component)
};
