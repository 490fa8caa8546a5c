/*
 * Reads and writes a scene's render settings as attributes of one XML element. The writer leaves
 * out values equal to those of a default-constructed RenderSettings, so reading them back relies
 * on starting from the same defaults. The skybox is stored as a material name, which the reader
 * looks up in the asset library.
 */
#include "engine/scene_file/assets_xml.h"
#include "engine/scene_file/text_values.h"
#include "engine/scene_file/xml_helpers.h"

namespace eng::scene_file {

namespace {
using namespace xml;

// The numbers are the fog mode's enum values, as the writer casts the mode to int to find its
// name.
const EnumTable& fogModeNames() {
  static const EnumTable t{{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};
  return t;
}
// The values are not consecutive: Flat is 3, and 2 has no name here.
const EnumTable& ambientModeNames() {
  static const EnumTable t{{"Skybox", 0}, {"Trilight", 1}, {"Flat", 3}};
  return t;
}
}  // namespace

void readRenderSettings(const pugi::xml_node& n, const AssetLibrary& lib, RenderSettings& rs, const Where& w) {
  optional(n, "fog", parseBool, rs.fog, w);
  optional(n, "fogMode", enumParser(fogModeNames()), rs.fogMode, w);
  optional(n, "fogColor", parseColor, rs.fogColor, w);
  optional(n, "fogDensity", parseFloat, rs.fogDensity, w);
  optional(n, "fogStart", parseFloat, rs.fogStartDistance, w);
  optional(n, "fogEnd", parseFloat, rs.fogEndDistance, w);
  optional(n, "ambientMode", enumParser(ambientModeNames()), rs.ambientMode, w);
  optional(n, "ambientSkyColor", parseColor, rs.ambientSkyColor, w);
  optional(n, "ambientEquatorColor", parseColor, rs.ambientEquatorColor, w);
  optional(n, "ambientGroundColor", parseColor, rs.ambientGroundColor, w);
  optional(n, "ambientIntensity", parseFloat, rs.ambientIntensity, w);
  if (has(n, "skybox")) {
    auto m = lib.find<Material>(text(n, "skybox"));
    // An unknown name keeps the skybox that was already set.
    if (m) rs.skybox = std::move(m);
    else logWarning("{}: no material named '{}' for the skybox; ignored", w.at(n), text(n, "skybox"));
  }
}

void writeRenderSettings(pugi::xml_node parent, const RenderSettings& rs, const std::string& skyboxKey) {
  pugi::xml_node n = parent.append_child("renderSettings");
  const RenderSettings def;
  // Fog is written only when on; off is expressed by leaving the attribute out.
  if (rs.fog) set(n, "fog", "true");
  if (rs.fogMode != def.fogMode) set(n, "fogMode", std::string(fogModeNames().nameOf(static_cast<int>(rs.fogMode))));
  if (rs.fogColor != def.fogColor) set(n, "fogColor", formatVec4(rs.fogColor));
  if (rs.fogDensity != def.fogDensity) set(n, "fogDensity", formatFloat(rs.fogDensity));
  if (rs.fogStartDistance != def.fogStartDistance) set(n, "fogStart", formatFloat(rs.fogStartDistance));
  if (rs.fogEndDistance != def.fogEndDistance) set(n, "fogEnd", formatFloat(rs.fogEndDistance));
  if (rs.ambientMode != def.ambientMode)
    set(n, "ambientMode", std::string(ambientModeNames().nameOf(static_cast<int>(rs.ambientMode))));
  if (rs.ambientSkyColor != def.ambientSkyColor) set(n, "ambientSkyColor", formatVec4(rs.ambientSkyColor));
  if (rs.ambientEquatorColor != def.ambientEquatorColor) set(n, "ambientEquatorColor", formatVec4(rs.ambientEquatorColor));
  if (rs.ambientGroundColor != def.ambientGroundColor) set(n, "ambientGroundColor", formatVec4(rs.ambientGroundColor));
  if (rs.ambientIntensity != def.ambientIntensity) set(n, "ambientIntensity", formatFloat(rs.ambientIntensity));
  // The caller supplies the key, as rs.skybox is not consulted here; an empty key writes no
  // skybox.
  if (!skyboxKey.empty()) set(n, "skybox", skyboxKey);
}

}  // namespace eng::scene_file
