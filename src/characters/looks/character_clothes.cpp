/*
 * Dresses a body. Shirt, legs and shoes are each an index into a list of variations, with -1 for
 * nothing worn; wear() hides the old variation, shows the new one and has updateBodyMeshes choose
 * the bare body meshes that go with it. Colours and textures are laid in each renderer's property
 * block, while RunkBody materials are replaced by a tinted copy owned by the body. update()
 * rechecks the detail level at intervals and lays everything out again when it changes. The lists
 * are built in onCreate, and wearing or tinting has no effect before that.
 */
#include "characters/looks/character_clothes.h"

#include "characters/looks/looks_keys.h"
#include "characters/spawn/characters_manager.h"

#include "core/core.h"
#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <cstdlib>

namespace {

constexpr float kHighDetailDistance = 10;
// Added as a random part to the one-second interval, so that many bodies do not all measure their
// distance in the same frame.
constexpr float kDetailIntervalSpread = 0.456f;
// Objects on this layer get high detail at any camera distance.
constexpr int kFullDetailLayer = 8;

void showObject(const eng::Handle<eng::Object>& h, bool on) {
  if (eng::Object* o = h.get()) o->setActive(on);
}

// Swaps the two meshes only when both exist. A part with a single mesh keeps it shown at both
// levels, since hiding it would leave a hole in the body.
template <class M>
void showLevel(M& m, CharDetailLevel level) {
  eng::Object* high = m.highPoly.get();
  eng::Object* low = m.lowPoly.get();
  if (!high || !low) {
    showObject(m.highPoly, true);
    showObject(m.lowPoly, true);
    return;
  }
  high->setActive(level == CharDetailLevel::High);
  low->setActive(level == CharDetailLevel::Low);
}

eng::Renderer* rendererOf(const eng::Handle<eng::Object>& h) {
  eng::Object* o = h.get();
  return o ? o->getComponent<eng::Renderer>() : nullptr;
}

// Lays a value over the renderer's own property set, keeping what the set holds.
void setRendererProperty(eng::Renderer* r, const char* name, const eng::Color* colour,
                         const std::shared_ptr<eng::Texture>& texture) {
  if (!r) return;
  // Starts from the current set because setPropertyBlock puts the whole block in place.
  // SetEyesColor relies on this: its second call adds the colour without losing the texture laid
  // by the first.
  eng::MaterialPropertyBlock block = r->propertyBlock();
  if (colour) block.setColor(name, colour->toVec4());
  if (texture) block.setTexture(name, texture);
  r->setPropertyBlock(block);
}

}  // namespace

// --- variations and meshes ------------------------------------------------------------------------

SleeveMode CharacterClothVariation::getSleeveMode() const { return owner ? owner->sleeve : SleeveMode::None; }

// A variation that takes no colour is kept white, whatever is asked for. With no renderer yet the
// colour is only remembered, and setVisible lays it when the variation is shown.
void CharacterClothVariation::SetColor(const eng::Color& c) {
  color = supportColors ? c : eng::Color::white;
  refreshPropertyBlock();
}

void CharacterClothVariation::SetTex(std::shared_ptr<eng::Texture> t) {
  tex = std::move(t);
  refreshPropertyBlock();
}

void CharacterClothVariation::refreshPropertyBlock() {
  eng::SkinnedMeshRenderer* r = skinnedRenderer.get();
  if (!r) return;
  propBlock = r->propertyBlock();
  propBlock.setColor("_ClothColor", color.toVec4());
  if (tex) propBlock.setTexture("_ClothTex", tex);
  r->setPropertyBlock(propBlock);
}

