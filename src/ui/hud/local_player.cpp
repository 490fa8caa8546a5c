/*
 * Answers questions about the local player by finding the controller and its body afresh on each
 * call, so a change of body shows at the next question. Position, team, seats and sprint are read
 * from the body. Aiming, scope and weapon switching come from the installed hooks, some of them
 * only while a body exists.
 */
#include "ui/hud/local_player.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"

namespace {
// Calling an empty std::function throws, hence the test. R is deduced from both arguments, which
// is why hookChargeHeld passes a typed empty optional and not std::nullopt.
template <class R, class F>
R ask(const F& f, R otherwise) {
  return f ? f() : otherwise;
}
}  // namespace

void LocalPlayerHooks::reset() {
  isUsingScope = nullptr;
  scopeFov = nullptr;
  isUsingAimInFPPMode = cameraHasCollision = isCurrentlySwitchingWeapon = nullptr;
  hookChargeHeld = nullptr;
  onChatTextModified = nullptr;
}

namespace local_player {

IPlayerCharacter* controller() { return IPlayerCharacter::Singleton.get(); }

Character* body() {
  IPlayerCharacter* pc = controller();
  if (!pc) return nullptr;
  // The controller's own body counts only while it points back at this controller; otherwise the
  // first listed character that does is taken.
  if (Character* own = pc->ownBody(); own && own->myPC.get() == pc) return own;
  for (Character* c : Character::chars)
    if (c && c->myPC.get() == pc) return c;
  return nullptr;
}

bool exists() { return body() != nullptr; }

glm::vec3 position() {
  const Character* ch = body();
  // The origin is also a possible real position; only exists() tells the two apart.
  return ch ? ch->object()->position() : glm::vec3(0.0f);
}

float yaw() {
  const Character* ch = body();
  return ch ? ch->object()->eulerAngles().y : 0.0f;
}

std::optional<AITeam> team() {
  const Character* ch = body();
  return ch ? std::optional<AITeam>(ch->team) : std::nullopt;
}

bool inVehicle() {
  const Character* ch = body();
  return ch && ch->isInVehicle();
}

bool inVehicleOrTurretOrProp() {
  const Character* ch = body();
  return ch && ch->isInVehicleOrTurretOrProp();
}

bool isSprinting() {
  const Character* ch = body();
  return ch && ch->isSprinting();
}

bool isUsingScope() { return exists() && ask(LocalPlayerHooks::isUsingScope, false); }
// Needs no body, unlike isUsingScope: without a hook it is 60 even when there is no player.
float scopeFov() { return ask(LocalPlayerHooks::scopeFov, 60.0f); }
bool isUsingAimInFPPMode() { return exists() && ask(LocalPlayerHooks::isUsingAimInFPPMode, false); }
bool cameraHasCollision() { return ask(LocalPlayerHooks::cameraHasCollision, false); }
bool isCurrentlySwitchingWeapon() { return exists() && ask(LocalPlayerHooks::isCurrentlySwitchingWeapon, false); }

std::optional<bool> hookChargeHeld() {
  if (!exists()) return std::nullopt;
  return ask(LocalPlayerHooks::hookChargeHeld, std::optional<bool>());
}

void onChatTextModified() {
  if (LocalPlayerHooks::onChatTextModified) LocalPlayerHooks::onChatTextModified();
}

void addHealth(int points) {
  if (Character* ch = body()) ch->addHealth(points);
}

std::optional<AimedBody> bodyAt(eng::Object* hit) {
  Character* ch = hit ? hit->getComponentInParent<Character>() : nullptr;
  if (!ch) return std::nullopt;
  const IPlayerCharacter* pc = controller();
  // Without a controller nobody counts as friendly.
  return AimedBody{ch->isInProp(), !ch->isAlive(), pc && pc->isFriendly(ch)};
}

}  // namespace local_player
