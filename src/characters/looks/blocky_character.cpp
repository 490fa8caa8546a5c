/*
 * Keeps one of several sub-models visible and tints its materials. SetModel() stores the index,
 * hides every listed sub-model, shows the chosen one and puts both remembered colours on it, so a
 * colour set while another was shown still arrives. The colour setters store first and then tint
 * through colour(), which, like setZombieState(), reaches just the sub-model that currentModel
 * selects.
 */
#include "characters/looks/blocky_character.h"

#include "characters/looks/looks_keys.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <string>

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The sub-model's materials, each the body's own copy ("(Clone)" in its name).
std::vector<std::shared_ptr<eng::Material>> ownMaterials(eng::SkinnedMeshRenderer& r) {
  std::vector<std::shared_ptr<eng::Material>> slots = r.sharedMaterials();
  for (auto& m : slots)
    if (m && !contains(m->name, "Clone")) m = m->clone();
  return slots;
}

}  // namespace

void BlockyCharacter::describe(eng::TypeBuilder<BlockyCharacter>& b) {
  b.field("currentModel", &BlockyCharacter::currentModel);
}

void BlockyCharacter::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  for (auto& h : skins) eng::remapHandle(h, map);
}

void BlockyCharacter::onStart() { SetModel(currentModel); }

eng::Object* BlockyCharacter::shownModel() const {
  if (currentModel < 0 || currentModel >= static_cast<int>(skins.size())) return nullptr;
  return skins[static_cast<size_t>(currentModel)].get();
}

void BlockyCharacter::SetModel(int clothId) {
  // The check comes before any change: with 3 sub-models, an index of -1 or 3 leaves currentModel,
  // the visible sub-model and its colours as they were.
  if (clothId < 0 || clothId >= static_cast<int>(skins.size())) {
    eng::logWarning("blocky model {}: sub-model {} does not exist (it has {}); the shown one stays",
                    object()->name(), clothId, skins.size());
    return;
  }
  currentModel = clothId;
  for (auto& h : skins)
    if (eng::Object* o = h.get()) o->setActive(false);
  if (eng::Object* shown = shownModel()) shown->setActive(true);
  colour(true, skinColor);
  colour(false, clothesColor);
}

void BlockyCharacter::SetSkinColor(const eng::Color& c) {
  skinColor = c;
  colour(true, c);
}

void BlockyCharacter::setClothesColor(const eng::Color& c) {
  clothesColor = c;
  colour(false, c);
}

void BlockyCharacter::SetRandomModel() {
  if (!skins.empty()) SetModel(eng::random().rangeInt(0, static_cast<int>(skins.size())));
}

void BlockyCharacter::setModelAndSkinColorFromPrefs() {
  // The colour is stored before the model is chosen, so SetModel() carries it over. If the stored
  // model index is refused, the sub-model still shown has the colour already.
  SetSkinColor(System_Main::SkinColorIdToColor(System_SimplyData::GetInt(looks_keys::kSkinColorId)));
  SetModel(System_SimplyData::GetInt(looks_keys::kClothModel));
}

void BlockyCharacter::colour(bool skin, const eng::Color& c) {
  eng::Object* shown = shownModel();
  auto* r = shown ? shown->getComponent<eng::SkinnedMeshRenderer>() : nullptr;
  if (!r) return;
  std::vector<std::shared_ptr<eng::Material>> slots = r->sharedMaterials();
  for (auto& m : slots) {
    if (!m || contains(m->name, "Skin") != skin) continue;
    // A shared material would tint every body that uses it. The name test keeps later tints on the
    // same copy.
    if (!contains(m->name, "Clone")) m = m->clone();
    m->setColor(c.toVec4());
  }
  // The slots are a local copy of the renderer's list, so new clones take effect only when the
  // list is written back.
  r->setSharedMaterials(std::move(slots));
}

void BlockyCharacter::setZombieState(bool bz) {
  eng::Object* shown = shownModel();
  auto* r = shown ? shown->getComponent<eng::SkinnedMeshRenderer>() : nullptr;
  if (!r) return;
  std::vector<std::shared_ptr<eng::Material>> slots = ownMaterials(*r);
  if (bz) {
    const size_t cut = std::char_traits<char>::length(kZombieSuffix);
    for (auto& m : slots) {
      const auto main = m ? m->mainTexture() : nullptr;
      if (!main) continue;
      for (const auto& z : zombieTextures) {
        // A name shorter than the suffix would make the unsigned subtraction below wrap around.
        if (!z || z->name.size() < cut) continue;
        // The suffix has 12 characters, so "Cop_Zombie_Skin" is cut to "Cop" and fits a main
        // texture named "Cop_Blue". The first fit in list order wins.
        if (main->name.find(z->name.substr(0, z->name.size() - cut)) != std::string::npos) {
          m->setMainTexture(z);
          break;
        }
      }
    }
  }
  r->setSharedMaterials(std::move(slots));
}