// The meshes belong to the submesh and are shared by its variations, so showing one variation
// means switching on the owner's mesh and then laying this variation's colour and texture over it.
// Hiding switches off both levels, whichever was in use.
void CharacterClothVariation::setVisible(bool b, CharDetailLevel level) {
  bVisible = b;
  if (!owner) return;
  if (!b) {
    showObject(owner->highPoly, false);
    showObject(owner->lowPoly, false);
    return;
  }
  const bool high = level == CharDetailLevel::High;
  showObject(owner->lowPoly, !high);
  showObject(owner->highPoly, high);
  eng::Object* shown = (high ? owner->highPoly : owner->lowPoly).get();
  // Must follow the level: the two levels have separate renderers, and a handle left on the other
  // one would send later colours to the hidden mesh.
  skinnedRenderer = shown ? shown->getComponent<eng::SkinnedMeshRenderer>() : nullptr;
  if (eng::SkinnedMeshRenderer* r = skinnedRenderer.get())
    if (CharactersManager* m = CharactersManager::instance.get(); m && m->baseClothMat) r->setSharedMaterial(m->baseClothMat);
  refreshPropertyBlock();
  // Runs the stored colour through the supportColors test again, so a colour put straight into the
  // field also turns white where it is not supported.
  SetColor(color);
}

void CharacterBodyMesh::show(CharDetailLevel level) { showLevel(*this, level); }
void CharacterBodyMesh::hide() {
  showObject(highPoly, false);
  showObject(lowPoly, false);
}
void CharacterHeadMesh::show(CharDetailLevel level) { showLevel(*this, level); }
void CharacterHeadMesh::hide() {
  showObject(highPoly, false);
  showObject(lowPoly, false);
}

// --- the component --------------------------------------------------------------------------------

void CharacterClothes::describe(eng::TypeBuilder<CharacterClothes>& b) {
  b.field("bRunk", &CharacterClothes::bRunk)
      .field("bodyStyle", &CharacterClothes::bodyStyle)
      .field("curShirt", &CharacterClothes::curShirt)
      .field("curShoe", &CharacterClothes::curShoe)
      .field("curLegs", &CharacterClothes::curLegs);
}

CharacterClothes::CharacterClothes(const CharacterClothes& other)
    : eng::Component(other),
      submeshes(other.submeshes),
      legsmeshes(other.legsmeshes),
      torsomeshes(other.torsomeshes),
      headmeshes(other.headmeshes),
      eyesTex(other.eyesTex),
      bRunk(other.bRunk),
      bodyStyle(other.bodyStyle) {
  // The copied variations still point at the submeshes of the body they came from. The worn slots,
  // the variation lists and the RunkBody material are not copied at all; onCreate fills the lists
  // anew and the first tint makes a new material.
  relinkOwners();
  for (CharacterSubmesh& s : submeshes)
    for (CharacterClothVariation& v : s.variations) {
      // The copied renderer handle names a mesh of the source body, so keeping it would let a
      // colour change here tint that body.
      v.bVisible = false;
      v.skinnedRenderer.reset();
      v.propBlock.clear();
    }
}

// The owners are raw pointers into the submeshes vector. Anything that copies or reallocates that
// vector has to call this again before a variation is shown.
void CharacterClothes::relinkOwners() {
  for (CharacterSubmesh& s : submeshes)
    for (CharacterClothVariation& v : s.variations) v.owner = &s;
}

// Copied mesh handles still name the source body's objects; the map's object pairs lead them to
// their counterparts. The underwear is not in here because onCreate finds it by name.
void CharacterClothes::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  for (CharacterSubmesh& s : submeshes) {
    eng::remapHandle(s.highPoly, map);
    eng::remapHandle(s.lowPoly, map);
  }
  for (auto* list : {&legsmeshes, &torsomeshes})
    for (CharacterBodyMesh& m : *list) {
      eng::remapHandle(m.highPoly, map);
      eng::remapHandle(m.lowPoly, map);
    }
  for (CharacterHeadMesh& m : headmeshes) {
    eng::remapHandle(m.highPoly, map);
    eng::remapHandle(m.lowPoly, map);
  }
}

