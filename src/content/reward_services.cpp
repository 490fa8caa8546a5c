// Where the ads glue's windows go. The menu's windows are added when its
// scene has loaded and before its frame starts, so the frame finds the
// consent object "GPDR" and its daily-reward dialog on its first start.
#include "content/reward_services.h"

#include "content/ad_pickups.h"
#include "content/ads_framework.h"
#include "content/asset_download.h"
#include "content/bases_showcase.h"
#include "content/consent_window.h"
#include "content/cross_promotion.h"
#include "content/daily_reward.h"
#include "content/rating_dialog.h"
#include "core/scene_play.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/menu/save_pages.h"
#include "ui/menu/system_main_menu.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

// The listener number belongs to the engine in g_engine and means nothing while that pointer is
// null.
int g_listener = 0;
eng::Engine* g_engine = nullptr;

// Consent and rating windows come before the check for the frame, so a menu without one still gets
// them. The daily-reward window is built by then as well, but only the frame's dialog_dailyRewards
// makes it reachable from the menu.
void furnishMenu(eng::Engine& engine, eng::Object* root) {
  buildConsentWindow(engine, root);
  buildRatingDialog(engine, root);
  DailyRewardSystem* daily = buildDailyRewardWindow(engine, root);
  UI_MainMenu* menu = UI_MainMenu::singleton;
  if (!menu) {
    eng::logWarning("the menu scene has no frame: the daily rewards and the bases showcase are not offered");
    return;
  }
  menu->dialog_dailyRewards = daily->object();
  // The cast gives null both for an empty handle and for content of another type, so either case
  // ends in the warning below.
  auto* savedGames = dynamic_cast<Content_LoadGame*>(menu->contentLoadGame.get());
  eng::Object* page = savedGames ? savedGames->window.get() : nullptr;
  if (page)
    buildBasesShowcase(engine, page);
  else
    eng::logWarning("the menu has no saved-games page: the bases showcase is not offered");
}

// Looks below every root, since a map may carry its own manager anywhere in its tree; the first
// one found settles it.
bool hasPickupManager(const eng::Scene& scene) {
  for (const eng::Object* root : scene.roots())
    if (root->getComponentInChildren<ManagerAdPickups>(true)) return true;
  return false;
}

// Windows go under the scene's first root, so a scene without roots is left alone before front()
// is called. For a requested map "Desert" the last branch matches "Additive_Desert", and it adds a
// manager only where the map brings none, which avoids a second one.
void onSceneLoaded(eng::Engine& engine, eng::Scene& scene) {
  if (scene.roots().empty()) return;
  const std::string& name = scene.name();
  if (name == System_MainMenu::kMenuScene) {
    furnishMenu(engine, scene.roots().front());
  } else if (name == "Play") {
    buildAdPickupDialog(engine, scene.roots().front());
  } else if (name == "Additive_" + Scene_Play::requestedMapName && !hasPickupManager(scene)) {
    addAdPickupManager(engine, scene.roots().front());
  }
}

}  // namespace

void installRewardServices(eng::Engine& engine) {
  installAds(engine);
  installCrossPromotion(engine);
  // The hooks look the dialog up at each call instead of capturing it, because it is built again
  // with each menu scene and may be absent in between.
  uiHooks.decideToShowRatingWindow = [] { Dialog_Rate::DecideToShowRaitingWindowSafe(); };
  uiHooks.showRatingWindow = [](bool forced) {
    if (Dialog_Rate::singleton) Dialog_Rate::singleton->ShowRatingWindow(forced);
  };
  inputControllerHooks().ratingDialogOpen = [] { return Dialog_Rate::singleton && Dialog_Rate::singleton->IsVisible(); };
  // Windows that leave the game running but are clicked with the pointer.
  inputControllerHooks().contentWindowOpen = [] {
    const bool promotion = CrossPromotionSystem::singleton && CrossPromotionSystem::singleton->isVisible();
    const bool pickupOffer = DialogAdPickup::singleton && DialogAdPickup::singleton->isShown();
    return promotion || pickupOffer || UICanvasAssetDownload::isBusy();
  };

  // A repeated install first drops the earlier listener; otherwise one scene load would build each
  // window twice.
  if (g_engine) g_engine->removeSceneListener(g_listener);
  g_engine = &engine;
  g_listener = engine.onSceneLoaded([&engine](eng::Scene& scene, eng::LoadMode) { onSceneLoaded(engine, scene); });
  // After shutdown uninstallRewardServices must not reach for this engine any more. The comparison
  // keeps an older engine's shutdown from clearing a newer one installed since.
  engine.onShutdown([&engine] {
    if (g_engine == &engine) g_engine = nullptr;
  });
}

// Works after the engine has shut down too: g_engine is null then and the listener removal is
// skipped.
void uninstallRewardServices() {
  uninstallAds();
  uiHooks.decideToShowRatingWindow = nullptr;
  uiHooks.showRatingWindow = nullptr;
  inputControllerHooks().ratingDialogOpen = nullptr;
  inputControllerHooks().contentWindowOpen = nullptr;
  if (g_engine) g_engine->removeSceneListener(g_listener);
  g_engine = nullptr;
}
