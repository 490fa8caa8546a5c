/*
 * Keeps the one hook table that the whole program shares and answers small questions about the
 * local player from the character singleton. Interactables go through the table, and the caller's
 * own flag remembers whether there is anything to unlist.
 */
#include "survival/survival_hooks.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"

SurvivalHooks& survivalHooks() {
  static SurvivalHooks hooks;
  return hooks;
}

bool localPlayerIsZombie() {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const Character* body = pc ? pc->ownBody() : nullptr;
  return body && body->team == AITeam::Zombies;
}

std::optional<glm::vec3> localPlayerPosition() {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  if (!pc) return std::nullopt;
  return pc->object()->position();
}

bool registerInteractable(eng::Component* interactable) {
  const auto& reg = survivalHooks().registerInteraction;
  if (!reg) return false;
  reg(interactable);
  return true;
}

void unregisterInteractable(eng::Component* interactable, bool& registered) {
  if (registered)
    if (const auto& unreg = survivalHooks().unregisterInteraction) unreg(interactable);
  // Cleared even when no hook is installed, so a second call does nothing.
  registered = false;
}