std::vector<CharacterClothVariation*> CharacterClothes::getVariationsForClothType(ClothType type) {
  std::vector<CharacterClothVariation*> out;
  for (CharacterSubmesh& s : submeshes) {
    if (s.clothType != type) continue;
    for (CharacterClothVariation& v : s.variations) {
      v.owner = &s;
      // The ID is the position in the flattened list, counted across submeshes: two shirt
      // submeshes with 2 and 3 variations give 0 to 1 and 2 to 4. This is also the index that the
      // setters take, so reordering submeshes changes what a stored index means.
      v.varID = static_cast<int>(out.size());
      // Points into the submesh's own vector, so variations must not be added or removed while the
      // lists are in use.
      out.push_back(&v);
    }
  }
  return out;
}

void CharacterClothes::onCreate() {
  // 1.
  shirts = getVariationsForClothType(ClothType::Shirt);
  shoes = getVariationsForClothType(ClothType::Shoes);
  legs = getVariationsForClothType(ClothType::Legs);
  pants = getVariationsForClothType(ClothType::Pants);
  // 2.
  if (eng::Object* u = object()->findChild("underwear_tighty"); u && u->parent() == object()) {
    // Only a direct child of the body is accepted, so an object of the same name deeper down is
    // not taken.
    defPants = u;
    u->setActive(true);
  }
  // 3. - 4.
  updateBodyMeshes();
  SetSkinTexture(0);
  SetEyesColor(eng::Color::white);
  SetSkinColor(eng::Color::white);
  // 5.
  auto pick = [](const std::vector<CharacterClothVariation*>& list) {
    // The upper bound is exclusive, and an empty list gives -1 instead of drawing from an empty
    // range.
    return list.empty() ? -1 : eng::random().rangeInt(0, static_cast<int>(list.size()));
  };
  setShirt(pick(shirts));
  setLegs(pick(legs));
  setShoes(pick(shoes));
}

// --- wearing ---------------------------------------------------------------------------------------

void CharacterClothes::wear(int& slot, const std::vector<CharacterClothVariation*>& list, int idx) {
  // Both ends fall back to nothing worn, but only an index below -1 is logged. With 4 variations,
  // 4 quietly becomes -1, while -5 becomes -1 with a warning.
  if (idx < -1) {
    eng::logWarning("clothes of {}: variation {} does not exist; nothing is worn", object()->name(), idx);
    idx = -1;
  }
  // The old variation has to be hidden first. If old and new belong to the same submesh they share
  // its meshes, and hiding afterwards would switch off the one just put on.
  if (slot >= 0 && slot < static_cast<int>(list.size())) list[static_cast<size_t>(slot)]->setVisible(false, curLodMode);
  slot = idx >= static_cast<int>(list.size()) ? -1 : idx;
  if (slot != -1) list[static_cast<size_t>(slot)]->setVisible(true, curLodMode);
  // Has to come after the slot is written, since the choice of body meshes reads the slots.
  updateBodyMeshes();
}

void CharacterClothes::setShirt(int idx) { wear(curShirt, shirts, idx); }
void CharacterClothes::setLegs(int idx) { wear(curLegs, legs, idx); }
void CharacterClothes::setShoes(int idx) { wear(curShoe, shoes, idx); }

namespace {
// Steps through the list with nothing worn as one of the stops: for 3 variations -1, 0, 1, 2 and
// back to -1. An empty list stays at -1.
int nextIndex(int cur, size_t count) {
  const int n = cur + 1;
  return n >= static_cast<int>(count) ? -1 : n;
}
}  // namespace

void CharacterClothes::nextShirt() { setShirt(nextIndex(curShirt, shirts.size())); }
void CharacterClothes::nextLegs() { setLegs(nextIndex(curLegs, legs.size())); }
void CharacterClothes::nextShoes() { setShoes(nextIndex(curShoe, shoes.size())); }

CharacterClothVariation* CharacterClothes::getActiveLegs() const {
  return curLegs >= 0 && curLegs < static_cast<int>(legs.size()) ? legs[static_cast<size_t>(curLegs)] : nullptr;
}

CharacterClothVariation* CharacterClothes::getActiveTorso() const {
  return curShirt >= 0 && curShirt < static_cast<int>(shirts.size()) ? shirts[static_cast<size_t>(curShirt)] : nullptr;
}

