#pragma once
// Writes objects, templates and the assets they use as a scene file that
// SceneFile reads back. Fields equal to a fresh component's are left out;
// assets are written once each, textures as embedded PNG unless they came
// from a file.

#include "engine/scene_data/display.h"
#include "engine/scene_file/attributes.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng::scene_file {

class SceneWriter : private WriteContext {
 public:
  SceneWriter() = default;
  ~SceneWriter() override;

  void addObject(const Object* root);    // a scene object with its children
  void addTemplate(const Object* root);  // written as <template>
  // Writes these render settings (fog, skybox, ambient) with the scene.
  void setRenderSettings(const RenderSettings* settings) { renderSettings_ = settings; }
  // Assets found in this library (same asset, same name) are referred to by name and not written.
  void setExternalAssets(const AssetLibrary* library) { external_ = library; }

  // A <scene> document (or <assets> when no scene object was added).
  std::string write();

  static std::string writeScene(const Scene& scene, const RenderSettings* settings = nullptr);
  static std::string writeTemplate(const Object* root);

 private:
  std::string asset(const std::shared_ptr<Texture>& a) override;
  std::string asset(const std::shared_ptr<Sprite>& a) override;
  std::string asset(const std::shared_ptr<Material>& a) override;
  std::string asset(const std::shared_ptr<Mesh>& a) override;
  std::string asset(const std::shared_ptr<AudioClip>& a) override;
  std::string asset(const std::shared_ptr<const AnimatorController>& a) override;
  std::string asset(const std::shared_ptr<const Avatar>& a) override;
  std::string object(const Object* o) override;

  struct Pending {
    std::string key;
    std::shared_ptr<const void> keepAlive;
    std::function<void(pugi::xml_node)> write;
    int order;
  };
  template <class A, class Find>
  std::string key(const std::shared_ptr<A>& a, int kind, Find findExternal, std::function<void(pugi::xml_node, const std::string&)> write);
  void writeObject(pugi::xml_node parent, const Object* o, const char* element);
  void writeComponent(pugi::xml_node parent, const Component& c);
  const Component* defaults(const TypeInfo& t);

  std::vector<const Object*> roots_;
  std::vector<const Object*> templates_;
  const AssetLibrary* external_ = nullptr;
  const RenderSettings* renderSettings_ = nullptr;

  std::map<const void*, std::string> keys_;                 // asset -> key
  std::map<int, std::set<std::string>> usedKeys_;           // per kind
  std::vector<Pending> pending_;
  std::map<const Object*, pugi::xml_node> nodes_;
  std::map<const Object*, std::string> ids_;
  std::map<const TypeInfo*, std::unique_ptr<Component>> defaults_;
};

}  // namespace eng::scene_file
