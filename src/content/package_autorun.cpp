// The autorun: once the catalogue and its start-up downloads are ready, the
// scripts of the downloaded packages marked to run at start are started (on
// no scene object), the start-up listener learns that everything is ready
// and the catalogue's handlers receive "onPostStartAutoRunPackages".
#include "content/bundles_manager.h"

#include "engine/log.h"
#include "script/script_manager.h"

#include <variant>

namespace {

// A package's script from a text asset of its asset bundle.
void startFromAssetBundle(BundlesManager& manager, const PackageWrapper& p, SVM::ScriptManager& scripts) {
  BundleWrapper* record = manager.registerBundle(*p.package);
  if (!record || !record->bundle) return;
  const std::string fileName = SVM::ScriptManager::getFileName(*p.scriptPath);
  const std::string function = SVM::ScriptManager::getFileFunction(*p.scriptPath);
  const std::optional<eng::BundleAsset> asset = record->bundle->loadAsset(fileName);
  if (!asset) return;
  const auto* text = std::get_if<std::shared_ptr<const eng::TextAsset>>(&*asset);
  if (!text || !*text) return;
  scripts.runScriptFileOn(SVM::ObjectId{}, record->scriptAssetOf(*text), function);
}

// A package's script out of its script bundle, through readAllText.
void startFromScriptBundle(BundlesManager& manager, const PackageWrapper& p, SVM::ScriptManager& scripts) {
  BundleWrapper* record = manager.registerBundle(*p.single_class);
  if (!record) return;
  scripts.runScriptFileOn(SVM::ObjectId{}, record->path + "/" + *p.scriptPath, std::span<const std::string>(), false);
}

}  // namespace

void BundlesManager::startAutoRunPackages() { startAutoRunPackages_internal(); }

void BundlesManager::startAutoRunPackages_internal() {
  eng::logInfo("BundlesManager::startAutoRunPackages_internal: There are {} allAvailablePacks.", allAvailablePacks.size());
  const auto packs = allAvailablePacks;
  for (const auto& p : packs) {
    if (!p->hasPresentPackages() || !p->hasAutoRunOnStart()) continue;
    eng::logInfo("BundlesManager::startAutoRunPackages_internal: need to start {}", p->getNameOrAlias());
    if (!p->scriptPath) continue;
    SVM::ScriptManager* scripts = SVM::ScriptManager::Singleton();
    if (!scripts) continue;
    if (p->package) startFromAssetBundle(*this, *p, *scripts);
    if (p->single_class) startFromScriptBundle(*this, *p, *scripts);
  }
  eng::logInfo("BundlesManager::startAutoRunPackages_internal: Packages have been started.");
  if (initEvents) initEvents->onEverythingReady();
  postGenericEvent("onPostStartAutoRunPackages", SVM::ObjectId{}, {}, 0);
}
