/*
 * Passes requests about a body's appearance to the look components found in its hierarchy. Nothing
 * is stored here: the public functions search anew through look() on each call, so they follow a
 * change of model. Team colour and the zombie look try several component types without an else
 * between them, so a model that carries two of them gets both treatments. applyTeamSkin() and
 * setTransparency() use the full-body component as a gate and then edit the renderers' materials
 * themselves.
 */
#include "characters/looks/body_looks.h"

#include "characters/body/character.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"
#include "characters/looks/character_colors_scifi.h"
#include "characters/looks/full_body_skins.h"
#include "characters/looks/looks_keys.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/scene_data/renderer.h"

#include <string>

namespace {

template <class T>
T* look(Character& ch) {
  eng::Object* o = ch.object();
  return o ? o->getComponentInChildren<T>(true) : nullptr;
}

bool startsWithAny(const std::string& name, std::initializer_list<std::string_view> prefixes) {
  // Every string starts with the empty one, so an empty prefix would match all materials.
  // applyTeamSkin() passes one when the component has no bodyMat.
  for (std::string_view p : prefixes)
    if (!p.empty() && name.starts_with(p)) return true;
  return false;
}

// Needs a body that has an object. Both callers have already got a component from look(), which
// proves it.
std::vector<eng::SkinnedMeshRenderer*> skinnedUnder(Character& ch) {
  std::vector<eng::SkinnedMeshRenderer*> out;
  ch.object()->getComponentsInChildren(out, true);
  return out;
}

}  // namespace

namespace body_looks {

eng::Component* findAddons(Character& ch) { return look<CharacterAddons>(ch); }

void applyTeamColor(Character& ch, const eng::Color& colour) {
  if (auto* parts = look<CharacterColorsSciFi>(ch)) {
    parts->setLegsColor(colour);
    parts->setTorsoColor(colour);
    parts->setHeadColor(colour);
  }
  if (auto* blocky = look<BlockyCharacter>(ch)) blocky->setClothesColor(colour);
  if (auto* clothes = look<CharacterClothes>(ch)) {
    // Each call asks for random clothes as well, so calling this again is more than a repaint.
    clothes->SetRandomClothes();
    if (clothes->bRunk) {
      clothes->setRunkBodyColor(colour);
    } else {
      clothes->setShirtSupportingColors();
      clothes->setLegsSupportingColors();
      clothes->setLegsColor(colour);
      clothes->setShirtColor(colour);
      clothes->setShoesColor(colour);
    }
  }
}

void setZombieLook(Character& ch, bool zombie) {
  if (auto* clothes = look<CharacterClothes>(ch)) {
    clothes->SetSkinTexture(zombie ? 1 : 0);
    clothes->SetEyesColor(zombie ? eng::Color::red : eng::Color::white);
  }
  if (auto* blocky = look<BlockyCharacter>(ch)) blocky->setZombieState(zombie);
  if (auto* parts = look<CharacterColorsSciFi>(ch)) parts->setZombieState(zombie);
}

bool hasClothes(Character& ch) { return look<CharacterClothes>(ch) != nullptr; }
bool isBlocky(Character& ch) { return look<BlockyCharacter>(ch) != nullptr; }

void setBlockyClothes(Character& ch, const eng::Color& colour) {
  if (auto* blocky = look<BlockyCharacter>(ch)) blocky->setClothesColor(colour);
}

void applyTeamSkin(Character& ch, AITeam team, bool pickTexture) {
  const auto* skins = look<CharacterFullBodySkins>(ch);
  if (!skins) return;
  const std::string body = skins->bodyMat ? skins->bodyMat->name : std::string();
  for (eng::SkinnedMeshRenderer* r : skinnedUnder(ch)) {
    std::vector<std::shared_ptr<eng::Material>> slots = r->sharedMaterials();
    for (auto& m : slots) {
      // Matching by prefix still finds a material whose name gained a "(Clone)" ending in an
      // earlier call.
      if (!m || !startsWithAny(m->name, {"GriboMat", "PlombosMat", "bunny_material", body})) continue;
      if (m->name.find("Clone") == std::string::npos && m->name.find("Instance") == std::string::npos) m = m->clone();
      // The pick is made once for each matching slot, not once for the body.
      if (pickTexture) m->setMainTexture(skins->pickTextureForTeam(team));
    }
    r->setSharedMaterials(std::move(slots));
  }
}

void setSkin(Character& ch, int id) {
  if (auto* skins = look<CharacterFullBodySkins>(ch)) skins->SetSkin(id);
}

void setRandomSkin(Character& ch) {
  if (auto* skins = look<CharacterFullBodySkins>(ch)) skins->SetRandomSkin();
}

void setPlayerLookFromPrefs(Character& ch) {
  auto* clothes = look<CharacterClothes>(ch);
  if (!clothes) return;
  clothes->setFromPrefs();
  // Set after the stored clothes, so this colour stands if both touch the body.
  clothes->setRunkBodyColor(System_Main::SkinColorIdToColor(System_SimplyData::GetInt(looks_keys::kSkinColorId)));
}

void setTransparency(Character& ch, bool state) {
  if (!look<CharacterFullBodySkins>(ch)) return;
  for (eng::SkinnedMeshRenderer* r : skinnedUnder(ch))
    for (const auto& m : r->sharedMaterials()) {
      // The materials are changed in place, without cloning. The change stays with this body only
      // if it has its own copies, as applyTeamSkin() makes them.
      if (!m || !startsWithAny(m->name, {"PlombosMat", "GriboMat"})) continue;
      if (state) {
        m->setShader("NB/Zone");
        m->setColor("_Col", {1, 1, 1, 0.6392157f});
      } else {
        // Switching back sets this fixed shader and plain white; whatever the material had before
        // is not remembered.
        m->setShader("MatCap/Vertex/Textured Lit");
        m->setColor(eng::Vec4(1.0f));
      }
    }
}

void dressCoopFriend(Character& ch, const eng::Color& colour) {
  auto* clothes = look<CharacterClothes>(ch);
  if (!clothes) return;
  // The three garments are drawn independently, then share one colour. The skin colour is drawn
  // separately and does not depend on the colour passed in.
  clothes->setShirt(clothes->getRandomShirtIndex());
  clothes->setLegs(clothes->getRandomLegsIndex());
  clothes->setShoes(clothes->getRandomShoesIndex());
  clothes->setShirtColor(colour);
  clothes->setLegsColor(colour);
  clothes->setShoesColor(colour);
  clothes->SetSkinColor(System_Main::GetRandomSkinColorForNormalPeople());
}

}  // namespace body_looks
