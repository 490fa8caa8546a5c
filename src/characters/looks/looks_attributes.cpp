// How the look components are written in model files: the clothes' garment
// records, skin and body meshes, the skins' palette, the blocky sub-models
// and zombie textures, the part-coloured renderers and the add-on categories.
// A record that cannot be read is logged with its file line and left out.
#include "characters/looks/looks_attributes.h"

#include "characters/looks/audio_manager.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_animator.h"
#include "characters/looks/character_audio.h"
#include "characters/looks/character_clothes.h"
#include "characters/looks/character_colors_scifi.h"
#include "characters/looks/full_body_skins.h"

#include "engine/scene_data/renderer.h"
#include "engine/scene_file/attributes.h"
#include "engine/text.h"

#include <fmt/format.h>

namespace sf = eng::scene_file;

namespace looks_attributes {

// Parts are trimmed and empty ones dropped, so positions are not kept. For "a||b" with '|' the
// ends found are 1, 2 and 4, giving "a", an empty part that is dropped, and "b"; start then
// becomes 5, past the size of 4, and the loop stops. Empty text gives an empty list.
std::vector<std::string> splitOn(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(sep, start), text.size());
    std::string part(eng::trim(text.substr(start, end - start)));
    if (!part.empty()) out.push_back(std::move(part));
    start = end + 1;
  }
  return out;
}

}  // namespace looks_attributes

