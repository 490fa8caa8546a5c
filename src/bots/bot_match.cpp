/*
 * Scatters two teams of bots at random over a disc around the island's main point, alternating
 * sides so that both get the same number of attempts.
 */
#include "bots/bot_match.h"

#include "bots/ai_manager.h"

#include "world/terrain_manager.h"

#include "engine/log.h"
#include "engine/math.h"
#include "engine/random.h"

#include <cmath>

int BotMatch::spawnTeams(int perTeam) {
  AIManager* mgr = System_AI::aiMgr.get();
  const TerrainManager* tm = TerrainManager::instance.get();
  if (!mgr || !tm || !tm->mainPoint) {
    eng::logWarning("--bots: no bot manager or island main point; no bot spawns");
    return 0;
  }
  const glm::vec3 centre = tm->mainPoint->p;
  eng::Random& rnd = eng::random();
  int made = 0;
  for (int i = 0; i < 2 * perTeam; ++i) {
    const float angle = rnd.range(0.0f, 2 * eng::kPi);
    // The square root spreads points evenly by area: a draw of 0.25 gives 20 m, and that inner
    // disc is a quarter of the whole.
    const float r = 40.0f * std::sqrt(rnd.value());
    const glm::vec3 p = centre + glm::vec3(r * std::sin(angle), 0, r * std::cos(angle));
    const AITeam team = i % 2 == 0 ? AITeam::Blues : AITeam::Reds;
    // Failed spawns aren't retried, so the count may fall short.
    if (mgr->spawnAI(p, team, ItemType::None, CharacterType::RANDOM, false)) ++made;
  }
  eng::logInfo("--bots: {} of {} bots spawned around the island's main point", made, 2 * perTeam);
  return made;
}
