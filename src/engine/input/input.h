#pragma once
// Keyboard, mouse, touch and screen state of one engine, read by the game and
// fed by the platform.
//
// Feeding: the window layer (or a test, or the headless runner) calls the
// inject* functions between frames. At the start of the next frame (a
// frame-begin hook that runs before every other one) the queued events are
// applied in order, and the "this frame" edges are computed; they stay the same
// for the whole frame.
//
// Reading: Input::of(engine) gives the engine's state (one per engine).
// Positions are in pixels with the origin at the bottom left of the screen.

#include "engine/input/key_code.h"
#include "engine/math.h"

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 rawPosition{0.0f};     // where the finger first touched
  Vec2 deltaPosition{0.0f};   // pixels moved since the last frame
  float deltaTime = 0;        // seconds of the frame that brought the delta
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1;
  float maximumPossiblePressure = 1;
};

enum class CursorLockMode { None, Locked, Confined };

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Input {
 public:
  static constexpr int kMouseButtons = 7;
  // Frame-begin order of the input hook: before every other subsystem.
  static constexpr int kHookOrder = -1000000;

  explicit Input(Engine& engine);
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The input state of the engine (made on first use).
  static Input& of(Engine& engine);

  // --- keys ---------------------------------------------------------------
  bool key(KeyCode k) const;      // held now
  bool keyDown(KeyCode k) const;  // went down this frame
  bool keyUp(KeyCode k) const;    // went up this frame
  // By key-code name, ignoring case; an unknown name logs an error and reads false.
  bool key(std::string_view name) const;
  bool keyDown(std::string_view name) const;
  bool keyUp(std::string_view name) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  // Text typed this frame (UTF-8).
  const std::string& inputString() const { return typedText_; }

  // --- mouse --------------------------------------------------------------
  bool mouseButton(int button) const;
  bool mouseButtonDown(int button) const;
  bool mouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 mouseDelta() const { return mouseDelta_; }         // pixels this frame
  Vec2 mouseScrollDelta() const { return scrollDelta_; }  // wheel notches this frame
  bool mousePresent() const { return mousePresent_; }
  // Touches also act as the left mouse button (the first touch), as on phones.
  bool simulateMouseWithTouches = true;

  // --- axes ---------------------------------------------------------------
  // "Horizontal", "Vertical" (keys: -1, 0 or 1), "Mouse X", "Mouse Y" (mouse
  // motion x 0.1), "Mouse ScrollWheel" (wheel x 0.1). Unknown names log an error
  // once and read 0.
  float axisRaw(std::string_view name) const;
  // The same, eased: key axes move towards their raw value at 3 units a second
  // and snap to 0 when the direction reverses; mouse axes are not eased.
  float axis(std::string_view name) const;
  bool hasAxis(std::string_view name) const;
  // Every axis reads 0 and every key and button reads up for the rest of this frame.
  void resetInputAxes();

  // --- touches ------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& touches() const { return touches_; }
  // The touch of a finger, or null.
  const Touch* touchById(int fingerId) const;
  bool touchPressureSupported() const { return pressureSupported_; }
  bool touchSupported() const { return touchSupported_; }
  bool multiTouchEnabled = true;
  // The primary pointer is down: a finger touches the screen or the left mouse button is held.
  bool primaryPointerDown() const { return !touches_.empty() || mouseButton(0); }

  // --- cursor -------------------------------------------------------------
  CursorLockMode cursorLockState() const { return cursorLock_; }
  void setCursorLockState(CursorLockMode mode);
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // --- screen -------------------------------------------------------------
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  float screenDpi() const { return dpi_; }
  Rect safeArea() const { return safeArea_; }
  ScreenOrientation orientation() const { return orientation_; }
  void setOrientation(ScreenOrientation o) { orientation_ = o; }
  bool fullScreen = false;

  // --- injection (window layer, tests, headless runner) ---------------------
  void injectKeyDown(KeyCode k);
  void injectKeyUp(KeyCode k);
  void injectText(std::string_view utf8);
  void injectMouseMove(Vec2 position);       // absolute; the delta follows
  void injectMouseMotion(Vec2 delta);        // relative motion (locked cursor)
  // Puts the pointer at a position without a motion (no delta, no look turn),
  // also while the cursor is locked: replayed clicks aim at an element this way.
  void injectMouseWarp(Vec2 position);
  void injectMouseButton(int button, bool down);
  void injectScroll(Vec2 notches);
  void injectTouchBegin(int fingerId, Vec2 position, float pressure = 1.0f);
  void injectTouchMove(int fingerId, Vec2 position, float pressure = 1.0f);
  void injectTouchEnd(int fingerId, Vec2 position);
  void injectTouchCancel(int fingerId);
  // The screen's size in pixels; the safe area follows when it covered the whole screen.
  void setScreenSize(int width, int height);
  void setSafeArea(Rect area) { safeArea_ = area; }
  void setScreenDpi(float dpi) { dpi_ = dpi; }
  void setTouchPressureSupported(bool supported) { pressureSupported_ = supported; }
  void setTouchSupported(bool supported) { touchSupported_ = supported; }
  void setMousePresent(bool present) { mousePresent_ = present; }

  // Applies the queued events; the frame-begin hook calls it once per frame.
  void beginFrame();

 private:
  struct KeyEvent { KeyCode key; bool down; };
  struct TextEvent { std::string text; };
  struct MouseMove { Vec2 position; bool relative; bool warp = false; };
  struct MouseButtonEvent { int button; bool down; };
  struct ScrollEvent { Vec2 notches; };
  struct TouchEvent { int fingerId; TouchPhase phase; Vec2 position; float pressure; };
  using Event = std::variant<KeyEvent, TextEvent, MouseMove, MouseButtonEvent, ScrollEvent, TouchEvent>;

  void applyKey(KeyCode k, bool down);
  void applyTouch(const TouchEvent& e, std::set<int>& changed);
  void simulateMouseFromTouches(const std::vector<Touch>& before);
  float keyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const;
  bool readKey(std::string_view name, int which) const;

  Engine& engine_;
  std::deque<Event> queue_;
  std::set<KeyCode> held_, down_, up_;
  std::string typedText_;
  std::array<bool, kMouseButtons> buttonHeld_{}, buttonDown_{}, buttonUp_{};
  Vec2 mousePosition_{0.0f}, mouseDelta_{0.0f}, scrollDelta_{0.0f};
  bool mousePresent_ = true;
  std::vector<Touch> touches_;
  std::vector<TouchEvent> deferredTouchEnds_;  // ends that arrived in the frame their touch began
  bool pressureSupported_ = false;
  bool touchSupported_ = false;
  bool suppressed_ = false;  // resetInputAxes until the frame ends
  float smoothHorizontal_ = 0, smoothVertical_ = 0;
  CursorLockMode cursorLock_ = CursorLockMode::None;
  bool cursorVisible_ = true;
  int screenWidth_ = 1280, screenHeight_ = 720;
  float dpi_ = 96;
  Rect safeArea_{0, 0, 1280, 720};
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  mutable std::set<std::string, std::less<>> warnedNames_;
};

}  // namespace eng
