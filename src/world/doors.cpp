/*
 * Moves two kinds of doors by a small state machine stepped once per update. A hinged door is set
 * moving by the local player or by startOpening and startClosing; update then swings its angle
 * until an end is reached and switches the navigation obstacle there. The gate polls the main
 * camera's distance while closed and slides up by its own height. Both reach the interaction
 * service, network events and sounds through the shared hooks, which are checked before each call.
 * Lookups search the static list that onStart fills and onDestroy empties.
 */
#include "world/doors.h"

#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

// The one shared instance is built on the first call, so a layer can install its hooks during
// start-up without depending on the order in which globals are initialised.
DoorHooks& doorHooks() {
  static DoorHooks hooks;
  return hooks;
}

namespace {

bool netGamePlaying() { return RunningGame::netState == Door::kNetGamePlaying; }

}  // namespace

// --- hinged door ---------------------------------------------------------------------------

void Door::describe(eng::TypeBuilder<Door>& b) {
  b.field("netDoorID", &Door::netDoorID).field("openSpeed", &Door::openSpeed).field("closeSpeed", &Door::closeSpeed);
}

void Door::onStart() {
  const DoorHooks& hooks = doorHooks();
  if (hooks.registerInteraction) {
    hooks.registerInteraction(this);
    // Remembered so that onDestroy unregisters only a door that was really registered, even if the
    // hooks were installed after it started.
    registered_ = true;
  }
  mr = object()->getComponent<eng::MeshRenderer>();
  if (!mr) mr = object()->getComponentInChildren<eng::MeshRenderer>();
  doors.push_back(this);
  nmo = object()->getComponent<eng::NavMeshObstacle>();
  if (!nmo) nmo = object()->addComponent<eng::NavMeshObstacle>();
  setObstacleCarving(false);
}

void Door::onDestroy() {
  doors.erase(std::remove(doors.begin(), doors.end(), this), doors.end());
  const DoorHooks& hooks = doorHooks();
  if (registered_ && hooks.unregisterInteraction) hooks.unregisterInteraction(this);
  registered_ = false;
  mr = nullptr;
  nmo = nullptr;
}

// Carving and the obstacle itself are switched together, and only at the ends of a swing: an
// opening door starts to carve at 90 degrees, a closing one stops at 0.
void Door::setObstacleCarving(bool on) {
  if (!nmo) return;
  nmo->setCarving(on);
  nmo->setEnabled(on);
}

glm::vec3 Door::GetInteractionablePosition() const {
  if (!mr) return object()->position();
  return mr->worldBounds().center;
}

std::string Door::GetHint() const {
  if (state == DoorState::Closed) return "OPEN";
  if (state == DoorState::Open) return "CLOSE";
  return {};
}

// A door in motion ignores the player; only the two resting states react. The id travels as 16
// bits, so netDoorID has to stay within 0 to 65535 to reach the other side unchanged.
void Door::OnLocalPlayerInteraction() {
  const DoorHooks& hooks = doorHooks();
  const auto id = static_cast<std::uint16_t>(netDoorID);
  if (state == DoorState::Open) {
    state = DoorState::Closing;
    if (netGamePlaying() && hooks.onDoorStartedClosing) hooks.onDoorStartedClosing(id);
  } else if (state == DoorState::Closed) {
    if (netGamePlaying() && hooks.onDoorStartedOpening) hooks.onDoorStartedOpening(id);
    state = DoorState::Opening;
  }
}

void Door::update() {
  if (state != DoorState::Opening && state != DoorState::Closing) return;
  // The engine's frame time: doors keep swinging while the game speed is low.
  const float dt = object()->engine().time().deltaTime;
  if (state == DoorState::Opening) {
    curAngle += dt * openSpeed;
    if (curAngle >= kOpenAngle) {
      state = DoorState::Open;
      curAngle = kOpenAngle;
      setObstacleCarving(true);
    }
  } else {
    // Both directions work on the same curAngle, so a door reversed halfway goes on from there. At
    // the default speeds a full opening takes 90 / 80 = 1.125 s and a full closing 2 s.
    curAngle -= dt * closeSpeed;
    if (curAngle <= 0.0f) {
      state = DoorState::Closed;
      curAngle = 0.0f;
      setObstacleCarving(false);
    }
  }
  // Only the yaw is replaced, and it is absolute: the closed pose is local yaw 0, while pitch and
  // roll keep their values.
  const glm::vec3 euler = object()->localEulerAngles();
  object()->setLocalEulerAngles({euler.x, curAngle, euler.z});
}

