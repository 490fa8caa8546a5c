// The bodies of the other players: a random playable character with a
// NetPlayer for each new player, destroyed when the server stops listing it,
// and the parts of a record that the body itself carries (the vehicle it
// drives, its team, a respawn, its health and parachute).
#include "net/net_player_bodies.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_clothes.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/net_game.h"
#include "net/net_player.h"
#include "net/net_vehicle.h"
#include "vehicles/vehicle.h"

namespace net {
namespace {

NetPlayer* spawnBody(int playerID) {
  CharactersManager* manager = CharactersManager::instance.get();
  if (!manager) return nullptr;
  eng::Object* o =
      manager->spawnCharacter(GarageController::getRandomCharacterForTeamGame(), glm::vec3(0.0f), false, false);
  Character* body = o ? o->getComponent<Character>() : nullptr;
  if (!body) return nullptr;
  if (auto* blocky = o->getComponent<BlockyCharacter>()) blocky->SetRandomModel();
  if (auto* clothes = o->getComponent<CharacterClothes>()) clothes->SetRandomClothes();
  auto* np = o->addComponent<NetPlayer>();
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
  Vehicle* v = record.vehicleID ? Vehicle::findByNetVehicleID(*record.vehicleID) : nullptr;
  if (v) {
    v->detachLocalPlayer();
    NetVehicle* nv = v->object()->getComponent<NetVehicle>();
    if (!nv) nv = v->object()->addComponent<NetVehicle>();
    nv->veh = v;
    nv->tgPos = record.position;
    nv->tgRot = eng::quatFromEuler(record.vehicleAngles);
    if (record.turretRotation) v->targetTurretRot = *record.turretRotation;
  }
  if (record.vehicleID && body.currentVehicle.get() != v) {
    if (body.isInVehicle()) body.removeFromVehicle();
    if (v) body.warpToVehicle(v, 0);
  }
  return v ? v->object()->getComponent<NetVehicle>() : nullptr;
}

void applyToBody(const PlayerRecord& record, bool respawn) {
  NetPlayerEntry* entry = NetGame::exists() ? NetGame::Singleton().findNetPlayer(record.playerID) : nullptr;
  NetPlayer* np = entry ? entry->np.get() : nullptr;
  Character* body = np ? np->ch.get() : nullptr;
  if (!body) return;
  const float healthBefore = body->health;
  if ((record.flags & PF_HasParachute) && healthBefore != 0) {
    if (!body->isParachuting()) body->enableParachute();
  } else if (body->isParachuting()) {
    body->detachParachute();
  }
  np->myNetVehicle = driveVehicle(*body, record);
  if (body->team != record.team) {
    body->team = record.team;
    body->setupSkinForTeamIfRequired();
  }
  if (respawn) {
    np->go->setPosition(record.position);
    body->handleRespawn(false, false);
    body->setEnabled(true);
  }
  body->health = static_cast<float>(record.health);
  if (record.health != 0 && !body->enabled()) {
    body->setEnabled(true);
    body->stopRagdollMode();
  }
  if (record.health == 0 && body->isParachuting()) body->detachParachute();
  if (!(record.flags & (PF_InVehicle | PF_InTurret)) && np->go->parent()) np->go->setParent(nullptr, true);
}

}  // namespace

void installNetPlayerBodies() {
  GameClientHooks& h = gameClientHooks;
  h.spawnNetPlayerBody = spawnBody;
  h.destroyNetPlayerBody = [](int playerID) {
    if (!NetGame::exists()) return;
    if (NetPlayerEntry* entry = NetGame::Singleton().findNetPlayer(playerID))
      if (NetPlayer* np = entry->np.get()) np->Clear();
  };
  h.applyPlayerRecord = applyToBody;
}

}  // namespace net
