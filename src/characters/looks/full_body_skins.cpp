/*
 * Swaps the main texture of a model's body meshes for one from a small palette, and works out from
 * the textures which skin is on. Setting turns the id into a texture, falls back to the default
 * and then to red, and hands it to the known child meshes. No id is stored: reading back compares
 * the shared material's main texture with the palette entries.
 */
#include "characters/looks/full_body_skins.h"

#include "engine/random.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <array>
#include <string_view>

namespace {

// Reading back tries ids 0 to 31. The default's id, 100, lies outside, so a default skin gives -1
// unless a palette slot holds the same texture.
constexpr int kSkinIdsCompared = 32;
constexpr int kDefaultSkin = 100;

// The skin code's body meshes by name: three sets of level-of-detail children, then four single meshes.
const std::vector<std::string>& skinnedChildNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i < 4; ++i)
      for (const char* base : {"YoungMan_very_low_LOD", "Head_very_low_LOD", "solMorvik_LOD"})
        n.push_back(base + std::to_string(i));
    for (const char* single : {"vestranv2body", "vestranv2body_lowPoly", "Bunny_01", "ears"}) n.emplace_back(single);
    return n;
  }();
  return names;
}

// Looks at direct children only. The first child of that name decides, so the result is null if it
// has no skinned renderer.
eng::SkinnedMeshRenderer* directSkinned(const eng::Object* o, std::string_view name) {
  for (eng::Object* c : o->children())
    if (c->name() == name) return c->getComponent<eng::SkinnedMeshRenderer>();
  return nullptr;
}

std::shared_ptr<eng::Texture> mainTextureOf(const eng::SkinnedMeshRenderer& r) {
  const auto m = r.sharedMaterial();
  return m ? m->mainTexture() : nullptr;
}

}  // namespace

void CharacterFullBodySkins::describe(eng::TypeBuilder<CharacterFullBodySkins>& b) {
  b.field("canChoose", &CharacterFullBodySkins::canChoose);
}

std::shared_ptr<eng::Texture> CharacterFullBodySkins::PickTextureById(int id) const {
  switch (id) {
    case 0: return texRed;
    case 1: return texBlue;
    case 2: return texZombie;
    case 3: return texYellow;
    case 4: return texBlack;
    case 5: return texOrange;
    case 6: return texGreen;
    case 7: return texViolet;
    case 8: return texBrown;
    case 9: return texGray;
    case kDefaultSkin: return texDefault;
    default: return nullptr;
  }
}

void CharacterFullBodySkins::SetSkin(int id) {
  // 1.
  std::shared_ptr<eng::Texture> tex = PickTextureById(id);
  if (!tex) tex = texDefault;
  if (!tex) tex = texRed;
  if (!tex) return;
  // 2.
  for (const std::string& name : skinnedChildNames())
    if (eng::SkinnedMeshRenderer* r = directSkinned(object(), name)) changeTextureIfNeeded(r, tex);
}

void CharacterFullBodySkins::SetRandomSkin() { SetSkin(eng::random().rangeInt(0, 10)); }

int CharacterFullBodySkins::GetSkinId() const {
  auto idOf = [this](const eng::SkinnedMeshRenderer& r) {
    const auto worn = mainTextureOf(r);
    // Ids are tried upwards, so the lowest wins when two slots share a texture.
    for (int id = 0; id < kSkinIdsCompared; ++id)
      if (PickTextureById(id) == worn) return id;
    return -1;
  };
  // 1.
  const eng::SkinnedMeshRenderer* named = directSkinned(object(), "vestranv2body");
  if (!named) named = directSkinned(object(), "Bunny_01");
  // A named mesh settles the answer alone, even with -1; the scan below runs only for models that
  // have neither mesh.
  if (named) return idOf(*named);
  // 2.
  std::vector<eng::SkinnedMeshRenderer*> renderers;
  object()->getComponentsInChildren(renderers);
  for (const eng::SkinnedMeshRenderer* r : renderers) {
    if (IsStringNameNotReskinnable(r->object()->name())) continue;
    if (const int id = idOf(*r); id >= 0) return id;
  }
  return -1;
}

std::shared_ptr<eng::Texture> CharacterFullBodySkins::pickTextureForTeam(AITeam team) const {
  if (team == AITeam::Zombies) return texZombie;
  if (team == AITeam::Reds) return texRed;
  return texBlue;
}

std::string CharacterFullBodySkins::getBodyMatNameSafe() const { return bodyMat ? bodyMat->name : "BODYMAT_NOT_SET"; }

void CharacterFullBodySkins::changeTextureIfNeeded(eng::SkinnedMeshRenderer* smr, std::shared_ptr<eng::Texture> tex) const {
  if (!smr) return;
  if (!tex) tex = texDefault;
  if (!tex) tex = texRed;
  // Compares through the shared material first, so material() is called only when the texture
  // really differs.
  if (mainTextureOf(*smr) != tex) smr->material()->setMainTexture(std::move(tex));
}

// A case-sensitive match anywhere in the name: "Head_very_low_LOD0" contains "Head", so
// GetSkinId's scan passes over it, while SetSkin reaches it by its full name.
bool CharacterFullBodySkins::IsStringNameNotReskinnable(const std::string& name) {
  static constexpr std::array<std::string_view, 8> kKept{"Wyplata", "Transfer", "Bags", "Armor",
                                                         "Head", "Glasses", "Beard", "Mouth"};
  for (std::string_view k : kKept)
    if (name.find(k) != std::string::npos) return true;
  return false;
}
