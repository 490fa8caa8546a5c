/*
 * Small stateless helpers for the stations, which look up the running game, the local player or a
 * component at each call and return a fallback when it is absent.
 */
#include "survival/station_parts.h"

#include "survival/constructing_system.h"
#include "survival/item_pickup.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "characters/looks/character_audio.h"
#include "core/running_game.h"

#include <cmath>

float stationCycleSeconds(float offlineSeconds) {
  return RunningGame::isNetworkGame() ? kNetworkCycleSeconds : offlineSeconds;
}

float clampIntoCycle(float seconds, float cycle) {
  // NaN fails both comparisons below and would otherwise be returned unchanged.
  if (std::isnan(seconds)) return cycle;
  if (seconds < 0) return 0;
  return seconds > cycle ? cycle : seconds;
}

CharacterAudio* localPlayerAudio() {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const Character* body = pc ? pc->getComponent<Character>() : nullptr;
  return body ? dynamic_cast<CharacterAudio*>(body->chrAudio.get()) : nullptr;
}

bool takeIntoInventory(ItemPickup& pickup) {
  // The sound comes first because a complete move destroys the pickup, whose itemType is read
  // here.
  if (CharacterAudio* audio = localPlayerAudio()) audio->OnPickupItem(true, pickup.itemType);
  return pickup.moveIntoInventory(pickup.count);
}

int constructionNetId(const eng::Object* o) {
  const Constructable* c = o ? o->getComponent<Constructable>() : nullptr;
  return c ? c->netTurrID : 0;
}