namespace {
// A draw in -2..count-1 where -2 counts as -1: none is twice as likely as each variation.
int randomOrNone(size_t count) {
  // With 4 variations the draw has six equally likely values, -2 to 3, so none comes up in 2 of 6
  // cases. An empty list can only give none.
  const int r = eng::random().rangeInt(-2, static_cast<int>(count));
  return r < -1 ? -1 : r;
}
}  // namespace

int CharacterClothes::getRandomShoesIndex() const { return randomOrNone(shoes.size()); }
int CharacterClothes::getRandomShirtIndex() const { return randomOrNone(shirts.size()); }
// Unlike shirts and shoes, legs come out as none only when the list is empty.
int CharacterClothes::getRandomLegsIndex() const {
  return legs.empty() ? -1 : eng::random().rangeInt(0, static_cast<int>(legs.size()));
}
int CharacterClothes::getRa16() { return eng::random().rangeInt(0, 16); }

// The clothes have to be chosen before their colours, because a colour goes to the variation worn
// at that moment and is dropped when the slot is empty.
void CharacterClothes::SetRandomClothes() {
  setShoes(getRandomShoesIndex());
  setShirt(getRandomShirtIndex());
  setLegs(getRandomLegsIndex());
  setShirtColor(System_Main::ClothColorIdToColor(getRa16()));
  setLegsColor(System_Main::ClothColorIdToColor(getRa16()));
  setShoesColor(System_Main::ClothColorIdToColor(getRa16()));
  SetSkinColor(System_Main::GetRandomSkinColorForNormalPeople());
}

namespace {
int firstSupportingColors(const std::vector<CharacterClothVariation*>& list) {
  const int count = static_cast<int>(list.size());
  // A random start followed by a walk round the list, so each entry is tried at most once. With 4
  // variations and a draw of 10 the order is 2, 3, 0, 1. An empty list skips the loop, which also
  // keeps the modulo from dividing by zero.
  const int r = eng::random().rangeInt(0, 1000);
  for (int i = 0; i < count; ++i) {
    const int k = (r + i) % count;
    if (list[static_cast<size_t>(k)]->supportColors) return k;
  }
  return -2;
}
}  // namespace

void CharacterClothes::setShirtSupportingColors() {
  // When no variation takes colours the result is -2, and the present shirt stays on instead of
  // being removed.
  if (const int k = firstSupportingColors(shirts); k >= 0) setShirt(k);
}

void CharacterClothes::setLegsSupportingColors() {
  if (const int k = firstSupportingColors(legs); k >= 0) setLegs(k);
}

// --- colours ------------------------------------------------------------------------------------------

void CharacterClothes::tintSlot(int slot, const std::vector<CharacterClothVariation*>& list, eng::Color& remembered,
                                const eng::Color& c) {
  // With nothing worn the colour is neither laid nor remembered. Otherwise the colour asked for is
  // remembered, even if the variation itself turns it white.
  if (slot < 0 || slot >= static_cast<int>(list.size())) return;
  remembered = c;
  list[static_cast<size_t>(slot)]->SetColor(c);
}

void CharacterClothes::setShirtColor(const eng::Color& c) { tintSlot(curShirt, shirts, lastColor_shirt, c); }
void CharacterClothes::setLegsColor(const eng::Color& c) { tintSlot(curLegs, legs, lastColor_legs, c); }
void CharacterClothes::setShoesColor(const eng::Color& c) { tintSlot(curShoe, shoes, lastColor_shoe, c); }

void CharacterClothes::setSkinProperty(const char* name, const eng::Color* colour,
                                       const std::shared_ptr<eng::Texture>& texture) {
  // Writes to the hidden meshes and to both detail levels as well, so a later change of sleeves or
  // detail shows the right skin without tinting again.
  for (const CharacterHeadMesh& m : headmeshes) {
    setRendererProperty(rendererOf(m.highPoly), name, colour, texture);
    setRendererProperty(rendererOf(m.lowPoly), name, colour, texture);
  }
  for (const auto* list : {&torsomeshes, &legsmeshes})
    for (const CharacterBodyMesh& m : *list) {
      setRendererProperty(rendererOf(m.highPoly), name, colour, texture);
      setRendererProperty(rendererOf(m.lowPoly), name, colour, texture);
    }
}

