#pragma once
// Add-ons: optional attachments in categories (category 0 is the head one a
// helmet clears), one shown per category, entry 0 of each meaning none, and
// tinted where their materials allow. Models that need their add-on meshes
// moved share one cache of moved copies, so each source mesh moves once.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Mesh;
}

struct Addon {
  std::string name;
  eng::Handle<eng::Object> go;  // may be none
  void showAddon();
  void hideAddon();
};

struct AddonCategory {
  std::string name;
  std::vector<Addon> list;
  int current = 0;
};

class CharacterAddons : public eng::Component {
  ENG_TYPE(CharacterAddons, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterAddons>& b);

  std::vector<AddonCategory> cats;
  bool bWobbHack = false;
  // Source mesh -> its moved copy, for every body of the program (the source is kept alive with it).
  static std::map<std::shared_ptr<eng::Mesh>, std::shared_ptr<eng::Mesh>>& processedMeshes();

  void onCreate() override;
  void onStart() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  void setAddon(int category, int which, const eng::Color& c);
  void setupPlayerAddons();
  void clearHelmetAddon();
  void destroyAllAddonsObject();
  void disableAllAddons();
  void disableAddonsFromCategory(int category);
  int getCurrentAd(int cat) const;
  bool isAddonSupportingColors(int cat, int ad) const;
  static bool canChangeColor(eng::Object* go);
  static void tryChangeColor(eng::Object* go, const eng::Color& c);
  std::string getAddonName(int cati, int which) const;
  void setupRandomAddons();
  bool setupRandomAddonInCategory(int cat);
  void translateAddons(const glm::vec3& v);
  void translateAddonsCategory(int cat, const glm::vec3& v);

 private:
  bool validCategory(int cat) const { return cat >= 0 && cat < static_cast<int>(cats.size()); }
};
