#pragma once
// The registry of vehicle templates (by slot; content packages bind theirs at
// a forced index) and the rig that turns a copy of a template into a working
// vehicle from its node names: parts with intact and damaged models, doors
// with their seats, wheels with alignments and visible copies, then the
// physics and the driver controls.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Vehicle;

// A template's fixed slot among the vehicles (0..255).
class ForceNetworkingIndex : public eng::Component {
  ENG_TYPE(ForceNetworkingIndex, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ForceNetworkingIndex>& b) {
    b.field("indexToForce", &ForceNetworkingIndex::indexToForce);
  }
  int indexToForce = 0;
};

class VehicleManager : public eng::Component {
  ENG_TYPE(VehicleManager, eng::Component)

 public:
  static constexpr int kMaxSlot = 255;
  static inline VehicleManager* Singleton = nullptr;

  eng::Handle<Vehicle> processingVehicle;
  eng::Handle<eng::Object> wheel_dummy;
  std::vector<eng::Handle<eng::Object>> tag_wheels;
  std::vector<eng::Handle<eng::Object>> loadVehicles;
  // Templates the scene made for the manager (the built-in ones); they go with it.
  std::vector<eng::Handle<eng::Object>> ownedTemplates;

  // Registers the vehicles, weapons and pickups of the required packages;
  // one failing name never stops the others.
  void addVehiclesFromBundles();
  // Puts the template at the slot (growing the list); a slot outside 0..255
  // is refused with an error, a filled one is logged and taken over.
  void bindVehicle(eng::Object* tmpl, int indexToForce);

  static std::string findVehicleNameForItemType(ItemType it);
  eng::Object* findVehicleDefForItemType(ItemType it) const;
  eng::Object* findVeheicleDefForName(const std::string& name) const;
  eng::Object* spawnVehicle(ItemType tt, const glm::vec3& pos, const glm::vec3& eu);
  // A rigged, active copy of the named template; none for an unknown name.
  eng::Object* spawnVehicle(const std::string& name, const glm::vec3& pos, const glm::vec3& eu);
  eng::Object* LoadVehicle(eng::Object* model);
  static bool isVehicle(ItemType it) { return it == ItemType::Tank || it == ItemType::Jeep; }

  void onCreate() override;
  void onDestroy() override;

 private:
  void RecursiveSetup(eng::Object* node);
  void AddComponent(eng::Object* node, int type);
  void SetupWheels();
};
