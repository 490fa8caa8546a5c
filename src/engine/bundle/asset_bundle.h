#pragma once
// Asset bundles: the game's own content package (maps, vehicles, weapons,
// scripts from the content server), loaded from bytes into one engine. A
// bundle makes its scenes loadable by name, gives its templates and assets by
// name and its text assets in bundle order, and on unload destroys every
// template it made. Format: docs/bundles.md; tools/pack_bundle builds one.

#include "engine/bundle/bundle_contents.h"
#include "engine/engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// One asset of a bundle: a template (an object of the engine, in no scene),
// a text or binary asset, or an asset of the scene-file library.
using BundleAsset =
    std::variant<Object*, std::shared_ptr<const TextAsset>, std::shared_ptr<Texture2D>, std::shared_ptr<RenderTexture>,
                 std::shared_ptr<Sprite>, std::shared_ptr<Material>, std::shared_ptr<Mesh>, std::shared_ptr<AudioClip>,
                 std::shared_ptr<AnimatorController>, std::shared_ptr<Avatar>>;

// The object template an asset is; null for every other kind.
Object* asTemplate(const BundleAsset& asset);

class AssetBundle {
 public:
  // Null (with a logged error) when the bytes are refused (see BundleContents).
  // Scenes whose names the engine already knows are not registered (logged),
  // except over a stand-in, which the bundle's scene replaces until it unloads.
  // fallback: assets the bundle's files may use without holding them; it must outlive the bundle.
  static std::shared_ptr<AssetBundle> loadFromMemory(Engine& engine, std::vector<uint8_t> bytes, std::string name,
                                                     const scene_file::AssetLibrary* fallback = nullptr);
  ~AssetBundle();  // unloads
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  bool isLoaded() const { return contents_ != nullptr; }

  // Entries of the bundle's scenes in bundle order ("scenes/Additive_harbour.xml"),
  // and their names: the file names without extension, as loadScene takes them.
  std::vector<std::string> scenePaths() const;
  std::vector<std::string> sceneNames() const;

  // The asset of that exact name, then its sub-assets (a texture's sprites).
  // Kinds are searched in this order: templates, text assets, binary assets,
  // textures, render textures, sprites, materials, meshes, clips,
  // controllers, avatars. Empty when there is none or the bundle is unloaded.
  // Asking for a template makes its file's templates in the engine.
  std::vector<BundleAsset> loadAssetWithSubAssets(std::string_view name);
  std::optional<BundleAsset> loadAsset(std::string_view name);
  // Every asset, kind by kind as above (every template is made).
  std::vector<BundleAsset> loadAllAssets();
  // Text assets in bundle order (binary assets are not among them).
  std::vector<std::shared_ptr<const TextAsset>> textAssets() const;
  // The texture of that exact name among the bundle's assets (2-D first),
  // without making any template; null when there is none.
  std::shared_ptr<Texture> findTexture(std::string_view name) const;

  // The clip of that name among the assets of the engine's loaded bundles, the
  // latest loaded first; null when none has it.
  static std::shared_ptr<AudioClip> findLoadedClip(Engine& engine, std::string_view name);

  // Destroys every template the bundle made (copies made from them belong to
  // their scenes and stay), forgets its scene names (a loaded scene stays until
  // it is unloaded) and drops its assets. Harmless when already unloaded.
  void unload();

 private:
  struct LiveSet;  // the bundles of an engine, told when it goes
  friend struct LiveSet;
  using Made = std::vector<Handle<Object>>;

  AssetBundle(Engine& engine, std::string name, std::shared_ptr<bundle::BundleContents> contents);
  Object* findTemplate(std::string_view name);
  void track(const scene_file::SceneFile& file);
  static void track(Made& made, const std::vector<Object*>& roots);

  Engine* engine_;  // null once the engine is gone
  std::string name_;
  std::shared_ptr<bundle::BundleContents> contents_;
  std::shared_ptr<Made> made_;  // shared with the builders of its scenes
  std::vector<std::string> registeredScenes_;
};

}  // namespace eng
