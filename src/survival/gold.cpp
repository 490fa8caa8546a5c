/*
 * Keeps the gold balance in the preference store and runs the window that hands out free gold. The
 * balance is read from the store on each call and never cached, so the static calls of System_Gold
 * need the singleton only to reach the window's coin sound. Load and Unload bring the window's
 * scene in and out, while the window enters and clears its own handle in the singleton. A click on
 * the button goes through RequestGoldRewardAd to the video hook, or straight to the listener when
 * there is none, then to OnRewardAdResult and GiveGold.
 */
#include "survival/gold.h"

#include "core/core.h"
#include "core/engine_systems.h"
#include "core/simply_data.h"
#include "survival/counts.h"
#include "survival/survival_hooks.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cstdint>

namespace {

}  // namespace

// --- System_Gold -----------------------------------------------------------------------

int System_Gold::GetGold() { return System_SimplyData::GetInt(GetGoldName()); }

void System_Gold::GiveGold(int amount, float volumeSound) {
  if (amount == 0) return;
  if (amount < 0) {
    eng::logWarning("System_Gold::GiveGold: a gift of {} gold is refused", amount);
    return;
  }
  // Summed in 64 bits, because 2147483640 + 20 would overflow an int before it could be clamped to
  // 2147483647.
  const int balance = saturateToInt(static_cast<int64_t>(GetGold()) + amount);
  System_SimplyData::SetInt(GetGoldName(), balance);
  eng::logInfo("Gold: +{} (balance {})", amount, balance);
  playCoin(volumeSound);
}

bool System_Gold::TryTakeGold(int amount) {
  if (amount < 0) {
    eng::logWarning("System_Gold::TryTakeGold: taking {} gold is refused", amount);
    return false;
  }
  // A balance of 30 less 50 gives -20 and is refused with the store untouched; less 30 it gives 0
  // and goes through.
  const int64_t left = static_cast<int64_t>(GetGold()) - amount;
  if (left < 0) {
    System_UINotification::SafeShow("Not enough gold!");
    return false;
  }
  // Here left is at least 0 and no more than the old balance, so the cast back to int loses
  // nothing.
  System_SimplyData::SetInt(GetGoldName(), static_cast<int>(left));
  eng::logInfo("Gold: -{} (balance {})", amount, left);
  return true;
}

void System_Gold::PlayCoinSound() { playCoin(1.0f); }

// Returns silently if the engine, window, clip or camera is missing. GiveGold has stored the new
// balance by then, so only the sound is lost.
void System_Gold::playCoin(float volume) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine || !singleton) return;
  UI_GoldWindow* window = singleton->ui_goldWindow.get();
  eng::Camera* camera = eng::Camera::main(*engine);
  if (!window || !window->receivedGoldSound || !camera) return;
  eng::AudioSource::playClipAtPoint(*engine, window->receivedGoldSound, camera->object()->position(), volume);
}

void System_Gold::Load() {
  ISystem::Load();
  Core::LoadScene(kScene, eng::LoadMode::Additive);
  singleton = this;
}

void System_Gold::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  // The window's onDestroy tests the singleton for null, so it may run before or after this line.
  singleton = nullptr;
}

// --- UI_GoldWindow ---------------------------------------------------------------------

void UI_GoldWindow::describe(eng::TypeBuilder<UI_GoldWindow>& b) {
  b.field("MinSecsToShowNextRewardedAd", &UI_GoldWindow::MinSecsToShowNextRewardedAd)
      .method("Show", &UI_GoldWindow::Show)
      .method("Hide", &UI_GoldWindow::Hide)
      .method("RequestGoldRewardAd", &UI_GoldWindow::RequestGoldRewardAd);
}

bool UI_GoldWindow::IsVisibile() const { return window && window->activeSelf(); }

void UI_GoldWindow::Show() {
  if (window && !window->activeSelf()) window->setActive(true);
}

// Switches off the panel only; the root object that carries this component stays active.
void UI_GoldWindow::Hide() {
  if (window) window->setActive(false);
}

