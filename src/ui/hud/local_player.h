#pragma once
// What the HUD, the interaction service and the HUD widgets read of the local
// player: its body (position, heading, team, seats, sprint, scope, health)
// and its controller (aim, camera, weapon switch, chat, friendliness). Every
// question answers "no player" while there is none.

#include "core/game_types.h"

#include "engine/math.h"

#include <functional>
#include <optional>

namespace eng {
class Object;
}

// A body under the crosshair: hidden in a prop, dead, friendly to the local
// player (PlayerCharacter.isFriendly).
struct AimedBody {
  bool inProp = false;
  bool dead = false;
  bool friendly = false;
};

// The local player as the user interface needs it; installed by the layer
// that has the player (docs/seams.md), empty: no local player.
struct LocalPlayerHooks {
  // PlayerCharacter.Singleton with its body: the body's position and heading
  // (degrees), none without a player.
  static inline std::function<std::optional<glm::vec3>()> position;
  static inline std::function<float()> yaw;
  static inline std::function<AITeam()> team;
  // Character.currentVehicle is set / Character.isInVehicleOrTurretOrProp.
  static inline std::function<bool()> inVehicle;
  static inline std::function<bool()> inVehicleOrTurretOrProp;
  // Character.isSprinting, Character.isUsingScope, SliderSniperZoom.currentFOV.
  static inline std::function<bool()> isSprinting;
  static inline std::function<bool()> isUsingScope;
  static inline std::function<float()> scopeFov;
  // PlayerCharacter.isUsingAimInFPPMode, PlayerCharacter.bCameraHasCollision,
  // PlayerCharacter.isCurrentlySwitchingWeapon.
  static inline std::function<bool()> isUsingAimInFPPMode;
  static inline std::function<bool()> cameraHasCollision;
  static inline std::function<bool()> isCurrentlySwitchingWeapon;
  // The held weapon carries a grappling hook in hand while the attack input
  // is held; none when the player, body, weapon or input is missing.
  static inline std::function<std::optional<bool>()> hookChargeHeld;
  // PlayerCharacter.onChatTextModified.
  static inline std::function<void()> onChatTextModified;
  // Character.addHealth on the player's body.
  static inline std::function<void(float)> addHealth;
  // The body (Character) on `hit` or its parents, as the crosshair sees it:
  // none when there is no body.
  static inline std::function<std::optional<AimedBody>(eng::Object* hit)> bodyAt;

  static void reset();
};

namespace local_player {
bool exists();
glm::vec3 position();
float yaw();
std::optional<AITeam> team();
bool inVehicle();
bool inVehicleOrTurretOrProp();
bool isSprinting();
bool isUsingScope();
float scopeFov();
bool isUsingAimInFPPMode();
bool cameraHasCollision();
bool isCurrentlySwitchingWeapon();
std::optional<bool> hookChargeHeld();
void onChatTextModified();
void addHealth(float points);
std::optional<AimedBody> bodyAt(eng::Object* hit);
}  // namespace local_player
