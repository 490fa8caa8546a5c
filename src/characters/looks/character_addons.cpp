/*
 * Shows, hides and tints attachments that are grouped in categories. setAddon() is the common
 * path: it hides the whole category, settles the index, records it as current, then shows and
 * tints the entry; the stored, random and helmet-clearing calls all go through it. The disabling
 * calls only hide, so current still tells what was last chosen. Everything starts hidden at
 * creation, and with bWobbHack set the meshes are exchanged at start for moved copies from a cache
 * that all bodies share.
 */
#include "characters/looks/character_addons.h"

#include "characters/looks/looks_keys.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_data/renderer.h"
#include "engine/text.h"

#include <fmt/format.h>

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::vector<eng::Renderer*> renderersUnder(eng::Object* go) {
  std::vector<eng::Renderer*> out;
  if (go) go->getComponentsInChildren(out, true);
  return out;
}

}  // namespace

void Addon::showAddon() {
  if (eng::Object* o = go.get()) o->setActive(true);
}

void Addon::hideAddon() {
  if (eng::Object* o = go.get()) o->setActive(false);
}

void CharacterAddons::describe(eng::TypeBuilder<CharacterAddons>& b) { b.field("bWobbHack", &CharacterAddons::bWobbHack); }

std::map<std::shared_ptr<eng::Mesh>, std::shared_ptr<eng::Mesh>>& CharacterAddons::processedMeshes() {
  // Keys compare by pointer, so two equal meshes held separately get an entry each. Holding the
  // source also keeps its address from being reused by another mesh, which would then find the
  // wrong copy.
  static std::map<std::shared_ptr<eng::Mesh>, std::shared_ptr<eng::Mesh>> cache;
  return cache;
}

void CharacterAddons::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  for (AddonCategory& c : cats)
    for (Addon& a : c.list) eng::remapHandle(a.go, map);
}

void CharacterAddons::onCreate() { disableAllAddons(); }

void CharacterAddons::onStart() {
  if (bWobbHack) translateAddons({0, 0, 1});
}

void CharacterAddons::setAddon(int category, int which, const eng::Color& c) {
  if (!validCategory(category)) return;
  AddonCategory& cat = cats[static_cast<size_t>(category)];
  // Hiding comes before the index is checked, so even a bad index leaves nothing of the old choice
  // visible.
  for (Addon& a : cat.list) a.hideAddon();
  if (which < 0) {
    eng::logWarning("add-ons of {}: entry {} of category {} does not exist; none is worn", object()->name(), which,
                    cat.name);
    which = 0;
  }
  // An index past the end becomes 0 without a warning: in a list of 4, both 4 and 9 select entry
  // 0. An empty list also ends with 0, which is recorded before the return below.
  if (which >= static_cast<int>(cat.list.size())) which = 0;
  cat.current = which;
  if (cat.list.empty()) return;
  Addon& a = cat.list[static_cast<size_t>(which)];
  a.showAddon();
  // Entry 0 may have no object; tryChangeColor() then finds no renderers and does nothing.
  tryChangeColor(a.go.get(), c);
}

void CharacterAddons::setupPlayerAddons() {
  for (int n = 0; n < static_cast<int>(cats.size()); ++n)
    setAddon(n, System_SimplyData::GetInt(looks_keys::addon(n)),
             System_Main::ClothColorIdToColor(System_SimplyData::GetInt(looks_keys::addonColor(n))));
}

// This also sets current to 0, so the stored head add-on returns only through another setAddon()
// or setupPlayerAddons().
void CharacterAddons::clearHelmetAddon() { setAddon(0, 0, System_Main::ClothColorIdToColor(0)); }

void CharacterAddons::destroyAllAddonsObject() {
  // Only the objects go; the categories, their entries and current remain.
  for (AddonCategory& c : cats)
    for (Addon& a : c.list)
      if (eng::Object* o = a.go.get()) o->engine().destroy(o);
}

void CharacterAddons::disableAllAddons() {
  for (AddonCategory& c : cats)
    for (Addon& a : c.list) a.hideAddon();
}

void CharacterAddons::disableAddonsFromCategory(int category) {
  if (!validCategory(category)) return;
  // The category's current is left alone, so getCurrentAd() goes on reporting the hidden entry.
  for (Addon& a : cats[static_cast<size_t>(category)].list) a.hideAddon();
}

// An unknown category gives -1, which differs from 0, the entry that means none.
int CharacterAddons::getCurrentAd(int cat) const { return validCategory(cat) ? cats[static_cast<size_t>(cat)].current : -1; }

bool CharacterAddons::isAddonSupportingColors(int cat, int ad) const {
  if (!validCategory(cat) || ad <= 0) return false;
  const auto& list = cats[static_cast<size_t>(cat)].list;
  return ad < static_cast<int>(list.size()) && canChangeColor(list[static_cast<size_t>(ad)].go.get());
}

