// Applying queued input events once per frame, and the queries on the result.
#include "engine/input/input.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kMouseAxisScale = 0.1f;   // "Mouse X"/"Mouse Y" per pixel, "Mouse ScrollWheel" per notch
constexpr float kAxisSensitivity = 3.0f;  // eased key axes: units per second towards the raw value

}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
  // Events are applied at the start of the frame, so queries made later in it agree with each
  // other. The hook keeps this pointer, so the Input must stay at its address while the engine can
  // call it.
  engine_.addHook(Phase::FrameBegin, kHookOrder, [this] { beginFrame(); });
}

Input& Input::of(Engine& engine) { return engine.subsystem<Input>(); }

// --- keys ---------------------------------------------------------------------

bool Input::key(KeyCode k) const {
  if (suppressed_) return false;
  // Mouse buttons given as key codes are kept in the button arrays, never in held_, so they must
  // be looked up there.
  if (int b = mouseButtonOf(k); b >= 0) return buttonHeld_[b];
  return held_.count(k) != 0;
}
bool Input::keyDown(KeyCode k) const {
  if (suppressed_) return false;
  if (int b = mouseButtonOf(k); b >= 0) return buttonDown_[b];
  return down_.count(k) != 0;
}
bool Input::keyUp(KeyCode k) const {
  if (suppressed_) return false;
  if (int b = mouseButtonOf(k); b >= 0) return buttonUp_[b];
  return up_.count(k) != 0;
}

// which selects the query: 0 held, 1 pressed this frame, 2 released this frame.
bool Input::readKey(std::string_view name, int which) const {
  auto k = parseKeyCode(name);
  if (!k) {
    // insert reports true only for a new name, so a script asking for a bad name every frame logs
    // it once. axisRaw shares the set.
    if (warnedNames_.insert(std::string(name)).second)
      logError("Input: \"{}\" is not a key name", escapeForLog(name));
    return false;
  }
  return which == 0 ? key(*k) : which == 1 ? keyDown(*k) : keyUp(*k);
}
bool Input::key(std::string_view name) const { return readKey(name, 0); }
bool Input::keyDown(std::string_view name) const { return readKey(name, 1); }
bool Input::keyUp(std::string_view name) const { return readKey(name, 2); }

