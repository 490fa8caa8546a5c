#pragma once
// Input played back from a text file (the `--input FILE` option): each line is
// one event, queued in the engine's input before the frame it names, so the
// game sees it exactly as a player's key, mouse or tap in that frame.
//
//   FRAME key NAME down|up        NAME an engine key-code name ("W", "Space", "Mouse0")
//   FRAME mouse move DX DY        pixels, y up
//   FRAME mouse BUTTON down|up    BUTTON 0..6, left, right or middle
//   FRAME click NAME              a press at the centre of the active UI object
//                                 NAME, released in the next frame
//   FRAME wheel NOTCHES NAME      the pointer to the centre of NAME and the
//                                 mouse wheel turned (negative: down the list)
//   FRAME screenshot FILE         the picture of that frame written as a PNG
//
// Frames count from 0 (the first frame the game runs); '#' starts a comment.

#include "engine/input/key_code.h"
#include "engine/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

class InputFile {
 public:
  // The file's events, or nullopt with `error` set to "input FILE:LINE: ...".
  static std::optional<InputFile> load(const std::string& path, std::string& error);
  static std::optional<InputFile> parse(std::string_view text, const std::string& fileName, std::string& error);

  // Queues the events of every frame up to this one that are still waiting.
  // A click on a name that no active UI object has is logged and skipped.
  void inject(eng::Engine& engine, long frame);

  size_t eventCount() const { return events_.size(); }
  // The files that want the picture of this frame, once each (after it is drawn).
  std::vector<std::string> takeScreenshots(long frame);

 private:
  enum class Kind { Key, MouseMove, MouseButton, Click, Wheel, Screenshot };
  struct Event {
    long frame = 0;
    int line = 0;
    Kind kind = Kind::Key;
    eng::KeyCode key = eng::KeyCode::None;
    bool down = false;
    eng::Vec2 motion{0.0f};
    int button = 0;
    std::string name;
  };
  struct PendingRelease {
    long frame;
    eng::Vec2 at;
  };

  void click(eng::Engine& engine, const Event& e);
  void wheel(eng::Engine& engine, const Event& e);
  // The screen point at the centre of the active UI object of that name; logged when there is none.
  std::optional<eng::Vec2> centreOf(eng::Engine& engine, const Event& e) const;
  std::vector<std::pair<long, std::string>> screenshots_;

  std::string fileName_;
  std::vector<Event> events_;  // by frame, in file order within a frame
  size_t next_ = 0;
  std::vector<PendingRelease> releases_;
};
