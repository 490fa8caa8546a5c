// The synchronous reward dispatcher and its scene. A completion runs inside
// the request; a listener that asks for another video from its handler is
// served in full within that call, so the listener is copied out before it
// runs (the nested request replaces the stored one).
#include "content/ads_framework.h"

#include "core/core.h"
#include "core/game_hooks.h"
#include "core/system_main.h"
#include "survival/survival_hooks.h"
#include "ui/menu/ui_main_menu.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr const char* kAdsScene = "Additive_AdsSystem";

// Falls back to 0.0 while no engine exists, so a caller gets a number and needs no check of its
// own.
double realNow() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  return engine ? engine->time().realtimeSinceStartup : 0.0;
}

}  // namespace

void AdsFramework::describe(eng::TypeBuilder<AdsFramework>& b) {
  b.method("MainThread_onRewardedVideoFinished", &AdsFramework::MainThread_onRewardedVideoFinished);
}

void AdsFramework::ShowRewardVideo(const std::string& name, AdsRewardCallback listener) {
  if (!singleton) {
    eng::logInfo("ShowRewardVideo no singleton!");
    return;
  }
  eng::logInfo("ShowRewardVideo will try to show!");
  // The name and the listener must be stored before the call below: showRewardedVideo takes no
  // arguments, and the completion it runs at once reads both from these statics.
  curRewardVideoName = name;
  adsRewardVideoListenerInstance = std::move(listener);
  static_cast<IAdsFramework*>(singleton)->showRewardedVideo();
}

void AdsFramework::HideBottomBanner() { System_Main::CanShowNormalAd(); }

void AdsFramework::MainThread_onRewardedVideoFinished() {
  eng::logInfo("MainThread_onRewardedVideoFinished entered!");
  lastShownRewardAdTime = realNow();
  // A quitting game ends here: the completion time is already noted, but LastAdTime stays as it
  // was and the listener is not called.
  if (UI_MainMenu::wantQuitGame) {
    eng::logInfo("rewarded video \"{}\" completed while quitting: the game quits", curRewardVideoName);
    Core::QuitGame();
    return;
  }
  System_Main::LastAdTime = static_cast<float>(realNow());
  if (adsRewardVideoListenerInstance) {
    const AdsRewardCallback listener = adsRewardVideoListenerInstance;
    // The name needs a copy as much as the listener does. The handler receives it by reference,
    // and a nested ShowRewardVideo assigns curRewardVideoName, which would change the text under a
    // handler still running. If the handler of "A" asks for "B", the statics hold B and are
    // cleared before the handler of A resumes.
    const std::string name = curRewardVideoName;
    eng::logInfo("rewarded video \"{}\" granted", name);
    listener(name, AdsFrameworkRewardVideoResult::Finished);
    // After a nested request these are already empty, and clearing them again changes nothing.
    adsRewardVideoListenerInstance = nullptr;
    curRewardVideoName.clear();
  }
}

// Compares prefixes, so a scene named "MainMenu_2" counts as well, and so does the garage. With no
// active scene the answer is false.
bool AdsFramework::isInMainMenu() const {
  const eng::Scene* active = object()->engine().activeScene();
  if (!active) return false;
  const std::string& name = active->name();
  return name.starts_with("MainMenu") || name.starts_with("Additive_Garage");
}

void AdsFramework::onCreate() {
  // Every main scene loads the ads scene again; the first framework stays for
  // the whole run and a later one goes at once instead of piling up.
  if (singleton && singleton != this) {
    // Leaves before singleton is touched; the onDestroy of this duplicate then finds another
    // instance there and keeps its pending request.
    object()->engine().destroy(object());
    return;
  }
  // Only an object without a parent is marked persistent; buildAdsScene creates the framework that
  // way.
  if (!object()->parent()) object()->engine().markPersistent(object());
  singleton = this;
}

void AdsFramework::onDestroy() {
  if (singleton != this) return;
  singleton = nullptr;
  adsRewardVideoListenerInstance = nullptr;
  curRewardVideoName.clear();
}

void AdsFramework::onApplicationPause(bool paused) {
  if (paused) return;
  const bool menu = isInMainMenu();
  eng::logInfo("AdsFramework: back in front, in the main menu: {}", menu);
  if (!menu) HideBottomBanner();
}

// --- the banner space ---------------------------------------------------------------------------

void BannerManager::describe(eng::TypeBuilder<BannerManager>& b) {
  eng::handleField(b, "bannerBox", &BannerManager::bannerBox);
  eng::handleField(b, "guiContainer", &BannerManager::guiContainer);
  b.method("OnBannerHide", &BannerManager::OnBannerHide);
}

void BannerManager::OnBannerHide() {
  eng::ui::RectTransform* box = bannerBox.get();
  eng::ui::RectTransform* gui = guiContainer.get();
  if (!box || !gui) return;
  const eng::Vec2 max = gui->offsetMax();
  // Only the top edge moves: an offset of (5, -90) becomes (5, 0), which puts the edge on its
  // anchor. bannerBox is required above but not changed.
  gui->setOffsetMax(eng::Vec2(max.x, 0.0f));
}

// --- the scene and the other layers' calls ---------------------------------------------------------

void buildAdsScene(eng::Engine& engine) {
  engine.createObject("AdsFramework")->addComponent<AdsFramework>();
  eng::Object* banner = engine.createObject("BannerManager");
  banner->addComponent<eng::ui::RectTransform>();
  eng::Object* box = engine.createObject("BannerBox", banner);
  auto* boxRect = box->addComponent<eng::ui::RectTransform>();
  eng::Object* gui = engine.createObject("GuiContainer", banner);
  auto* guiRect = gui->addComponent<eng::ui::RectTransform>();
  // Stretched anchors make the zero top offset mean the full height of the parent.
  guiRect->setAnchors(eng::Vec2(0, 0), eng::Vec2(1, 1));
  auto* manager = banner->addComponent<BannerManager>();
  manager->bannerBox = boxRect;
  manager->guiContainer = guiRect;
  // Called again by hand because both handles are still empty while the component is being added,
  // and OnBannerHide returns early without them.
  manager->OnBannerHide();
}

void installAds(eng::Engine& engine) {
  // Removing the old entry first lets installAds run more than once with a single registration
  // left.
  engine.unregisterScene(kAdsScene);
  engine.registerScene(kAdsScene, [](eng::Engine& e, eng::Scene&) { buildAdsScene(e); });
  uiHooks.showRewardVideo = [](const std::string& name, AdsRewardCallback listener) {
    AdsFramework::ShowRewardVideo(name, std::move(listener));
  };
  survivalHooks().showRewardVideo = [](const std::string& name, std::function<void(const std::string&, int)> listener) {
    AdsRewardCallback callback;
    // An empty listener must stay an empty callback. Wrapped in the lambda it would pass the
    // completion's test for a listener, and calling it would throw.
    if (listener)
      callback = [listener](const std::string& n, AdsFrameworkRewardVideoResult r) { listener(n, static_cast<int>(r)); };
    AdsFramework::ShowRewardVideo(name, std::move(callback));
  };
  gameHooks.hideBottomBanner = [] { AdsFramework::HideBottomBanner(); };
}

// Empties the hooks only; the scene stays registered.
void uninstallAds() {
  uiHooks.showRewardVideo = nullptr;
  survivalHooks().showRewardVideo = nullptr;
  gameHooks.hideBottomBanner = nullptr;
}
