/*
 * Turns a room's map name into a scene name and, for a generated island, a seed, or refuses it
 * with a logged reason. The length and character tests run first, so the island parsing sees only
 * short, plain names.
 */
#include "ui/menu/room_map.h"

#include "engine/log.h"
#include "engine/text.h"

#include <algorithm>

namespace {

constexpr size_t kMaxLength = 64;

bool plainNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ';
}

// The name is escaped because it can still hold arbitrary characters when it is refused.
std::optional<RoomMap> refuse(const std::string& map, const char* why) {
  eng::logError("main menu: the room's map \"{}\" is refused: {}", eng::escapeForLog(map), why);
  return std::nullopt;
}

}  // namespace

std::optional<RoomMap> roomMapToPlay(const std::string& map) {
  if (map.empty()) return refuse(map, "no name");
  if (map.size() > kMaxLength) return refuse(map, "longer than 64 characters");
  if (!std::all_of(map.begin(), map.end(), plainNameChar))
    return refuse(map, "only letters, digits, '_', '-' and spaces make a map name");
  for (const char* island : {"RandomIsland", "DoubleIsland"}) {
    if (!map.starts_with(island)) continue;
    const std::vector<std::string> pieces = eng::split(map, '-');
    // "RandomIsland-42" gives the name "RandomIsland" and the seed 42. A bare "RandomIsland" has
    // only one piece and "RandomIsland-4x" has a non-digit, so both are refused.
    const bool digits = pieces.size() == 2 && !pieces[1].empty() &&
                        std::all_of(pieces[1].begin(), pieces[1].end(), [](char c) { return c >= '0' && c <= '9'; });
    int seed = 0;
    if (!digits || !eng::parseInt(pieces[1], seed))
      return refuse(map, "a generated island's name ends in '-' and a decimal 32-bit seed");
    return RoomMap{island, seed};
  }
  return RoomMap{map, std::nullopt};
}
