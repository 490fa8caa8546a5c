/*
 * Opens an SDL window with an OpenGL context and keeps its size, full-screen, vsync and cursor
 * state in step with SDL. Setup runs in a fixed order: video subsystem, context attributes,
 * window, context, version check, swap interval. A failure at any of the checked steps returns
 * null, and the destructor undoes whatever had been set up by then.
 */
#include "engine/window/window.h"

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/gl.h"

#include <SDL2/SDL.h>

namespace eng {

std::unique_ptr<Window> Window::open(const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logError("no display for the window: {}", SDL_GetError());
    return nullptr;
  }
  // Created only after the subsystem started, because the destructor quits it and the two calls
  // must balance.
  std::unique_ptr<Window> w(new Window());
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own buffers
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->window_) {
    logError("cannot open a {}x{} window: {}", o.width, o.height, SDL_GetError());
    return nullptr;  // the destructor quits the video subsystem
  }
  w->fullscreen_ = o.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    logError("no OpenGL 3.3 core context: {}", SDL_GetError());
    return nullptr;
  }
  // epoxy reports the version as major * 10 + minor, so 3.3 is 33, and it needs the context that
  // SDL_GL_CreateContext has just made current.
  if (epoxy_gl_version() < 33) {
    logError("OpenGL {}.{} is too old: the game needs 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return nullptr;
  }
  // vsync_ is true only if it was asked for and SDL accepted it. When it was not wanted, the
  // interval is set to 0 explicitly rather than left at the driver's default.
  w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  logInfo("window {}x{}, OpenGL {} on {}", w->width(), w->height(),
          reinterpret_cast<const char*>(glGetString(GL_VERSION)), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return w;
}

// Releases in reverse order of creation. The null checks matter because open() can drop a
// half-built window.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // also closes SDL's bus connection
}

// Asked from SDL on each call, so no cached size can go stale. On a high-DPI display it can exceed
// the requested size, such as 2560 for a 1280 wide window at scale 2.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL gives a refresh rate of 0 when it does not know it, so that case also ends at the default.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void Window::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logWarning("cannot switch the window {} full screen: {}", on ? "to" : "from", SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void Window::setCursorLocked(bool locked) { SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE); }

void Window::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void Window::followCursor(const Input& input) {
  // A locked cursor is hidden by the relative mode itself.
  const bool locked = input.cursorLockState() == CursorLockMode::Locked;
  const bool visible = input.cursorVisible();
  if (locked != cursorLocked_) {
    setCursorLocked(locked);
    cursorLocked_ = locked;
    // Visibility changes made while locked were not passed on, so unlocking applies the wanted
    // state without comparing it with the last one sent.
    if (!locked) {
      setCursorVisible(visible);
      cursorVisible_ = visible;
    }
  } else if (!locked && visible != cursorVisible_) {
    setCursorVisible(visible);
    cursorVisible_ = visible;
  }
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace eng
