// The toolkit's per-frame steps.
#include "engine/ui/ui_system.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace eng::ui {

// Runs the toolkit's per-frame work from two engine hooks that the constructor adds: frameBegin
// handles canvases, fades and input, and lateStep handles layout. Both work from lists of handles,
// so an object that has been destroyed reads as null and is passed over or dropped.
UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  registerUiTypes();
  Input::of(engine);  // input first: its hook must exist before the pointer step reads it
  engine_.addHook(Phase::FrameBegin, kFrameBeginOrder, [this] { frameBegin(); });
  engine_.addHook(Phase::LateUpdate, kLayoutOrder, [this] { lateStep(); });
}

UiSystem& UiSystem::of(Engine& engine) { return engine.subsystem<UiSystem>(); }

void UiSystem::addCanvas(Canvas* c) {
  for (const auto& h : canvases_)
    if (h.get() == c) return;
  canvases_.emplace_back(c);
}
void UiSystem::removeCanvas(Canvas* c) {
  std::erase_if(canvases_, [c](const Handle<Canvas>& h) { return !h.alive() || h.get() == c; });
  // The map is keyed by address, so the entry must go too, or a later canvas at the same address
  // would start from this one's walk.
  layoutWalks_.erase(c);
}
std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (const auto& h : canvases_)
    if (Canvas* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

void UiSystem::addFade(Graphic* g) {
  for (const auto& h : fades_)
    if (h.get() == g) return;
  fades_.emplace_back(g);
}

void UiSystem::addEventSystem(EventSystem* es) {
  // Taking it out first moves one that is already listed to the end, where currentEventSystem
  // starts looking.
  removeEventSystem(es);
  eventSystems_.emplace_back(es);
}
void UiSystem::removeEventSystem(EventSystem* es) {
  std::erase_if(eventSystems_, [es](const Handle<EventSystem>& h) { return !h.alive() || h.get() == es; });
}
EventSystem* UiSystem::currentEventSystem() const {
  for (auto it = eventSystems_.rbegin(); it != eventSystems_.rend(); ++it)
    if (EventSystem* es = it->get(); es && es->isActiveAndEnabled()) return es;
  return nullptr;
}

void UiSystem::frameBegin() {
  for (Canvas* c : canvases()) c->refresh();
  const Time& t = engine_.time();
  // The test also advances the fade, and a fade leaves the list in the same step that ends it.
  std::erase_if(fades_, [&](const Handle<Graphic>& h) {
    Graphic* g = h.get();
    if (!g) return true;
    g->stepFade(t.deltaTime, t.unscaledDeltaTime);
    return !g->fading();
  });
  // Runs after the canvases have refreshed, so pointer events are worked out against this frame's
  // screen.
  if (EventSystem* es = currentEventSystem()) es->process();
}

void UiSystem::lateStep() {
  for (Canvas* c : canvases())
    if (c->isRootCanvas()) {
      // The rebuild comes before the refresh, so that elements are placed by the new layout. A
      // root's first pass starts from an empty walk.
      LayoutRebuilder::rebuild(c->object(), layoutWalks_[c]);
      c->refresh();
    }
}

}  // namespace eng::ui
