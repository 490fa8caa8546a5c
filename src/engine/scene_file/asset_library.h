#pragma once
// Named assets of a scene file (or of several: a library may fall back to
// another, e.g. a bundle's to the built-in one). Assets do not belong to an
// engine; components share them through shared_ptr.

#include "engine/scene_data/animator_controller.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace eng::scene_file {

class AssetLibrary {
 public:
  explicit AssetLibrary(const AssetLibrary* fallback = nullptr) : fallback_(fallback) {}

  // Kinds: Texture2D, RenderTexture, Sprite, Material, Mesh, AudioClip, AnimatorController, Avatar.
  template <class T>
  std::shared_ptr<T> find(std::string_view name) const {
    for (const auto& [n, a] : store<T>())
      if (n == name) return a;
    return fallback_ ? fallback_->find<T>(name) : nullptr;
  }
  // False (and logged) when this library already holds that kind under that name.
  template <class T>
  bool add(std::string name, std::shared_ptr<T> asset) {
    if (!asset) return false;
    for (const auto& [n, a] : store<T>())
      if (n == name) {
        logDuplicate(name);
        return false;
      }
    store<T>().emplace_back(std::move(name), std::move(asset));
    return true;
  }
  // This library's own assets of a kind, in the order they were added.
  template <class T>
  const std::vector<std::pair<std::string, std::shared_ptr<T>>>& all() const {
    return store<T>();
  }
  // A texture of either kind, 2-D first.
  std::shared_ptr<Texture> findTexture(std::string_view name) const;
  const AssetLibrary* fallback() const { return fallback_; }
  void setFallback(const AssetLibrary* fallback) { fallback_ = fallback; }

 private:
  template <class T>
  using Store = std::vector<std::pair<std::string, std::shared_ptr<T>>>;
  using Stores = std::tuple<Store<Texture2D>, Store<RenderTexture>, Store<Sprite>, Store<Material>, Store<Mesh>,
                            Store<AudioClip>, Store<AnimatorController>, Store<Avatar>>;

  template <class T>
  Store<T>& store() { return std::get<Store<T>>(stores_); }
  template <class T>
  const Store<T>& store() const { return std::get<Store<T>>(stores_); }
  static void logDuplicate(std::string_view name);

  const AssetLibrary* fallback_;
  Stores stores_;
};

}  // namespace eng::scene_file
