// The bot service's place in the game: System_AI replaces its stand-in, the
// bot components enter the type registry, "Additive_AI" holds the AIManager,
// and the bots answer the body's, the core's, the debug label's and the
// volume triggers' calls.
#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "bots/difficulty_manager.h"
#include "bots/grid_nav.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_extras.h"
#include "core/core_hooks.h"
#include "core/debug_overlays.h"
#include "core/system_classes.h"
#include "script/scene_hooks.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/scene_file/attributes.h"

void declareBotServices() {
  // The function-local static runs the type registration and the attribute once, however often
  // this function is called. The hooks below are plain assignments, so a repeated call just
  // installs them again.
  static const bool done = [] {
    eng::typeOf<CharacterAI>();
    eng::typeOf<AIManager>();
    eng::typeOf<AI_CampSpot>();
    eng::typeOf<AI_RandomTarget>();
    eng::typeOf<Waypoint>();
    eng::typeOf<AI_SpawnHereOnTrigger>();
    eng::typeOf<AI_SpawnHereOnDrawDistance>();
    eng::typeOf<AI_Manager_SpawnHereOnDrawDistance>();
    eng::typeOf<AI_SpawnAIHereOnceAtRoundStart>();
    eng::typeOf<ServerEntityBase>();
    eng::typeOf<AI_ArenaEnemySpawn>();
    eng::typeOf<DebugSpawnFlyingSwimmer>();
    eng::typeOf<RPGSystem::PlayerNavLink>();
    eng::typeOf<GridCell>();
    eng::typeOf<Nav3D>();
    eng::typeOf<GridPoint>();
    eng::typeOf<NavTester1>();
    // Map files name the team.
    eng::scene_file::addAttribute(eng::typeOf<AI_CampSpot>(),
                                  eng::scene_file::enumAttribute("team", &AI_CampSpot::team, teamNameTable()));
    return true;
  }();
  (void)done;
  SystemClasses::Declare<System_AI>();
  installBotBaseSaves();
  // The lambda reads the setting when asked, so a later change of difficulty is seen without
  // installing the hook again.
  CharacterBotHooks::difficulty = [] { return DifficultyManager::difficulty; };
  CharacterBotHooks::shouldSkipThisPlayerShot = [] { return DifficultyManager::shouldSkipThisPlayerShot(); };
  CharacterBotHooks::aiManagerExists = [] { return System_AI::aiMgr.alive(); };
  CharacterBotHooks::onCharacterWalking = [](Character* ch, GroundType g, float speed) {
    // The manager is looked up at each event rather than captured, because it lives in a scene of
    // its own and may be absent; the event is then dropped.
    if (AIManager* m = System_AI::aiMgr.get()) m->OnCharacterWalking(ch, g, speed);
  };
  CharacterBotHooks::onCharacterShoot = [](Character* ch, const eng::Ray& ray, Weapon* w) {
    if (AIManager* m = System_AI::aiMgr.get()) m->OnCharacterShoot(ch, ray, w);
  };
  CharacterBotHooks::onCharacterBecameInvisible = [](Character* ch) { AIManager::onCharacterBecameInvisible(ch); };
  // The extras shop's bought bots: made by the bot manager, led by the player.
  PlayerExtrasHooks::spawnAI = [](const glm::vec3& pos, AITeam team, ItemType wanted, CharacterType type,
                                  bool para) -> Character* {
    AIManager* m = System_AI::aiMgr.get();
    // Both a missing manager and a failed spawn end as a null body for the shop to handle.
    CharacterAI* ai = m ? m->spawnAI(pos, team, wanted, type, para) : nullptr;
    return ai ? ai->body() : nullptr;
  };
  PlayerExtrasHooks::setLeader = [](Character* bot, Character* leader) {
    // A body whose brain isn't a CharacterAI, or that has none, keeps its leader unchanged.
    if (CharacterAI* ai = brainOfBody(bot)) ai->setLeader(leader);
  };
  uiHooks.specialTeamNames = []() -> std::optional<std::pair<std::string, std::string>> {
    if (!AIManager::UseSpecialTeamNames) return std::nullopt;
    // Red comes first in the pair, blue second.
    return std::pair{AIManager::RedTeamSpecialName, AIManager::BlueTeamSpecialName};
  };
  CharacterBotHooks::randomCampSpot = [](AITeam team) -> std::optional<glm::vec3> {
    // No matching spot is reported as an empty optional, not as a position at the origin.
    if (AI_CampSpot* spot = CharacterAI::getRandomCampSpot(team, true)) return spot->object()->position();
    return std::nullopt;
  };
  CoreHooks::resetSpecialTeamNames = [] { AIManager::UseSpecialTeamNames = false; };
  SVM::scriptSceneHooks().executeSpawn = [](eng::Object* marker) {
    // The plain executeSpawn leaves the marker in the scene; only executeSpawnAndRemove destroys
    // it. Markers of another type, or a null object, are ignored.
    if (auto* m = marker ? marker->getComponent<AI_SpawnHereOnTrigger>() : nullptr) m->executeSpawn();
  };
  CharacterDebugText::botInfo = [](eng::Object* character) -> std::optional<BotDebugInfo> {
    const CharacterAI* ai = brainOf(character);
    if (!ai) return std::nullopt;
    BotDebugInfo info;
    // The name is copied into a string because aiTaskName may return a view of a buffer that its
    // next call overwrites.
    info.currentTask = std::string(aiTaskName(ai->currentTask));
    // Without an enemy the field keeps its default.
    if (const Character* e = ai->enemy.get()) info.enemy = e->logName();
    info.timeSinceSeenEnemy = ai->timeSinceSeenEnemy;
    info.fov = ai->fieldOfView;
    return info;
  };
}

void registerBotServiceScenes(eng::Engine& engine) {
  // The guard makes repeated calls harmless. The manager object itself is created by the callback,
  // when the engine builds the scene.
  if (engine.hasScene(System_AI::kScene)) return;
  engine.registerScene(System_AI::kScene, [](eng::Engine& e, eng::Scene&) {
    e.createObject("AIManager")->addComponent<AIManager>();
  });
}
