#pragma once
// A linked GLSL program with its uniform locations looked up once by name.

#include "engine/render/gl.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's messages logged.
  bool build(std::string_view label, const char* vertexSource, const char* fragmentSource);
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  // Binds the named uniform block to a binding point (nothing when the program has no such block).
  void bindBlock(const char* name, GLuint binding);
  void use() const { glUseProgram(id_); }

  GLint uniform(const char* name);
  void set(const char* name, float v) { glUniform1f(uniform(name), v); }
  void set(const char* name, int v) { glUniform1i(uniform(name), v); }
  void set(const char* name, const glm::vec2& v) { glUniform2f(uniform(name), v.x, v.y); }
  void set(const char* name, const glm::vec3& v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
  void set(const char* name, const glm::vec4& v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, &m[0][0]); }
  void set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(uniform(name), 1, GL_FALSE, &m[0][0]); }
  void set(const char* name, const glm::vec4* v, int count) { glUniform4fv(uniform(name), count, &v[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<const char*, GLint> locations_;  // keyed by the literal's address
};

}  // namespace eng
