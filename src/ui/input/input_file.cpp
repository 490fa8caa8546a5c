/*
 * Reads a text script of timed input and replays it into the engine's input as if a user had made
 * it. Parsing checks the whole script first and leaves a list of events ordered by frame; inject
 * then walks that list with a cursor that only moves forward. Clicks leave a release pending for a
 * later frame, and screenshots are queued until takeScreenshots collects them. The caller should
 * therefore pass rising frame numbers and ask for screenshots after injecting the same frame.
 */
#include "ui/input/input_file.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_lookup.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace {

// The line's words up to a comment: a '#' that begins a word.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A '#' inside a word is kept: "a#b" is one word, while "a #b" gives just "a".
    if (i >= line.size() || line[i] == '#') break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // The words are views into the line, so the line must outlive them; parse also uses their
    // positions to cut names out of it.
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Accepts digits only, so a sign is refused. The limit of 9 digits keeps the value at 999999999 or
// less, which fits even a 32-bit long.
bool parseFrame(std::string_view text, long& frame) {
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  frame = v;
  return true;
}

bool parseDownUp(std::string_view text, bool& down) {
  if (text == "down") down = true;
  else if (text == "up") down = false;
  else return false;
  return true;
}

// Names and digits give the same numbering; a digit must be below the engine's button count. On
// failure the output is left untouched.
bool parseButton(std::string_view text, int& button) {
  if (text == "left") button = 0;
  else if (text == "right") button = 1;
  else if (text == "middle") button = 2;
  else if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + eng::Input::kMouseButtons) button = text[0] - '0';
  else return false;
  return true;
}

