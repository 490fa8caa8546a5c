#pragma once
// Per-part colours: models whose legs, torso and head renderers carry a tint
// mask colour ("_MaskedColorB") and switch to zombie textures ("_SkinTex").

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <memory>
#include <vector>

namespace eng {
class SkinnedMeshRenderer;
class Texture;
}  // namespace eng

class CharacterColorsSciFi : public eng::Component {
  ENG_TYPE(CharacterColorsSciFi, eng::Component)

 public:
  std::vector<eng::Handle<eng::SkinnedMeshRenderer>> legs, torsos, heads;
  std::shared_ptr<eng::Texture> texture_zombie_legs, texture_zombie_torso, texture_zombie_head;

  void onStart() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  void setLegsColor(const eng::Color& c);
  void setTorsoColor(const eng::Color& c);
  void setHeadColor(const eng::Color& c);
  // Only true changes anything: the zombie textures go on.
  void setZombieState(bool b);
};
