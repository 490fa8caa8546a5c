#pragma once
// The built-in maps are data: each "maps/Additive_<scene>.xml" of the
// packaged assets is a scene file that becomes the stand-in content of its
// scene name (a downloaded bundle of the same name takes its place). A file
// that does not parse, names a component class or field the game lacks, or
// puts a marker off its ground is refused with one logged error naming the
// file and the line; its map then has no content, and the menus leave it out.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}
namespace eng::scene_file {
class SceneFile;
}

namespace map_files {

// The folder of the built-in map files: "maps" in the packaged assets.
std::filesystem::path folder();

// "file:line: ..." for the first fault of a parsed map file: a class or
// field the game does not have, or a marker (a spawn point, a zone, a camp
// spot, a flag ...) whose place lies beside every piece of ground (objects
// tagged "Terrain" or "Road" with a box collider). None for a sound file.
std::optional<std::string> fault(const eng::scene_file::SceneFile& file);

// The checked file; null, with one error logged, when it is refused.
std::shared_ptr<const eng::scene_file::SceneFile> load(const std::filesystem::path& path);

// Every "Additive_*.xml" of the folder that passes becomes the stand-in of
// its scene name; the scene names registered, in file-name order.
std::vector<std::string> registerAll(eng::Engine& engine, const std::filesystem::path& from = folder());

}  // namespace map_files
