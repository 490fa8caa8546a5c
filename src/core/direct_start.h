#pragma once
// Starts the play scene when a map scene is opened on its own (in the editor,
// or by a direct load): within 2 s of the scene's load, with no core yet, and
// once per run. The map-definition component of every map scene derives from
// it. The play bootstrap then loads the map scene again as an additive scene.

#include "core/game_types.h"

#include "engine/object.h"

#include <string>

class island_scene_starter_to_delete : public eng::Component {
  ENG_TYPE(island_scene_starter_to_delete, eng::Component)

 public:
  static void describe(eng::TypeBuilder<island_scene_starter_to_delete>& b) {
    using T = island_scene_starter_to_delete;
    b.field("wantedSceneName", &T::wantedSceneName)
        .field("wantedMode", &T::wantedMode)
        .field("wantedOponentsCount", &T::wantedOponentsCount)
        .field("bazookasMode", &T::bazookasMode)
        .field("wantedTeam", &T::wantedTeam)
        .field("saveName", &T::saveName)
        .field("wantedSeed", &T::wantedSeed);
  }

  std::string wantedSceneName;
  AIGameMode wantedMode = AIGameMode::Deathmatch;
  int wantedOponentsCount = 20;
  int bazookasMode = 0;
  AITeam wantedTeam = AITeam::None;
  std::string saveName;
  int wantedSeed = 0;

  static inline bool was_used = false;

  void onCreate() override;
};
