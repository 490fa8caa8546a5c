#pragma once
// What the HUD, the interaction service and the HUD widgets read of the local
// player: its controller (PlayerCharacter.Singleton) and the body that
// controller drives (position, heading, team, seats, sprint, health, the
// bodies under the crosshair). Every question answers "no player" while
// there is none. What only the player controller and the weapons know comes
// through LocalPlayerHooks until they are built.

#include "core/game_types.h"

#include "engine/math.h"

#include <functional>
#include <optional>

namespace eng {
class Object;
}
class Character;
class IPlayerCharacter;

// A body under the crosshair: hidden in a prop, dead, friendly to the local
// player (PlayerCharacter.isFriendly).
struct AimedBody {
  bool inProp = false;
  bool dead = false;
  bool friendly = false;
};

// The player controller's and the weapons' answers (docs/seams.md); empty:
// the answer written beside each.
struct LocalPlayerHooks {
  // Character.isUsingScope and SliderSniperZoom.currentFOV; empty: no scope.
  static inline std::function<bool()> isUsingScope;
  static inline std::function<float()> scopeFov;
  // PlayerCharacter.isUsingAimInFPPMode, PlayerCharacter.bCameraHasCollision,
  // PlayerCharacter.isCurrentlySwitchingWeapon; empty: false.
  static inline std::function<bool()> isUsingAimInFPPMode;
  static inline std::function<bool()> cameraHasCollision;
  static inline std::function<bool()> isCurrentlySwitchingWeapon;
  // The held weapon's grappling hook is in hand while the attack input is
  // held; none when the weapon or its hook is missing.
  static inline std::function<std::optional<bool>()> hookChargeHeld;
  // PlayerCharacter.onChatTextModified; empty: nothing.
  static inline std::function<void()> onChatTextModified;

  static void reset();
};

namespace local_player {
// The player's controller and its body; null while there is none.
IPlayerCharacter* controller();
Character* body();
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
void addHealth(int points);
// The body on the hit object or its parents, as the crosshair sees it.
std::optional<AimedBody> bodyAt(eng::Object* hit);
}  // namespace local_player
