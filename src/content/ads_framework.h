#pragma once
// AdsFramework: the one entry point of every "watch a video" offer. No ads
// network is linked: a rewarded video completes inside ShowRewardVideo, so the
// requester's listener has its Finished result before the call returns.
// Interstitials and banners show nothing; BannerManager only gives the menu
// content the whole height. The framework lives in "Additive_AdsSystem".

#include "ui/ui_hooks.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <functional>
#include <string>

namespace eng {
class Engine;
namespace ui {
class RectTransform;
}
}  // namespace eng

// A requester of a rewarded video.
class AdsFrameworkListener {
 public:
  virtual ~AdsFrameworkListener() = default;
  virtual void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result) = 0;
};

// What the framework calls back: a listener's handler, or any other caller's.
using AdsRewardCallback = std::function<void(const std::string&, AdsFrameworkRewardVideoResult)>;

// The callback of a listening component; it does nothing once the component is gone.
template <class C>
AdsRewardCallback adsListenerOf(C* component) {
  eng::Handle<C> handle(component);
  return [handle](const std::string& name, AdsFrameworkRewardVideoResult result) {
    if (C* c = handle.get()) c->OnRewardAdResult(name, result);
  };
}

class IAdsFramework {
 public:
  virtual ~IAdsFramework() = default;
  virtual void showRewardedVideo() = 0;
  virtual void showInterstitial() = 0;
};

class AdsFramework : public eng::Component, public IAdsFramework {
  ENG_TYPE(AdsFramework, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AdsFramework>& b);

  // The active framework; none before the ads scene has loaded.
  static inline AdsFramework* singleton = nullptr;
  // The pending request: it lives only within ShowRewardVideo.
  static inline std::string curRewardVideoName;
  static inline AdsRewardCallback adsRewardVideoListenerInstance;
  // Real time of the last completed rewarded video.
  static inline double lastShownRewardAdTime = 0;

  // Without a framework the request is dropped (logged) and nobody is called.
  static void ShowRewardVideo(const std::string& name, AdsRewardCallback listener);
  static void ShowInterstitialWrapper() {}
  static void ShowBottomBanner() {}
  // Nothing is hidden: it only restarts the pacing clock of System_Main.
  static void HideBottomBanner();

  void showRewardedVideo() override { MainThread_onRewardedVideoFinished(); }
  void showInterstitial() override {}
  void MainThread_onRewardedVideoFinished();
  bool isInMainMenu() const;

  void onCreate() override;
  void onDestroy() override;
  // The application coming back to the front.
  void onApplicationPause(bool paused) override;
};

// The banner space of a menu: makes the menu content take the whole height.
class BannerManager : public eng::Component {
  ENG_TYPE(BannerManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BannerManager>& b);

  eng::Handle<eng::ui::RectTransform> bannerBox;
  eng::Handle<eng::ui::RectTransform> guiContainer;

  void OnBannerHide();
  void onCreate() override { OnBannerHide(); }
};

// The content of "Additive_AdsSystem": the persistent framework and the
// banner space. Registered by installAds.
void buildAdsScene(eng::Engine& engine);
// Registers the ads scene and routes every layer's rewarded videos and banner
// calls through the framework; uninstallAds empties those hooks again.
void installAds(eng::Engine& engine);
void uninstallAds();
