// SDL events to the window's input sink.
#include "engine/window/input_sink.h"
#include "engine/window/key_names.h"
#include "engine/window/window.h"

#include <SDL2/SDL.h>

namespace eng {

namespace {

// Empties SDL's event queue into the sink, turning SDL's codes and coordinates into the engine's
// own. Mouse positions are scaled from window units to drawable pixels and flipped so that y
// points up. The one state kept between calls is minimised_, which pairs each pause with one
// resume.
int buttonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    // SDL numbers the middle button before the right one, so subtracting one from its number would
    // swap these two.
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

}  // namespace

void Window::pumpEvents(InputSink& sink) {
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  const int drawW = width(), drawH = height();
  // The drawable can have more pixels than the window has units. With a window of 800x600 and a
  // drawable of 1600x1200 both scales are 2, and the mouse at (100, 50) becomes (200, 1100).
  const float sx = windowW > 0 ? static_cast<float>(drawW) / windowW : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(drawH) / windowH : 1.0f;
  // Window coordinates (top-left origin, y down) to screen pixels (lower-left origin, y up).
  auto screen = [&](int x, int y) { return glm::vec2(x * sx, drawH - y * sy); };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: sink.quitRequested(); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key sends repeated key-down events; dropping them leaves one change for the press
        // and one for the release.
        if (e.key.repeat) break;
        const std::string_view name = keyNameOf(e.key.keysym.sym, e.key.keysym.scancode);
        if (!name.empty()) sink.keyChanged(name, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT: sink.textEntered(e.text.text); break;
      case SDL_MOUSEMOTION:
        // Movement is scaled like the position, but only its sign flips in y, as a difference has
        // no origin.
        sink.mouseMoved(screen(e.motion.x, e.motion.y), glm::vec2(e.motion.xrel * sx, -e.motion.yrel * sy));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Buttons without an engine number give -1 and are not reported.
        if (const int b = buttonOf(e.button.button); b >= 0)
          sink.mouseButtonChanged(b, e.type == SDL_MOUSEBUTTONDOWN, screen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        // With flipped scrolling SDL reports the opposite sign, and this turns it back.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        sink.mouseWheel(glm::vec2(e.wheel.x, e.wheel.y) * flip);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // drawable size instead of sx and sy: y = 0.25 on a height of 1200 becomes 900.
        const glm::vec2 pos(e.tfinger.x * drawW, (1.0f - e.tfinger.y) * drawH);
        sink.touch(static_cast<int64_t>(e.tfinger.fingerId), phase, pos,
                   glm::vec2(e.tfinger.dx * drawW, -e.tfinger.dy * drawH), e.tfinger.pressure);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // Sends the drawable size in pixels, not the size in the event, which is in window
          // units.
          case SDL_WINDOWEVENT_SIZE_CHANGED: sink.screenResized(width(), height()); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: sink.focusChanged(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: sink.focusChanged(false); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) sink.pauseChanged(true);
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            // SHOWN can arrive without a minimise before it, as when the window first appears, so
            // the flag keeps a resume from being sent without a pause.
            if (minimised_) sink.pauseChanged(false);
            minimised_ = false;
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

}  // namespace eng
