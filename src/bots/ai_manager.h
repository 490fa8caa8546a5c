#pragma once
// The bot service and its scene manager: System_AI loads "Additive_AI", whose
// AIManager is the one maker of offline bots (spawnAI) and turns footsteps,
// driving and shots into sound alerts for the bots that hear them. It also
// keeps the run's bot figures that the command line reports at quit.

#include "bots/character_ai.h"

#include "core/game_types.h"
#include "core/system.h"
#include "characters/body/character_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <cstdint>
#include <string>

namespace eng {
class Engine;
struct Ray;
}  // namespace eng
class Character;
class Weapon;

struct AIManagerSettings {
  static inline bool bNeverSpawnAIs = false;  // nothing in the game sets it
};

class AIManager : public eng::Component {
  ENG_TYPE(AIManager, eng::Component)

 public:
  static inline uint32_t aiCanSeeMask = 0;  // "Default" and "Buildable"
  static inline std::string RedTeamSpecialName = "ATTACKERS";
  static inline std::string BlueTeamSpecialName = "SOLDIERS";
  static inline bool UseSpecialTeamNames = false;

  // Counted from 0 with each manager, never reset; they wrap rather than overflow.
  uint32_t walkSkipCounter = 0;
  uint32_t shootSkipCounter = 0;

  // The run's figures (every spawnAI bot, kills of a body by a bot's hand,
  // pickups of death loot), kept across managers for the quit line.
  struct RunStats {
    int spawned, killedByBots, lootPickups;
  };
  static inline RunStats stats{0, 0, 0};

  void onCreate() override;
  void onDestroy() override;
  void update() override;

  static bool IsAnyRaftGameStyle();
  CharacterAI* spawnAI(const glm::vec3& pos, AITeam team, ItemType wantedWeapon, CharacterType chType, bool para);

  void OnCharacterWalking(Character* ch, GroundType ground, float speed);
  void OnCharacterDriving(Character* ch, GroundType ground, float speed);
  void OnCharacterShoot(Character* ch, const eng::Ray& ray, Weapon* w);
  static void onCharacterBecameInvisible(Character* ch);

  // "bots: S spawned, A alive, K killed by bots, P loot pickups, N on the
  // navigation mesh" (N: living bots off parachutes and vehicles whose agent
  // stands on the mesh).
  static std::string describeRun();

 private:
  // The common rules of a noise; false when it is not passed on.
  bool noiseCounts(const Character* ch, uint32_t& counter) const;
  void markRandomTargets();
  bool lastReady_ = false;
};

class System_AI : public ISystem {
  ENG_TYPE(System_AI, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_AI>& b) { b.staticField("__group", &group); }
  static inline System_AI* singleton = nullptr;
  static inline eng::Handle<AIManager> aiMgr;
  static constexpr const char* kScene = "Additive_AI";

  void Load() override;
  void Unload() override;
};

// Declares System_AI in place of its stand-in, enters the bot components in
// the type registry and installs the bots' side of the body's, the core's
// and the script triggers' hooks. Call once at start-up, before a scene loads.
void declareBotServices();
// Saved raiders of a survival base come back as bots (the base save's bot hooks).
void installBotBaseSaves();
// Gives "Additive_AI" its content (the AIManager) unless the engine has it.
void registerBotServiceScenes(eng::Engine& engine);
