/*
 * Loads a bundle into an engine, hands out its templates and assets by name, and undoes its
 * registrations on unload. Three members carry the state: contents_ is null once unloaded, made_
 * lists the template objects to destroy and is shared with the scene builders, and engine_ turns
 * null when the engine goes first. Templates are made on demand by a lookup or a scene build, and
 * such a path must pass them to track, or unload would leave them behind.
 */
#include "engine/bundle/asset_bundle.h"

#include "engine/log.h"

#include <algorithm>

namespace eng {

// Holds raw pointers in load order; a bundle adds itself in its constructor and removes itself in
// its destructor. Once engine_ is nulled here, unload and the destructor leave the engine alone.
struct AssetBundle::LiveSet {
  std::vector<AssetBundle*> bundles;
  ~LiveSet() {
    for (AssetBundle* b : bundles) b->engine_ = nullptr;  // its objects went with the engine
  }
};

namespace {

template <class T>
bool pushNamed(std::vector<BundleAsset>& out, const scene_file::AssetLibrary& lib, std::string_view name) {
  for (const auto& [n, asset] : lib.all<T>())
    if (n == name) {
      out.emplace_back(asset);
      return true;
    }
  return false;
}

template <class T>
void pushAll(std::vector<BundleAsset>& out, const scene_file::AssetLibrary& lib) {
  for (const auto& [n, asset] : lib.all<T>()) out.emplace_back(asset);
}

}  // namespace

Object* asTemplate(const BundleAsset& asset) {
  Object* const* o = std::get_if<Object*>(&asset);
  return o && *o && (*o)->isTemplate() ? *o : nullptr;
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(Engine& engine, std::vector<uint8_t> bytes, std::string name,
                                                         const scene_file::AssetLibrary* fallback) {
  auto contents = bundle::BundleContents::read(std::move(bytes), name, fallback);
  if (!contents) return nullptr;
  std::shared_ptr<AssetBundle> b(new AssetBundle(engine, std::move(name), std::move(contents)));
  for (const bundle::SceneEntry& s : b->contents_->scenes()) {
    if (engine.isStandInScene(s.name)) {
      logInfo("asset bundle '{}': its scene '{}' takes the place of the built-in stand-in", b->name_, s.name);
    } else if (engine.hasScene(s.name)) {
      logWarning("asset bundle '{}': the scene name '{}' is already known; the bundle's scene is not registered",
                 b->name_, s.name);
      continue;
    }
    // The builder keeps the file and the library it falls back on alive while the name is registered.
    engine.registerScene(s.name, [file = s.file, contents = b->contents_, made = b->made_](Engine& e, Scene&) {
      file->instantiate(e);
      // Goes through the shared list and not through the bundle, so unload also destroys templates
      // that a scene build made.
      track(*made, file->templates(e));
    });
    // Skipped names are left out, so unload does not unregister a scene this bundle did not bring.
    b->registeredScenes_.push_back(s.name);
  }
  logInfo("asset bundle '{}' loaded: {} scene(s), {} template file(s), {} text asset(s), {} binary asset(s)", b->name_,
          b->contents_->scenes().size(), b->contents_->templateFiles().size(), b->contents_->texts().size(),
          b->contents_->binaries().size());
  return b;
}

AssetBundle::AssetBundle(Engine& engine, std::string name, std::shared_ptr<bundle::BundleContents> contents)
    : engine_(&engine), name_(std::move(name)), contents_(std::move(contents)), made_(std::make_shared<Made>()) {
  engine.subsystem<LiveSet>().bundles.push_back(this);
}

AssetBundle::~AssetBundle() {
  unload();
  // With the engine gone its LiveSet is gone too, so the list may be touched only while engine_ is
  // set.
  if (engine_) std::erase(engine_->subsystem<LiveSet>().bundles, this);
}

std::vector<std::string> AssetBundle::scenePaths() const {
  std::vector<std::string> out;
  if (contents_)
    for (const auto& s : contents_->scenes()) out.push_back(s.path);
  return out;
}

std::vector<std::string> AssetBundle::sceneNames() const {
  std::vector<std::string> out;
  if (contents_)
    for (const auto& s : contents_->scenes()) out.push_back(s.name);
  return out;
}

// Repeated lookups bring the same roots again; the search keeps each object in the list once.
void AssetBundle::track(Made& made, const std::vector<Object*>& roots) {
  for (Object* o : roots)
    if (std::find(made.begin(), made.end(), Handle<Object>(o)) == made.end()) made.emplace_back(o);
}

// Dereferences engine_, so the caller must have checked it, as findTemplate does.
void AssetBundle::track(const scene_file::SceneFile& file) { track(*made_, file.templates(*engine_)); }

Object* AssetBundle::findTemplate(std::string_view name) {
  if (!contents_ || !engine_) return nullptr;
  for (const auto& file : contents_->templateFiles()) {
    Object* t = file->findTemplate(*engine_, name);
    // Tracked even without a match, because searching a file can make its templates: a name found
    // in the second of three files leaves the first two tracked and the third untouched.
    track(*file);
    if (t) return t;
  }
  return nullptr;
}

std::vector<BundleAsset> AssetBundle::loadAssetWithSubAssets(std::string_view name) {
  std::vector<BundleAsset> out;
  if (!contents_) return out;
  if (Object* t = findTemplate(name)) {
    out.emplace_back(t);
    return out;
  }
  for (const auto* list : {&contents_->texts(), &contents_->binaries()})
    for (const auto& a : *list)
      if (a->name == name) {
        out.emplace_back(a);
        return out;
      }
  const scene_file::AssetLibrary& lib = contents_->assets();
  if (pushNamed<Texture2D>(out, lib, name)) {
    const auto& texture = std::get<std::shared_ptr<Texture2D>>(out.front());
    for (const auto& [n, sprite] : lib.all<Sprite>())
      if (sprite->texture() == texture) out.emplace_back(sprite);
    return out;
  }
  // The || chain ends at the first kind that has the name, so a sprite and a material both called
  // crate give just the sprite.
  pushNamed<RenderTexture>(out, lib, name) || pushNamed<Sprite>(out, lib, name) ||
      pushNamed<Material>(out, lib, name) || pushNamed<Mesh>(out, lib, name) ||
      pushNamed<AudioClip>(out, lib, name) || pushNamed<AnimatorController>(out, lib, name) ||
      pushNamed<Avatar>(out, lib, name);
  return out;
}

std::optional<BundleAsset> AssetBundle::loadAsset(std::string_view name) {
  auto all = loadAssetWithSubAssets(name);
  if (all.empty()) return std::nullopt;
  return std::move(all.front());
}

std::vector<BundleAsset> AssetBundle::loadAllAssets() {
  std::vector<BundleAsset> out;
  if (!contents_) return out;
  if (engine_)
    for (const auto& file : contents_->templateFiles()) {
      const auto roots = file->templates(*engine_);
      track(*made_, roots);
      out.insert(out.end(), roots.begin(), roots.end());
    }
  for (const auto& a : contents_->texts()) out.emplace_back(a);
  for (const auto& a : contents_->binaries()) out.emplace_back(a);
  const scene_file::AssetLibrary& lib = contents_->assets();
  pushAll<Texture2D>(out, lib);
  pushAll<RenderTexture>(out, lib);
  pushAll<Sprite>(out, lib);
  pushAll<Material>(out, lib);
  pushAll<Mesh>(out, lib);
  pushAll<AudioClip>(out, lib);
  pushAll<AnimatorController>(out, lib);
  pushAll<Avatar>(out, lib);
  return out;
}

std::vector<std::shared_ptr<const TextAsset>> AssetBundle::textAssets() const {
  return contents_ ? contents_->texts() : std::vector<std::shared_ptr<const TextAsset>>{};
}

std::shared_ptr<Texture> AssetBundle::findTexture(std::string_view name) const {
  return contents_ ? contents_->assets().findTexture(name) : nullptr;
}

std::shared_ptr<AudioClip> AssetBundle::findLoadedClip(Engine& engine, std::string_view name) {
  const std::vector<AssetBundle*>& bundles = engine.subsystem<LiveSet>().bundles;
  // Walks backwards so the latest bundle wins. A bundle that is unloaded but still held stays in
  // the list and is passed over because its contents_ is null.
  for (auto it = bundles.rbegin(); it != bundles.rend(); ++it)
    if ((*it)->contents_)
      for (const auto& [n, clip] : (*it)->contents_->assets().all<AudioClip>())
        if (n == name) return clip;
  return nullptr;
}

void AssetBundle::unload() {
  if (!contents_) return;
  if (engine_) {
    for (const std::string& scene : registeredScenes_) engine_->unregisterScene(scene);
    // The loop walks a copy, so it stays valid even if destroying an object changes made_. A
    // handle whose object is already gone gives null and is skipped.
    const Made made = *made_;
    for (const Handle<Object>& h : made)
      if (Object* o = h.get()) engine_->destroyImmediate(o);
  }
  registeredScenes_.clear();
  // Cleared in place, since a scene builder may still share this vector.
  made_->clear();
  // Null contents mark the bundle as unloaded, which makes a second call return at the top.
  contents_.reset();
  logInfo("asset bundle '{}' unloaded", name_);
}

}  // namespace eng