// Finds only doors that have started and are not yet destroyed; if two share an id, the one
// started first is returned.
Door* Door::findDoorForID(int id) {
  for (Door* d : doors)
    if (d->netDoorID == id) return d;
  return nullptr;
}

Door* Door::findNearestDoor(const glm::vec3& position, float maxDistance, bool onlyClosed) {
  Door* best = nullptr;
  float bestDist = maxDistance;
  for (Door* d : doors) {
    // Doors that are still swinging are left out here as well, not just the open ones.
    if (onlyClosed && !d->isClosed()) continue;
    const float dist = glm::distance(position, d->object()->position());
    if (dist < bestDist) {
      bestDist = dist;
      best = d;
    }
  }
  return best;
}

Door* Door::doorOfHitObject(eng::Object* hit) {
  if (!hit) return nullptr;
  if (Door* d = hit->getComponent<Door>()) return d;
  return hit->parent() ? hit->parent()->getComponent<Door>() : nullptr;
}

// --- rising gate ---------------------------------------------------------------------------

void SmartDistanceSensingDoor::describe(eng::TypeBuilder<SmartDistanceSensingDoor>& b) {
  b.field("moveSpeed", &SmartDistanceSensingDoor::moveSpeed)
      .field("distanceToAutoOpen", &SmartDistanceSensingDoor::distanceToAutoOpen);
}

void SmartDistanceSensingDoor::onStart() {
  mr = object()->getComponent<eng::MeshRenderer>();
  if (auto* col = object()->getComponent<eng::Collider>()) {
    // Extents are half sizes, so the gate travels its full height: an extent of 1.5 gives 3 m.
    moveDistance = col->bounds().extents.y * 2.0f;
  } else {
    eng::logWarning("SmartDistanceSensingDoor DOOR WITHOUT COLLIDER!!!!");
    moveDistance = kDefaultMoveDistance;
  }
}

// Expects a closed gate, as the state is not checked; an open one would rise by another
// moveDistance.
void SmartDistanceSensingDoor::beginOpening() {
  state = DoorState::Opening;
  if (doorHooks().playGateOpen) doorHooks().playGateOpen(object()->position());
}

// traveled counts up in either direction and is 0 at rest. With moveDistance 3, traveled 2.9 and a
// step of 0.25, the overshoot of 0.15 is taken off and the gate moves the last 0.1.
bool SmartDistanceSensingDoor::slide(float step, float dir) {
  traveled += step;
  bool done = false;
  if (traveled >= moveDistance) {
    // The last step covers only what is left, so the gate ends exactly at its top.
    step -= traveled - moveDistance;
    traveled = 0.0f;
    done = true;
  }
  object()->setPosition(object()->position() + glm::vec3(0.0f, dir * step, 0.0f));
  return done;
}

void SmartDistanceSensingDoor::update() {
  const float speed = System_Main::gameSpeed;
  // A paused game also stops the sensing, not just the movement.
  if (speed < 0.01f) return;
  const float step = object()->engine().time().deltaTime * moveSpeed * speed;
  switch (state) {
    case DoorState::Closed: {
      eng::Camera* cam = eng::Camera::main(object()->engine());
      if (!cam) return;
      const glm::vec3 c = cam->object()->position();
      const glm::vec3 p = object()->position();
      // Height is ignored, so a camera far above or below the gate opens it too.
      if (glm::length(glm::vec2(c.x - p.x, c.z - p.z)) < distanceToAutoOpen) beginOpening();
      break;
    }
    case DoorState::Opening:
      if (slide(step, 1.0f)) state = DoorState::Open;
      break;
    case DoorState::Closing:
      if (slide(step, -1.0f)) state = DoorState::Closed;
      break;
    case DoorState::Open:
      break;
  }
}
