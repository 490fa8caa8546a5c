#pragma once
// Bootstraps of three test scenes, booted like the play scene with shorter
// service lists.

#include "engine/object.h"

#include <string>

class Scene_OmahaMap : public eng::Component {
  ENG_TYPE(Scene_OmahaMap, eng::Component)

 public:
  void onCreate() override;
  void onDestroy() override;
};

class Scene_TestVeh : public eng::Component {
  ENG_TYPE(Scene_TestVeh, eng::Component)

 public:
  void onCreate() override;
};

class Scene_TestForMiniGames : public eng::Component {
  ENG_TYPE(Scene_TestForMiniGames, eng::Component)

 public:
  // Its own settings, which nothing reads.
  static inline std::string requestedMapName = "FirstIsland";
  static inline int prefs_singleplayer_num_opponents = 1;
  static inline int prefs_singleplayer_gamemode_team_id = 0;
  static inline int prefs_singleplayer_gamemode_id = 0;

  void onCreate() override;
  void onDestroy() override;
};
