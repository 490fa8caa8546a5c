#pragma once
// Material: a shader plus named float, colour/vector and texture values.
// Materials are shared through shared_ptr; a renderer's private copy carries
// " (Instance)" in its name, clone() gives "(Clone)", the copy constructor
// keeps the name.

#include "engine/scene_data/shader.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Texture;

struct TextureSlot {
  std::shared_ptr<Texture> texture;
  glm::vec2 scale{1.0f};   // tiling
  glm::vec2 offset{0.0f};
};

// Named values a renderer lays over its materials, and the value store of a material.
class MaterialValues {
 public:
  void setFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  void setColor(std::string_view name, const glm::vec4& c) { vectors_[std::string(name)] = c; }
  void setVector(std::string_view name, const glm::vec4& v) { vectors_[std::string(name)] = v; }
  void setTexture(std::string_view name, std::shared_ptr<Texture> t) { textures_[std::string(name)].texture = std::move(t); }
  const float* findFloat(std::string_view name) const;
  const glm::vec4* findVector(std::string_view name) const;  // colours and vectors share one store
  const TextureSlot* findTexture(std::string_view name) const;
  bool has(std::string_view name) const { return findFloat(name) || findVector(name) || findTexture(name); }
  bool empty() const { return floats_.empty() && vectors_.empty() && textures_.empty(); }
  void clear();

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }
  TextureSlot& textureSlot(std::string_view name) { return textures_[std::string(name)]; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};

// What a renderer overrides on its materials without copying them.
using MaterialPropertyBlock = MaterialValues;

class Material {
 public:
  explicit Material(std::shared_ptr<const Shader> shader = Shader::standard(), std::string name = {});
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;

  // A copy named name + "(Clone)".
  std::shared_ptr<Material> clone() const;

  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  void setShader(std::shared_ptr<const Shader> shader);  // null is ignored
  // Looks the shader up by name; an unknown name is logged and changes nothing.
  bool setShader(std::string_view shaderName);

  // The material's own queue, else its shader's (-1 means "from the shader").
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->renderQueue() : RenderQueue::Geometry); }
  int customRenderQueue() const { return renderQueue_; }
  void setRenderQueue(int q) { renderQueue_ = q < 0 ? -1 : q; }

  // Main colour "_Color", main texture "_MainTex" and its tiling and offset.
  glm::vec4 color() const { return getColor("_Color"); }
  void setColor(const glm::vec4& c) { setColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
  glm::vec2 mainTextureScale() const { return getTextureScale("_MainTex"); }
  void setMainTextureScale(const glm::vec2& s) { setTextureScale("_MainTex", s); }
  glm::vec2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
  void setMainTextureOffset(const glm::vec2& o) { setTextureOffset("_MainTex", o); }

  // Named values; a value never set reads the shader's default, else zero.
  void setFloat(std::string_view n, float v) { values_.setFloat(n, v); }
  void setInt(std::string_view n, int v) { values_.setFloat(n, static_cast<float>(v)); }
  void setColor(std::string_view n, const glm::vec4& c) { values_.setColor(n, c); }
  void setVector(std::string_view n, const glm::vec4& v) { values_.setVector(n, v); }
  void setTexture(std::string_view n, std::shared_ptr<Texture> t) { values_.setTexture(n, std::move(t)); }
  void setTextureScale(std::string_view n, const glm::vec2& s) { values_.textureSlot(n).scale = s; }
  void setTextureOffset(std::string_view n, const glm::vec2& o) { values_.textureSlot(n).offset = o; }
  float getFloat(std::string_view n) const;
  int getInt(std::string_view n) const { return static_cast<int>(getFloat(n)); }
  glm::vec4 getColor(std::string_view n) const { return getVector(n); }
  glm::vec4 getVector(std::string_view n) const;
  std::shared_ptr<Texture> getTexture(std::string_view n) const;
  glm::vec2 getTextureScale(std::string_view n) const;
  glm::vec2 getTextureOffset(std::string_view n) const;
  // True when the shader declares the property or the material holds a value for it.
  bool hasProperty(std::string_view n) const;

  const MaterialValues& values() const { return values_; }
  // Copies every value and the queue of another material, keeping this one's shader.
  void copyPropertiesFrom(const Material& other);

 private:
  std::shared_ptr<const Shader> shader_;
  int renderQueue_ = -1;
  MaterialValues values_;
};

}  // namespace eng
