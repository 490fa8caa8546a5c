#pragma once
// Full-body skins: a model textured as a whole, its body texture chosen by id
// from a palette (red, blue, zombie, ... and the model's default). The skin
// goes on the model's named body meshes; the id it wears is read back by
// comparing textures.

#include "core/game_types.h"

#include "engine/object.h"

#include <memory>
#include <string>

namespace eng {
class Material;
class SkinnedMeshRenderer;
class Texture;
}  // namespace eng

class CharacterFullBodySkins : public eng::Component {
  ENG_TYPE(CharacterFullBodySkins, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterFullBodySkins>& b);

  std::shared_ptr<eng::Texture> texDefault, texZombie, texRed, texBlue, texYellow, texBlack, texOrange, texGreen,
      texViolet, texBrown, texGray;
  bool canChoose = true;  // not read
  std::shared_ptr<eng::Material> bodyMat;

  // 0 red, 1 blue, 2 zombie, 3 yellow, 4 black, 5 orange, 6 green, 7 violet,
  // 8 brown, 9 grey, 100 the default; none for any other id.
  std::shared_ptr<eng::Texture> PickTextureById(int id) const;
  void SetSkin(int id);
  void SetRandomSkin();
  // The id of the skin worn, -1 when none matches.
  int GetSkinId() const;
  std::shared_ptr<eng::Texture> pickTextureForTeam(AITeam team) const;
  std::string getBodyMatNameSafe() const;
  void changeTextureIfNeeded(eng::SkinnedMeshRenderer* smr, std::shared_ptr<eng::Texture> tex) const;
  static bool IsStringNameNotReskinnable(const std::string& name);
};