// Skin is coloured in two ways: RunkBody materials through the body's own copy, and head, torso
// and leg meshes through the _SkinColor property.
void CharacterClothes::SetSkinColor(const eng::Color& c) {
  lastColor_skin = c;
  setRunkBodyColor(c);
  setSkinProperty("_SkinColor", &c, nullptr);
}

void CharacterClothes::setRunkBodyColor(const eng::Color& c) {
  // 1.
  if (!runkBodyMaterial) {
    for (eng::Object* child : object()->children()) {
      auto* r = child->getComponent<eng::SkinnedMeshRenderer>();
      const auto first = r ? r->sharedMaterial() : nullptr;
      if (first && first->name.find("RunkBody") != std::string::npos) {
        // A copy is tinted because the shared material may be in use on other bodies, which would
        // change colour too. It is made once and kept, so later calls only recolour it.
        runkBodyMaterial = std::make_shared<eng::Material>(*first);
        break;
      }
    }
  }
  if (!runkBodyMaterial) return;
  // 2. - 3.
  runkBodyMaterial->setColor(c.toVec4());
  for (eng::Object* child : object()->children()) {
    auto* r = child->getComponent<eng::SkinnedMeshRenderer>();
    if (!r) continue;
    // The whole slot list is taken out and put back, so materials other than RunkBody keep their
    // places on the renderer.
    std::vector<std::shared_ptr<eng::Material>> slots = r->sharedMaterials();
    for (auto& m : slots)
      if (m && m->name.find("RunkBody") != std::string::npos) m = runkBodyMaterial;
    r->setSharedMaterials(std::move(slots));
  }
}

void CharacterClothes::SetSkinTexture(int skinId) {
  const CharactersManager* m = CharactersManager::instance.get();
  // An unknown skin id leaves the present texture in place.
  if (!m || skinId < 0 || skinId >= static_cast<int>(m->skinTextures.size())) return;
  const auto& tex = m->skinTextures[static_cast<size_t>(skinId)];
  if (!tex) return;
  setSkinProperty("_SkinTex", nullptr, tex);
}

void CharacterClothes::SetEyesColor(const eng::Color& c) {
  for (const char* name : {"Eye_R", "Eye_L"}) {
    eng::Object* eye = object()->findDeepChild(name);
    auto* r = eye ? eye->getComponent<eng::MeshRenderer>() : nullptr;
    if (!r) continue;
    setRendererProperty(r, "_SkinTex", nullptr, eyesTex);
    setRendererProperty(r, "_SkinColor", &c, nullptr);
  }
}

void CharacterClothes::setFromPrefs() {
  using namespace looks_keys;
  // The clothes go on first, since the colour setters further down act only on worn slots. A
  // stored index past the end of its list ends up as nothing worn.
  setLegs(System_SimplyData::GetInt(kClothLegs));
  setShirt(System_SimplyData::GetInt(kClothShirt));
  setShoes(System_SimplyData::GetInt(kClothShoes));
  SetSkinColor(System_Main::SkinColorIdToColor(System_SimplyData::GetInt(kSkinColorId)));
  setLegsColor(System_Main::ClothColorIdToColor(System_SimplyData::GetInt(kClothLegsColorId)));
  setShirtColor(System_Main::ClothColorIdToColor(System_SimplyData::GetInt(kClothShirtColorId)));
  setShoesColor(System_Main::ClothColorIdToColor(System_SimplyData::GetInt(kClothShoesColorId)));
}

// --- body meshes and detail ----------------------------------------------------------------------------

CharacterBodyMesh* CharacterClothes::findBodyMesh(std::vector<CharacterBodyMesh>& meshes, SleeveMode s) {
  // Takes the first mesh with this sleeve mode. Null means the body has none for it, and
  // updateBodyMeshes then shows no bare mesh for that part.
  for (CharacterBodyMesh& m : meshes)
    if (m.sleeves == s) return &m;
  return nullptr;
}

