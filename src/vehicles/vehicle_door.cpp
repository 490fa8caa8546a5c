// Doors: offered while the local player is on foot and no autopilot or other
// network player holds the vehicle; using one seats the local player's body
// at the door's seat, or explains why a destroyed vehicle cannot be used.
#include "vehicles/vehicle_door.h"

#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"

#include "characters/body/character.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "ui/hud/interaction.h"

#include "engine/log.h"

namespace {

Character* localPlayerBody() {
  for (Character* c : Character::chars)
    if (c && c->bLocalPlayer) return c;
  return nullptr;
}

}  // namespace

VehicleComponent* VehicleComponentInteraction::vehComponent() const {
  Vehicle* v = vehicle.get();
  if (!v) return nullptr;
  // Looked up by name on each call; the first match wins. The pointer leads into the vehicle's own
  // vector, so don't keep it across changes to components.
  for (VehicleComponent& c : v->components)
    if (c.name == partName) return &c;
  return nullptr;
}

eng::Object* VehicleComponentInteraction::GetTarget() const {
  const VehicleComponent* c = vehComponent();
  return c ? c->ok.get() : nullptr;
}

glm::vec3 VehicleComponentInteraction::GetInteractionablePosition() const {
  const eng::Object* t = GetTarget();
  if (!t) return object()->position();
  // The spot lies 0.75 behind the intact model along its forward axis. With no vehicle, part or
  // model, this object's own position serves instead.
  return t->position() - 0.75f * t->forward();
}

bool VehicleComponentInteraction::isEnterBlockedByOtherNetPlayer() const {
  const Vehicle* v = vehicle.get();
  if (!v || !VehicleNetHooks::timeSinceHasNoDriver) return false;
  const float t = VehicleNetHooks::timeSinceHasNoDriver(*v);
  // Blocks for the first two seconds only: 1.5 blocks, while 2 or a negative time does not. With
  // no hook set, nothing is blocked.
  return t >= 0 && t < 2;
}

// Health is deliberately not tested here: a destroyed vehicle still offers its door, so that
// OnLocalPlayerInteraction can tell the player why it is unusable.
bool VehicleComponentInteraction::GetState() const {
  const Vehicle* v = vehicle.get();
  if (!v) return false;
  if (const Character* me = localPlayerBody(); me && me->isInVehicle()) return false;
  return !isEnterBlockedByOtherNetPlayer() && !v->vehAI;
}

void VehicleComponentInteraction::OnLocalPlayerInteraction() {
  Vehicle* v = vehicle.get();
  // Tested again at the moment of use, since GetState's answer may be out of date by then.
  if (!v || v->vehAI || isEnterBlockedByOtherNetPlayer()) return;
  if (!v->isDestroyed()) {
    if (Character* me = localPlayerBody()) me->warpToVehicle(v, seat);
    else eng::logWarning("Vehicle {}: no local player to seat", v->object()->name());
    return;
  }
  // An unarmed vehicle gets this text in both game modes; the repair hint is kept for armed ones
  // outside network games.
  if (!v->isArmed()) System_UINotification::SafeShow("This vehicle is destroyed.");
  else if (RunningGame::isNetworkGame()) System_UINotification::SafeShow("This tank is destroyed.");
  else
    System_UINotification::SafeShow(
        "This tank is destroyed. You should repair it before using. Go to Extras menu (GREEN ICON at the bottom of the "
        "screen)");
}

void VehicleComponentInteraction::onStart() {
  if (!System_Interaction::singleton) return;
  System_Interaction::singleton->RegisterInteraction(this);
  // Remembers that registration took place, so onDestroy doesn't unregister a door that started
  // without the interaction system.
  registered_ = true;
}

void VehicleComponentInteraction::onDestroy() {
  if (registered_ && System_Interaction::singleton) System_Interaction::singleton->UnregisterInteraction(this);
  registered_ = false;
}
