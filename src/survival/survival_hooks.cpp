#include "survival/survival_hooks.h"

SurvivalHooks& survivalHooks() {
  static SurvivalHooks hooks;
  return hooks;
}

bool localPlayerIsZombie() {
  const auto& team = survivalHooks().localPlayerTeam;
  const std::optional<AITeam> t = team ? team() : std::nullopt;
  return t && *t == AITeam::Zombies;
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
  registered = false;
}