bool parsePixels(std::string_view text, float& out) {
  float v = 0;
  // Infinity and NaN are refused, so no such motion reaches the input system.
  if (!eng::parseFloat(text, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::optional<InputFile> InputFile::load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = eng::files::readText(path);
  if (!text) {
    error = "input " + path + ": the file cannot be read";
    return std::nullopt;
  }
  return parse(*text, path, error);
}

// Stops at the first bad line and returns nothing, even if earlier lines were valid, with the file
// name and line number in the error.
std::optional<InputFile> InputFile::parse(std::string_view text, const std::string& fileName, std::string& error) {
  InputFile out;
  out.fileName_ = fileName;
  int lineNo = 0;
  for (const std::string& line : eng::split(text, '\n')) {
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // file.
    ++lineNo;
    const std::vector<std::string_view> w = wordsOf(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "input " + fileName + ":" + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    Event e;
    e.line = lineNo;
    if (!parseFrame(w[0], e.frame))
      return fail("the frame must be a whole number from 0, not \"" + eng::escapeForLog(w[0]) + "\"");
    const std::string_view kind = w.size() > 1 ? w[1] : std::string_view();
    // Each branch sets how many words it took; the check after the branches reports the first one
    // left over. In "5 key A down x" four are used, so "x" is refused.
    size_t used = 0;
    if (kind == "key") {
      if (w.size() < 4) return fail("expected FRAME key NAME down|up");
      const auto key = eng::parseKeyCode(w[2]);
      if (!key || *key == eng::KeyCode::None) return fail("\"" + eng::escapeForLog(w[2]) + "\" is not a key name");
      if (!parseDownUp(w[3], e.down)) return fail("expected down or up after the key, not \"" + eng::escapeForLog(w[3]) + "\"");
      e.kind = Kind::Key;
      e.key = *key;
      used = 4;
    } else if (kind == "mouse" && w.size() > 2 && w[2] == "move") {
      // This case must come before the general mouse case, which would try to read "move" as a
      // button.
      if (w.size() < 5 || !parsePixels(w[3], e.motion.x) || !parsePixels(w[4], e.motion.y))
        return fail("expected FRAME mouse move DX DY (two numbers of pixels)");
      e.kind = Kind::MouseMove;
      used = 5;
    } else if (kind == "mouse") {
      if (w.size() < 4) return fail("expected FRAME mouse move DX DY or FRAME mouse BUTTON down|up");
      if (!parseButton(w[2], e.button))
        return fail("\"" + eng::escapeForLog(w[2]) + "\" is not a mouse button (0 to 6, left, right or middle)");
      if (!parseDownUp(w[3], e.down)) return fail("expected down or up after the button, not \"" + eng::escapeForLog(w[3]) + "\"");
      e.kind = Kind::MouseButton;
      used = 4;
    } else if (kind == "click") {
      if (w.size() < 3) return fail("expected FRAME click NAME");
      // The name is the rest of the line (names may hold spaces).
      const size_t from = static_cast<size_t>(w[2].data() - line.data());
      // The name is cut from the line itself, so spaces inside it stay as written. In "5 click
      // Main Menu # go" it runs from 8 to 17, giving "Main Menu" without the comment.
      const std::string_view last = w.back();
      const size_t to = static_cast<size_t>(last.data() - line.data()) + last.size();
      e.name = std::string(line.substr(from, to - from));
      e.kind = Kind::Click;
      used = w.size();
    } else if (kind == "wheel") {
      // The amount is stored in motion.y and the name starts at the fourth word.
      if (w.size() < 4 || !parsePixels(w[2], e.motion.y)) return fail("expected FRAME wheel NOTCHES NAME");
      const size_t from = static_cast<size_t>(w[3].data() - line.data());
      const std::string_view last = w.back();
      e.name = std::string(line.substr(from, static_cast<size_t>(last.data() - line.data()) + last.size() - from));
      e.kind = Kind::Wheel;
      used = w.size();
    } else if (kind == "screenshot") {
      if (w.size() < 3) return fail("expected FRAME screenshot FILE");
      e.name = std::string(w[2]);
      e.kind = Kind::Screenshot;
      used = 3;
    } else {
      return fail("expected key, mouse, click, wheel or screenshot after the frame");
    }
    if (w.size() > used) return fail("unexpected \"" + eng::escapeForLog(w[used]) + "\" at the end of the line");
    out.events_.push_back(std::move(e));
  }
  // Lines may be written in any frame order, but inject needs them ascending. The stable sort
  // keeps events of one frame in file order, so a key's down and up are not swapped.
  std::stable_sort(out.events_.begin(), out.events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return out;
}

// Handles everything due up to this frame, so events of a skipped frame are delivered late and not
// lost.
void InputFile::inject(eng::Engine& engine, long frame) {
  eng::Input& in = eng::Input::of(engine);
  // A click's release comes first in its frame, where the press was.
  for (const PendingRelease& r : releases_) {
    if (r.frame > frame) continue;
    in.injectMouseWarp(r.at);
    in.injectMouseButton(0, false);
  }
  std::erase_if(releases_, [frame](const PendingRelease& r) { return r.frame <= frame; });
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const Event& e = events_[next_];
    switch (e.kind) {
      case Kind::Key:
        if (e.down) in.injectKeyDown(e.key);
        else in.injectKeyUp(e.key);
        break;
      case Kind::MouseMove: in.injectMouseMotion(e.motion); break;
      case Kind::MouseButton: in.injectMouseButton(e.button, e.down); break;
      case Kind::Click: click(engine, e); break;
      case Kind::Wheel: wheel(engine, e); break;
      // Only queued here with its own frame; takeScreenshots hands the file name out.
      case Kind::Screenshot: screenshots_.emplace_back(e.frame, e.name); break;
    }
  }
}

// Returns the due names in queue order and removes them, so each is reported once.
std::vector<std::string> InputFile::takeScreenshots(long frame) {
  std::vector<std::string> due;
  for (const auto& [at, file] : screenshots_)
    if (at <= frame) due.push_back(file);
  std::erase_if(screenshots_, [frame](const auto& s) { return s.first <= frame; });
  return due;
}

// The object is looked up when the event plays, not when the script is parsed, so it may be
// created in between. If it is not found, an error is logged and that event is dropped while the
// rest go on.
std::optional<eng::Vec2> InputFile::centreOf(eng::Engine& engine, const Event& e) const {
  eng::Object* target = engine.find(e.name);
  eng::ui::RectTransform* rect = target ? eng::ui::findComponent<eng::ui::RectTransform>(target) : nullptr;
  if (!rect) {
    eng::logError("input {}:{}: no active UI object is named \"{}\"", fileName_, e.line, eng::escapeForLog(e.name));
    return std::nullopt;
  }
  std::optional<eng::ui::ScreenCamera> camera;
  if (eng::ui::Canvas* canvas = rect->canvas()) camera = canvas->eventCamera();
  // Without a canvas or an event camera a null camera is passed.
  return rect->screenRect(camera ? &*camera : nullptr).center();
}

void InputFile::wheel(eng::Engine& engine, const Event& e) {
  const std::optional<eng::Vec2> at = centreOf(engine, e);
  if (!at) return;
  eng::logInfo("Input: wheel {} over \"{}\"", eng::formatFixed(e.motion.y, 1), eng::escapeForLog(e.name));
  eng::Input& in = eng::Input::of(engine);
  // The pointer moves first so that the scroll happens over the object.
  in.injectMouseWarp(*at);
  in.injectScroll({0, e.motion.y});
}

void InputFile::click(eng::Engine& engine, const Event& e) {
  const std::optional<eng::Vec2> centre = centreOf(engine, e);
  if (!centre) return;
  const eng::Vec2 at = *centre;
  eng::logInfo("Input: click on \"{}\" at ({}, {})", eng::escapeForLog(e.name), eng::formatFixed(at.x, 0),
               eng::formatFixed(at.y, 0));
  eng::Input& in = eng::Input::of(engine);
  in.injectMouseWarp(at);
  in.injectMouseButton(0, true);
  // Pressed at frame 10, the button is released at frame 11. The position is saved because the
  // object may have moved or gone by then.
  releases_.push_back({e.frame + 1, at});
}
