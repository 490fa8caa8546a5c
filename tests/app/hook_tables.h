#pragma once
// Every entry of the game's hook tables by name ("GameHooks::changeMap"),
// with whether it is filled now. The wiring test reads the tables' headers
// too, so an entry declared there and missing here fails it.

#include <span>
#include <string_view>

namespace app_test {

struct HookEntry {
  std::string_view name;  // "Table::entry"
  bool (*filled)();
};

std::span<const HookEntry> gameHookEntries();

}  // namespace app_test