namespace {

using looks_attributes::splitOn;

// The match is exact and case-sensitive. An unknown name gives no value instead of the enum's
// zero, because zero is a real entry in both tables below.
template <class E>
std::optional<E> enumByName(std::string_view name, std::initializer_list<std::pair<const char*, E>> table) {
  for (const auto& [n, v] : table)
    if (name == n) return v;
  return std::nullopt;
}

std::optional<ClothType> clothTypeOf(std::string_view n) {
  return enumByName<ClothType>(n, {{"Bad", ClothType::Bad}, {"BodyTorso", ClothType::BodyTorso},
                                   {"BodyLegs", ClothType::BodyLegs}, {"BodyRest", ClothType::BodyRest},
                                   {"Head", ClothType::Head}, {"Shirt", ClothType::Shirt}, {"Pants", ClothType::Pants},
                                   {"Legs", ClothType::Legs}, {"Shoes", ClothType::Shoes}});
}

std::optional<SleeveMode> sleeveOf(std::string_view n) {
  return enumByName<SleeveMode>(n, {{"None", SleeveMode::None}, {"Short", SleeveMode::Short}, {"Long", SleeveMode::Long}});
}

// Resolves "#high #low" of a record once the file is built.
template <class T, class Pick>
void deferPair(sf::ReadContext& ctx, T& component, std::string refs, std::string label, Pick pick) {
  // The objects a record refers to may come later in the file, so the lookup waits. Until then the
  // component is held by handle, not by reference, and the step does nothing if it has gone. The
  // strings are moved into the step so that they outlive this call.
  eng::Handle<eng::Component> h(&component);
  ctx.defer([h, refs = std::move(refs), label = std::move(label), pick](const sf::ReadContext::IdMap& ids) {
    auto* c = static_cast<T*>(h.get());
    if (!c) return;
    const std::vector<eng::Object*> objs = sf::resolveObjects(refs, ids, label);
    // Missing entries become null, so the callback has to accept a null high or low object.
    pick(*c, objs.size() > 0 ? objs[0] : nullptr, objs.size() > 1 ? objs[1] : nullptr);
  });
}

// Gives the writer no text for the attribute; readOnly pairs every reader with it.
std::optional<std::string> notWritten(const eng::Component&, sf::WriteContext&) { return std::nullopt; }

sf::Attribute readOnly(std::string name, std::function<bool(eng::Component&, std::string_view, sf::ReadContext&)> read) {
  return {std::move(name), std::move(read), notWritten};
}

// "ShirtShort Shirt Short #high #low | ...": name, cloth type, covering, the two detail objects.
bool readSubmeshes(CharacterClothes& c, std::string_view v, sf::ReadContext& ctx) {
  for (const std::string& rec : splitOn(v, '|')) {
    const std::vector<std::string_view> w = sf::splitWords(rec);
    // The word count is tested before any indexing. With a count other than five both values stay
    // empty, and the || chain below then stops before it reaches w[3] and w[4].
    const auto type = w.size() == 5 ? clothTypeOf(w[1]) : std::nullopt;
    const auto sleeve = w.size() == 5 ? sleeveOf(w[2]) : std::nullopt;
    if (!type || !sleeve || !sf::isReferenceList(std::string(w[3]) + " " + std::string(w[4]))) {
      ctx.fail(fmt::format("garment '{}' is not 'name type covering #high #low'", rec));
      // Stops at the first bad record: garments already added stay, and those after it are not
      // read.
      return false;
    }
    // The deferred step keeps the index, not a reference, because later records can make the
    // vector reallocate. The reference s is used only before the next emplace_back, and the step
    // checks the index again in case the list has shrunk.
    const size_t index = c.submeshes.size();
    CharacterSubmesh& s = c.submeshes.emplace_back();
    s.name = std::string(w[0]);
    s.clothType = *type;
    s.sleeve = *sleeve;
    deferPair(ctx, c, std::string(w[3]) + " " + std::string(w[4]), "submeshes",
              [index](CharacterClothes& cc, eng::Object* high, eng::Object* low) {
                if (index >= cc.submeshes.size()) return;
                cc.submeshes[index].highPoly = high;
                cc.submeshes[index].lowPoly = low;
              });
  }
  return true;
}

// "garment;name;description;texture or -;colours true/false;price | ...".
bool readVariations(CharacterClothes& c, std::string_view v, sf::ReadContext& ctx) {
  for (const std::string& rec : splitOn(v, '|')) {
    // Fields are cut by hand because splitOn drops empty ones, which would shift the rest.
    // "ShirtShort;Red;;-;true;50" must give six fields with an empty description; splitOn would
    // give five. The loop adds a field for each ';' and the line after it adds the last one.
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t end; (end = rec.find(';', start)) != std::string::npos; start = end + 1)
      f.emplace_back(eng::trim(std::string_view(rec).substr(start, end - start)));
    f.emplace_back(eng::trim(std::string_view(rec).substr(start)));
    CharacterSubmesh* owner = nullptr;
    // The garment must already be in submeshes, so that attribute has to be read before this one.
    // If several garments share the name, the last one wins, as the loop does not stop at a match.
    for (CharacterSubmesh& s : c.submeshes)
      if (!f.empty() && s.name == f[0]) owner = &s;
    const auto colours = f.size() == 6 ? sf::parseBool(f[4]) : std::nullopt;
    const auto price = f.size() == 6 ? sf::parseInt(f[5]) : std::nullopt;
    if (!owner || !colours || !price) {
      ctx.fail(fmt::format("variation '{}' is not 'garment;name;description;texture;colours;price' of a garment listed before", rec));
      return false;
    }
    // The variation is stored inside its garment. Its owner pointer and varID keep their defaults
    // here, so they must be filled in before code relies on them.
    CharacterClothVariation& var = owner->variations.emplace_back();
    var.name = f[1];
    var.description = f[2];
    var.supportColors = *colours;
    var.price = *price;
    // "-" leaves the texture null and is accepted, whereas a name the assets do not know fails the
    // attribute.
    if (f[3] != "-") {
      var.tex = ctx.assets().findTexture(f[3]);
      if (!var.tex) {
        ctx.fail(fmt::format("no texture named '{}'", f[3]));
        return false;
      }
    }
  }
  return true;
}

