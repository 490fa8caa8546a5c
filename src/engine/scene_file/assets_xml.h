#pragma once
// Asset elements of a scene file (shaders, textures, render textures,
// sprites, meshes, clips, avatars, controllers, materials): read into a
// library and written from assets. Used by the scene-file reader and writer.

#include "engine/scene_data/display.h"
#include "engine/scene_file/asset_library.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::scene_file {

// Bytes of a file named relative to the scene file; nullopt when missing or refused.
using FileReader = std::function<std::optional<std::vector<uint8_t>>(std::string_view relativeName)>;

// "source:line" for messages about a node.
class Where {
 public:
  Where(std::string source, std::string_view text) : source_(std::move(source)), text_(text) {}
  std::string at(const pugi::xml_node& node) const;
  // The node's line, counted from 1; 0 when the node has no place in the text.
  int line(const pugi::xml_node& node) const;
  const std::string& source() const { return source_; }

 private:
  std::string source_;
  std::string_view text_;
  mutable std::vector<size_t> lineStarts_;  // made on the first question
};

// Reads every asset element under root, kinds in dependency order; bad ones are logged and skipped.
void readAssets(const pugi::xml_node& root, AssetLibrary& library, const FileReader& files, const Where& where);

void writeShader(pugi::xml_node parent, const Shader& shader);
void writeTexture(pugi::xml_node parent, const std::string& key, const Texture& texture);
void writeSprite(pugi::xml_node parent, const std::string& key, const Sprite& sprite, const std::string& textureKey);
void writeMesh(pugi::xml_node parent, const std::string& key, const Mesh& mesh);
void writeClip(pugi::xml_node parent, const std::string& key, const AudioClip& clip);
void writeAvatar(pugi::xml_node parent, const std::string& key, const Avatar& avatar);
void writeController(pugi::xml_node parent, const std::string& key, const AnimatorController& controller);
// textureKey gives the key of each texture the material uses.
void writeMaterial(pugi::xml_node parent, const std::string& key, const Material& material,
                   const std::function<std::string(const std::shared_ptr<Texture>&)>& textureKey);

// <renderSettings> of a scene: fog, skybox material and ambient light.
void readRenderSettings(const pugi::xml_node& node, const AssetLibrary& library, RenderSettings& into, const Where& where);
void writeRenderSettings(pugi::xml_node parent, const RenderSettings& settings, const std::string& skyboxKey);

}  // namespace eng::scene_file
