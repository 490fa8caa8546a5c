#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, current on the
// thread that opened it. Sizes are in drawable pixels.

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

class Input;
class InputSink;

struct WindowOptions {
  std::string title = "Island Sandbox";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // desktop-sized, borderless
  bool resizable = true;
  bool hidden = false;      // for tests and screenshots
  bool vsync = true;
};

class Window {
 public:
  // Null, with the reason logged, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<Window> open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int width() const;
  int height() const;
  // The display's refresh rate in Hz (60 when unknown).
  int refreshRate() const;
  bool vsync() const { return vsync_; }
  void setFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  // Relative mouse mode: the cursor is hidden and held in the window.
  void setCursorLocked(bool locked);
  void setCursorVisible(bool visible);
  // Locks, frees, shows or hides the cursor as the game's input state asks
  // (called once a frame; only changes reach the system).
  void followCursor(const Input& input);
  void swap();
  // Hands every pending event to the sink; resizes are reported in drawable pixels.
  void pumpEvents(InputSink& sink);
  SDL_Window* handle() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool minimised_ = false;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
};

}  // namespace eng
