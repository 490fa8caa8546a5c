/*
 * Turns two shader sources into a linked program and finds its uniforms on demand. build() puts
 * the new program in place only after it has linked, so a failed rebuild leaves the previous one
 * in use. bindBlock() and uniform() ask the current program, so they come after a successful
 * build().
 */
#include "engine/render/gl_program.h"

#include "engine/log.h"

#include <vector>

namespace eng {

namespace {
GLuint compile(std::string_view label, GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    logError("shader '{}' ({}) does not compile: {}", label, kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(std::string_view label, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = compile(label, GL_VERTEX_SHADER, vertexSource);
  // The fragment shader is tried only when the vertex shader compiled, so fs is 0 for either
  // failure.
  GLuint fs = vs ? compile(label, GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    logError("shader '{}' does not link: {}", label, info);
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  // Locations belong to one linked program and may differ in the next.
  locations_.clear();
  return true;
}

void GlProgram::bindBlock(const char* name, GLuint binding) {
  const GLuint index = glGetUniformBlockIndex(id_, name);
  if (index != GL_INVALID_INDEX) glUniformBlockBinding(id_, index, binding);
}

GLint GlProgram::uniform(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, name);
  // A missing uniform is remembered as -1, which glUniform calls silently ignore.
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace eng
