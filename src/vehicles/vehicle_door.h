#pragma once
// A door of a vehicle as a usable thing: the player standing at it sees
// "enter the vehicle" and using it seats the player at the door's seat, or
// a toast says why the vehicle cannot be used.

#include "core/interactionable.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

class Vehicle;
struct VehicleComponent;

class VehicleComponentInteraction : public eng::Component, public Interactionable {
  ENG_TYPE(VehicleComponentInteraction, eng::Component)

 public:
  // The door part, found by its name on the vehicle (the list of parts may
  // grow while the rig runs, so no pointer into it is kept).
  eng::Handle<Vehicle> vehicle;
  std::string partName;
  int seat = 0;

  VehicleComponent* vehComponent() const;

  eng::Object* GetTarget() const override;
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override { return "enter the vehicle"; }
  int GetInteractionIcoType() const override { return static_cast<int>(InteractionIconType::Door); }
  void OnLocalPlayerInteraction() override;
  bool GetState() const override;
  bool isEnterBlockedByOtherNetPlayer() const;

  void onStart() override;
  void onDestroy() override;

 private:
  bool registered_ = false;
};
