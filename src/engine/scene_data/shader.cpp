/*
 * Keeps one process-wide table from shader name to immutable Shader, filled with the built-in
 * entries when table() is first called. find and define hold the table's mutex for their whole
 * lookup, and nothing here removes or replaces an entry, so a name keeps the same Shader object
 * once it has one. ShaderGlobals stands apart from that table: it holds plain maps per engine,
 * takes no lock, and answers zero or null for names that were not set.
 */
#include "engine/scene_data/shader.h"

#include "engine/engine.h"

#include <mutex>

namespace eng {

namespace {
using P = ShaderPropertyType;

struct ShaderTable {
  std::mutex mutex;
  // The transparent comparator lets a string_view be looked up without building a std::string
  // first.
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> byName;

  // Runs inside the initialisation of the static in table(), which C++ lets only one thread
  // perform, so filling the map needs no lock.
  ShaderTable() {
    const glm::vec4 white(1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<ShaderProperty> lit = {
        {"_Color", P::Color, white},         {"_MainTex", P::Texture, {}},       {"_Glossiness", P::Float, {0.5f, 0, 0, 0}},
        {"_Metallic", P::Float, {}},         {"_BumpMap", P::Texture, {}},       {"_EmissionColor", P::Color, black},
        {"_Cutoff", P::Float, {0.5f, 0, 0, 0}},
    };
    add("Standard", RenderQueue::Geometry, lit);
    add("Unlit/Color", RenderQueue::Geometry, {{"_Color", P::Color, white}});
    add("Unlit/Texture", RenderQueue::Geometry, {{"_MainTex", P::Texture, {}}});
    add("Unlit/Transparent", RenderQueue::Transparent, {{"_MainTex", P::Texture, {}}});
    add("Unlit/Transparent Cutout", RenderQueue::AlphaTest,
        {{"_MainTex", P::Texture, {}}, {"_Cutoff", P::Float, {0.5f, 0, 0, 0}}});
    add("Sprites/Default", RenderQueue::Transparent, {{"_MainTex", P::Texture, {}}, {"_Color", P::Color, white}});
    add("Particles/Standard Unlit", RenderQueue::Transparent, {{"_MainTex", P::Texture, {}}, {"_Color", P::Color, white}});
    // Particles and lines: light adds up (fire, flashes, tracers) or covers by its alpha (smoke, blood).
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 0.5f);
    add("Particles/Additive", RenderQueue::Transparent, {{"_MainTex", P::Texture, {}}, {"_TintColor", P::Color, grey}});
    add("Particles/Alpha Blended", RenderQueue::Transparent, {{"_MainTex", P::Texture, {}}, {"_TintColor", P::Color, grey}});
    add("Skybox/Procedural", RenderQueue::Background,
        {{"_SkyTint", P::Color, {0.5f, 0.5f, 0.5f, 1.0f}}, {"_GroundColor", P::Color, {0.37f, 0.35f, 0.34f, 1.0f}},
         {"_Exposure", P::Float, {1.3f, 0, 0, 0}}, {"_SunSize", P::Float, {0.04f, 0, 0, 0}}});
  }
  void add(std::string name, int queue, std::vector<ShaderProperty> props) {
    // The name is copied into the shader here because the next line still needs it as the map key.
    auto s = std::make_shared<const Shader>(name, queue, std::move(props), true);
    byName.emplace(std::move(name), std::move(s));
  }
};

ShaderTable& table() {
  static ShaderTable t;
  return t;
}
}  // namespace

Shader::Shader(std::string name, int renderQueue, std::vector<ShaderProperty> properties, bool builtIn)
    : name_(std::move(name)), renderQueue_(renderQueue), properties_(std::move(properties)), builtIn_(builtIn) {}

// Linear scan in declaration order, so the first of two equal names wins. The pointer leads into
// this shader's own list and must not outlive the shader.
const ShaderProperty* Shader::findProperty(std::string_view n) const {
  for (const ShaderProperty& p : properties_)
    if (p.name == n) return &p;
  return nullptr;
}

std::shared_ptr<const Shader> Shader::find(std::string_view name) {
  ShaderTable& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

std::shared_ptr<const Shader> Shader::standard() {
  // Looked up once and then kept, so later calls skip the table's mutex. The table's constructor
  // adds this name, so a define call cannot claim it first.
  static const std::shared_ptr<const Shader> s = find("Standard");
  return s;
}

std::shared_ptr<const Shader> Shader::define(std::string name, int renderQueue, std::vector<ShaderProperty> properties) {
  ShaderTable& t = table();
  std::lock_guard lock(t.mutex);
  // Lookup and insertion share one lock, so two threads defining the same name get the same
  // object. Calling find() here would lock the non-recursive mutex twice.
  auto it = t.byName.find(name);
  if (it != t.byName.end()) return it->second;
  auto s = std::make_shared<const Shader>(name, renderQueue, std::move(properties));
  t.byName.emplace(std::move(name), s);
  return s;
}

ShaderGlobals& ShaderGlobals::of(Engine& engine) { return engine.subsystem<ShaderGlobals>(); }

float ShaderGlobals::getFloat(const std::string& name) const {
  // Uses find rather than operator[], so reading an unset name does not add an entry.
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

// Colours live in this map too, so setColor and setVector on one name overwrite each other.
glm::vec4 ShaderGlobals::getVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

std::shared_ptr<Texture> ShaderGlobals::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace eng
