#pragma once
// Per-engine UI state and the frame steps of the toolkit:
//   frame begin (right after input): canvases follow the screen, alpha fades
//   advance, the event system turns input into pointer events;
//   late update: layout groups and fitters rebuild, canvases re-place (only
//   the elements under which something changed, see RectTransform).

#include "engine/handle.h"
#include "engine/ui/layout.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace eng {
class Engine;
}

namespace eng::ui {

class Canvas;
class Graphic;
class EventSystem;

// Registers every UI component type by name ("Canvas", "Image", "Text",
// "Button"...) so scene files and scripts can create them. Safe to call often;
// the UI system calls it when it is made.
void registerUiTypes();

class UiSystem {
 public:
  static constexpr int kFrameBeginOrder = -999000;  // just after input
  static constexpr int kLayoutOrder = 1000000;       // late, after game code

  explicit UiSystem(Engine& engine);
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  static UiSystem& of(Engine& engine);

  Engine& engine() { return engine_; }

  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  // Enabled canvases, in the order they were enabled.
  std::vector<Canvas*> canvases() const;

  void addFade(Graphic* g);

  void addEventSystem(EventSystem* es);
  void removeEventSystem(EventSystem* es);
  // The event system that processes input: the last one enabled.
  EventSystem* currentEventSystem() const;

  void frameBegin();
  void lateStep();

 private:
  Engine& engine_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<Graphic>> fades_;
  std::vector<Handle<EventSystem>> eventSystems_;
  // What each root canvas's last layout rebuild found in its tree.
  std::unordered_map<const Canvas*, LayoutWalk> layoutWalks_;
};

}  // namespace eng::ui
