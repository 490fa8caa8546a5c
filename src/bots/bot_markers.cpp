// The markers bots use: camp spots and random targets hide themselves and
// join their lists, waypoints chain a walk, and a trigger's spawn marker
// makes its bot through the bot manager.
#include "bots/bot_markers.h"

#include "bots/ai_manager.h"
#include "bots/character_ai.h"

#include "core/running_game.h"
#include "core/settings_appliers.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

namespace {

void hideRenderer(eng::Object* o) {
  if (auto* mr = o->getComponent<eng::MeshRenderer>()) mr->setEnabled(false);
}

template <class T>
void removeFrom(std::vector<eng::Handle<T>>& list, const T* item) {
  // Dead handles go out together with the item, so the list holds no stale entries after any
  // marker leaves.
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
  // Purging first means the entry drawn below resolves to a live marker rather than null.
  dropGone(all);
  if (all.empty()) return nullptr;
  // Both ends of the draw are included, hence size minus one: three entries give an index of 0, 1
  // or 2. The empty test above keeps the range from becoming 0 to -1.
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

CharacterAI* spawnBotAtMarker(eng::Object* marker, AITeam team, ItemType weapon, bool bDisableMovement) {
  AIManager* mgr = System_AI::aiMgr.get();
  if (!mgr) return nullptr;
  CharacterAI* ai = mgr->spawnAI(marker->position(), team, weapon, CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false);
  if (!ai) return nullptr;
  // This writes the brain's current task (HoldPositionForever or None), so a caller that wants
  // another task must set it after this function returns, as executeSpawn does.
  ai->setMovementDisabled(bDisableMovement);
  ai->setAngles(marker->eulerAngles());
  return ai;
}

void AI_SpawnHereOnTrigger::executeSpawn() {
  CharacterAI* ai = spawnBotAtMarker(object(), wantedTeam, wantedWeapon, bDisableMovement);
  // A null bot, from a missing manager or a refused spawn, simply gets no command.
  if (ai && commandOnSpawn == AICommandOnSpawn::StayHere) {
    // The body's own position is preferred because the spawn may not have put it exactly on the
    // marker; the marker stands in when there is no body.
    const eng::Object* b = ai->bodyObject();
    ai->setupBehaviourPassivePassenger(b ? b->position() : object()->position());
  }
}

void AI_SpawnHereOnTrigger::executeSpawnAndRemove() {
  // The marker is destroyed whether or not a bot was made, so it gets a single attempt.
  executeSpawn();
  object()->engine().destroy(object());
}

void AI_SpawnHereOnTrigger::setBDisableMovementFromSpawnCommand() {
  // Rewrites the flag on every marker found, not just this one, and in both directions: a marker
  // without StayHere has its flag cleared.
  for (AI_SpawnHereOnTrigger* m : object()->engine().findObjectsOfType<AI_SpawnHereOnTrigger>(true))
    m->bDisableMovement = m->commandOnSpawn == AICommandOnSpawn::StayHere;
}

void AI_SpawnHereOnDrawDistance::onStart() {
  // In a network game the marker goes before it joins the list, so the distance test doesn't see
  // it.
  if (RunningGame::isNetworkGame()) {
    object()->engine().destroy(object());
    return;
  }
  allSpawns.emplace_back(this);
}

void AI_SpawnHereOnDrawDistance::onDestroy() { removeFrom(allSpawns, this); }

void AI_Manager_SpawnHereOnDrawDistance::update() {
  // 1.
  const eng::Camera* cam = eng::Camera::main(object()->engine());
  if (!cam) return;
  // 2. Only a camera that moved tests the markers.
  const glm::vec3 p = cam->object()->position();
  const glm::vec3 d = glm::abs(p - lastPos);
  // Each axis is tested alone against the position of the last pass, not of the last frame. A slow
  // drift therefore adds up: steps of 0.2 along x trigger on the third frame, at 0.6.
  if (d.x <= 0.5f && d.y <= 0.5f && d.z <= 0.5f) return;
  lastPos = p;
  ++checks;
  // Before the first far clip is applied the camera's own one is the view distance.
  const float view = AutoCameraUpdater::zFarReadOnly > 0 ? AutoCameraUpdater::zFarReadOnly : cam->farClipPlane;
  // Squared distances are compared to spare a square root: a view of 100 tests against 10000.
  const float view2 = view * view;
  // Spawning destroys markers, which leave the list: walk a copy of the due ones.
  due_.clear();
  for (const auto& h : AI_SpawnHereOnDrawDistance::allSpawns)
    if (AI_SpawnHereOnDrawDistance* m = h.get()) {
      const glm::vec3 v = m->object()->position() - lastPos;
      if (glm::dot(v, v) < view2) due_.push_back(h);
    }
  // Each handle is resolved again, since an earlier spawn in this loop may have taken a later
  // marker with it.
  for (const auto& h : due_)
    if (AI_SpawnHereOnDrawDistance* m = h.get()) {
      // The marker leaves the list before it spawns, so a later pass can't spawn its bot twice,
      // whenever the destruction takes effect.
      AI_SpawnHereOnDrawDistance::allSpawns.erase(
          std::remove(AI_SpawnHereOnDrawDistance::allSpawns.begin(), AI_SpawnHereOnDrawDistance::allSpawns.end(), h),
          AI_SpawnHereOnDrawDistance::allSpawns.end());
      m->executeSpawnAndRemove();
    }
}

void AI_SpawnAIHereOnceAtRoundStart::describe(eng::TypeBuilder<AI_SpawnAIHereOnceAtRoundStart>& b) {
  b.field("wantedTeam", &AI_SpawnAIHereOnceAtRoundStart::wantedTeam)
      .field("bDisableMovement", &AI_SpawnAIHereOnceAtRoundStart::bDisableMovement)
      .field("wantedWeapon", &AI_SpawnAIHereOnceAtRoundStart::wantedWeapon);
}

void AI_SpawnAIHereOnceAtRoundStart::onCreate() { hideRenderer(object()); }

void AI_SpawnAIHereOnceAtRoundStart::executeSpawn() {
  spawnBotAtMarker(object(), wantedTeam, wantedWeapon, bDisableMovement);
}

void AI_ArenaEnemySpawn::onStart() {
  eng::Engine& engine = object()->engine();
  if (auto* mr = object()->getComponent<eng::MeshRenderer>()) {
    // Hiding it first makes it invisible at once, without relying on when the destruction takes
    // effect.
    mr->setEnabled(false);
    engine.destroy(mr);
  }
  if (auto* mf = object()->getComponent<eng::MeshFilter>()) engine.destroy(mf);
}

void DebugSpawnFlyingSwimmer::describe(eng::TypeBuilder<DebugSpawnFlyingSwimmer>& b) {
  b.field("wantedTeam", &DebugSpawnFlyingSwimmer::wantedTeam).field("wantedWeapon", &DebugSpawnFlyingSwimmer::wantedWeapon);
}

void DebugSpawnFlyingSwimmer::onStart() { object()->engine().destroy(object()); }

void RPGSystem::PlayerNavLink::describe(eng::TypeBuilder<PlayerNavLink>& b) {
  eng::handleField(b, "end", &PlayerNavLink::end);
  eng::handleField(b, "link", &PlayerNavLink::link);
  eng::handleField(b, "col", &PlayerNavLink::col);
  b.field("reverseDir", &PlayerNavLink::reverseDir);
}
