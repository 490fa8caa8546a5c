#pragma once
// Blocky models: alternative sub-models under one body, one shown at a time,
// whose materials are tinted as skin (names with "Skin") or as clothes (the
// others), and whose textures turn to their "_Zombie_Skin" versions for a
// zombie. Every material touched becomes the body's own copy first.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <memory>
#include <vector>

namespace eng {
class Texture;
}

class BlockyCharacter : public eng::Component {
  ENG_TYPE(BlockyCharacter, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BlockyCharacter>& b);
  static constexpr const char* kZombieSuffix = "_Zombie_Skin";

  std::vector<eng::Handle<eng::Object>> skins;  // the sub-models
  std::vector<std::shared_ptr<eng::Texture>> zombieTextures;
  std::vector<std::shared_ptr<eng::Texture>> originalTextures;  // not used
  int currentModel = 0;
  eng::Color skinColor = eng::Color::white;
  eng::Color clothesColor = eng::Color::white;

  void onStart() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  // Shows sub-model clothId (nothing for an index outside the list) with the remembered colours.
  void SetModel(int clothId);
  void SetSkinColor(const eng::Color& c);
  void setClothesColor(const eng::Color& c);
  void SetRandomModel();
  void setModelAndSkinColorFromPrefs();
  void setZombieState(bool bz);
  // The shown sub-model, or none.
  eng::Object* shownModel() const;

 private:
  void colour(bool skin, const eng::Color& c);
};
