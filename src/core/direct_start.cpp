/*
 * Turns a map scene opened by itself into a single-player match by loading the play scene and
 * copying this component's wanted values into Scene_Play's statics.
 */
#include "core/direct_start.h"

#include "core/core.h"
#include "core/game_hooks.h"
#include "core/scene_play.h"

#include "engine/engine.h"

namespace {
constexpr double kDirectStartWindowSeconds = 2.0;
}

void island_scene_starter_to_delete::onCreate() {
  // was_used is static, so the copy created when the map loads again stops here and does not
  // restart the play scene.
  if (Scene_Play::bLoadMapAsMainScene || was_used || Core::singleton) return;
  if (object()->engine().time().timeSinceSceneLoad() > kDirectStartWindowSeconds) return;
  was_used = true;
  if (gameHooks.hideBottomBanner) gameHooks.hideBottomBanner();
  Core::LoadScene("Play", eng::LoadMode::Single);
  Scene_Play::prefs_singleplayer_gamemode_id = wantedMode;
  // Integer division: 20 opponents give 10 a team, and so do 21.
  Scene_Play::prefs_singleplayer_opponents_team_a = wantedOponentsCount / 2;
  Scene_Play::prefs_singleplayer_opponents_team_b = wantedOponentsCount / 2;
  Scene_Play::prefs_singleplayer_gamemode_team_id = static_cast<int>(wantedTeam);
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = bazookasMode;
  Scene_Play::requestedSaveNameToLoad = saveName;
  Scene_Play::pref_randomTerrainVQTLevel = wantedSeed;
  if (!wantedSceneName.empty()) Scene_Play::requestedMapName = wantedSceneName;
}
