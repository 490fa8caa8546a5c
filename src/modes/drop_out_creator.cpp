/*
 * Builds the tile board with a spawn point above each tile, then waits for the referee before
 * asking for a respawn. The board is finished before the first attempt is scheduled, so players
 * have places to appear.
 */
#include "modes/drop_out_creator.h"

#include "modes/dropout_referee_calls.h"

#include "world/procedural_generator_library.h"

#include "engine/engine.h"
#include "engine/log.h"

void DropOutCreator::describe(eng::TypeBuilder<DropOutCreator>& b) {
  // invoke() names this method by string, so the two names must match.
  b.method("doRespawn", &DropOutCreator::doRespawn);
}

void DropOutCreator::onStart() {
  eng::Engine& engine = object()->engine();
  ProceduralGeneratorLibrary generator;
  const std::vector<eng::Object*> tiles =
      generator.CreateTilesBoard(kTiles, kTiles, kTileSize, kTileMargin, kThickness, true, tileMat);
  eng::Object* parent = engine.createObject(kParentName);
  for (eng::Object* tile : tiles) tile->setParent(parent);
  const eng::Object* tpl = tpl_spawnPoint.get();
  if (!tpl) eng::logError("DropOutCreator: no spawn point template; nobody can be placed on the board");
  int points = 0;
  for (const eng::Object* tile : tiles) {
    if (!tpl) break;
    if (engine.instantiate(tpl, tile->position() + glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0))) ++points;
  }
  eng::logInfo("DropOut: board of {} tiles, {} spawn points", tiles.size(), points);
  invoke("doRespawn", 0.1f);
}

void DropOutCreator::doRespawn() {
  // The hooks may be unset, so each is tested before its call. Until a referee exists this retries
  // every 0.5 s; after one request it stops.
  if (DropOutRefereeCalls::refereeExists && DropOutRefereeCalls::refereeExists() &&
      DropOutRefereeCalls::forceEverybodyRespawn) {
    DropOutRefereeCalls::forceEverybodyRespawn(false);
    return;
  }
  invoke("doRespawn", 0.5f);
}
