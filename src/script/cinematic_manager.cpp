/*
 * Switches between the player's view and a cinematic camera, and times the skip button.
 * activateCamera and disableCinematic are counterparts: each changes the camera, the bar and the
 * player together. The delay set by setCinematicSkipButtonDelay is counted down in update.
 */
#include "script/cinematic_manager.h"

#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "script/cinematic_bot_bar.h"
#include "script/scene_hooks.h"

namespace SVM {

namespace {
eng::Handle<CinematicManager> g_manager;
}  // namespace

CinematicManager* CinematicManager::Singleton() { return g_manager.get(); }

void CinematicManager::ensureAllocated() {
  if (g_manager) return;
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  g_manager = engine->createObject("")->addComponent<CinematicManager>();
}

void CinematicManager::onDestroy() {
  if (g_manager.get() == this) g_manager = nullptr;
}

void CinematicManager::activateCamera(eng::Object* object) {
  activateCamera(object ? object->getComponent<eng::Camera>() : nullptr);
}

void CinematicManager::activateCamera(eng::Camera* camera) {
  if (!camera) return;
  // The old camera goes off before the new one goes on, so activating the current camera again
  // leaves it enabled.
  if (eng::Camera* previous = current.get()) previous->setEnabled(false);
  current = camera;
  camera->setEnabled(true);
  UICanvasCinematicBotBar::setActiveSafe(true);
  setPlayerState(false);
}

// Also works with no cinematic camera active: the bar is hidden and the player switched on all the
// same.
void CinematicManager::disableCinematic() {
  if (eng::Camera* camera = current.get()) camera->setEnabled(false);
  current = nullptr;
  UICanvasCinematicBotBar::setActiveSafe(false);
  setPlayerState(true);
}

void CinematicManager::setCinematicText(const std::string& text) { UICanvasCinematicBotBar::setTextSafe(text); }

void CinematicManager::setCinematicSkipButtonDelay(float seconds) {
  if (seconds <= 0.0f) {
    // A negative value means no countdown is running, which makes update return at once.
    curDelaytoShowButton = -1.0f;
    UICanvasCinematicBotBar::setSkipButtonVisibleSafe(true);
  } else {
    curDelaytoShowButton = seconds;
    UICanvasCinematicBotBar::setSkipButtonVisibleSafe(false);
  }
}

void CinematicManager::setUIMode(bool hideBar) { UICanvasCinematicBotBar::setActiveSafe(!hideBar); }

void CinematicManager::setPlayerState(bool active) {
  // Without a local player there is nothing to switch.
  eng::Object* player = hookedLocalPlayer();
  if (!player) return;
  player->setActive(active);
  const ScriptSceneHooks& hooks = scriptSceneHooks();
  eng::Camera* camera = hooks.playerCamera ? hooks.playerCamera() : playerCameraKept_.get();
  // The camera found here is stored, through the hook or in playerCameraKept_, so that a later
  // call can reach the same camera to switch it back on.
  if (!camera) {
    camera = eng::Camera::main(object()->engine());
    if (hooks.setPlayerCamera) hooks.setPlayerCamera(camera);
    else playerCameraKept_ = camera;
  }
  if (camera) camera->object()->setActive(active);
}

void CinematicManager::update() {
  if (curDelaytoShowButton < 0.0f) return;
  curDelaytoShowButton -= object()->engine().time().deltaTime;
  // A delay of 0.5 with frames of 0.2 leaves 0.3, 0.1, then -0.1, so the button shows on the third
  // frame. Going back to -1 makes this happen once per delay.
  if (curDelaytoShowButton <= 0.0f) {
    curDelaytoShowButton = -1.0f;
    UICanvasCinematicBotBar::setSkipButtonVisibleSafe(true);
  }
}

}  // namespace SVM
