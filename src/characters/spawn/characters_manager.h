#pragma once
// CharactersManager: the one maker of character bodies (the local player,
// bots, network players, the menus' figures) and the keeper of what all
// bodies share: the model templates, the animation controller, the cloth
// material, the skin textures, the parachute and the friend tag. It lives in
// the characters scene ("Additive_CharactersSystem_QX") and publishes the
// main camera's position to the shaders late in every frame.

#include "characters/body/character_types.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class AnimatorController;
class Camera;
class Engine;
class Material;
class Texture;
}  // namespace eng

class CharactersManager : public eng::Component {
  ENG_TYPE(CharactersManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharactersManager>& b);
  // The manager of the characters scene; a destroyed one reads as none.
  static inline eng::Handle<CharactersManager> instance;
  static constexpr float CHARACTER_RADIUS = 0.25f;
  static constexpr float CHARACTER_HEIGHT = 1.65f;

  std::vector<eng::Handle<eng::Object>> characters;  // the model templates
  std::shared_ptr<const eng::AnimatorController> animCtrl;
  std::shared_ptr<eng::Material> baseClothMat;
  std::vector<std::shared_ptr<eng::Texture>> skinTextures;  // 0 normal skin, 1 zombie skin
  eng::Handle<eng::Object> pfb_chute;
  eng::Handle<eng::Object> pfb_tag;
  eng::Handle<eng::Camera> _cachedCam;

  void onCreate() override;
  void onDestroy() override;
  void lateUpdate() override;

  // A new body at p, or none (the local player in the main menu).
  eng::Object* spawnCharacter(CharacterType chType, const glm::vec3& p, bool bLocalPlayer, bool bAddChute);
  // A copy of the parachute template, or none without one.
  eng::Object* instantiateChute();
  static std::string getDisplayName(CharacterType characterType);
  // The template index spawnCharacter uses for a type (before the fallback to the last template).
  int templateIndexFor(CharacterType chType) const;
};
