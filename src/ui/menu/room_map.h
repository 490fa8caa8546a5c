#pragma once
// The map a joined room asks for. The name comes from the master server and
// goes on to name scenes and bundle files, so only plain names are taken:
// letters, digits, '_', '-' and spaces, at most 64 characters. A generated
// island ("RandomIsland-" or "DoubleIsland-" and a decimal 32-bit seed) is
// played as the bare island name with that seed.

#include <optional>
#include <string>

struct RoomMap {
  std::string name;         // the map scene to request
  std::optional<int> seed;  // a generated island's preferred seed
};

inline constexpr const char* kRoomMapRefusedToast = "This room's map cannot be played. Please choose another room!";

// Nothing (with a logged error) for a name that is refused.
std::optional<RoomMap> roomMapToPlay(const std::string& map);
