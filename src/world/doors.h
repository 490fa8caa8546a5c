#pragma once
// Hinged doors the player opens and closes with the interaction button, that
// bots push open and that the server swings for everybody in a network game.
// An open door carves its leaf out of the navigation mesh so bots path
// through the doorway. SmartDistanceSensingDoor is the simpler gate that
// slides up once when the camera comes near.

#include "core/interactionable.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class MeshRenderer;
class NavMeshObstacle;
}  // namespace eng

enum class DoorState { Closed = 0, Opening = 1, Open = 2, Closing = 3 };

// What doors need of subsystems built above the world: the interaction
// service, the multiplayer client's door events and the character sounds.
// Each layer installs its calls at start-up; an empty call does nothing.
struct DoorHooks {
  // System_Interaction.RegisterInteraction / its removal; empty: no service.
  std::function<void(eng::Component* interactable)> registerInteraction;
  std::function<void(eng::Component* interactable)> unregisterInteraction;
  // NetGame.OnDoorStartedOpening / OnDoorStartedClosing: the reliable client
  // events "door open" (6) and "door close" (7) with the door's id.
  std::function<void(std::uint16_t netDoorID)> onDoorStartedOpening;
  std::function<void(std::uint16_t netDoorID)> onDoorStartedClosing;
  // CharacterAudio.OnGateOpen at the gate's position.
  std::function<void(const glm::vec3& position)> playGateOpen;
};

DoorHooks& doorHooks();

class Door : public eng::Component, public Interactionable {
  ENG_TYPE(Door, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Door>& b);

  static constexpr float kOpenAngle = 90.0f;
  // The interaction service's door icon.
  static constexpr int kInteractionIconDoor = 1;
  // NetGame.state while a network game is running.
  static constexpr int kNetGamePlaying = 3;

  // Every started door, in start order.
  static inline std::vector<Door*> doors;

  int netDoorID = 0;
  DoorState state = DoorState::Closed;
  float curAngle = 0.0f;
  float openSpeed = 80.0f;   // degrees per second
  float closeSpeed = 45.0f;  // degrees per second
  eng::MeshRenderer* mr = nullptr;
  eng::NavMeshObstacle* nmo = nullptr;

  // As an interactable.
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override;
  std::string GetHint() const override;
  int GetInteractionIcoType() const override { return kInteractionIconDoor; }
  void OnLocalPlayerInteraction() override;
  bool GetState() const override { return state == DoorState::Closed || state == DoorState::Open; }

  bool isClosed() const { return state == DoorState::Closed; }
  // Start moving without any network event (bots, server events); a moving
  // door turns around from where it is.
  void startOpening() { state = DoorState::Opening; }
  void startClosing() { state = DoorState::Closing; }

  static Door* findDoorForID(int id);
  // The nearest door strictly closer than maxDistance; on equal distances the
  // earlier started door wins.
  static Door* findNearestDoor(const glm::vec3& position, float maxDistance, bool onlyClosed);
  // The door on the object a ray hit or on its parent (a door's leaf is often a child).
  static Door* doorOfHitObject(eng::Object* hit);

  void onStart() override;
  void onDestroy() override;
  void update() override;

 private:
  void setObstacleCarving(bool on);
  bool registered_ = false;
};

class SmartDistanceSensingDoor : public eng::Component {
  ENG_TYPE(SmartDistanceSensingDoor, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SmartDistanceSensingDoor>& b);

  static constexpr float kDefaultMoveDistance = 2.0f;

  float moveDistance = kDefaultMoveDistance;
  float traveled = 0.0f;
  float moveSpeed = 10.0f;
  eng::MeshRenderer* mr = nullptr;
  float distanceToAutoOpen = 20.0f;
  DoorState state = DoorState::Closed;

  void beginOpening();

  void onStart() override;
  void update() override;

 private:
  // Moves by this frame's step along dir (+1 up, -1 down); true when the
  // movement has covered moveDistance.
  bool slide(float step, float dir);
};