bool Input::anyKey() const {
  if (suppressed_) return false;
  // Both stores are checked because mouse buttons are not in held_.
  return !held_.empty() || std::any_of(buttonHeld_.begin(), buttonHeld_.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() const {
  if (suppressed_) return false;
  return !down_.empty() || std::any_of(buttonDown_.begin(), buttonDown_.end(), [](bool b) { return b; });
}

// --- mouse --------------------------------------------------------------------

bool Input::mouseButton(int b) const { return !suppressed_ && b >= 0 && b < kMouseButtons && buttonHeld_[b]; }
// The range test comes before the index, so an unknown button reads false.
bool Input::mouseButtonDown(int b) const { return !suppressed_ && b >= 0 && b < kMouseButtons && buttonDown_[b]; }
bool Input::mouseButtonUp(int b) const { return !suppressed_ && b >= 0 && b < kMouseButtons && buttonUp_[b]; }

// --- axes ---------------------------------------------------------------------

float Input::keyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const {
  // Opposite keys cancel to 0, and holding both keys of one side still gives 1, not 2.
  float v = 0;
  if (key(plus) || key(plusAlt)) v += 1;
  if (key(minus) || key(minusAlt)) v -= 1;
  return v;
}

bool Input::hasAxis(std::string_view name) const {
  return name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y" ||
         name == "Mouse ScrollWheel";
}

float Input::axisRaw(std::string_view name) const {
  // Checked before suppression, so a wrong name is reported even in a suppressed frame.
  if (!hasAxis(name)) {
    if (warnedNames_.insert(std::string(name)).second)
      logError("Input: there is no axis named \"{}\"", escapeForLog(name));
    return 0;
  }
  if (suppressed_) return 0;
  if (name == "Horizontal") return keyAxis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
  if (name == "Vertical") return keyAxis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
  // A motion of 20 pixels reads 2.0; it is not scaled by frame time.
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
  // Only "Mouse ScrollWheel" is left of the names hasAxis accepts; sideways scrolling is not part
  // of it.
  return scrollDelta_.y * kMouseAxisScale;
}

float Input::axis(std::string_view name) const {
  // The eased values are advanced once per frame in beginFrame, so repeated reads within a frame
  // are equal.
  if (name == "Horizontal") return suppressed_ ? 0 : smoothHorizontal_;
  if (name == "Vertical") return suppressed_ ? 0 : smoothVertical_;
  return axisRaw(name);
}

void Input::resetInputAxes() {
  // Hides keys, buttons and axes until the next beginFrame. held_ is left alone, so a key still
  // down then reads as held again without a new keyDown.
  suppressed_ = true;
  smoothHorizontal_ = smoothVertical_ = 0;
}

// --- touches, cursor, screen ----------------------------------------------------

const Touch* Input::touchById(int fingerId) const {
  // The result points into touches_, which beginFrame erases from and appends to, so it must not
  // be kept past the frame.
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::setCursorLockState(CursorLockMode mode) {
  cursorLock_ = mode;
  // mouseDelta_ is not changed, so the jump to the middle does not read as motion.
  if (mode == CursorLockMode::Locked) mousePosition_ = Vec2(screenWidth_ / 2, screenHeight_ / 2);
}

void Input::setScreenSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Must be worked out before the size changes. A safe area covering the whole old screen grows
  // with it, from 1280x720 to 1920x1080 say; a smaller one is kept as set.
  const bool fullSafeArea = safeArea_ == Rect{0, 0, float(screenWidth_), float(screenHeight_)};
  screenWidth_ = width;
  screenHeight_ = height;
  if (fullSafeArea) safeArea_ = Rect{0, 0, float(width), float(height)};
}

// --- injection ------------------------------------------------------------------

void Input::injectKeyDown(KeyCode k) { queue_.push_back(KeyEvent{k, true}); }
// As with the other inject calls, queries see nothing of this until beginFrame takes the event
// from the queue, in arrival order.
void Input::injectKeyUp(KeyCode k) { queue_.push_back(KeyEvent{k, false}); }
void Input::injectText(std::string_view utf8) { queue_.push_back(TextEvent{std::string(utf8)}); }
void Input::injectMouseMove(Vec2 position) { queue_.push_back(MouseMove{position, false}); }
void Input::injectMouseMotion(Vec2 delta) { queue_.push_back(MouseMove{delta, true}); }
void Input::injectMouseWarp(Vec2 position) { queue_.push_back(MouseMove{position, false, true}); }
void Input::injectMouseButton(int button, bool down) {
  // Refused here because beginFrame adds the number to Mouse0, and one out of range would name
  // some other key.
  if (button < 0 || button >= kMouseButtons) {
    logWarning("Input: mouse button {} ignored", button);
    return;
  }
  queue_.push_back(MouseButtonEvent{button, down});
}
void Input::injectScroll(Vec2 notches) { queue_.push_back(ScrollEvent{notches}); }
void Input::injectTouchBegin(int id, Vec2 p, float pressure) {
  // Takes effect at once, before the queued touch is applied.
  touchSupported_ = true;
  queue_.push_back(TouchEvent{id, TouchPhase::Began, p, pressure});
}
void Input::injectTouchMove(int id, Vec2 p, float pressure) { queue_.push_back(TouchEvent{id, TouchPhase::Moved, p, pressure}); }
void Input::injectTouchEnd(int id, Vec2 p) { queue_.push_back(TouchEvent{id, TouchPhase::Ended, p, 0}); }
void Input::injectTouchCancel(int id) { queue_.push_back(TouchEvent{id, TouchPhase::Canceled, {}, 0}); }

// --- the frame ------------------------------------------------------------------

void Input::applyKey(KeyCode k, bool isDown) {
  if (int b = mouseButtonOf(k); b >= 0) {
    // The edge flags are set only on a real change. A press and release within one frame leave
    // both set and the button not held, so a quick click is not lost.
    if (isDown && !buttonHeld_[b]) buttonDown_[b] = true;
    if (!isDown && buttonHeld_[b]) buttonUp_[b] = true;
    buttonHeld_[b] = isDown;
    return;
  }
  if (isDown) {
    // insert fails for a key already held, so key repeat from the system does not count as a new
    // press.
    if (held_.insert(k).second) down_.insert(k);
  } else if (held_.erase(k)) {
    // Reached only if the key was held, so a stray release is ignored.
    up_.insert(k);
  }
}

void Input::applyTouch(const TouchEvent& e, std::set<int>& changed) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
  // changed holds the fingers touched by events of this frame.
  const bool beganThisFrame = it != touches_.end() && it->phase == TouchPhase::Began && changed.count(e.fingerId);
  switch (e.phase) {
    case TouchPhase::Began: {
      if (it != touches_.end()) {
        logWarning("Input: finger {} began again without ending; the old touch ends", e.fingerId);
        // This invalidates it, which the rest of the case must not use.
        touches_.erase(it);
      }
      Touch t;
      t.fingerId = e.fingerId;
      t.position = t.rawPosition = e.position;
      t.pressure = e.pressure;
      t.phase = TouchPhase::Began;
      t.deltaTime = 0;
      touches_.push_back(t);
      changed.insert(e.fingerId);
      break;
    }
    case TouchPhase::Moved:
      if (it == touches_.end()) return;
      // A finger that lands and moves in one frame still shows Began, but its position is already
      // the moved one.
      if (!beganThisFrame) it->phase = TouchPhase::Moved;
      // Adds up over the frame: moves from 10 to 14 and then 17 give 7.
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      it->pressure = e.pressure;
      changed.insert(e.fingerId);
      break;
    default:
      if (it == touches_.end()) return;
      if (beganThisFrame) {  // keep the Began frame; the end shows in the next frame
        deferredTouchEnds_.push_back(e);
        return;
      }
      it->phase = e.phase;
      // A cancel carries no position, so the last known one stays; copying it would throw the
      // touch to the origin.
      if (e.phase == TouchPhase::Ended) {
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
      }
      it->pressure = 0;
      changed.insert(e.fingerId);
      break;
  }
}

void Input::simulateMouseFromTouches(const std::vector<Touch>& before) {
  // The oldest touch still listed drives the mouse; the others do not move it.
  const Touch* first = touches_.empty() ? nullptr : &touches_.front();
  const bool wasDown = !before.empty();
  if (first) {
    // The delta has to be taken before the position is overwritten.
    mouseDelta_ += first->position - mousePosition_;
    mousePosition_ = first->position;
  }
  const bool nowDown = first && first->phase != TouchPhase::Ended && first->phase != TouchPhase::Canceled;
  if (nowDown && !buttonHeld_[0]) buttonDown_[0] = true;
  if (!nowDown && wasDown && buttonHeld_[0]) buttonUp_[0] = true;
  // With no finger down now or before, button 0 is left as the real mouse set it.
  if (nowDown || wasDown) buttonHeld_[0] = nowDown;
}

void Input::beginFrame() {
  // Must be cleared before the axes are eased below, since axisRaw gives 0 while suppressed.
  suppressed_ = false;
  down_.clear();
  up_.clear();
  buttonDown_.fill(false);
  buttonUp_.fill(false);
  typedText_.clear();
  mouseDelta_ = Vec2(0.0f);
  scrollDelta_ = Vec2(0.0f);

  // Touches that ended last frame are gone; the rest are still until moved.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // Copied after the ended touches are dropped and before new events, so it holds just the fingers
  // that were down when the frame began.
  const std::vector<Touch> touchesBefore = touches_;
  const float frameDt = engine_.time().unscaledDeltaTime;
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
    t.deltaTime = frameDt;
  }
  std::set<int> changed;
  std::vector<TouchEvent> deferred;
  deferred.swap(deferredTouchEnds_);
  // The touches are Stationary by now, so these ends take effect instead of being put off again.
  // They go before the queue to keep event order.
  for (const TouchEvent& e : deferred) applyTouch(e, changed);

  bool touchEvents = !deferred.empty();
  while (!queue_.empty()) {
    Event e = std::move(queue_.front());
    queue_.pop_front();
    if (auto* k = std::get_if<KeyEvent>(&e)) {
      applyKey(k->key, k->down);
    } else if (auto* t = std::get_if<TextEvent>(&e)) {
      typedText_ += t->text;
    } else if (auto* m = std::get_if<MouseMove>(&e); m && m->warp) {
      // A warp sets the position without adding to the delta.
      mousePosition_ = m->position;
    } else if (m) {
      // While locked the position stays put, so each relative motion adds exactly its own amount
      // to the delta.
      const Vec2 target = m->relative ? mousePosition_ + m->position : m->position;
      mouseDelta_ += target - mousePosition_;
      if (cursorLock_ != CursorLockMode::Locked) mousePosition_ = target;
    } else if (auto* b = std::get_if<MouseButtonEvent>(&e)) {
      // Sent through applyKey so that buttons follow the same press and release rules whichever
      // way they are injected.
      applyKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b->button), b->down);
    } else if (auto* s = std::get_if<ScrollEvent>(&e)) {
      scrollDelta_ += s->notches;
    } else if (auto* te = std::get_if<TouchEvent>(&e)) {
      applyTouch(*te, changed);
      touchEvents = true;
    }
  }
  // Also runs without new events while a finger rests, which keeps the mouse at that finger.
  if (simulateMouseWithTouches && (touchEvents || !touchesBefore.empty())) simulateMouseFromTouches(touchesBefore);

  // Eased key axes.
  const float step = kAxisSensitivity * frameDt;
  auto ease = [&](float& v, float raw) {
    // At 60 frames per second a step is 0.05: going from -0.4 towards 1 gives 0.05 in the first
    // frame, not -0.35.
    if (raw != 0 && v != 0 && (raw > 0) != (v > 0)) v = 0;  // reversing snaps through zero
    v = moveTowards(v, raw, step);
  };
  // Comes after the queue is emptied, so a key pressed this frame already counts.
  ease(smoothHorizontal_, axisRaw("Horizontal"));
  ease(smoothVertical_, axisRaw("Vertical"));
}

}  // namespace eng
