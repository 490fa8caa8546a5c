/*
 * Finds the built-in map files, checks them and hands the good ones to the engine as scene
 * content. registerAll takes each file name through loadUnlessRead, which goes on to load and
 * fault only when the file is new or has changed on disk. A refused file is skipped, so one bad
 * map does not stop the others. Nothing is built here: the registered function instantiates the
 * parsed file when the engine calls it.
 */
#include "modes/map_files.h"

#include "core/game_config.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/text_values.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace map_files {

namespace {

namespace sf = eng::scene_file;

// The components that place characters, items or objectives: each must
// stand over the map's ground.
constexpr std::array<std::string_view, 13> kMarkers = {
    "SpawnPoint",   "RespawnZone",         "ParachutingSpawnZone", "SmartPlayerRespawnPoint", "ItemsSpawnBox",
    "AI_RandomTarget", "AI_CampSpot",      "GoalPoint",            "AI_ArenaEnemySpawn",      "FlagOneTimeCapture",
    "TriggerTargetZone", "FrontlineTanksSpawn", "VehicleSpawner",
};

// A rectangle in world x and z. Height plays no part, so a marker high above a piece of ground
// still counts as standing over it.
struct Footprint {
  float minX, maxX, minZ, maxZ;
  bool holds(const glm::vec3& p) const {
    // The slack keeps rounding from refusing a marker on the very edge: with maxX = 105, x =
    // 105.005 still holds and x = 105.02 does not.
    constexpr float kSlack = 0.01f;
    return p.x >= minX - kSlack && p.x <= maxX + kSlack && p.z >= minZ - kSlack && p.z <= maxZ + kSlack;
  }
};

// A missing attribute and one that does not parse both give the fallback.
glm::vec3 vec3Of(const sf::SceneFile::OutlineComponent& c, std::string_view name, const glm::vec3& fallback) {
  const std::string* text = c.attribute(name);
  return text ? sf::parseVec3(*text).value_or(fallback) : fallback;
}

// The ground's pieces seen from above: the boxes of the colliders of every
// object tagged "Terrain" or "Road".
std::vector<Footprint> groundOf(const std::vector<sf::SceneFile::OutlineObject>& outline) {
  std::vector<Footprint> out;
  for (const auto& o : outline) {
    if (o.tag != "Terrain" && o.tag != "Road") continue;
    const sf::SceneFile::OutlineComponent* box = o.component("BoxCollider");
    if (!box) continue;
    // A collider that leaves out its centre and size is taken as a unit box around the object's
    // origin.
    const glm::vec3 centre = vec3Of(*box, "center", glm::vec3(0.0f));
    const glm::vec3 half = vec3Of(*box, "size", glm::vec3(1.0f)) * 0.5f;
    // Starts inside out, so the first corner sets all four limits.
    Footprint f{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (int c = 0; c < 8; ++c) {
      // The bits of c pick the corner: c = 5 is binary 101, so +x, -y, +z. All eight are
      // transformed because a tilted box can reach its furthest x or z with any of them. A turned
      // box gets the upright rectangle around its corners.
      const glm::vec3 corner = centre + half * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
      const glm::vec3 w(o.localToWorld * glm::vec4(corner, 1.0f));
      f.minX = std::min(f.minX, w.x);
      f.maxX = std::max(f.maxX, w.x);
      f.minZ = std::min(f.minZ, w.z);
      f.maxZ = std::max(f.maxZ, w.z);
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace

std::filesystem::path folder() { return GameConfig::packagedAssetsFolder() / "maps"; }

std::optional<std::string> fault(const sf::SceneFile& file) {
  // Names are checked before places, so a file with both faults reports the unknown name.
  if (std::optional<std::string> unknown = file.firstUnknownName()) return unknown;
  const std::vector<sf::SceneFile::OutlineObject> outline = file.outline();
  const std::vector<Footprint> ground = groundOf(outline);
  for (const auto& o : outline) {
    for (const auto& c : o.components) {
      if (std::find(kMarkers.begin(), kMarkers.end(), c.type) == kMarkers.end()) continue;
      const glm::vec3 at(o.localToWorld * glm::vec4(0, 0, 0, 1));
      // With no ground at all this is false, so any marker in such a file is a fault; a file
      // without markers passes.
      const bool onGround = std::any_of(ground.begin(), ground.end(), [&](const Footprint& f) { return f.holds(at); });
      if (!onGround)
        return fmt::format("{}:{}: the {} of '{}' at ({}, {}, {}) stands beside the map's ground", file.sourceName(),
                           c.line, c.type, o.name, eng::formatFixed(at.x, 1), eng::formatFixed(at.y, 1),
                           eng::formatFixed(at.z, 1));
    }
  }
  return std::nullopt;
}

std::shared_ptr<const sf::SceneFile> load(const std::filesystem::path& path) {
  std::shared_ptr<const sf::SceneFile> file = sf::SceneFile::load(path);
  if (!file) return nullptr;  // the reader has logged why, with the line
  if (!file->isScene()) {
    eng::logError("{}: a map file must be a <scene>; the map is left out", file->sourceName());
    return nullptr;
  }
  if (std::optional<std::string> why = fault(*file)) {
    eng::logError("{}; the map is left out", *why);
    return nullptr;
  }
  return file;
}

namespace {

// A file read once stays read while it is unchanged on disk: a second
// installation of the game registers the same maps again without reading
// the files, logging their faults or the folder's line a second time.
struct ReadFile {
  std::filesystem::file_time_type stamp;
  std::uintmax_t size = 0;
  std::shared_ptr<const sf::SceneFile> file;  // null: refused
};

std::shared_ptr<const sf::SceneFile> loadUnlessRead(const std::filesystem::path& path, bool& read) {
  static std::map<std::filesystem::path, ReadFile> known;
  std::error_code ec;
  // The error-code overloads do not throw. When the stamp or the size cannot be had, the file is
  // neither looked up nor remembered and is read afresh each time.
  const auto stamp = std::filesystem::last_write_time(path, ec);
  const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (!ec) {
    if (auto it = known.find(path); it != known.end() && it->second.stamp == stamp && it->second.size == size)
      return it->second.file;
  }
  read = true;
  std::shared_ptr<const sf::SceneFile> file = load(path);
  // A refusal is remembered too, as a null file, so its error is not logged again until the file
  // changes.
  if (!ec) known[path] = ReadFile{stamp, size, file};
  return file;
}

}  // namespace

std::vector<std::string> registerAll(eng::Engine& engine, const std::filesystem::path& from) {
  std::vector<std::string> names;
  bool read = false;  // a file was read, or a map is new to this engine
  for (const std::string& fileName : eng::files::list(from, ".xml")) {
    if (!fileName.starts_with("Additive_")) continue;
    // Cuts the four characters of ".xml": "Additive_Docks.xml" registers as "Additive_Docks".
    const std::string scene = fileName.substr(0, fileName.size() - 4);
    std::shared_ptr<const sf::SceneFile> file = loadUnlessRead(from / fileName, read);
    if (!file) continue;
    if (!engine.isStandInScene(scene)) read = true;  // new to this engine: say what it has
    // The captured pointer keeps the parsed file alive for as long as the engine holds the
    // function, even if a changed file replaces the entry in the cache.
    engine.registerStandInScene(scene, [file](eng::Engine& e, eng::Scene&) { file->instantiate(e); });
    names.push_back(scene);
  }
  if (names.empty())
    eng::logWarning("built-in maps: no map file could be read from {}; only generated islands can be played",
                    from.string());
  else if (read)
    eng::logInfo("built-in maps: {} map files read from {}", names.size(), from.string());
  return names;
}

}  // namespace map_files
