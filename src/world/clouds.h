#pragma once
// The cloud field: a fixed pool of cloud objects around the camera. Clouds
// that drift beyond the outer ring are switched off and placed again at random
// points of the ring, kept apart from each other; all of them drift with one
// wind. The "clouds" setting switches the field, the draw distance sizes the
// ring and the sky's ambient colour tints the clouds. System_Clouds loads the
// field's scene "Additive_Clouds".

#include "core/settings.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene_data/material.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class System_Clouds : public ISystem {
  ENG_TYPE(System_Clouds, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Clouds>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_Clouds";

  static inline System_Clouds* singleton = nullptr;

  void Load() override;
  void Unload() override;
};

class CloudsGen : public eng::Component, public IListener_Settings {
  ENG_TYPE(CloudsGen, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CloudsGen>& b);

  eng::Handle<eng::Object> cloudTemplate;  // instantiated maxClouds times
  eng::Handle<eng::Object> container;      // parent of every cloud
  std::vector<eng::Handle<eng::Object>> clouds;
  float streamInDist = 0;   // far clip + maxCloudRadius
  float streamOutDist = 0;  // streamInDist + 3 x maxCloudRadius; farther clouds are switched off
  float minCloudRadius = 50;
  float maxCloudRadius = 75;  // also the spacing between clouds
  float height = 100;
  glm::vec3 windDirection{1.0f, 0.0f, 1.0f};
  int maxClouds = 15;
  bool cloudsEnabled = true;
  bool isAnyActiveCloud = false;
  bool enableStreamInHack = false;  // the next placement pass uses the near ring
  std::shared_ptr<eng::Material> cloudsMat;

  // Rebuilds the pool when the ring size or the switch changed.
  void UpdateStreamDist();
  void OnSettingsChanged(const std::string& name) override;
  // True when an active cloud's centre lies closer than maxCloudRadius.
  bool IsAnyCloudNearPoint(const glm::vec3& point) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onStart() override;
  void update() override;

 private:
  void tint();
  void driftAndStreamOut(const glm::vec3& centre, float dt);
  void streamIn(const glm::vec3& centre);
  bool placeCloud(eng::Object& cloud, const glm::vec3& centre);
};