bool CharacterAddons::canChangeColor(eng::Object* go) {
  for (eng::Renderer* r : renderersUnder(go))
    for (const auto& m : r->sharedMaterials())
      if (m && m->name.starts_with("ChangableClearColor")) return true;
  return false;
}

void CharacterAddons::tryChangeColor(eng::Object* go, const eng::Color& c) {
  eng::Color colour = c;
  for (eng::Renderer* r : renderersUnder(go)) {
    std::vector<std::shared_ptr<eng::Material>> slots = r->sharedMaterials();
    for (auto& m : slots) {
      if (!m || !m->name.starts_with("ChangableClearColor")) continue;
      // Either word marks a copy made earlier, so recolouring does not clone again each time.
      if (!contains(m->name, "Instance") && !contains(m->name, "Clone")) m = m->clone();
      // Glass keeps its own transparency, and so does everything tinted after it.
      if (contains(m->name, "Glass")) colour.a = m->color().a;
      m->setColor(colour.toVec4());
    }
    r->setSharedMaterials(std::move(slots));
  }
}

std::string CharacterAddons::getAddonName(int cati, int which) const {
  // Tested before the category, so entry 0 is "None" even for a category that does not exist.
  if (which == 0) return "None";
  if (!validCategory(cati)) return "Unnamed";
  const auto& list = cats[static_cast<size_t>(cati)].list;
  if (which < 0 || which >= static_cast<int>(list.size())) return "Unnamed";
  const std::string& n = list[static_cast<size_t>(which)].name;
  return n.empty() ? "Unnamed" : n;
}

void CharacterAddons::setupRandomAddons() {
  for (int n = 0; n < static_cast<int>(cats.size()); ++n) setupRandomAddonInCategory(n);
}

bool CharacterAddons::setupRandomAddonInCategory(int cat) {
  // A list of one holds just the entry for none, so there is nothing to draw and the present
  // choice stays.
  if (!validCategory(cat) || cats[static_cast<size_t>(cat)].list.size() <= 1) return false;
  const int count = static_cast<int>(cats[static_cast<size_t>(cat)].list.size());
  // Starting at 1 keeps the entry for none out of the draw.
  const int which = eng::random().rangeInt(1, count);
  eng::Random& r = eng::random();
  // Separate declarators fix the order of the three draws; as arguments of one call their order
  // would be unspecified.
  const float h = r.range(0.0f, 1.0f), s = r.range(0.0f, 1.0f), v = r.range(0.0f, 1.0f);
  setAddon(cat, which, eng::Color::fromHsv(h, s, v));
  return true;
}

void CharacterAddons::translateAddons(const glm::vec3& v) {
  eng::logInfo("translateAddons ({}, {}, {}) (there are {} cats)", v.x, v.y, v.z, cats.size());
  for (int n = 0; n < static_cast<int>(cats.size()); ++n) translateAddonsCategory(n, v);
}

void CharacterAddons::translateAddonsCategory(int cat, const glm::vec3& v) {
  if (!validCategory(cat)) return;
  const AddonCategory& c = cats[static_cast<size_t>(cat)];
  eng::logInfo("translateAddonsCategory {}", c.name);
  glm::vec3 move = v;
  const std::string lowered = eng::toLower(c.name);
  // The tests are independent, so a name with two of these pieces gets both shifts. From {0, 0,
  // 1}, a category "Beards" moves by 1.3 in z and "Glasses" by 1.1.
  if (contains(lowered, "mou")) move.z += 0.3f;
  if (contains(lowered, "bea")) move.z += 0.3f;
  if (contains(lowered, "gla")) move.z += 0.1f;
  auto& cache = processedMeshes();
  for (const Addon& a : c.list) {
    eng::Object* o = a.go.get();
    auto* r = o ? o->getComponent<eng::SkinnedMeshRenderer>() : nullptr;
    if (!r || !r->sharedMesh) continue;
    const std::shared_ptr<eng::Mesh> source = r->sharedMesh;
    // The source mesh alone is the key, so the first shift used for a mesh holds for later bodies
    // too. Once a body wears a moved copy, that copy is a new key, and a second call would move it
    // again; call this once per body, as onStart() does.
    auto it = cache.find(source);
    if (it == cache.end()) {
      // The vertices are changed in a copy because other renderers may still use the source.
      auto copy = std::make_shared<eng::Mesh>(*source);
      // For a move of {0, 0, 1} a "Hat4" mesh goes by {0, 1, 0} instead.
      const glm::vec3 d = contains(source->name, "Hat4") ? glm::vec3(move.x, move.y + 1, move.z - 1) : move;
      std::vector<glm::vec3> moved = copy->vertices();
      for (glm::vec3& p : moved) p += d;
      copy->setVertices(std::move(moved));
      eng::logInfo("TRanslating {}", source->name);
      it = cache.emplace(source, std::move(copy)).first;
    }
    r->sharedMesh = it->second;
  }
}
