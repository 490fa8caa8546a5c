/*
 * Turns a placed marker into an invisible checkpoint that polls for the player and then for nearby
 * Blues, and finally stores itself in currentlyActive, the shared handle that respawning reads.
 * Only one checkpoint is active at a time, and the latest to pass its checks replaces the one
 * before.
 */
#include "modes/smart_player_respawn_point.h"

#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "core/engine_systems.h"
#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <glm/gtx/norm.hpp>

void SmartPlayerRespawnPoint::describe(eng::TypeBuilder<SmartPlayerRespawnPoint>& b) {
  b.field("requiredDistanceToPlayer", &SmartPlayerRespawnPoint::requiredDistanceToPlayer)
      .field("requiredSafeDistance", &SmartPlayerRespawnPoint::requiredSafeDistance);
}

void SmartPlayerRespawnPoint::onStart() {
  eng::Object* o = object();
  eng::Engine& engine = o->engine();
  if (auto* c = o->getComponent<eng::Collider>()) {
    c->setEnabled(false);
    engine.destroy(c);
  }
  if (auto* r = o->getComponent<eng::MeshRenderer>()) engine.destroy(r);
  if (RunningGame::isNetworkGame()) engine.destroy(o);
}

void SmartPlayerRespawnPoint::update() {
  if (currentlyActive.get() == this) return;
  // The timer starts at 0, so the first update checks at once and later checks are half a second
  // apart.
  if (timeUntilNextCheck > 0) {
    timeUntilNextCheck -= object()->engine().time().deltaTime;
    return;
  }
  timeUntilNextCheck = kCheckInterval;
  const glm::vec3 here = object()->position();
  if (!reachedByPlayer) {
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    // Both sides are squared to spare a root: the default 15 compares against 225.
    if (eng::Camera::main(object()->engine()) && pc &&
        glm::distance2(pc->object()->position(), here) <= requiredDistanceToPlayer * requiredDistanceToPlayer)
      reachedByPlayer = true;
    if (!reachedByPlayer) return;
  }
  if (Character::isAnyCharWithinRange(AITeam::Blues, here, requiredSafeDistance)) return;
  currentlyActive = this;
  System_UINotification::SafeShow("Checkpoint reached! New spawnpoint set!");
  // Stops further updates, so a checkpoint that another one has replaced does not take the place
  // back.
  setEnabled(false);
}

void SmartPlayerRespawnPoint::onDestroy() {
  // The test keeps an older checkpoint's destruction from clearing a newer one's claim.
  if (currentlyActive.get() == this) currentlyActive.reset();
}
