#pragma once
// The (mode, map) pairs the menus can start: every mode of the play page
// with every built-in map of its list (the random game draws among the same
// modes and lists), and the quick game's option modes with their maps. The
// campaign plays catalogue maps only, and the new-base window makes sea-survival
// bases on "Ocean" and the generated island. Built-in lists as the table holds them,
// before the known-map test: a stand-in that fails to load shows as missing.

#include "core/game_types.h"
#include "core/maps_queries.h"
#include "ui/dialogs/dialog_play_prefs.h"
#include "ui/menu/content_play.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace menu_pairs {

using Pair = std::pair<AIGameMode, std::string>;

inline std::vector<Pair> all() {
  std::vector<Pair> out;
  auto add = [&](AIGameMode mode, const std::string& map) {
    if (std::find(out.begin(), out.end(), Pair{mode, map}) == out.end()) out.emplace_back(mode, map);
  };
  for (AIGameMode mode : Content_Play::offeredModes())
    for (const std::string& map : maps_queries::builtInMaps(mode)) add(mode, map);
  for (AIGameMode mode : Dialog_PlayPrefs::modeOptions()) add(mode, Dialog_PlayPrefs::mapForMode(mode));
  return out;
}

// The modes the menus start on one map, in the order above. A map no menu
// starts plays the modes whose list holds it ("BuildingFlat": Base Building),
// else the command line's default, Deathmatch.
inline std::vector<AIGameMode> modesOn(const std::string& map) {
  std::vector<AIGameMode> out;
  for (const auto& [mode, m] : all())
    if (m == map) out.push_back(mode);
  for (int m = 0; out.empty() && m < static_cast<int>(AIGameMode::MaxGameModes); ++m) {
    const auto& list = maps_queries::builtInMaps(static_cast<AIGameMode>(m));
    if (std::find(list.begin(), list.end(), map) != list.end()) out.push_back(static_cast<AIGameMode>(m));
  }
  if (out.empty()) out.push_back(AIGameMode::Deathmatch);
  return out;
}

}  // namespace menu_pairs
