#include "ui/hud/local_player.h"

namespace {
template <class R, class F>
R ask(const F& f, R otherwise) {
  return f ? f() : otherwise;
}
}  // namespace

void LocalPlayerHooks::reset() {
  position = nullptr;
  yaw = nullptr;
  team = nullptr;
  inVehicle = inVehicleOrTurretOrProp = isSprinting = isUsingScope = nullptr;
  scopeFov = nullptr;
  isUsingAimInFPPMode = cameraHasCollision = isCurrentlySwitchingWeapon = nullptr;
  hookChargeHeld = nullptr;
  onChatTextModified = nullptr;
  addHealth = nullptr;
  bodyAt = nullptr;
}

namespace local_player {

bool exists() { return LocalPlayerHooks::position && LocalPlayerHooks::position().has_value(); }
glm::vec3 position() { return exists() ? *LocalPlayerHooks::position() : glm::vec3(0.0f); }
float yaw() { return ask(LocalPlayerHooks::yaw, 0.0f); }
std::optional<AITeam> team() {
  if (!exists()) return std::nullopt;
  return ask(LocalPlayerHooks::team, AITeam::Blues);
}
bool inVehicle() { return ask(LocalPlayerHooks::inVehicle, false); }
bool inVehicleOrTurretOrProp() { return ask(LocalPlayerHooks::inVehicleOrTurretOrProp, false); }
bool isSprinting() { return ask(LocalPlayerHooks::isSprinting, false); }
bool isUsingScope() { return ask(LocalPlayerHooks::isUsingScope, false); }
float scopeFov() { return ask(LocalPlayerHooks::scopeFov, 60.0f); }
bool isUsingAimInFPPMode() { return ask(LocalPlayerHooks::isUsingAimInFPPMode, false); }
bool cameraHasCollision() { return ask(LocalPlayerHooks::cameraHasCollision, false); }
bool isCurrentlySwitchingWeapon() { return ask(LocalPlayerHooks::isCurrentlySwitchingWeapon, false); }
std::optional<bool> hookChargeHeld() { return ask(LocalPlayerHooks::hookChargeHeld, std::optional<bool>()); }
void onChatTextModified() {
  if (LocalPlayerHooks::onChatTextModified) LocalPlayerHooks::onChatTextModified();
}
void addHealth(float points) {
  if (LocalPlayerHooks::addHealth) LocalPlayerHooks::addHealth(points);
}
std::optional<AimedBody> bodyAt(eng::Object* hit) {
  return LocalPlayerHooks::bodyAt ? LocalPlayerHooks::bodyAt(hit) : std::nullopt;
}

}  // namespace local_player
