/*
 * Describes how scene-data components turn into file text and back, one named attribute at a time.
 * A hand-written attribute pairs a reader lambda, which returns false when the text does not fit,
 * with a writer lambda, whose nullopt stands for nothing to write. The readers parse into locals
 * first, so a rejected text leaves the component as it was. registerSceneDataAttributes binds
 * these, and the ones made by the generic helpers, to their classes. LOD levels name other
 * objects, so their lookup waits until the ids are known.
 */
#include "engine/scene_file/scene_data_attributes.h"

#include "engine/nav/nav_surface.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/lod_group.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/register_types.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/physics_attributes.h"
#include "engine/scene_file/ui_attributes.h"

namespace eng::scene_file {

namespace {
// Pairs a word used in files with the number of an enum value, as do the other tables here. The
// function-local static is built on the first call and lives until the program ends, so the
// returned reference stays valid for attributes used much later.
const EnumTable& shadowCastingNames() {
  static const EnumTable t{{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}};
  return t;
}
// These numbers start at 1 where the other tables start at 0, so a value of 0 has no name here.
const EnumTable& clearFlagNames() {
  static const EnumTable t{{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}};
  return t;
}
const EnumTable& lightTypeNames() {
  static const EnumTable t{{"Spot", 0}, {"Directional", 1}, {"Point", 2}, {"Area", 3}};
  return t;
}
const EnumTable& lightShadowNames() {
  static const EnumTable t{{"None", 0}, {"Hard", 1}, {"Soft", 2}};
  return t;
}
const EnumTable& cullingModeNames() {
  static const EnumTable t{{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}};
  return t;
}
const EnumTable& rolloffNames() {
  static const EnumTable t{{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}};
  return t;
}
const EnumTable& particleSpaceNames() {
  static const EnumTable t{{"Local", 0}, {"World", 1}};
  return t;
}

// "A|B|C": material names per slot; "-" leaves a slot empty.
Attribute materialsAttribute() {
  return makeAttribute<Renderer>(
      "materials",
      [](Renderer& r, std::string_view v, ReadContext& ctx) {
        std::vector<std::shared_ptr<Material>> list;
        for (std::string_view n : splitList(v, '|')) {
          // The dash keeps later slots in place: "Brick|-|Glass" gives three slots with the second
          // empty, and Glass stays at index 2.
          if (n == "-") {
            list.push_back(nullptr);
            continue;
          }
          auto m = ctx.assets().find<Material>(n);
          if (!m) {
            ctx.fail(fmt::format("no material named '{}'", n));
            return false;
          }
          list.push_back(std::move(m));
        }
        r.setSharedMaterials(std::move(list));
        return true;
      },
      [](const Renderer& r, WriteContext& ctx) -> std::optional<std::string> {
        // No slots at all means no text, while a single empty slot is still written as "-", so the
        // two cases stay apart in the file.
        if (r.sharedMaterials().empty()) return std::nullopt;
        std::string out;
        for (size_t i = 0; i < r.sharedMaterials().size(); ++i) {
          if (i) out += '|';
          const auto& m = r.sharedMaterials()[i];
          out += m ? ctx.asset(m) : "-";
        }
        return out;
      });
}

Attribute positionsAttribute() {
  // One flat run of numbers, three per point: "0 0 0 1 2 3" gives the points (0,0,0) and (1,2,3).
  return makeAttribute<LineRenderer>(
      "positions",
      [](LineRenderer& l, std::string_view v, ReadContext& ctx) {
        auto f = parseFloatList(v);
        // Seven numbers leave a remainder of 1 and are refused before positions is cleared. An
        // empty list passes the remainder test and clears the line.
        if (!f || f->size() % 3 != 0) {
          ctx.fail("expected x y z triples");
          return false;
        }
        l.positions.clear();
        for (size_t i = 0; i < f->size(); i += 3) l.positions.emplace_back((*f)[i], (*f)[i + 1], (*f)[i + 2]);
        return true;
      },
      [](const LineRenderer& l, WriteContext&) -> std::optional<std::string> {
        std::vector<float> f;
        for (const glm::vec3& p : l.positions) f.insert(f.end(), {p.x, p.y, p.z});
        return formatFloats(f);
      });
}

// "0 30 | 0.5 10 3 0.1": per burst its time and count, optionally its cycles and interval.
Attribute burstsAttribute() {
  return makeAttribute<ParticleSystem>(
      "bursts",
      [](ParticleSystem& p, std::string_view v, ReadContext& ctx) {
        std::vector<ParticleBurst> bursts;
        for (std::string_view piece : splitList(v, '|')) {
          auto f = parseFloatList(piece);
          if (!f || (f->size() != 2 && f->size() != 4)) {
            ctx.fail("expected 'time count' or 'time count cycles interval' per burst");
            return false;
          }
          // A two-number burst such as "0 30" leaves cycles and interval as ParticleBurst sets
          // them by default.
          ParticleBurst b;
          b.time = (*f)[0];
          // Converting a float outside the range of int is undefined in C++, so the value is
          // limited first; a billion fits a 32-bit int. The cast then drops the fraction, so 30.9
          // becomes 30.
          b.count = static_cast<int>(std::clamp((*f)[1], -1e9f, 1e9f));
          if (f->size() == 4) {
            b.cycles = static_cast<int>(std::clamp((*f)[2], -1e9f, 1e9f));
            b.interval = (*f)[3];
          }
          bursts.push_back(b);
        }
        p.bursts = std::move(bursts);
        return true;
      },
      [](const ParticleSystem& p, WriteContext&) -> std::optional<std::string> {
        if (p.bursts.empty()) return std::nullopt;
        std::string out;
        for (const ParticleBurst& b : p.bursts) {
          if (!out.empty()) out += " | ";
          // All four numbers are written even when the text read had two, so default cycles and
          // interval become explicit once saved.
          const float f[] = {b.time, static_cast<float>(b.count), static_cast<float>(b.cycles), b.interval};
          out += formatFloats(f);
        }
        return out;
      });
}

const EnumTable& particleShapeNames() {
  static const EnumTable t{{"Cone", 0}, {"Sphere", 1}};
  return t;
}

// "0.5 #a #b | 0.1 #c": per level the screen height, then the objects whose renderers it shows.
Attribute lodsAttribute() {
  // Reading has two stages: heights and the form of the reference lists are checked now, while the
  // objects are looked up in the deferred step. A level may therefore name an object that comes
  // later in the file.
  return makeAttribute<LodGroup>(
      "lods",
      [](LodGroup& g, std::string_view v, ReadContext& ctx) {
        struct Level {
          float height;
          std::string refs;
        };
        std::vector<Level> levels;
        for (std::string_view piece : splitList(v, '|')) {
          auto words = splitWords(piece);
          auto h = words.empty() ? std::nullopt : parseFloat(words[0]);
          // What follows the first word: for " 0.5 #a #b" the word is "0.5" and the rest is " #a
          // #b". A blank piece has no first word, so h is empty too and the text is refused.
          const std::string_view rest = words.empty() ? std::string_view() : piece.substr(piece.find(words[0]) + words[0].size());
          if (!h || !isReferenceList(rest)) {
            ctx.fail("expected levels \"height #id ...\" separated by '|'");
            return false;
          }
          levels.push_back({*h, std::string(rest)});
        }
        // The handle lets the deferred step notice a group destroyed in the meantime. The levels
        // own copies of their reference texts, since v need not live that long.
        Handle<Component> handle(&g);
        ctx.defer([handle, levels](const ReadContext::IdMap& ids) {
          auto* group = static_cast<LodGroup*>(handle.get());
          if (!group) return;
          group->lods.clear();
          for (const Level& l : levels) {
            Lod lod;
            lod.screenRelativeTransitionHeight = l.height;
            // References that gave no object are passed over, so the level keeps its height with
            // fewer renderers. The file names objects, not single renderers, so an object adds
            // each Renderer that getComponents returns.
            for (Object* o : resolveObjects(l.refs, ids, "lods"))
              if (o)
                for (Renderer* r : o->getComponents<Renderer>()) lod.renderers.emplace_back(r);
            group->lods.push_back(std::move(lod));
          }
        });
        return true;
      },
      [](const LodGroup& g, WriteContext& ctx) -> std::optional<std::string> {
        if (g.lods.empty()) return std::nullopt;
        std::string out;
        for (size_t i = 0; i < g.lods.size(); ++i) {
          if (i) out += " | ";
          out += formatFloat(g.lods[i].screenRelativeTransitionHeight);
          std::vector<const Object*> seen;
          // Renderers on the same object share one reference, so those on a, a and b give "#a #b".
          // Empty renderer entries are skipped.
          for (const auto& r : g.lods[i].renderers) {
            const Object* o = r ? r->object() : nullptr;
            if (!o || std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
            seen.push_back(o);
            std::string id = ctx.object(o);
            if (!id.empty()) out += ' ' + id;
          }
        }
        return out;
      });
}

Attribute rectAttribute() {
  return makeAttribute<Camera>(
      "rect",
      [](Camera& c, std::string_view v, ReadContext&) {
        // The order is x, y, width, height, so "0 0 0.5 1" sets width 0.5 and height 1. A failure
        // passes no reason to the context, so the camera keeps its rect and this reader adds no
        // explanation to the log.
        auto r = parseVec4(v);
        if (r) c.rect = {r->x, r->y, r->z, r->w};
        return r.has_value();
      },
      [](const Camera& c, WriteContext&) -> std::optional<std::string> {
        return formatVec4({c.rect.x, c.rect.y, c.rect.width, c.rect.height});
      });
}

Attribute boundsAttribute() {
  return makeAttribute<SkinnedMeshRenderer>(
      "localBounds",
      [](SkinnedMeshRenderer& s, std::string_view v, ReadContext& ctx) {
        // Centre first, then extents: "0 1 0 0.5 1 0.5" gives centre (0,1,0) and extents
        // (0.5,1,0.5). The writer joins the two vectors in the same order, which must match on
        // both sides.
        auto f = parseFloats(v, 6);
        if (!f) {
          ctx.fail("expected centre and extents, six numbers");
          return false;
        }
        s.localBounds = {{(*f)[0], (*f)[1], (*f)[2]}, {(*f)[3], (*f)[4], (*f)[5]}};
        return true;
      },
      [](const SkinnedMeshRenderer& s, WriteContext&) -> std::optional<std::string> {
        return formatVec3(s.localBounds.center) + ' ' + formatVec3(s.localBounds.extents);
      });
}
}  // namespace

void registerSceneDataAttributes() {
  // The initialiser of a function-local static runs once, even when several threads arrive
  // together, so callers may call this freely and no attribute is added twice.
  static const bool done = [] {
    // The classes come first, since the lines below attach attributes to their types.
    registerSceneDataTypes();
    registerUiAttributes();
    registerPhysicsAttributes();
    typeOf<NavMeshSurface>();
    addAttribute(typeOf<Renderer>(), materialsAttribute());
    addAttribute(typeOf<Renderer>(), enumAttribute<Renderer>("shadowCasting", &Renderer::shadowCasting, shadowCastingNames()));
    // The mesh is reached through accessor methods, so a getter and a setter take the place of the
    // member pointer used for SkinnedMeshRenderer just below. The animator's controller is handled
    // the same way.
    addAttribute(typeOf<MeshFilter>(), assetAttribute<MeshFilter, Mesh>(
                                           "mesh", [](const MeshFilter& f) { return f.sharedMesh(); },
                                           [](MeshFilter& f, std::shared_ptr<Mesh> m) { f.setSharedMesh(std::move(m)); }));
    addAttribute(typeOf<SkinnedMeshRenderer>(), assetAttribute<SkinnedMeshRenderer, Mesh>("mesh", &SkinnedMeshRenderer::sharedMesh));
    addAttribute(typeOf<SkinnedMeshRenderer>(), objectListAttribute<SkinnedMeshRenderer>("bones", &SkinnedMeshRenderer::bones));
    addAttribute(typeOf<SkinnedMeshRenderer>(), objectAttribute<SkinnedMeshRenderer>("rootBone", &SkinnedMeshRenderer::rootBone));
    addAttribute(typeOf<SkinnedMeshRenderer>(), boundsAttribute());
    addAttribute(typeOf<LineRenderer>(), positionsAttribute());
    // Attributes are bound per class, so the name startColor can serve lines, trails and particles
    // separately.
    addAttribute(typeOf<LineRenderer>(), colorAttribute<LineRenderer>("startColor", &LineRenderer::startColor));
    addAttribute(typeOf<LineRenderer>(), colorAttribute<LineRenderer>("endColor", &LineRenderer::endColor));
    addAttribute(typeOf<TrailRenderer>(), colorAttribute<TrailRenderer>("startColor", &TrailRenderer::startColor));
    addAttribute(typeOf<TrailRenderer>(), colorAttribute<TrailRenderer>("endColor", &TrailRenderer::endColor));
    addAttribute(typeOf<LodGroup>(), lodsAttribute());
    addAttribute(typeOf<Camera>(), enumAttribute<Camera>("clearFlags", &Camera::clearFlags, clearFlagNames()));
    addAttribute(typeOf<Camera>(), colorAttribute<Camera>("backgroundColor", &Camera::backgroundColor));
    addAttribute(typeOf<Camera>(), rectAttribute());
    addAttribute(typeOf<Camera>(), assetAttribute<Camera, RenderTexture>("targetTexture", &Camera::targetTexture));
    addAttribute(typeOf<Light>(), enumAttribute<Light>("type", &Light::type, lightTypeNames()));
    addAttribute(typeOf<Light>(), enumAttribute<Light>("shadows", &Light::shadows, lightShadowNames()));
    addAttribute(typeOf<Light>(), colorAttribute<Light>("color", &Light::color));
    addAttribute(typeOf<Sky>(), objectAttribute<Sky>("sunLight", &Sky::sunLight));
    addAttribute(typeOf<Sky>(), colorAttribute<Sky>("fogColor", &Sky::fogColor));
    addAttribute(typeOf<Animator>(), assetAttribute<Animator, const AnimatorController>(
                                         "controller", [](const Animator& a) { return a.controller(); },
                                         [](Animator& a, std::shared_ptr<const AnimatorController> c) { a.setController(std::move(c)); }));
    addAttribute(typeOf<Animator>(), assetAttribute<Animator, const Avatar>("avatar", &Animator::avatar));
    addAttribute(typeOf<Animator>(), enumAttribute<Animator>("cullingMode", &Animator::cullingMode, cullingModeNames()));
    addAttribute(typeOf<AudioSource>(), assetAttribute<AudioSource, AudioClip>("clip", &AudioSource::clip));
    addAttribute(typeOf<AudioSource>(), enumAttribute<AudioSource>("rolloffMode", &AudioSource::rolloffMode, rolloffNames()));
    addAttribute(typeOf<ParticleSystem>(), colorAttribute<ParticleSystem>("startColor", &ParticleSystem::startColor));
    addAttribute(typeOf<ParticleSystem>(),
                 enumAttribute<ParticleSystem>("simulationSpace", &ParticleSystem::simulationSpace, particleSpaceNames()));
    addAttribute(typeOf<ParticleSystem>(), enumAttribute<ParticleSystem>("shape", &ParticleSystem::shape, particleShapeNames()));
    addAttribute(typeOf<ParticleSystem>(),
                 colorAttribute<ParticleSystem>("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart));
    addAttribute(typeOf<ParticleSystem>(),
                 colorAttribute<ParticleSystem>("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd));
    addAttribute(typeOf<ParticleSystem>(), burstsAttribute());
    addAttribute(typeOf<ParticleSystemRenderer>(),
                 assetAttribute<ParticleSystemRenderer, Material>("trailMaterial", &ParticleSystemRenderer::trailMaterial));
    return true;
  }();
  (void)done;
}

}  // namespace eng::scene_file