SleeveMode CharacterClothes::getSleeveMode(const CharacterClothVariation* v) {
  return v ? v->getSleeveMode() : SleeveMode::None;
}

// Rebuilds the visible body from the worn slots and curLodMode, so it can be called at any time
// after either has changed. The closing loop shows the worn clothes again, which is how a new
// detail level reaches their meshes and renderers.
void CharacterClothes::updateBodyMeshes() {
  // 1. - 2.
  const SleeveMode legsCover = getSleeveMode(getActiveLegs());
  const SleeveMode torsoCover = getSleeveMode(getActiveTorso());
  CharacterBodyMesh* legsMesh = findBodyMesh(legsmeshes, legsCover);
  CharacterBodyMesh* torsoMesh = findBodyMesh(torsomeshes, torsoCover);
  // 3.
  for (CharacterBodyMesh& m : legsmeshes) m.hide();
  for (CharacterBodyMesh& m : torsomeshes) m.hide();
  // Only the first head mesh is ever shown here; the others in the list are left as they are.
  if (!headmeshes.empty()) headmeshes.front().show(curLodMode);
  // 4.
  const bool shoesWorn = curShoe >= 0 && curShoe < static_cast<int>(shoes.size());
  // Long legs together with shoes leave no bare leg mesh shown. Without shoes the mesh for long
  // legs is shown, and with shorter legs the matching mesh appears whether or not shoes are worn.
  if (legsMesh && !(legsCover == SleeveMode::Long && shoesWorn)) legsMesh->show(curLodMode);
  if (torsoMesh) torsoMesh->show(curLodMode);
  // 5.
  showObject(defPants, getActiveLegs() == nullptr);
  // 6.
  for (const auto* list : {&legs, &shoes, &shirts})
    for (CharacterClothVariation* v : *list)
      if (v->bVisible) v->setVisible(true, curLodMode);
}

CharDetailLevel CharacterClothes::wantedDetailLevel() const {
  eng::Engine& engine = object()->engine();
  const eng::Scene* active = engine.activeScene();
  if (active && active->name() == "MainMenu") return CharDetailLevel::High;
  if (object()->layer() == kFullDetailLayer) return CharDetailLevel::High;
  // With no main camera the level is low. The comparison is strict, so a body exactly 10 units
  // away is low as well.
  const eng::Camera* cam = eng::Camera::main(engine);
  if (cam && glm::distance(cam->object()->position(), object()->position()) < kHighDetailDistance)
    return CharDetailLevel::High;
  return CharDetailLevel::Low;
}

void CharacterClothes::update() {
  timeUntilNextLODUpdate -= object()->engine().time().deltaTime;
  if (!(timeUntilNextLODUpdate < 0)) return;
  // The next check comes 1 to 1.456 s later, so a body crossing the distance limit may keep its
  // old level for about that long.
  timeUntilNextLODUpdate = 1 + eng::random().range(0.0f, kDetailIntervalSpread);
  const CharDetailLevel wanted = wantedDetailLevel();
  // Laying out all meshes and property blocks is skipped while the level stays the same.
  if (wanted == curLodMode) return;
  curLodMode = wanted;
  updateBodyMeshes();
}

void CharacterClothes::setActiveCloth(ClothType type, const CharacterClothVariation* cv) {
  if (!cv || !cv->owner || cv->owner->clothType != type) Core::DebugLog("Bad type passed");
}

void CharacterClothes::example() {
  for (const CharacterClothVariation* v : shoes)
    Core::DebugLog(v->name + " " + std::to_string(v->price) + " " + v->description);
  for (const CharacterClothVariation* v : legs) Core::DebugLog(v->name + " " + std::to_string(v->price));
  // Each call takes off the pair before it, so the body ends up without shoes. With fewer than
  // five variations the first call already wears none.
  setShoes(4);
  setShoes(2);
  setShoes(-1);
}
