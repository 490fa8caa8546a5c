// The game's reports that the server must hear about, each queued as a
// reliable client event under its condition: hits, tank shots, dropped items
// at death, free constructions, survival stations and the idle timer.
#include "net/net_game.h"

namespace net {
namespace {

// A station report: online, and the station has a construction id.
NetEventsQueue* stationQueue(int constructionId) {
  // Gives the station methods below one shared gate. A null result means the report is dropped
  // without any message, so each caller tests the pointer before queueing. The state is checked
  // first, so the singleton is reached only when the game is not Offline.
  if (NetGame::state() == NetGameState::Offline || constructionId == 0) return nullptr;
  return &NetGame::Singleton().eventsQueue;
}

}  // namespace

// Queues the hit only when the shooter is the local player, so a hit by anyone else adds nothing
// here. A hit on the shooter's own body is dropped too.
void NetGame::onCharacterHitCharacter(bool shooterIsLocalPlayer, bool sameBody, int otherNetId, int dmg) {
  if (shooterIsLocalPlayer && !sameBody) eventsQueue.addEvent_HitPlayer(otherNetId, dmg);
}

void NetGame::onRocketHitCharacter(bool ownerIsLocalPlayer, int otherNetId, int dam) {
  if (ownerIsLocalPlayer) eventsQueue.addEvent_MyRocketHitPlayer(otherNetId, dam);
}

void NetGame::onRocketHitVehicle(bool ownerIsLocalPlayer, int vehicleNetId, int dam) {
  if (ownerIsLocalPlayer) eventsQueue.addEvent_MyRocketHitVehicle(vehicleNetId, dam);
}

// Needs a NetGame to exist; without one the hit is dropped. Unlike the rocket hits above, there is
// no owner flag, so the caller must already know the local player made the hit.
void NetGame::OnLocalPlayerHitVehicle(int vehicleNetId, int dmg, ItemType itemType) {
  if (exists()) Singleton().eventsQueue.addEvent_LocalPlayerHitVehicle(vehicleNetId, dmg, itemType);
}

// An empty weapon means no report. It is tested before being dereferenced, and the queue takes the
// build id first, the reverse of the order here.
void NetGame::onBuildableHitByLocalPlayer(std::optional<ItemType> weapon, int netBuildID) {
  if (weapon && exists()) Singleton().eventsQueue.addEvent_BuildableHitByPlayer(netBuildID, *weapon);
}

void NetGame::onTankShoot(int vehicleNetId) {
  if (exists()) Singleton().eventsQueue.addEvent_TankShoot(vehicleNetId);
}

// Stricter than the station reports: any state but Playing drops the list, not just Offline.
void NetGame::onLocalPlayerDeathDropItems(std::span<const NetItemCount> items) {
  if (state() == NetGameState::Playing) eventsQueue.addEvent_ClientSpawnItemsList(clientID, items);
}

// Of the rotation only the y angle goes out: (10, 90, 0) is sent as 90, and the x and z tilt is
// lost.
void NetGame::onConstructablePlaced(ItemType type, const eng::Vec3& position, const eng::Vec3& eulerAngles) {
  Singleton().eventsQueue.addEvent_SpawnConstructable(type, position, eulerAngles.y);
}

void NetGame::onLocalPlayerStartedCooker(int constructionId, ItemType food) {
  if (NetEventsQueue* q = stationQueue(constructionId)) q->addEvent_LocalPlayerStartedCooker(constructionId, food);
}

void NetGame::onLocalPlayerTakenFoodFromCooker(int constructionId) {
  if (NetEventsQueue* q = stationQueue(constructionId)) q->addEvent_LocalPlayerTakenFoodFromCooker(constructionId);
}

void NetGame::onLocalPlayerStartedPurifier(int constructionId) {
  if (NetEventsQueue* q = stationQueue(constructionId)) q->addEvent_LocalPlayerStartedPurifier(constructionId);
}

void NetGame::onWaterTakenFromPuri(int constructionId) {
  if (NetEventsQueue* q = stationQueue(constructionId)) q->addEvent_WaterTakenFromPuri(constructionId);
}

void NetGame::onLocalPlayerAddedSeed(int constructionId, ItemType seed, int slotIdx) {
  if (NetEventsQueue* q = stationQueue(constructionId)) q->addEvent_LocalPlayerAddedSeed(constructionId, seed, slotIdx);
}

// One event covers all three slots, so taking from several at once is a single report.
void NetGame::onLocalPlayerTakenPlantsFromSeedBox(int constructionId, bool slot0, bool slot1, bool slot2) {
  if (NetEventsQueue* q = stationQueue(constructionId))
    q->addEvent_LocalPlayerTakenPlantsFromSeedBox(constructionId, slot0, slot1, slot2);
}

// The queue's method has the same name as this one, so the call is not recursive.
void NetGame::onLocalPlayerToggledTorch(int constructionId, bool active) {
  if (NetEventsQueue* q = stationQueue(constructionId)) q->onLocalPlayerToggledTorch(constructionId, active);
}

void NetGame::onAFKTimeReached(int seconds) {
  if (state() != NetGameState::Offline && exists()) Singleton().eventsQueue.addEvent_AFKTimeReached(seconds);
}

}  // namespace net
