// The bots' side of a survival base save: a saved raider is spawned again
// through the one bot maker, and its brain's task (and its leader, for a
// follower) is read and set by the base save's hooks.

#include "bots/ai_manager.h"
#include "bots/character_ai.h"

#include "survival/base_save_hooks.h"

#include "characters/body/character.h"
#include "characters/body/character_types.h"

void installBotBaseSaves() {
  BaseSaveHooks& h = baseSaveHooks();
  h.spawnBot = [](const glm::vec3& at, AITeam team, ItemType weapon) -> Character* {
    AIManager* m = System_AI::aiMgr.get();
    CharacterAI* ai = m ? m->spawnAI(at, team, weapon, CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false) : nullptr;
    return ai ? ai->ch.get() : nullptr;
  };
  h.botTask = [](Character& bot) {
    const auto* ai = dynamic_cast<const CharacterAI*>(bot.myAI.get());
    return ai ? static_cast<int>(ai->currentTask) : 0;
  };
  h.setBotTask = [](Character& bot, int task, Character* leader) {
    auto* ai = dynamic_cast<CharacterAI*>(bot.myAI.get());
    if (!ai) return;
    ai->currentTask = static_cast<AITask>(task);
    if (leader) ai->myLeader = leader;
  };
}
