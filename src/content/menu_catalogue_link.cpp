// The menu pages' view of the catalogue: the campaign and the map store read
// the catalogue's maps, ask for a fresh catalogue, download a map with an
// answer when it is stored, and stream its picture, all through uiHooks; the
// pause menu's developer actions reach the bundle manager the same way.
#include "content/menu_catalogue_link.h"

#include "content/asset_download.h"
#include "content/bundles_init_events.h"
#include "content/bundles_manager.h"
#include "content/image_streamer.h"
#include "ui/ui_hooks.h"

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace {

// Translates catalogue entries into plain values for the menu pages and fills uiHooks with the
// functions those pages call. Hooks that need the bundle manager look it up at the moment of the
// call, so they can be installed before it exists and do nothing, or return an empty list, while
// it is absent. Downloads go to UICanvasAssetDownload with a small listener that forwards success
// to the page. Installing and uninstalling cover the same nine hooks, so a hook added to one
// belongs in the other.
UiCatalogueMap menuMapOf(const CatalogueLists& lists, const MapWrapper& m) {
  UiCatalogueMap out;
  out.sceneName = m.sceneName.value_or("");
  out.displayName = m.displayName.value_or("");
  out.description = m.description.value_or("");
  out.defaultGameMode = m.defaultGameMode;
  out.teamCountA = m.teamCountA.value_or("");
  out.teamCountB = m.teamCountB.value_or("");
  out.image = m.image.value_or("");
  out.packageMapMd5 = m.package_map_md5.value_or("");
  out.packageLightingMd5 = m.package_lighting_md5.value_or("");
  out.requiresUpdate = m.bRequiresUpdate;
  out.campaign = m.isCampaign();
  out.shownInStore = m.isShownInMapsStore();
  // The entry itself does not carry this state, so the lists are asked by scene name.
  out.downloaded = lists.hasMapBought(out.sceneName);
  return out;
}

// Tells the page once every file of the map is stored.
class MenuDownloadListener : public IMapDownloadedListener {
 public:
  // Takes over the page's callback, so whatever the callback captures lives as long as this
  // listener.
  explicit MenuDownloadListener(std::function<void()> done) : done_(std::move(done)) {}
  void onDownloadSuccess() override {
    if (done_) done_();
  }
  // Errors and progress are not passed on: after a failed download the page's callback is simply
  // never called.
  void onDownloadError(int, const std::string&, const std::string&) override {}
  void onDownloadProgress(int, int, const std::string&) override {}

 private:
  std::function<void()> done_;
};

}  // namespace

void installMenuCatalogueLink() {
  // The pages get copies, so a flag such as requiresUpdate or downloaded shows the state at the
  // time of the call; a page has to ask again to see a change.
  uiHooks.catalogueMaps = [] {
    std::vector<UiCatalogueMap> out;
    if (BundlesManager* m = BundlesManager::existing())
      for (const auto& map : m->allAvailableMaps)
        if (map) out.push_back(menuMapOf(*m, *map));
    return out;
  };
  uiHooks.contentOffline = [] { return BundlesManager::intOffMode; };
  uiHooks.refreshCatalogueIfOlderThan = [](float seconds) {
    if (BundlesManager* m = BundlesManager::existing()) m->refreshMapListIfLatestRefreshWasMoreThanTimeAgo(seconds);
  };
  uiHooks.fetchCatalogueAgain = [] {
    if (BundlesManager* m = BundlesManager::existing()) m->tryToGetMapsListAgain(nullptr);
  };
  uiHooks.beginDownloadMap = [](const UiCatalogueMap& map, std::function<void()> onSuccess) {
    std::shared_ptr<IMapDownloadedListener> listener;
    // Without a callback the listener stays null and the download runs unobserved. The callback is
    // tested before it is moved from.
    if (onSuccess) listener = std::make_shared<MenuDownloadListener>(std::move(onSuccess));
    UICanvasAssetDownload::beginDownloadMap(map.sceneName, std::move(listener));
  };
  uiHooks.removeAllMaps = [] {
    if (BundlesManager* m = BundlesManager::existing()) {
      m->removeAllMaps();
      m->removeAllPackages();
    }
  };
  uiHooks.loadMapImage = [](eng::ui::RawImage& picture, const UiCatalogueMap& map) {
    BundlesManager* m = BundlesManager::existing();
    // The page holds only a copied description, while setupMapImage needs the catalogue entry, so
    // it is found again by scene name. An entry that has since left the catalogue leaves the
    // picture untouched.
    const auto entry = m ? m->findMap_any(map.sceneName) : nullptr;
    if (!entry) return;
    // An existing component is reused, so showing another map in the same picture stops the
    // earlier request instead of racing with it.
    auto* streamer = picture.object()->getComponent<StreamableImage>();
    if (!streamer) streamer = picture.object()->addComponent<StreamableImage>();
    // Set before setupMapImage, which clears and fills the picture through this handle.
    streamer->img = &picture;
    streamer->setupMapImage(*entry);
  };
  // The pause menu's developer actions.
  uiHooks.disableAllLightmaps = [] {
    if (BundlesManager* m = BundlesManager::existing()) m->fDisableAllLightmaps();
  };
  uiHooks.reloadShaders = [] {
    if (BundlesManager* m = BundlesManager::existing()) m->freloadMaterials();
  };
}

// Leaves the hooks empty; calling an empty std::function throws, so callers must test a hook
// first.
void uninstallMenuCatalogueLink() {
  uiHooks.catalogueMaps = nullptr;
  uiHooks.contentOffline = nullptr;
  uiHooks.refreshCatalogueIfOlderThan = nullptr;
  uiHooks.fetchCatalogueAgain = nullptr;
  uiHooks.beginDownloadMap = nullptr;
  uiHooks.removeAllMaps = nullptr;
  uiHooks.loadMapImage = nullptr;
  uiHooks.disableAllLightmaps = nullptr;
  uiHooks.reloadShaders = nullptr;
}
