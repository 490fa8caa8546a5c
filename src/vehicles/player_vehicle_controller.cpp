// The driver's controls: Space is the handbrake; the move input (the input
// controller's actions, or W/A/S/D without it) is throttle and steering. A
// body that is the local player but sits in no vehicle drives nothing.
#include "vehicles/player_vehicle_controller.h"

#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"
#include "vehicles/vehicle_physics.h"

#include "characters/body/character.h"
#include "ui/input/input_controller.h"

#include "engine/engine.h"
#include "engine/input/input.h"

void PlayerVehicleController::onCreate() { _vehicle = object()->getComponent<VehiclePhysics>(); }

void PlayerVehicleController::update() {
  if (!_vehicle) _vehicle = object()->getComponent<VehiclePhysics>();
  if (!_veh) _veh = object()->getComponent<Vehicle>();
  VehiclePhysics* vp = _vehicle.get();
  Vehicle* veh = _veh.get();
  if (!vp || !veh) return;
  if (!veh->owner) {
    // An autopilot writes its own values each frame; clearing them here
    // would stop it whenever this runs after it.
    if (!veh->vehAI) {
      vp->controlHorizontal = 0;
      vp->controlVertical = 0;
    }
    return;
  }
  if (IPlayerCharacter::Singleton) {
    const Character* local = nullptr;
    for (const Character* c : Character::chars)
      if (c && c->bLocalPlayer) local = c;
    if (local && !local->isInVehicle()) {
      vp->controlHorizontal = vp->controlVertical = vp->controlHandbrake = 0;
      return;
    }
  }
  const eng::Input& in = eng::Input::of(object()->engine());
  vp->controlHandbrake = in.key(eng::KeyCode::Space) ? 1.0f : 0.0f;
  if (System_InputController::singleton) {
    // The input controller's move actions: keys, stick or touch, whatever the
    // control mode binds (0 until its actions are registered).
    auto value = [](const InputAction* a) { return a ? a->value : 0.0f; };
    vp->controlVertical = value(System_InputController::actionMoveY);
    vp->controlHorizontal = value(System_InputController::actionMoveX);
  } else {
    auto held = [&](eng::KeyCode k) { return in.key(k) ? 1.0f : 0.0f; };
    vp->controlHorizontal = held(eng::KeyCode::D) - held(eng::KeyCode::A);
    vp->controlVertical = held(eng::KeyCode::W) - held(eng::KeyCode::S);
  }
}