// "None #high #low | Short ... ": a covering and its two detail objects ("-" for a missing one).
bool readBodyMeshes(CharacterClothes& c, std::vector<CharacterBodyMesh> CharacterClothes::*list, const char* label,
                    std::string_view v, sf::ReadContext& ctx) {
  // Torso and legs share this reader. The list is passed as a member pointer, so the deferred step
  // can find it again on the live component instead of holding a reference to it.
  for (const std::string& rec : splitOn(v, '|')) {
    const std::vector<std::string_view> w = sf::splitWords(rec);
    const auto sleeve = w.size() == 3 ? sleeveOf(w[0]) : std::nullopt;
    const std::string refs = w.size() == 3 ? std::string(w[1]) + " " + std::string(w[2]) : std::string();
    if (!sleeve || !sf::isReferenceList(refs)) {
      ctx.fail(fmt::format("skin mesh '{}' is not 'covering #high #low'", rec));
      return false;
    }
    const size_t index = (c.*list).size();
    (c.*list).push_back({*sleeve, {}, {}});
    deferPair(ctx, c, refs, label, [index, list](CharacterClothes& cc, eng::Object* high, eng::Object* low) {
      if (index >= (cc.*list).size()) return;
      (cc.*list)[index].highPoly = high;
      (cc.*list)[index].lowPoly = low;
    });
  }
  return true;
}

bool readHeadMeshes(CharacterClothes& c, std::string_view v, sf::ReadContext& ctx) {
  for (const std::string& rec : splitOn(v, '|')) {
    // The whole record is the reference pair, so it goes to deferPair unchanged once it is known
    // to hold exactly two words.
    if (!sf::isReferenceList(rec) || sf::splitWords(rec).size() != 2) {
      ctx.fail(fmt::format("head mesh '{}' is not '#high #low'", rec));
      return false;
    }
    const size_t index = c.headmeshes.size();
    c.headmeshes.emplace_back();
    deferPair(ctx, c, rec, "headmeshes", [index](CharacterClothes& cc, eng::Object* high, eng::Object* low) {
      if (index >= cc.headmeshes.size()) return;
      cc.headmeshes[index].highPoly = high;
      cc.headmeshes[index].lowPoly = low;
    });
  }
  return true;
}

// "Hats: None -, Cap #cap | Glasses: ...": each category's name, then its add-ons' names and objects.
bool readCategories(CharacterAddons& a, std::string_view v, sf::ReadContext& ctx) {
  for (const std::string& rec : splitOn(v, '|')) {
    // In "Hats: None -, Cap #cap" the first colon is at 4, so the name is "Hats" and the rest
    // splits at the comma into "None -" and "Cap #cap". A later colon would stay in the add-on
    // text.
    const size_t colon = rec.find(':');
    if (colon == std::string::npos) {
      ctx.fail(fmt::format("add-on category '{}' is not 'name: add-on #id, ...'", rec));
      return false;
    }
    // Both lists can grow before the objects are resolved, so the deferred step keeps two indices.
    // The reference cat stays valid through the inner loop because a.cats grows only once per
    // outer pass.
    const size_t catIndex = a.cats.size();
    AddonCategory& cat = a.cats.emplace_back();
    cat.name = std::string(eng::trim(std::string_view(rec).substr(0, colon)));
    for (const std::string& entry : splitOn(std::string_view(rec).substr(colon + 1), ',')) {
      // Cutting at the last space lets names contain spaces: "Top Hat #hat" is cut at 7 into "Top
      // Hat" and "#hat". An entry without a space is taken as a bare reference and gets an empty
      // name.
      const size_t space = entry.find_last_of(' ');
      const std::string ref = space == std::string::npos ? entry : entry.substr(space + 1);
      if (!sf::isReferenceList(ref)) {
        ctx.fail(fmt::format("add-on '{}' does not end with its \"#id\" (or \"-\")", entry));
        return false;
      }
      const size_t addonIndex = cat.list.size();
      cat.list.push_back({space == std::string::npos ? std::string() : std::string(eng::trim(entry.substr(0, space))), {}});
      eng::Handle<eng::Component> h(&a);
      ctx.defer([h, ref, catIndex, addonIndex](const sf::ReadContext::IdMap& ids) {
        auto* c = static_cast<CharacterAddons*>(h.get());
        const std::vector<eng::Object*> objs = sf::resolveObjects(ref, ids, "cats");
        // The handle may be empty and the lists may have changed by now, so everything is checked
        // before the object is stored; otherwise the add-on keeps its empty handle.
        if (c && !objs.empty() && catIndex < c->cats.size() && addonIndex < c->cats[catIndex].list.size())
          c->cats[catIndex].list[addonIndex].go = objs.front();
      });
    }
  }
  return true;
}

