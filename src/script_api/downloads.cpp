// Download and bundle built-ins: a script fetches a text, texture or sprite
// from an address and waits for it before its next statement, then reads it
// with a find; it puts copies of objects from stored bundles into the scene,
// and asks the cross-promotion window for a banner.
#include "content/cross_promotion.h"

#include "content/bundle_wrapper.h"
#include "content/bundles_manager.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script_api/args.h"
#include "script_api/handles.h"
#include "script_api/registry.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

// The thread runs on once the download is no longer pending; a failed one
// stays failed and is found as finished with no content.
template <ScriptDownloadType Type>
ValueRef download(ScriptThread* thread, Args args) {
  ScriptManager* manager = ScriptManager::Singleton();
  if (!manager) return {};
  auto record = manager->setupDownload(getStringValueSafe(args, 0, ""), Type);
  if (thread) thread->currentDownload = std::move(record);
  return {};
}

ValueRef Function_findString(ScriptThread*, Args args) {
  ScriptManager* manager = ScriptManager::Singleton();
  return ScriptValue::makeString(manager ? manager->findDownloadedString(getStringValueSafe(args, 0, "")) : "");
}

ValueRef Function_findTexture(ScriptThread*, Args args) {
  ScriptManager* manager = ScriptManager::Singleton();
  return wrapTexture(manager ? manager->findDownloadedTexture(getStringValueSafe(args, 0, "")) : nullptr);
}

ValueRef Function_findSprite(ScriptThread*, Args args) {
  ScriptManager* manager = ScriptManager::Singleton();
  return wrapSprite(manager ? manager->findDownloadedSprite(getStringValueSafe(args, 0, "")) : nullptr);
}

ValueRef Function_instantiateGameObjectFromBundle(ScriptThread*, Args args) {
  if (args.size() != 2 || !args[0] || !args[1]) {
    eng::logWarning("Requires two arguments.");
    return {};
  }
  const std::string bundleName = args[0]->getStringValue();
  const std::string assetName = args[1]->getStringValue();
  BundleWrapper* wrapper = BundlesManager::Singleton()->registerBundle(bundleName);
  if (!wrapper) {
    eng::logWarning("Function_instantiateGameObjectFromBundle: No such bundle: {}", bundleName);
    return {};
  }
  // A script bundle holds no objects: its assets are of the wrong kind.
  if (!wrapper->bundle) {
    eng::logWarning("Function_instantiateGameObjectFromBundle: Wrong type of object: {} inside {}", assetName,
                    bundleName);
    return {};
  }
  const std::vector<eng::BundleAsset> assets = wrapper->bundle->loadAssetWithSubAssets(assetName);
  if (assets.empty()) {
    eng::logWarning("Function_instantiateGameObjectFromBundle: No such object: {} inside {}", assetName, bundleName);
    return {};
  }
  eng::Object* original = eng::asTemplate(assets.front());
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!original || !engine) {
    eng::logWarning("Function_instantiateGameObjectFromBundle: Wrong type of object: {} inside {}", assetName,
                    bundleName);
    return {};
  }
  eng::Object* copy = engine->instantiate(original);
  ScriptManager::getSVMObject(copy);
  return wrapObject(copy);
}

ValueRef Function_downloadAndShowBanner(ScriptThread*, Args args) {
  std::string texts[5];
  for (int i = 0; i < 5; ++i) texts[i] = getStringValueSafe(args, i, "");
  eng::logInfo("downloadAndShowBanner - url {} , banner {}", texts[0], texts[1]);
  if (CrossPromotionSystem* window = CrossPromotionSystem::singleton)
    window->DownloadAndShowBanner(texts[0], texts[1], texts[2], texts[3], texts[4]);
  return {};
}

}  // namespace

void addDownloadHandlers(HandlerTable& t) {
  t["Function_downloadString"] = &download<ScriptDownloadType::String>;
  t["Function_downloadTexture"] = &download<ScriptDownloadType::Texture>;
  t["Function_downloadSprite"] = &download<ScriptDownloadType::Sprite>;
  t["Function_findString"] = &Function_findString;
  t["Function_findTexture"] = &Function_findTexture;
  t["Function_findSprite"] = &Function_findSprite;
  t["Function_instantiateGameObjectFromBundle"] = &Function_instantiateGameObjectFromBundle;
  t["Function_downloadAndShowBanner"] = &Function_downloadAndShowBanner;
}

}  // namespace SVM::FunctionAccessors
