// The markers bots use: camp spots and random targets hide themselves and
// join their lists, waypoints chain a walk, and a trigger's spawn marker
// makes its bot through the bot manager.
#include "bots/bot_markers.h"

#include "bots/ai_manager.h"
#include "bots/character_ai.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

namespace {

void hideRenderer(eng::Object* o) {
  if (auto* mr = o->getComponent<eng::MeshRenderer>()) mr->setEnabled(false);
}

template <class T>
void removeFrom(std::vector<eng::Handle<T>>& list, const T* item) {
  std::erase_if(list, [item](const eng::Handle<T>& h) { return !h.get() || h.get() == item; });
}

}  // namespace

void AI_CampSpot::describe(eng::TypeBuilder<AI_CampSpot>& b) {
  b.field("bTeamSpecific", &AI_CampSpot::bTeamSpecific).field("team", &AI_CampSpot::team);
}

void AI_CampSpot::onCreate() {
  if (auto* col = object()->getComponent<eng::Collider>()) col->setEnabled(false);
  hideRenderer(object());
  allCampSpots.emplace_back(this);
}

void AI_CampSpot::onDestroy() { removeFrom(allCampSpots, this); }

void AI_RandomTarget::onStart() {
  all.emplace_back(this);
  hideRenderer(object());
}

void AI_RandomTarget::onDestroy() { removeFrom(all, this); }

AI_RandomTarget* AI_RandomTarget::getRandomRandomTarget() {
  dropGone(all);
  if (all.empty()) return nullptr;
  return all[static_cast<size_t>(eng::random().rangeIntInclusive(0, static_cast<int>(all.size()) - 1))].get();
}

void Waypoint::describe(eng::TypeBuilder<Waypoint>& b) { eng::handleField(b, "nextPoint", &Waypoint::nextPoint); }

void AI_SpawnHereOnTrigger::describe(eng::TypeBuilder<AI_SpawnHereOnTrigger>& b) {
  b.field("wantedTeam", &AI_SpawnHereOnTrigger::wantedTeam)
      .field("wantedWeapon", &AI_SpawnHereOnTrigger::wantedWeapon)
      .field("bDisableMovement", &AI_SpawnHereOnTrigger::bDisableMovement)
      .field("commandOnSpawn", &AI_SpawnHereOnTrigger::commandOnSpawn)
      .field("bsetBDisableMovementFromSpawnCommand", &AI_SpawnHereOnTrigger::bsetBDisableMovementFromSpawnCommand);
}

void AI_SpawnHereOnTrigger::onCreate() { hideRenderer(object()); }

void AI_SpawnHereOnTrigger::executeSpawn() {
  AIManager* mgr = System_AI::aiMgr.get();
  if (!mgr) return;
  CharacterAI* ai = mgr->spawnAI(object()->position(), wantedTeam, wantedWeapon,
                                 CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false);
  if (!ai) return;
  ai->setMovementDisabled(bDisableMovement);
  ai->setAngles(object()->eulerAngles());
  if (commandOnSpawn == AICommandOnSpawn::StayHere) {
    const eng::Object* b = ai->bodyObject();
    ai->setupBehaviourPassivePassenger(b ? b->position() : object()->position());
  }
}

void AI_SpawnHereOnTrigger::executeSpawnAndRemove() {
  executeSpawn();
  object()->engine().destroy(object());
}

void AI_SpawnHereOnTrigger::setBDisableMovementFromSpawnCommand() {
  for (AI_SpawnHereOnTrigger* m : object()->engine().findObjectsOfType<AI_SpawnHereOnTrigger>(true))
    m->bDisableMovement = m->commandOnSpawn == AICommandOnSpawn::StayHere;
}
