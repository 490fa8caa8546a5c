// The game client's calls on the local player: what the player-state packet
// reads of the body (place, view, movement, weapon and its target point,
// vehicle, turret), its health, and what the server orders: spawning,
// teleports and respawns, the team, spectating, zombification, props,
// special modes and the direction damage came from.
#include "net/game_client_install.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/player/player_character.h"
#include "characters/service/character_events.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "core/game_scenes.h"
#include "engine/log.h"
#include "modes/game_mode_base.h"
#include "modes/modes_hooks.h"
#include "modes/net_element.h"
#include "modes/prop_camo.h"
#include "modes/system_game_mode_br.h"
#include "net/net_game.h"
#include "survival/fishing_rod.h"
#include "vehicles/vehicle.h"

namespace net {
namespace {

// The local player's body, when the play scene has one.
Character* localBody() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  // The handle is tested as well as the singleton, so a missing player and a player without a live
  // body both come out as nullptr and callers have one test to make.
  return pc && pc->ch.alive() ? pc->ch.get() : nullptr;
}

// The body an order of the server is for; none is logged with the order.
Character* bodyFor(const char* order) {
  Character* body = localBody();
  // The state and health hooks call localBody directly and stay silent; orders that come through
  // here leave a line with their name.
  if (!body) eng::logInfo("Server order {}: no local player yet", order);
  return body;
}

// Starts from a default snapshot and writes only what the body can supply, so the field of an
// absent vehicle, turret or target point keeps its default.
LocalPlayerSnapshot snapshotOf(Character& body) {
  LocalPlayerSnapshot snapshot;
  snapshot.position = body.object()->position();
  snapshot.yaw = body.object()->eulerAngles().y;
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  // Pitch comes from the input object, not from the body's rotation, which supplies only the yaw;
  // without a live input the default pitch stays.
  if (pc && pc->inp.alive()) snapshot.pitch = pc->inp->pitch;
  if (body.isInAir()) snapshot.bodyFlags |= PF_InAir;
  if (body.isCrouched()) snapshot.bodyFlags |= PF_Crouched;
  if (body.isSprinting()) snapshot.bodyFlags |= PF_Sprinting;
  if (body.isAiming()) snapshot.bodyFlags |= PF_Aiming;
  if (body.isAttackHeld()) snapshot.bodyFlags |= PF_Attack;
  if (body.isParachuting()) snapshot.bodyFlags |= PF_HasParachute;
  if (body.isReloading()) snapshot.bodyFlags |= PF_Reloading;
  // In a vehicle its position replaces the one read from the body above, while yaw and pitch stay
  // the player's own. The cast gives null both for no vehicle and for an object of another type,
  // and then the body's position stands.
  if (auto* vehicle = dynamic_cast<Vehicle*>(body.currentVehicle.get())) {
    snapshot.position = vehicle->object()->position();
    snapshot.vehicle = LocalPlayerSnapshot::Vehicle{vehicle->networkedID, vehicle->object()->eulerAngles(),
                                                    vehicle->isArmed(), vehicle->targetTurretRot};
  }
  if (auto* turret = dynamic_cast<Turret*>(body.usingTurret.get())) snapshot.turretID = turret->netTurretID;
  // The weapon being switched to, else the one held: its table index + 1.
  const Weapon* weapon = body.nextWeapon.alive() ? body.nextWeapon.get() : body.curWeapon.get();
  // The shift by one keeps 0 free for no weapon: weaponId 0 goes out as 1 and weaponId 4 as 5.
  snapshot.weaponNumber = weapon ? weapon->weaponId + 1 : 0;
  const WeaponManager* table = WeaponManager::Singleton.get();
  // The item type is read from the table's entry, not from the weapon itself; without a weapon or
  // a table the entry is null and both target-point cases below are skipped.
  const Weapon* entry = weapon && table ? table->getWeaponByIndexSafe(weapon->weaponId) : nullptr;
  if (entry && pc && entry->itemType == ItemType::WP_Harpoon && pc->isHookThrown())
    snapshot.weaponTargetPoint = pc->getGrapplePos();
  // The entry may belong to the weapon being switched to, while the rod is sought on the one still
  // held, so the lookup can find nothing; the target point then stays unchanged.
  if (entry && entry->itemType == ItemType::FishingRod && body.curWeapon.alive())
    if (const auto* rod = body.curWeapon->object()->getComponent<FishingRod>())
      snapshot.weaponTargetPoint = rod->floaterPosition();
  return snapshot;
}

void startMode(Character& body, SpecialMode mode, float seconds) {
  switch (mode) {
    case SpecialMode::SM_Flying: body.enableFlyingMode(seconds); break;
    case SpecialMode::SM_Speed: body.enableSuperSpeedMode(seconds); break;
    case SpecialMode::SM_Jumping: body.enableSuperJumpMode(seconds); break;
    case SpecialMode::SM_Invis: body.enableInvisibleMode(seconds); break;
    // An unlisted mode leaves before the log line, so the log names only modes that were started.
    default: return;
  }
  eng::logInfo("Server order: special mode {} for {} s", static_cast<int>(mode), seconds);
}

void stopMode(Character& body, SpecialMode mode) {
  switch (mode) {
    case SpecialMode::SM_Flying: body.stopFlyingMode(); break;
    case SpecialMode::SM_Speed: body.stopSpeedMode(); break;
    case SpecialMode::SM_Jumping: body.stopJumpMode(); break;
    case SpecialMode::SM_Invis: body.stopInvisibleMode(); break;
    default: return;
  }
  eng::logInfo("Server order: special mode {} stops", static_cast<int>(mode));
}

}  // namespace

