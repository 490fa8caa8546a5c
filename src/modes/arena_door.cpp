/*
 * Moves a gate between its two ends and ties that movement to the bots and the player around it. A
 * release fills the room's markers and starts the opening, while a network command starts either
 * direction; both pass through reverseTo(), and update() then carries the movement on frame by
 * frame. The distance covered in the current movement is shared state and returns to zero when an
 * end is reached. onStart() has to run first, because it measures the travel and enters the gate
 * in the common list.
 */
#include "modes/arena_door.h"

#include "modes/arena_trigger.h"

#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "characters/looks/character_audio.h"
#include "characters/player/player_character.h"
#include "characters/weapons/weapon_manager.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

void ArenaDoor::describe(eng::TypeBuilder<ArenaDoor>& b) {
  b.field("moveSpeed", &ArenaDoor::moveSpeed).field("expandVec", &ArenaDoor::expandVec);
  eng::handleField(b, "trigger", &ArenaDoor::trigger);
}

std::vector<ArenaDoor*> ArenaDoor::getClosedArenaDoors() {
  std::vector<ArenaDoor*> out;
  // The pointers are copied, so shuffling them leaves the common list in start order. A gate that
  // is still moving does not count as closed.
  for (ArenaDoor* d : arenaDoors)
    if (d->state == DoorState::Closed) out.push_back(d);
  Shuffle(out);
  return out;
}

ArenaDoor* ArenaDoor::getRandomArenaDoor() {
  if (arenaDoors.empty()) return nullptr;
  return arenaDoors[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(arenaDoors.size())))];
}

void ArenaDoor::onStart() {
  NetElement::onStart();
  eng::Object* o = object();
  mr = o->getComponent<eng::MeshRenderer>();
  arenaDoors.push_back(this);
  listedGate_ = true;
  if (const eng::Collider* c = o->getComponent<eng::Collider>()) {
    // The travel is the height of the collider's bounds, so a gate 4 m high sinks by 4 m.
    moveDistance = c->bounds().size().y;
  } else {
    moveDistance = kDefaultMoveDistance;
    eng::logWarning("ARENA DOOR WITHOUT COLLIDER!!!!");
  }
  // An obstacle already on the object keeps its own settings. Carving cuts the gate's box out of
  // the navigation mesh, so bots find no path through a closed gate.
  if (!o->getComponent<eng::NavMeshObstacle>()) {
    auto* obstacle = o->addComponent<eng::NavMeshObstacle>();
    if (const auto* box = o->getComponent<eng::BoxCollider>()) obstacle->setBox(box->center(), box->size());
    obstacle->setCarving(true);
  }
}

void ArenaDoor::onDestroy() {
  NetElement::onDestroy();
  // A gate destroyed before its start was never listed, and the flag skips the search for it.
  if (listedGate_) std::erase(arenaDoors, this);
  listedGate_ = false;
}

void ArenaDoor::startArenaSpawn(AITeam t, int waveC, WeaponClass wc) {
  ArenaTrigger* room = trigger.get();
  if (!room) return;
  // Shuffling first gives a wave smaller than the room a random choice of markers.
  Shuffle(room->spawns);
  AIManager* manager = System_AI::aiMgr.get();
  int placed = 0;
  for (const auto& h : room->spawns) {
    if (placed >= waveC) break;
    const AI_ArenaEnemySpawn* marker = h.get();
    if (!marker) continue;
    // This counts markers used, not bots made: without a manager the gate still opens, and a
    // failed spawn still takes its marker. With 3 live markers and a wave of 5, placed ends at 3
    // and 2 are logged as dropped.
    ++placed;
    if (!manager) continue;
    const eng::Object* m = marker->object();
    CharacterAI* bot = manager->spawnAI(m->position(), t, WeaponManager::getRandomItemOfClass(wc),
                                        CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false);
    if (bot) bot->setAngles(m->eulerAngles());
  }
  // A room holds one bot a marker: the rest of the release is dropped.
  if (placed < waveC)
    eng::logInfo("arena gate {}: {} of {} bots had no free marker", object()->name(), waveC - placed, waveC);
  eng::logInfo("arena gate {} opens: {} {} bots", object()->name(), placed, teamName(t));
  beginOpening();
}

void ArenaDoor::beginOpening() {
  reverseTo(DoorState::Opening);
  CharacterAudio::OnGateOpen(object()->position());
}

void ArenaDoor::reverseTo(DoorState moving) {
  // Turning round mid-way goes back over the distance already covered, so
  // the gate always comes to rest at one of its two ends.
  const DoorState other = moving == DoorState::Opening ? DoorState::Closing : DoorState::Opening;
  // With a travel of 4 m, a gate that has risen 1 m and is told to open gets 4 - 1 = 3 as covered,
  // leaving just the 1 m back down. Repeating the current direction changes nothing.
  if (state == other) traveled = std::max(0.0f, moveDistance - traveled);
  state = moving;
}

void ArenaDoor::onNetCommand(ElementParm ec) {
  if (ec == ElementParm::EP_MoveCommand_Open && state != DoorState::Open) reverseTo(DoorState::Opening);
  else if (ec == ElementParm::EP_MoveCommand_Close && state != DoorState::Closed) reverseTo(DoorState::Closing);
}

bool ArenaDoor::travel(float direction) {
  const float step = object()->engine().time().deltaTime * moveSpeed * System_Main::gameSpeed;
  const float before = traveled;
  traveled += step;
  // The last step is cut to fit: with 3.5 m of 4 m covered and a step of 1 m, the gate moves 0.5
  // m. Landing on exactly 4 m is not yet done; the next frame moves it by 0 and finishes.
  const bool done = traveled > moveDistance;
  const float by = done ? moveDistance - before : step;
  object()->setPosition(object()->position() + glm::vec3(0, direction * by, 0));
  if (done) traveled = 0;
  return done;
}

void ArenaDoor::update() {
  if (System_Main::gameSpeed < 0.01f) return;
  switch (state) {
    case DoorState::Opening:
      if (travel(-1)) state = DoorState::Open;
      break;
    case DoorState::Closing:
      if (travel(1)) state = DoorState::Closed;
      break;
    case DoorState::Open: testAutoClose(); break;
    case DoorState::Closed: break;
  }
}

void ArenaDoor::testAutoClose() {
  if (RunningGame::isNetworkGame()) return;
  const double now = object()->engine().time().time;
  // Both times come from the engine's clock. A gate without a room skips this wait.
  if (const ArenaTrigger* room = trigger.get())
    if (now - room->lastStayTime < kEmptyRoomDelay) return;
  if (const PlayerCharacter* pc = PlayerCharacter::Singleton())
    if (const eng::MeshRenderer* r = mr.get()) {
      eng::Bounds b = r->worldBounds();
      // Extents are half sizes, hence the factor 0.5. The default adds 0.5 m on each side and 50 m
      // up and down, so a player standing above the sunken gate still holds it open.
      b.extents += expandVec * 0.5f;
      if (b.contains(pc->object()->position())) return;
    }
  traveled = 0;
  state = DoorState::Closing;
  CharacterAudio::OnGateClose(object()->position());
}
