/*
 * Keeps one shared in-memory list of scene names, matched exactly and by letter case; hiding a
 * listed name or showing an unlisted one changes nothing.
 */
#include "script_api/hidden_scenes.h"

#include <algorithm>

std::vector<std::string> HiddenScenes::list;

void HiddenScenes::hideScene(std::string_view name) {
  if (!isHidden(name)) list.emplace_back(name);
}

void HiddenScenes::showScene(std::string_view name) {
  for (int i = 0; i < 2; ++i) {
    const auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return;
    list.erase(it);
  }
}

bool HiddenScenes::isHidden(std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
