/*
 * Keeps a shader together with the values set by name, and answers reads from both. Floats and
 * vectors are looked up first among the material's own values, then in the shader's declared
 * defaults, and end at zero. Texture reads stop at the material's own slots.
 */
#include "engine/scene_data/material.h"

#include "engine/log.h"

namespace eng {

const float* MaterialValues::findFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? nullptr : &it->second;
}

const glm::vec4* MaterialValues::findVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? nullptr : &it->second;
}

const TextureSlot* MaterialValues::findTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

void MaterialValues::clear() {
  floats_.clear();
  vectors_.clear();
  textures_.clear();
}

Material::Material(std::shared_ptr<const Shader> shader, std::string n) : name(std::move(n)), shader_(std::move(shader)) {
  if (!shader_) shader_ = Shader::standard();
}

std::shared_ptr<Material> Material::clone() const {
  // The copy has its own value maps, but points to the same shader and textures as the source.
  auto m = std::make_shared<Material>(*this);
  m->name = name + "(Clone)";
  return m;
}

void Material::setShader(std::shared_ptr<const Shader> shader) {
  if (shader) shader_ = std::move(shader);
}

bool Material::setShader(std::string_view shaderName) {
  auto s = Shader::find(shaderName);
  if (!s) {
    logWarning("Material '{}': shader '{}' not found; the shader stays '{}'", name, shaderName,
               shader_ ? shader_->name() : std::string());
    return false;
  }
  shader_ = std::move(s);
  return true;
}

float Material::getFloat(std::string_view n) const {
  if (const float* f = values_.findFloat(n)) return *f;
  // Shader defaults are stored as four components, a float's being x. Floats and vectors live in
  // separate maps, so a value stored with setVector is not found here.
  if (const ShaderProperty* p = shader_ ? shader_->findProperty(n) : nullptr) return p->defaultValue.x;
  return 0.0f;
}

glm::vec4 Material::getVector(std::string_view n) const {
  if (const glm::vec4* v = values_.findVector(n)) return *v;
  if (const ShaderProperty* p = shader_ ? shader_->findProperty(n) : nullptr) return p->defaultValue;
  return glm::vec4(0.0f);
}

std::shared_ptr<Texture> Material::getTexture(std::string_view n) const {
  const TextureSlot* t = values_.findTexture(n);
  // Null also when only the scale or offset was set, since that creates a slot without a texture.
  return t ? t->texture : nullptr;
}

glm::vec2 Material::getTextureScale(std::string_view n) const {
  const TextureSlot* t = values_.findTexture(n);
  return t ? t->scale : glm::vec2(1.0f);
}

glm::vec2 Material::getTextureOffset(std::string_view n) const {
  const TextureSlot* t = values_.findTexture(n);
  return t ? t->offset : glm::vec2(0.0f);
}

bool Material::hasProperty(std::string_view n) const {
  return values_.has(n) || (shader_ && shader_->findProperty(n));
}

void Material::copyPropertiesFrom(const Material& other) {
  // Replaces the whole store, so values that only this material had are dropped.
  values_ = other.values_;
  renderQueue_ = other.renderQueue_;
}

}  // namespace eng
