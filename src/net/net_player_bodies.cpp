// The bodies of the other players: a random playable character with a
// NetPlayer for each new player, destroyed when the server stops listing it,
// the parts of a record that the body itself carries (the vehicle it drives,
// the turret it mans, the prop it hides in, its team, a respawn, its health
// and parachute), and the looks the server gives it.
#include "net/net_player_bodies.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"
#include "engine/engine.h"
#include "characters/weapons/turret.h"
#include "core/system_main.h"
#include "engine/log.h"
#include "modes/net_element.h"
#include "modes/prop_camo.h"
#include "net/net_game.h"
#include "net/net_player.h"
#include "net/net_vehicle.h"
#include "vehicles/vehicle.h"

namespace net {
namespace {

// Makes the body at the origin; the first records move it. Null means no body was made, and the
// caller has to cope with that.
NetPlayer* spawnBody(int playerID) {
  CharactersManager* manager = CharactersManager::instance.get();
  if (!manager) return nullptr;
  eng::Object* o =
      manager->spawnCharacter(GarageController::getRandomCharacterForTeamGame(), glm::vec3(0.0f), false, false);
  Character* body = o ? o->getComponent<Character>() : nullptr;
  if (!body) return nullptr;
  // A character may carry either look component or neither. The random look stands until the
  // server sends one through the setPlayerSkin hooks.
  if (auto* blocky = o->getComponent<BlockyCharacter>()) blocky->SetRandomModel();
  if (auto* clothes = o->getComponent<CharacterClothes>()) clothes->SetRandomClothes();
  auto* np = o->addComponent<NetPlayer>();
  // NetPlayer::step does nothing unless go, ch and inp are all set, so the three are filled here
  // before the first frame.
  np->go = o;
  np->playerID = playerID;
  np->ch = body;
  np->inp = o->getComponent<CharacterInput>();
  body->myNetPlayer = np;
  body->bSprintLimitEnabled = false;
  return np;
}

// The vehicle of a record: its NetVehicle (made when missing) takes the
// record's pose, and the body takes its driver's seat.
NetVehicle* driveVehicle(Character& body, const PlayerRecord& record) {
  // A record without a vehicle ID and one whose ID is unknown both give null here; the seat change
  // below tells them apart.
  Vehicle* v = record.vehicleID ? Vehicle::findByNetVehicleID(*record.vehicleID) : nullptr;
  if (v) {
    v->detachLocalPlayer();
    NetVehicle* nv = v->object()->getComponent<NetVehicle>();
    // The component is added once and found again by later records, which then only refresh its
    // targets.
    if (!nv) nv = v->object()->addComponent<NetVehicle>();
    nv->veh = v;
    nv->tgPos = record.position;
    nv->tgRot = eng::quatFromEuler(record.vehicleAngles);
    // A record without a turret rotation leaves the last target in place.
    if (record.turretRotation) v->targetTurretRot = *record.turretRotation;
  }
  // Comparing with the current vehicle keeps repeated records from seating the body again. An ID
  // that matches no vehicle still takes the body out of its old one, and nothing replaces it.
  if (record.vehicleID && body.currentVehicle.get() != v) {
    if (body.isInVehicle()) body.removeFromVehicle();
    if (v) body.warpToVehicle(v, 0);
  }
  return v ? v->object()->getComponent<NetVehicle>() : nullptr;
}

// The turret of a record, mounted once; without one the body leaves its turret.
void manTurret(Character& body, const PlayerRecord& record) {
  // An unknown turret ID counts as no turret, so the body dismounts.
  Turret* turret = record.turretID ? Turret::findByNetTurretID(*record.turretID) : nullptr;
  if (turret) {
    if (body.usingTurret.get() != turret) body.mountToGun(turret);
  } else if (body.usingTurret.alive()) {
    body.removeFromTurret();
  }
}

// The prop of a record's networked element; without one the body comes out.
void hideInProp(Character& body, const PlayerRecord& record) {
  NetElement* element = record.propElementID ? NetElement::getNetElementByID(*record.propElementID) : nullptr;
  PropCamo* prop = element ? element->object()->getComponent<PropCamo>() : nullptr;
  if (prop) {
    // Records arrive repeatedly while the player hides, so the body warps only when the prop
    // differs from its current one.
    if (body.curProp.get() != prop) body.warpToProp(prop);
  } else if (body.isInProp()) {
    body.removeFromProp();
  }
}

// Applies one record to the body. The order matters: the parachute test needs the old health, and
// the new health is written only after a respawn has been handled. Without a NetGame, an entry or
// a living body the record is dropped.
void applyToBody(const PlayerRecord& record, bool respawn) {
  NetPlayerEntry* entry = NetGame::exists() ? NetGame::Singleton().findNetPlayer(record.playerID) : nullptr;
  NetPlayer* np = entry ? entry->np.get() : nullptr;
  Character* body = np ? np->ch.get() : nullptr;
  if (!body) return;
  const float healthBefore = body->health;
  // A body that was dead before this record opens no parachute, even if the flag is set. If this
  // record revives it, the parachute opens with the next record that still has the flag.
  if ((record.flags & PF_HasParachute) && healthBefore != 0) {
    if (!body->isParachuting()) body->enableParachute();
  } else if (body->isParachuting()) {
    body->detachParachute();
  }
  NetVehicle* vehicle = driveVehicle(*body, record);
  manTurret(*body, record);
  hideInProp(*body, record);
  // Null when the record names no known vehicle; NetPlayer::step then walks the body toward its
  // target instead of holding it at the vehicle.
  np->myNetVehicle = vehicle;
  if (body->team != record.team) {
    body->team = record.team;
    body->setupSkinForTeamIfRequired();
  }
  // The position is set directly because step would walk the body there from where it died if the
  // distance were under 10 units.
  if (respawn) {
    np->go->setPosition(record.position);
    body->handleRespawn(false, false);
    body->setEnabled(true);
  }
  // Written after handleRespawn, so the server's value replaces whatever health the respawn left.
  body->health = static_cast<float>(record.health);
  // Covers a body that comes back to life without a respawn being signalled. After the respawn
  // branch the body is already enabled and this is skipped.
  if (record.health != 0 && !body->enabled()) {
    body->setEnabled(true);
    body->stopRagdollMode();
  }
  // The parachute test above saw the old health. A record that takes health from 100 to 0 with the
  // flag still set keeps or opens the parachute there, and it is dropped here.
  if (record.health == 0 && body->isParachuting()) body->detachParachute();
  // Either flag alone keeps the parent; only a body with both clear is taken off it.
  if (!(record.flags & (PF_InVehicle | PF_InTurret)) && np->go->parent()) np->go->setParent(nullptr, true);
}

// The body of a player the server names, with the look component asked for.
template <class Look>
Look* lookOf(int playerID, Character*& body) {
  NetPlayerEntry* entry = NetGame::exists() ? NetGame::Singleton().findNetPlayer(playerID) : nullptr;
  NetPlayer* np = entry ? entry->np.get() : nullptr;
  // The body is handed back even when the look is missing, so callers test the look: a look that
  // is not null guarantees a body.
  body = np ? np->ch.get() : nullptr;
  Look* look = body ? body->object()->getComponentInChildren<Look>() : nullptr;
  if (!look) eng::logInfo("Looks for network player {}: no such body or look", playerID);
  return look;
}

// Called last by each setter, so that a required team skin goes over the new look. NetGame is used
// without a test because lookOf has just found the player through it.
void dressForTeam(int playerID) {
  NetPlayerEntry* entry = NetGame::Singleton().findNetPlayer(playerID);
  if (NetPlayer* np = entry ? entry->np.get() : nullptr) np->makeSureThatTeamGameSkinIsSet();
}

// Entry k of addons pairs with entry k of colours, one pair for each of the four slots.
void setSkinQX(int playerID, const std::array<uint8_t, 4>& addons, const std::array<uint8_t, 4>& colours,
               uint8_t skin) {
  Character* body = nullptr;
  auto* look = lookOf<CharacterAddons>(playerID, body);
  if (!look) return;
  for (int k = 0; k < 4; ++k)
    look->setAddon(k, addons[static_cast<size_t>(k)], System_Main::ClothColorIdToColor(colours[static_cast<size_t>(k)]));
  body->SetSkin(skin);
  dressForTeam(playerID);
}

void setSkinZPL(int playerID, uint8_t legs, uint8_t shirt, uint8_t shoes, uint8_t colours) {
  Character* body = nullptr;
  auto* look = lookOf<CharacterClothes>(playerID, body);
  if (!look) return;
  look->setLegs(legs);
  look->setShirt(shirt);
  look->setShoes(shoes);
  // One byte carries both colour ids; the helpers take the legs' and the torso's part out of it.
  look->setLegsColor(System_Main::ClothColorIdToColor(System_Main::GetLegsClothColorIdFromTorsoAndLegsClothIdByte(colours)));
  look->setShirtColor(
      System_Main::ClothColorIdToColor(System_Main::GetTorsoClothColorIdFromTorsoAndLegsClothIdByte(colours)));
  dressForTeam(playerID);
}

void setSkinBlocky(int playerID, uint8_t model, uint8_t skinColour) {
  Character* body = nullptr;
  auto* look = lookOf<BlockyCharacter>(playerID, body);
  if (!look) return;
  look->SetModel(model);
  look->SetSkinColor(System_Main::SkinColorIdToColor(skinColour));
  dressForTeam(playerID);
}

}  // namespace

// The game client reaches the bodies only through these hooks, so this must run before it spawns
// players or applies records.
void installNetPlayerBodies() {
  GameClientHooks& h = gameClientHooks;
  h.spawnNetPlayerBody = spawnBody;
  // Clear empties the handles but leaves the player's entry in the list. A record that still
  // arrives for it finds no body and is ignored.
  h.destroyNetPlayerBody = [](int playerID) {
    if (!NetGame::exists()) return;
    if (NetPlayerEntry* entry = NetGame::Singleton().findNetPlayer(playerID))
      if (NetPlayer* np = entry->np.get()) np->Clear();
  };
  h.applyPlayerRecord = applyToBody;
  h.setPlayerSkinQX = setSkinQX;
  h.setPlayerSkinZPL = setSkinZPL;
  h.setPlayerSkinBlocky = setSkinBlocky;
}

}  // namespace net