// The lambdas capture nothing, and those that need the body look it up when called, so one install
// stays valid while bodies come and go.
void installLocalPlayerCalls() {
  // The game mode hands over the body it spawns, online and offline.
  ModesNetHooks::setLocalPlayer = [](Character* body) { NetGame::Singleton().localPlayer = body; };

  GameClientHooks& h = gameClientHooks;
  h.localPlayer = []() -> std::optional<LocalPlayerSnapshot> {
    Character* body = localBody();
    if (!body) return std::nullopt;
    return snapshotOf(*body);
  };
  h.localHealth = []() -> std::optional<int> {
    Character* body = localBody();
    if (!body) return std::nullopt;
    // The cast drops any fraction: a health of 99.9 is reported as 99.
    return static_cast<int>(body->health);
  };
  h.setLocalHealth = [](int health) {
    Character* body = localBody();
    if (!body) return;
    body->setHealth(static_cast<float>(health));  // tells onHealthChange
    // Zero and below both count as death, and the death call comes after the new health is on the
    // body.
    if (health <= 0)
      if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->onPlayerDeath(ItemType::None, false);
  };
  // Only into the play scene: while the menu is still up (it loads the play
  // scene after the connection), the play scene spawns the player itself.
  h.spawnLocalPlayerIfNeeded = [] {
    if (isMainSceneReady("Play")) System_GameMode_BR::doCharacterSpawnIfNeeded();
  };
  h.teleportLocalPlayer = [](const eng::Vec3& pos, bool spectator, bool parachute, std::optional<AITeam> team) {
    // A body that already exists is enabled first; the lookup is repeated below because the spawn
    // call in between may have made one.
    if (Character* body = localBody()) body->setEnabled(true);
    // The two static values are set before the spawn call, the body's own team only after it, when
    // a body is sure to be there. An order without a team leaves all three alone.
    if (team) {
      PlayerCharacter::setTeam(*team);
      GameMode_Base::playerTeam = *team;
    }
    System_GameMode_BR::doCharacterSpawnIfNeeded();
    Character* body = bodyFor("SE_Teleport");
    PlayerCharacter* pc = PlayerCharacter::Singleton();
    // False tells the caller that nobody was moved; a team given with the order stays stored all
    // the same.
    if (!body || !pc) return false;
    if (team) body->team = *team;
    body->setupSkinForTeamIfRequired();
    pc->respawnAt(pos.x, pos.y, pos.z, spectator, parachute);
    return true;
  };
  h.respawnPlayerForTeam = [](AITeam team) {
    // Stored before the respawn call, and with no test for a body, so the order also goes through
    // when there is none.
    GameMode_Base::playerTeam = team;
    eng::logInfo("Server order: respawn for team {}", teamName(team));
    System_GameMode_BR::respawnPlayer();
  };
  h.setLocalPlayerTeam = [](AITeam team) {
    // Without a body the order is dropped, not kept for a later spawn.
    if (!bodyFor("SE_SetTeam")) return;
    PlayerCharacter::setTeam(team);
    eng::logInfo("Server order: the local player is on team {}", teamName(team));
  };
  h.setSpawnOverrideTeam = [](int team) {
    System_GameMode_BR::spawnOverrideTeam = static_cast<AITeam>(team);
    eng::logInfo("Server order: spawns for team {}", teamName(static_cast<AITeam>(team)));
  };
  h.setLocalPlayerPosition = [](const eng::Vec3& pos) {
    if (!bodyFor("SE_WarpTo")) return;
    // The singleton needs no null test here: bodyFor found the body through it a line earlier. The
    // spectator and zombify orders below rely on the same.
    PlayerCharacter::Singleton()->setPlayerPosition(pos);
  };
  h.startSpectator = [] {
    if (!bodyFor("SE_ForceSpectator")) return;
    PlayerCharacter::Singleton()->startSpectator();
  };
  h.zombify = [] {
    if (!bodyFor("SE_YouHaveBeenZombified")) return;
    PlayerCharacter::Singleton()->onNetEventZombify();
  };
  // The prop of a networked element; wearing the one already worn keeps it on.
  h.wearProp = [](int elementID) {
    Character* body = bodyFor("SE_LocalPlayer_WearProp");
    if (!body) return;
    NetElement* element = NetElement::getNetElementByID(elementID);
    auto* prop = element ? element->object()->getComponent<PropCamo>() : nullptr;
    // An unknown id and an element that is no prop end in the same warning, and the prop worn now
    // stays on.
    if (!prop) {
      eng::logWarning("SE_LocalPlayer_WearProp: no prop with element id {}", elementID);
      return;
    }
    if (body->curProp.get() != prop) body->warpToProp(prop);
  };
  h.leaveProp = [] {
    if (Character* body = bodyFor("SE_ForceLocalPlayerLeaveHisProp")) body->removeFromProp();
  };
  h.enableSpecialMode = [](SpecialMode mode, float seconds) {
    if (Character* body = bodyFor("SE_EnableSpecialMode")) startMode(*body, mode, seconds);
  };
  h.stopSpecialMode = [](SpecialMode mode) {
    if (Character* body = bodyFor("SE_StopSpecialMode")) stopMode(*body, mode);
  };
  h.localPlayerDamagedFrom = [](const eng::Vec3& from) {
    CharacterEvents::Trigger_OnLocalPlayerDamage(from, DamageSource::Character);
  };
}

}  // namespace net
