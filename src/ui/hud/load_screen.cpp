/*
 * Routes the member and static calls for showing, hiding and querying to a single overlay, reached
 * through the published service's handle. The service publishes itself before it requests its
 * scene, because the overlay looks it up on creation to store that handle. The UI base service
 * merely loads and unloads a scene of its own.
 */
#include "ui/hud/load_screen.h"

#include "core/core.h"

#include "engine/log.h"

namespace {

void setOverlayVisible(bool visible) {
  System_LoadScreen* service = System_LoadScreen::singleton;
  UI_LoadScreen* overlay = service ? service->loadScreen.get() : nullptr;
  if (!overlay) return;
  eng::Object* o = overlay->object();
  // Asking for the state the overlay already has changes and logs nothing, so two shows in a row
  // give one log line.
  if (o->activeSelf() == visible) return;
  o->setActive(visible);
  eng::logInfo("Load screen: {}", visible ? "shown" : "hidden");
}

}  // namespace

void System_LoadScreen::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_LoadScreen::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

void System_LoadScreen::ShowLoadScreen() { Show(); }
void System_LoadScreen::HideLoadScreen() { Hide(); }
bool System_LoadScreen::IsLoadingScreenVisible() const { return IsVisible(); }

void System_LoadScreen::Show() { setOverlayVisible(true); }
void System_LoadScreen::Hide() { setOverlayVisible(false); }

bool System_LoadScreen::IsVisible() {
  const UI_LoadScreen* overlay = singleton ? singleton->loadScreen.get() : nullptr;
  return overlay && overlay->object()->activeSelf();
}

void UI_LoadScreen::onCreate() {
  if (System_LoadScreen::singleton) System_LoadScreen::singleton->loadScreen = eng::Handle<UI_LoadScreen>(this);
  // Runs even when no service is published, so an overlay that could not register starts hidden
  // too.
  object()->setActive(false);
}

void System_UIBase::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_UIBase::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
