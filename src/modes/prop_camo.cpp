/*
 * Lists a map object as interactable from its start to its destruction, and turns the local
 * player's interaction into wearing it: directly offline, through a request hook online.
 */
#include "modes/prop_camo.h"

#include "modes/modes_hooks.h"

#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "core/running_game.h"
#include "ui/hud/interaction.h"

#include "engine/physics/collider.h"

glm::vec3 PropCamo::GetInteractionablePosition() const { return object()->position() + glm::vec3(0, 0.5f, 0); }

bool PropCamo::GetState() const { return !owner.alive(); }

void PropCamo::onCreate() {
  if (auto* mesh = object()->getComponent<eng::MeshCollider>()) mesh->setConvex(true);
}

void PropCamo::onStart() { registerInteractableComponent(this); }

void PropCamo::onDestroy() { unregisterInteractableComponent(this); }

void PropCamo::OnLocalPlayerInteraction() {
  if (!RunningGame::isNetworkGame()) {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->warpToProp(this);
    return;
  }
  // An empty hook and an object without a network element both come out below 0, so in either case
  // nothing is sent.
  const int element = CharacterNetHooks::netElementIdOf ? CharacterNetHooks::netElementIdOf(object()) : -1;
  if (element < 0) return;
  if (ModesNetHooks::sendPlayerTryToGetIntoProp) ModesNetHooks::sendPlayerTryToGetIntoProp(element);
}
