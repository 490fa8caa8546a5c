#pragma once
// Scene files: the engine's data format for scenes, templates and their
// assets (XML; see docs/scene-files.md). A parsed file holds its assets;
// its objects are built into an engine on demand, components created by
// class name through the type registry. Unknown component classes, unknown
// fields and bad values are logged and skipped; a file that is not
// well-formed, or has no <scene> or <assets> root, is refused.

#include "engine/engine.h"
#include "engine/scene_file/asset_library.h"
#include "engine/scene_file/assets_xml.h"

#include <pugixml.hpp>

#include <filesystem>
#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::scene_file {

class SceneFile : public std::enable_shared_from_this<SceneFile> {
 public:
  // sourceName names the file in messages; files reads the images a texture
  // names; assets not in the file are looked up in fallback.
  static std::shared_ptr<SceneFile> parse(std::string_view text, std::string sourceName,
                                          const AssetLibrary* fallback = nullptr, FileReader files = {});
  // Reads a file; texture files are read from its folder (and never outside it).
  static std::shared_ptr<SceneFile> load(const std::filesystem::path& path, const AssetLibrary* fallback = nullptr);

  const std::string& sourceName() const { return where_.source(); }
  bool isScene() const { return isScene_; }
  const AssetLibrary& assets() const { return assets_; }
  AssetLibrary& assets() { return assets_; }

  // Builds the <object> elements of a scene file: into the scene being built
  // (or the active scene), or under parent, and applies its <renderSettings>.
  // Created and enabled hooks run once the whole file is built, root by root.
  // Returns the roots.
  std::vector<Object*> instantiate(Engine& engine, Object* parent = nullptr) const;

  // The file's templates in an engine, made on first use and kept while they live.
  std::vector<Object*> templates(Engine& engine) const;
  Object* findTemplate(Engine& engine, std::string_view name) const;

  // Makes the file the content of a scene name.
  void registerAsScene(Engine& engine, std::string sceneName) const;

  // The file's <object> elements as written, without building anything:
  // parents before their children, each placed in the world by the
  // positions, rotations and scales of the file, with its components'
  // classes and attribute texts. Checks of a file's layout read it.
  struct OutlineComponent {
    std::string type;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
    const std::string* attribute(std::string_view name) const;
  };
  struct OutlineObject {
    std::string name, tag;
    int line = 0;
    int parent = -1;  // index in the outline; -1 for a root
    glm::mat4 localToWorld{1.0f};
    std::vector<OutlineComponent> components;
    const OutlineComponent* component(std::string_view type) const;
  };
  std::vector<OutlineObject> outline() const;

  // "file:line: ..." naming the first component class (of an object or a
  // template) that the type registry cannot create, or the first attribute
  // its class neither reads nor has as a field; none when every name is known.
  std::optional<std::string> firstUnknownName() const;

 private:
  SceneFile(std::string text, std::string sourceName, const AssetLibrary* fallback);
  struct EngineTemplates;
  EngineTemplates& templatesFor(Engine& engine) const;

  std::string text_;
  Where where_;
  pugi::xml_document doc_;
  bool isScene_ = false;
  AssetLibrary assets_;
  mutable std::vector<std::shared_ptr<EngineTemplates>> templates_;
};

}  // namespace eng::scene_file
