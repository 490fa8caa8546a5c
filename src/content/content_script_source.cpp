// The content layer's script text source and the check of fetched script
// bundles; both go through the content manager's catalogue and registry.
#include "content/content_script_source.h"

#include "content/bundles_manager.h"
#include "core/game_config.h"
#include "engine/log.h"

namespace {
// The script engine is given a pointer to this object, so it has static lifetime;
// uninstallContentScriptSource withdraws the pointer.
ContentScriptTextSource g_source;
}  // namespace

std::string ContentScriptTextSource::readBundleText(std::string_view path) {
  BundlesManager* manager = BundlesManager::Singleton();
  return manager ? manager->readAllText(path, true) : std::string();
}

void installContentScriptSource() {
  g_source.setContentRoots({GameConfig::packagedAssetsFolder()});
  SVM::setScriptTextSource(&g_source);
  SVM::setScriptBundleCheck([](std::string_view url, std::vector<std::uint8_t> bytes) -> std::optional<std::vector<std::uint8_t>> {
    BundlesManager* manager = BundlesManager::existing();
    // Without a catalogue no checksum can be compared, so the bundle is rejected instead of being
    // passed through. Otherwise the script engine receives whatever checkFetchedScriptBundle
    // returns, not the bytes it handed in.
    if (!manager) {
      eng::logError("Script bundle {} is refused: there is no catalogue to check it against", url);
      return std::nullopt;
    }
    return manager->checkFetchedScriptBundle(url, std::move(bytes));
  });
}

void uninstallContentScriptSource() {
  SVM::setScriptBundleCheck({});
  SVM::setScriptTextSource(nullptr);
}

void installContentScriptSourceWithCachedCatalogue() {
  installContentScriptSource();
  const std::string cached = BundlesManager::loadXMLFromCache();
  // An empty cache is no error: the source and the bundle check stay installed, only no catalogue
  // is parsed here.
  if (!cached.empty()) BundlesManager::Singleton()->parseMapSettingsInternal(cached);
}
