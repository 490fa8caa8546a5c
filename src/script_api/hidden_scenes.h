#pragma once
// The names of the scenes scripts mark as hidden (the match family's
// hideScene and showScene); nothing else reads the list.

#include <string>
#include <string_view>
#include <vector>

struct HiddenScenes {
  static std::vector<std::string> list;
  // Appends the name unless the list holds it already.
  static void hideScene(std::string_view name);
  // Removes the name (at most twice).
  static void showScene(std::string_view name);
  static bool isHidden(std::string_view name);
};
