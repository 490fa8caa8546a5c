#pragma once
// What world preparation calls in the game around the world: the evacuation
// helicopter, the game mode's referee, the network game, the loading screen,
// the building manager, the survival base and the player. Each hook is
// installed by the layer that provides it; an empty hook does nothing (or
// answers its default) until then.

#include "core/game_types.h"
#include "engine/object.h"

#include <array>
#include <functional>
#include <string>

// Where the current survival base came from.
enum class MapSource : int { None = 0, Created = 1, Loaded = 2 };
// The network game's state (0 offline) and type as far as preparation reads them.
enum class NetGameTypeForWorld : int { Other = 0, ENDLESS_TDM = 1, ROUNDS_TDM = 2 };

struct WorldPreparationHooks {
  static inline std::function<void()> evacuationHeliTerrainLoaded;
  // GameMode_Base.aiGameMode (Deathmatch until the modes exist).
  static inline std::function<AIGameMode()> aiGameMode;
  static inline std::function<void()> startCoopZombieGame;
  // NetGame.state != Offline, and NetGame.gameType.
  static inline std::function<bool()> isNetworkGame;
  static inline std::function<NetGameTypeForWorld()> netGameType;
  static inline std::function<void(bool)> forceEverybodyRespawn;
  // The local player's body where no markers are placed (the offline base
  // games): modes make and place it when none stands yet; empty: nothing.
  static inline std::function<void()> spawnLocalPlayerIfNeeded;
  static inline std::function<void()> makeSureThatPlayerIsOverTerrain;
  static inline std::function<void()> hideLoadScreen;
  static inline std::function<void()> refreshAllBuildLinks;
  static inline std::function<MapSource()> lastMapSource;

  static void resetAll();
};

// Told when the world is prepared: hides the loading screen and refreshes
// the navigation links of every placed floor and stair.
class TerrainEventsHandler : public eng::Component {
  ENG_TYPE(TerrainEventsHandler, eng::Component)
 public:
  static inline eng::Handle<TerrainEventsHandler> Instance;
  float elapsedTime = 0.0f;

  void onStart() override;
  void onWorldPrepared();
  static const std::string& getRandomHint();
  static const std::array<std::string, 11>& hints();
};
