/*
 * Writes the content folder that the bundle and packer tests start from. Its files refer to one
 * another by name, and the tests check those names, sizes and colours, so a change here has to be
 * matched there.
 */
#pragma once
// A small content folder for bundle tests: a map scene whose texture comes
// from the bundle, a template file, text and binary assets.
#include "engine/files.h"
#include "engine/scene_data/texture.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace bundle_test {

inline void write(const std::filesystem::path& file, std::string_view text) {
  eng::files::writeText(file, text);
}

inline void writePng(const std::filesystem::path& file, int width, int height) {
  eng::Texture2D t(width, height);
  eng::files::writeAll(file, t.encodeToPng());
}

// scenes/Additive_harbour.xml, templates/props.xml, text/, binary/.
inline void writeHarbour(const std::filesystem::path& root) {
  // Paint is not defined in this scene; it comes from templates/props.xml.
  write(root / "scenes/Additive_harbour.xml", R"(<scene>
  <texture name="Planks" file="textures/planks.png"/>
  <material name="Deck" texture="Planks"/>
  <template name="Gull"/>
  <object name="Pier">
    <MeshRenderer materials="Deck|Paint"/>
  </object>
</scene>)");
  // Texture files are named relative to the scene file, hence the folder under scenes/.
  writePng(root / "scenes/textures/planks.png", 8, 4);
  write(root / "templates/props.xml", R"(<assets>
  <texture name="CrateTex" width="4" height="4" fill="1 0 0 1"/>
  <sprite name="CrateIcon" texture="CrateTex" rect="0 0 2 2"/>
  <material name="Paint" color="0 0 1 1"/>
  <material name="Crate" color="1 1 0 1"/>
  <template name="Crate" tag="Items">
    <MeshRenderer materials="Paint"/>
    <object name="Lid" position="0 1 0"/>
  </template>
</assets>)");
  write(root / "text/start.txt", "function OnMapStarted() {}");
  // The length is given because the leading zero byte would otherwise end the string at once.
  write(root / "binary/heights.raw", std::string("\x00\x01\xFF", 3));
  // A hidden file, there to be skipped by the packer.
  write(root / ".notes", "left out");
}

}  // namespace bundle_test
