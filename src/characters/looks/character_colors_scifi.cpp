/*
 * Tints and retextures three groups of skinned renderers by writing named properties into each
 * renderer's material. The public setters all pass through one helper, which takes a colour, a
 * texture or both. On start a single random colour goes to every group, replacing a tint set
 * earlier.
 */
#include "characters/looks/character_colors_scifi.h"

#include "core/system_main.h"

#include "engine/random.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_data/renderer.h"

namespace {

using Renderers = std::vector<eng::Handle<eng::SkinnedMeshRenderer>>;

// A null colour or texture leaves that property untouched, and a handle whose renderer is gone is
// skipped.
void setOn(const Renderers& list, const char* name, const eng::Color* c, const std::shared_ptr<eng::Texture>& t) {
  for (const auto& h : list)
    if (eng::SkinnedMeshRenderer* r = h.get()) {
      const std::shared_ptr<eng::Material> m = r->material();
      if (c) m->setColor(name, c->toVec4());
      if (t) m->setTexture(name, t);
    }
}

}  // namespace

void CharacterColorsSciFi::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  for (auto* list : {&legs, &torsos, &heads})
    for (auto& h : *list) eng::remapHandle(h, map);
}

void CharacterColorsSciFi::onStart() {
  // The bots' random cloth colour: one of the sixteen cloth colours.
  const eng::Color c = System_Main::ClothColorIdToColor(eng::random().rangeInt(0, System_Main::clothColorNum));
  setLegsColor(c);
  setTorsoColor(c);
  setHeadColor(c);
}

void CharacterColorsSciFi::setLegsColor(const eng::Color& c) { setOn(legs, "_MaskedColorB", &c, nullptr); }
void CharacterColorsSciFi::setTorsoColor(const eng::Color& c) { setOn(torsos, "_MaskedColorB", &c, nullptr); }
void CharacterColorsSciFi::setHeadColor(const eng::Color& c) { setOn(heads, "_MaskedColorB", &c, nullptr); }

// The replaced textures are not remembered, so false cannot bring them back. A group whose zombie
// texture is unset keeps its look.
void CharacterColorsSciFi::setZombieState(bool b) {
  if (!b) return;
  setOn(legs, "_SkinTex", nullptr, texture_zombie_legs);
  setOn(torsos, "_SkinTex", nullptr, texture_zombie_torso);
  setOn(heads, "_SkinTex", nullptr, texture_zombie_head);
}
