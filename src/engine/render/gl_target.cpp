/*
 * Keeps a colour and a depth buffer of the wanted size, and with multisampling a second,
 * single-sample frame buffer. Drawing goes to the first; reading and showing first resolve into
 * the second when it exists, else they read the first directly. ensure() has to succeed before
 * bind() leads to the target, since until then its frame buffer name is 0, the window's.
 */
#include "engine/render/gl_target.h"

#include "engine/log.h"

namespace eng {

GlTarget::~GlTarget() { release(); }

// Zeroing the names and sizes makes a second call harmless and forces the next ensure() to build
// anew.
void GlTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  GLuint rbs[] = {colour_, depth_, resolveColour_};
  for (GLuint rb : rbs)
    if (rb) glDeleteRenderbuffers(1, &rb);
  fbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
  width_ = height_ = samples_ = 0;
}

namespace {
GLuint renderbuffer(GLenum format, int width, int height, int samples) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  return rb;
}
}  // namespace

bool GlTarget::ensure(int width, int height, int samples) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  samples = samples > 1 ? samples : 1;
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The limit is applied before the comparison: asking for 8 where the driver allows 4 compares as
  // 4, so the buffers are not rebuilt on each call.
  if (samples > maxSamples) samples = maxSamples;
  if (fbo_ && width == width_ && height == height_ && samples == samples_) return true;
  release();
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  colour_ = renderbuffer(GL_RGBA8, width, height, samples);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  depth_ = renderbuffer(GL_DEPTH_COMPONENT24, width, height, samples);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Multisampled pixels cannot be read directly by glReadPixels, hence the plain colour buffer. It
  // needs no depth, as only colour is resolved.
  if (ok && samples > 1) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    resolveColour_ = renderbuffer(GL_RGBA8, width, height, 1);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    logError("render target {}x{} with {} samples is not supported by the driver", width, height, samples);
    // Frees the half-built buffers, so the next ensure() starts from nothing.
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  samples_ = samples;
  return true;
}

void GlTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

void GlTarget::resolve() {
  if (!resolveFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  // A multisampled source must be copied at equal size, so any scaling waits for the second copy
  // in blitToWindow().
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

std::vector<Color32> GlTarget::readPixels() {
  // Before a successful ensure() the sizes are 0 and the result is empty.
  std::vector<Color32> out(static_cast<size_t>(width_) * height_);
  if (!fbo_) return out;
  resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : fbo_);
  // Rows follow each other without padding, as the vector expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return out;
}

void GlTarget::blitToWindow(int windowWidth, int windowHeight) {
  if (!fbo_) return;
  resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Stretches the picture when the window's size differs, without keeping its proportions.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng
