#pragma once
// Shaders by name: the properties a shader declares (with their defaults)
// and its render queue. The window renderer compiles the real programs; here
// a shader is the contract materials are checked against. "Standard" is the
// default. Shader values set globally live per engine (ShaderGlobals).

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class Texture;

enum class ShaderPropertyType { Float, Color, Vector, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  glm::vec4 defaultValue{0.0f};  // floats use x; textures none
};

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader {
 public:
  Shader(std::string name, int renderQueue, std::vector<ShaderProperty> properties, bool builtIn = false);

  const std::string& name() const { return name_; }
  int renderQueue() const { return renderQueue_; }
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* findProperty(std::string_view name) const;
  // Shipped with the engine (files need not declare it).
  bool isBuiltIn() const { return builtIn_; }

  // The process-wide table of shaders. find gives null for an unknown name.
  static std::shared_ptr<const Shader> find(std::string_view name);
  static std::shared_ptr<const Shader> standard();
  // Adds a shader (content declares its own, e.g. "NB/Zone"); a name that is
  // already known keeps its first definition, which is returned.
  static std::shared_ptr<const Shader> define(std::string name, int renderQueue, std::vector<ShaderProperty> properties);

 private:
  std::string name_;
  int renderQueue_;
  std::vector<ShaderProperty> properties_;
  bool builtIn_;
};

// Values every material sees unless it sets its own (e.g. "_CameraPosition").
class ShaderGlobals {
 public:
  static ShaderGlobals& of(Engine& engine);
  void setFloat(const std::string& name, float v) { floats_[name] = v; }
  void setVector(const std::string& name, const glm::vec4& v) { vectors_[name] = v; }
  void setColor(const std::string& name, const glm::vec4& c) { vectors_[name] = c; }
  void setTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name] = std::move(t); }
  float getFloat(const std::string& name) const;                // 0 when unset
  glm::vec4 getVector(const std::string& name) const;           // zero when unset
  glm::vec4 getColor(const std::string& name) const { return getVector(name); }
  std::shared_ptr<Texture> getTexture(const std::string& name) const;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace eng