// "#a #b": the skinned renderers of those objects.
sf::Attribute rendererList(std::string name, std::vector<eng::Handle<eng::SkinnedMeshRenderer>> CharacterColorsSciFi::*list) {
  // Copied before name is moved into the attribute on the next line; the label is still needed
  // when the references are resolved.
  const std::string label = name;
  return readOnly(std::move(name), [list, label](eng::Component& comp, std::string_view v, sf::ReadContext& ctx) {
    if (!sf::isReferenceList(v)) {
      ctx.fail("expected \"#id\" words");
      return false;
    }
    eng::Handle<eng::Component> h(&comp);
    // The text is copied into a string, since the view need not stay valid until the deferred step
    // runs.
    ctx.defer([h, list, label, text = std::string(v)](const sf::ReadContext::IdMap& ids) {
      auto* c = static_cast<CharacterColorsSciFi*>(h.get());
      if (!c) return;
      // Objects without a skinned renderer are skipped, so the list can be shorter than the
      // written one and its positions need not match.
      for (eng::Object* o : sf::resolveObjects(text, ids, label))
        if (auto* r = o ? o->getComponent<eng::SkinnedMeshRenderer>() : nullptr) (c->*list).emplace_back(r);
    });
    return true;
  });
}

template <class T>
sf::Attribute textureAttribute(std::string name, std::shared_ptr<eng::Texture> T::*member) {
  return sf::assetAttribute<T, eng::Texture>(std::move(name), member);
}

}  // namespace