void UI_GoldWindow::RequestGoldRewardAd() {
  const double now = object()->engine().time().realtimeSinceStartup;
  // Real time keeps the wait independent of the game's speed. The time of the last reward is
  // static and so outlives the window; 0 stands for no reward yet. After a reward at 100 s, a
  // click at 130 s is refused and one at 160 s passes.
  if (lastRewardedAdTime != 0 && now - lastRewardedAdTime < MinSecsToShowNextRewardedAd) {
    // The fraction is cut off and 1 added, so 29.5 s left reads as 30 and the message never says
    // 0.
    eng::logInfo("RequestGoldRewardAd: free gold again in {} s", static_cast<int>(MinSecsToShowNextRewardedAd - (now - lastRewardedAdTime)) + 1);
    return;
  }
  eng::logInfo("RequestGoldRewardAd entered");
  eng::logInfo("RequestGoldRewardAd calling ShowRewardVideo");
  isWaitingForRewardAdResult = true;
  // The result may arrive after the window is gone. The listener therefore holds a handle instead
  // of this, and then does nothing: no gold and no new waiting time.
  const eng::Handle<UI_GoldWindow> self(this);
  auto listener = [self](const std::string& name, int result) {
    if (self) self->OnRewardAdResult(name, result);
  };
  if (const auto& show = survivalHooks().showRewardVideo)
    show("freeGold", listener);
  else
    listener("freeGold", 0);
}

void UI_GoldWindow::OnRewardAdResult(const std::string& /*name*/, int /*result*/) {
  isWaitingForRewardAdResult = false;
  // The minute runs from the result, not from the click, so the length of the video is not counted
  // in it.
  lastRewardedAdTime = object()->engine().time().realtimeSinceStartup;
  System_Gold::GiveGold(kRewardGold, 1.0f);
}

void UI_GoldWindow::onCreate() {
  if (System_Gold::singleton) System_Gold::singleton->ui_goldWindow = this;
}

void UI_GoldWindow::onDestroy() {
  // Another window may have registered in the meantime; its handle must not be reset.
  if (System_Gold::singleton && System_Gold::singleton->ui_goldWindow == this)
    System_Gold::singleton->ui_goldWindow.reset();
}

// --- the window's scene ----------------------------------------------------------------

void buildGoldWindowScene(eng::Engine& engine) {
  using namespace eng::ui;
  eng::Object* root = engine.createObject("UI_GoldWindow");
  // Built inactive, so the window registers only once every part is in place.
  root->setActive(false);
  root->addComponent<Canvas>()->sortingOrder = 20;
  root->addComponent<CanvasScaler>();
  root->addComponent<GraphicRaycaster>();

  eng::Object* panel = engine.createObject("Window", root);
  panel->addComponent<RectTransform>()->setSizeDelta({420, 220});
  panel->addComponent<Image>()->setColor({0.12f, 0.1f, 0.05f, 0.92f});
  eng::Object* title = engine.createObject("Title", panel);
  auto* titleRect = title->addComponent<RectTransform>();
  titleRect->setAnchoredPosition({0, 60});
  titleRect->setSizeDelta({400, 48});
  auto* titleText = title->addComponent<Text>();
  titleText->setText("Gold");
  titleText->alignment = TextAnchor::MiddleCenter;

  eng::Object* button = engine.createObject("ButtonFreeGold", panel);
  auto* buttonRect = button->addComponent<RectTransform>();
  buttonRect->setAnchoredPosition({0, -40});
  buttonRect->setSizeDelta({300, 56});
  button->addComponent<Image>()->setColor({0.85f, 0.68f, 0.15f, 1.0f});
  eng::Object* label = engine.createObject("Label", button);
  label->addComponent<RectTransform>()->setSizeDelta({280, 48});
  auto* labelText = label->addComponent<Text>();
  labelText->setText("Get " + std::to_string(UI_GoldWindow::kRewardGold) + " free gold");
  labelText->alignment = TextAnchor::MiddleCenter;

  auto* ui = root->addComponent<UI_GoldWindow>();
  ui->window = panel;
  ui->gameObjectOfButtonFreeGold = button;
  ui->receivedGoldSound = std::make_shared<eng::AudioClip>("coin", 0.3f);
  // The click handler holds a handle, so a click that outlives the window has no effect.
  const eng::Handle<UI_GoldWindow> handle(ui);
  button->addComponent<Button>()->onClick.addListener([handle] {
    if (handle) handle->RequestGoldRewardAd();
  });
  // The panel is hidden before the root goes active, so the window starts closed although its
  // component is running.
  panel->setActive(false);
  root->setActive(true);
}
