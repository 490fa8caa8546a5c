/*
 * Creates built-in materials on first request from a small table and hands out the same shared
 * instance afterwards, so a change made through one holder shows for all of them.
 */
#include "world/world_resources.h"

#include "engine/log.h"

#include <map>
#include <string>

std::shared_ptr<eng::Material> loadWorldMaterial(std::string_view path) {
  struct Entry {
    const char* path;
    const char* name;
    glm::vec4 color;
  };
  static const Entry kEntries[] = {
      {"Materials/RedMaterial", "RedMaterial", {1, 0, 0, 1}},
      {"Materials/RoadMaterial", "RoadMaterial", {1, 1, 1, 1}},
      {"Materials/PavementMaterial", "PavementMaterial", {1, 1, 1, 1}},
  };
  // std::less<> lets find compare the string_view directly, without building a std::string for
  // each lookup.
  static std::map<std::string, std::shared_ptr<eng::Material>, std::less<>> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  for (const auto& e : kEntries) {
    if (path != e.path) continue;
    auto m = std::make_shared<eng::Material>(eng::Shader::standard(), e.name);
    m->setColor(e.color);
    loaded.emplace(e.path, m);
    return m;
  }
  // Failures are not remembered, so each request for an unknown path logs again.
  eng::logError("Resource not found: material \"{}\"", path);
  return nullptr;
}