namespace looks_attributes {

// The caller supplies a function that finds the list, because the reader sees only a plain
// Component. Textures are looked up by name at once, with no deferred step. The first unknown name
// fails the attribute, and those already added stay.
sf::Attribute textureList(std::string name, std::function<std::vector<std::shared_ptr<eng::Texture>>&(eng::Component&)> list) {
  return readOnly(std::move(name), [list](eng::Component& comp, std::string_view v, sf::ReadContext& ctx) {
    std::vector<std::shared_ptr<eng::Texture>>& out = list(comp);
    for (const std::string& n : splitOn(v, '|')) {
      auto t = ctx.assets().findTexture(n);
      if (!t) {
        ctx.fail(fmt::format("no texture named '{}'", n));
        return false;
      }
      out.push_back(std::move(t));
    }
    return true;
  });
}

// The work sits in the initialiser of a function-local static, so it runs once however often this
// is called, and the attributes are not added twice.
void registerLooksAttributes() {
  static const bool done = [] {
    eng::typeOf<CharacterAnimator>();
    eng::typeOf<CharacterAudio>();
    eng::typeOf<AudioManager>();
    const eng::TypeInfo& clothes = eng::typeOf<CharacterClothes>();
    // Adapts a reader written for CharacterClothes to the general signature. The cast is
    // unchecked, so its result may be registered only for the clothes type.
    auto clothesReader = [](auto fn) {
      return [fn](eng::Component& c, std::string_view v, sf::ReadContext& ctx) {
        return fn(static_cast<CharacterClothes&>(c), v, ctx);
      };
    };
    sf::addAttribute(clothes, readOnly("submeshes", clothesReader(readSubmeshes)));
    sf::addAttribute(clothes, readOnly("variations", clothesReader(readVariations)));
    // The wrapper binds the list and its label, leaving the three arguments that clothesReader
    // passes on.
    sf::addAttribute(clothes, readOnly("torsomeshes", clothesReader([](CharacterClothes& c, std::string_view v, sf::ReadContext& ctx) {
                       return readBodyMeshes(c, &CharacterClothes::torsomeshes, "torsomeshes", v, ctx);
                     })));
    sf::addAttribute(clothes, readOnly("legsmeshes", clothesReader([](CharacterClothes& c, std::string_view v, sf::ReadContext& ctx) {
                       return readBodyMeshes(c, &CharacterClothes::legsmeshes, "legsmeshes", v, ctx);
                     })));
    sf::addAttribute(clothes, readOnly("headmeshes", clothesReader(readHeadMeshes)));
    sf::addAttribute(clothes, textureAttribute<CharacterClothes>("eyesTex", &CharacterClothes::eyesTex));

    const eng::TypeInfo& skins = eng::typeOf<CharacterFullBodySkins>();
    using S = CharacterFullBodySkins;
    // Each palette texture is an attribute named after its member. A further colour needs a row
    // here to be loadable and a case in PickTextureById to be selectable.
    for (const auto& [name, member] : std::initializer_list<std::pair<const char*, std::shared_ptr<eng::Texture> S::*>>{
             {"texDefault", &S::texDefault}, {"texZombie", &S::texZombie}, {"texRed", &S::texRed}, {"texBlue", &S::texBlue},
             {"texYellow", &S::texYellow}, {"texBlack", &S::texBlack}, {"texOrange", &S::texOrange},
             {"texGreen", &S::texGreen}, {"texViolet", &S::texViolet}, {"texBrown", &S::texBrown}, {"texGray", &S::texGray}})
      sf::addAttribute(skins, textureAttribute<S>(name, member));
    sf::addAttribute(skins, sf::assetAttribute<S, eng::Material>("bodyMat", &S::bodyMat));

    const eng::TypeInfo& blocky = eng::typeOf<BlockyCharacter>();
    sf::addAttribute(blocky, sf::objectListAttribute<BlockyCharacter>("skins", &BlockyCharacter::skins));
    // The "-> auto&" is needed: plain deduction would return a copy of the vector, which cannot
    // serve as the reference textureList asks for.
    sf::addAttribute(blocky, textureList("zombieTextures", [](eng::Component& c) -> auto& {
                       return static_cast<BlockyCharacter&>(c).zombieTextures;
                     }));
    sf::addAttribute(blocky, textureList("originalTextures", [](eng::Component& c) -> auto& {
                       return static_cast<BlockyCharacter&>(c).originalTextures;
                     }));

    const eng::TypeInfo& parts = eng::typeOf<CharacterColorsSciFi>();
    using P = CharacterColorsSciFi;
    // Each body part has its own renderer list and its own zombie texture, matching the groups
    // that setZombieState retextures separately.
    sf::addAttribute(parts, rendererList("legs", &P::legs));
    sf::addAttribute(parts, rendererList("torsos", &P::torsos));
    sf::addAttribute(parts, rendererList("heads", &P::heads));
    sf::addAttribute(parts, textureAttribute<P>("texture_zombie_legs", &P::texture_zombie_legs));
    sf::addAttribute(parts, textureAttribute<P>("texture_zombie_torso", &P::texture_zombie_torso));
    sf::addAttribute(parts, textureAttribute<P>("texture_zombie_head", &P::texture_zombie_head));

    // Casts by itself, since clothesReader is tied to CharacterClothes.
    sf::addAttribute(eng::typeOf<CharacterAddons>(), readOnly("cats", [](eng::Component& c, std::string_view v, sf::ReadContext& ctx) {
                       return readCategories(static_cast<CharacterAddons&>(c), v, ctx);
                     }));
    sf::addAttribute(eng::typeOf<AudioManager>(),
                     sf::objectAttribute<AudioManager>("chrAudioSrcTemplate", &AudioManager::chrAudioSrcTemplate));
    return true;
  }();
  (void)done;
}

}  // namespace looks_attributes
