// The network game zone: the server sets its centre, radius and speed and
// switches it on; every update grows or shrinks the radius by the speed while
// it is on and moves the zone service's zone there. The first switch-on
// reloads the zone service once, after removing the map's zone removers.
#include "core/core.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "modes/game_zone.h"
#include "modes/zone_markers.h"
#include "net/net_game.h"

namespace net {

void NetGame::gameZone_setGameZonePos(float x, float y, float z) {
  net_gzPos = {x, y, z};
  if (GameZone* zone = System_GameZone::gameZone.get()) zone->SetPos(net_gzPos);
}

void NetGame::gameZone_setGameZoneRadius(float r, float speed) {
  net_gzRadius = r;
  net_gzSpeed = speed;
}

void NetGame::gameZone_setGameZone(bool b) {
  gameZoneEnabled = b;
  eng::logInfo("The server's game zone is {}", b ? "on" : "off");
  if (b) loadGZIfNeeded();
}

void NetGame::updateNetGameZone(float dt) {
  if (!gameZoneEnabled) return;
  net_gzRadius += net_gzSpeed * dt;
  if (GameZone* zone = System_GameZone::gameZone.get()) {
    zone->SetPos(net_gzPos);
    zone->SetRadius(net_gzRadius);
  }
}

void NetGame::loadGZIfNeeded() {
  if (System_GameZone::gameZone.alive() || gameZoneLoadRequested) return;
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  for (DeleteGameZone* remover : engine->findObjectsOfType<DeleteGameZone>(true)) {
    eng::Object* o = remover->object();
    o->setActive(false);
    remover->setEnabled(false);
    engine->destroyImmediate(remover);
    engine->destroy(o);
  }
  gameZoneLoadRequested = true;
  eng::logInfo("The game zone service is loaded again for the network game");
  Core::UnloadSystem<System_GameZone>();
  Core::LoadSystem<System_GameZone>();
}

}  // namespace net
