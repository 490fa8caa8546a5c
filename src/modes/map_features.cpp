/*
 * Connects the map features to the layers that use them without those layers including the feature
 * headers. declareMapFeatures enters the types and fills static hooks with functions that turn
 * plain objects into the matching components and forward the call. resetMapFeatures empties the
 * hooks and the features' static lists, but the types stay registered.
 */
#include "modes/map_features.h"

#include "modes/arena_door.h"
#include "modes/arena_trigger.h"
#include "modes/evacuation_heli.h"
#include "modes/flag_one_time_capture.h"
#include "modes/frontline_tanks_spawn.h"
#include "modes/goal_point.h"
#include "modes/net_element.h"
#include "modes/referee_registries.h"
#include "modes/trigger_base.h"
#include "modes/trigger_target_zone.h"

#include "bots/bot_hooks.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_hooks.h"
#include "world/world_preparation.h"

#include "engine/types.h"

void declareMapFeatures() {
  // The results are dropped on purpose: the calls are made for their effect of entering each type
  // in the registry.
  eng::typeOf<NetElement>();
  eng::typeOf<ArenaDoor>();
  eng::typeOf<ArenaTrigger>();
  eng::typeOf<PerArenaConfig>();
  eng::typeOf<FlagOneTimeCapture>();
  eng::typeOf<FlagScript>();
  eng::typeOf<FrontlineTanksSpawn>();
  eng::typeOf<TriggerTargetZone>();
  eng::typeOf<GoalPoint>();
  eng::typeOf<EvacuationHeliManager>();
  eng::typeOf<Heli>();
  eng::typeOf<TriggerBase>();

  CharacterNetHooks::netElementIdOf = [](eng::Object* o) {
    const NetElement* e = o ? o->getComponent<NetElement>() : nullptr;
    // A null object and one without a NetElement both give -1, so callers must take -1 as having
    // no id.
    return e ? e->netElementID : -1;
  };

  RefereeRegistries::flags = {FlagOneTimeCapture::areAllTriggered, FlagOneTimeCapture::isThereAnyTrigger,
                              FlagOneTimeCapture::getTotalCounter, FlagOneTimeCapture::getTriggeredCount};
  RefereeRegistries::targetZones = {TriggerTargetZone::areAllTriggered, TriggerTargetZone::isThereAnyTrigger,
                                    TriggerTargetZone::getTotalCounter, TriggerTargetZone::getTriggeredCount};
  // Doors leave here as plain objects, and the referee passes them back to startArenaSpawn, which
  // looks the ArenaDoor up again. A null gate or one without that component starts nothing.
  RefereeRegistries::getClosedArenaDoors = [] {
    std::vector<eng::Object*> out;
    for (ArenaDoor* d : ArenaDoor::getClosedArenaDoors()) out.push_back(d->object());
    return out;
  };
  RefereeRegistries::startArenaSpawn = [](eng::Object* gate, AITeam team, int count, WeaponClass wc) {
    if (ArenaDoor* d = gate ? gate->getComponent<ArenaDoor>() : nullptr) d->startArenaSpawn(team, count, wc);
  };
  RefereeRegistries::perArenaStartEnemyCount = PerArenaConfig::currentStartEnemyCount;

  PlayerModeHooks::targetZoneEntered = [](eng::Object* zone, eng::Object* player) {
    if (TriggerTargetZone* z = zone ? zone->getComponent<TriggerTargetZone>() : nullptr) z->onPlayerEntered(player);
  };
  BotModeHooks::randomGoalPointForTeam = [](AITeam team) -> eng::Object* {
    GoalPoint* p = GoalPoint::GetRandomGoalPointForTeam(team);
    return p ? p->object() : nullptr;
  };
  WorldPreparationHooks::evacuationHeliTerrainLoaded = EvacuationHeliManager::onWorldTerrainLoaded;
}

// Mirrors declareMapFeatures: a hook installed there must be cleared here as well, or it would
// outlive the reset.
void resetMapFeatures() {
  CharacterNetHooks::netElementIdOf = nullptr;
  RefereeRegistries::flags = {};
  RefereeRegistries::targetZones = {};
  RefereeRegistries::getClosedArenaDoors = nullptr;
  RefereeRegistries::startArenaSpawn = nullptr;
  RefereeRegistries::perArenaStartEnemyCount = nullptr;
  PlayerModeHooks::targetZoneEntered = nullptr;
  BotModeHooks::randomGoalPointForTeam = nullptr;
  WorldPreparationHooks::evacuationHeliTerrainLoaded = nullptr;

  // These containers are static and would otherwise carry entries over from one test to the next.
  NetElement::netElems.clear();
  ArenaDoor::arenaDoors.clear();
  PerArenaConfig::Singleton.reset();
  FlagOneTimeCapture::allFlags.clear();
  TriggerTargetZone::triggers.clear();
  GoalPoint::dict.clear();
  Heli::Singleton.reset();
  EvacuationHeliManager::Singleton.reset();
}
