/*
 * Turns object trees and the assets they use into the XML text of a scene file. write() first
 * builds objects and templates in a scratch document; formatting their fields calls back into the
 * asset() and object() overloads, which hand out keys and ids, queue assets in pending_ and may
 * add to templates_. Only then are ids stamped, queued assets written by kind, and the scratch
 * nodes copied in behind them. Objects, the library and the render settings are held as raw
 * pointers, so the caller must keep them alive until write() returns.
 */
#include "engine/scene_file/scene_writer.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_file/assets_xml.h"
#include "engine/scene_file/scene_data_attributes.h"

#include <sstream>
#include <typeinfo>

namespace eng::scene_file {

namespace {
// Asset kinds, in the order their elements are written.
enum Kind { kShader, kTexture, kSprite, kMesh, kClip, kAvatar, kController, kMaterial };

// Gives keys without adding anything: used to format the fields of a fresh component.
class NullContext : public WriteContext {
 public:
  std::string asset(const std::shared_ptr<Texture>&) override { return {}; }
  std::string asset(const std::shared_ptr<Sprite>&) override { return {}; }
  std::string asset(const std::shared_ptr<Material>&) override { return {}; }
  std::string asset(const std::shared_ptr<Mesh>&) override { return {}; }
  std::string asset(const std::shared_ptr<AudioClip>&) override { return {}; }
  std::string asset(const std::shared_ptr<const AnimatorController>&) override { return {}; }
  std::string asset(const std::shared_ptr<const Avatar>&) override { return {}; }
  // The empty id makes formatField() return nullopt for a reference in a fresh component, so a
  // resolved reference in the real one always differs from it and gets written.
  std::string object(const Object*) override { return {}; }
};

// Types are matched exactly, without conversions. nullopt means the field gets no attribute: its
// type has no text form here, or it is a reference that is null or was refused by ctx. A double is
// narrowed to float, so digits beyond float precision are lost.
std::optional<std::string> formatField(const FieldInfo& f, const Component& c, WriteContext& ctx) {
  const Variant v = f.get(&c);
  return std::visit(
      [&](const auto& x) -> std::optional<std::string> {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, bool>) return x ? "true" : "false";
        else if constexpr (std::is_same_v<V, int>) return std::to_string(x);
        else if constexpr (std::is_same_v<V, float>) return formatFloat(x);
        else if constexpr (std::is_same_v<V, double>) return formatFloat(static_cast<float>(x));
        else if constexpr (std::is_same_v<V, std::string>) return x;
        else if constexpr (std::is_same_v<V, glm::vec3>) return formatVec3(x);
        else if constexpr (std::is_same_v<V, glm::quat>) return formatEuler(x);
        else if constexpr (std::is_same_v<V, Entity*>) {
          // A reference is written as the "#id" of the object it is (or is on).
          const Object* o = dynamic_cast<const Object*>(x);
          if (const auto* comp = dynamic_cast<const Component*>(x)) o = comp->object();
          std::string id = o ? ctx.object(o) : std::string();
          return id.empty() ? std::nullopt : std::optional<std::string>(id);
        } else return std::nullopt;
      },
      v);
}

// append_attribute() does not look for an existing attribute, so setting one name twice would give
// the element a duplicate.
void set(pugi::xml_node n, const char* name, const std::string& value) { n.append_attribute(name).set_value(value.c_str()); }

const Object* rootOf(const Object* o) {
  while (o->parent()) o = o->parent();
  return o;
}
}  // namespace

SceneWriter::~SceneWriter() = default;

void SceneWriter::addObject(const Object* root) {
  if (root) roots_.push_back(root);
}

void SceneWriter::addTemplate(const Object* root) {
  if (root && std::find(templates_.begin(), templates_.end(), root) == templates_.end()) templates_.push_back(root);
}

// Returns the name by which the file refers to an asset, and queues the asset's element the first
// time it is seen. Assets are told apart by address, so two textures both named "Wood" become
// "Wood" and "Wood (2)", while one texture used twice keeps a single key.
template <class A, class Find>
std::string SceneWriter::key(const std::shared_ptr<A>& a, int kind, Find findExternal,
                             std::function<void(pugi::xml_node, const std::string&)> write) {
  if (!a) return {};
  if (auto it = keys_.find(a.get()); it != keys_.end()) return it->second;
  std::string base = a->name.empty() ? std::string("Unnamed") : a->name;
  for (char& ch : base)
    if (ch == '|') ch = '/';  // '|' separates names in lists
  // A library asset counts only if its name needed no change and the lookup returns this very
  // object; another asset of the same name is still written out.
  if (external_ && base == a->name && findExternal(base) == a) {
    keys_[a.get()] = base;
    return base;
  }
  std::string k = base;
  // Keys are unique only within a kind, so a mesh and a material may both be "Wood".
  for (int n = 2; usedKeys_[kind].count(k); ++n) k = fmt::format("{} ({})", base, n);
  usedKeys_[kind].insert(k);
  keys_[a.get()] = k;
  // The entry shares ownership of the asset, so its address, which is the index into keys_, cannot
  // be reused by another asset while the writer lives. The element itself waits until write()
  // reaches its kind.
  pending_.push_back({k, a, [write, k](pugi::xml_node parent) { write(parent, k); }, kind});
  return k;
}

std::string SceneWriter::asset(const std::shared_ptr<Texture>& a) {
  // The lookup uses external_ unchecked because key() calls it only when a library is set; the
  // other overloads rely on this too.
  return key(
      a, kTexture, [this](const std::string& n) { return external_->findTexture(n); },
      [a](pugi::xml_node p, const std::string& k) { writeTexture(p, k, *a); });
}

std::string SceneWriter::asset(const std::shared_ptr<Sprite>& a) {
  // Checked here as well as in key(), since the texture is read from the sprite first.
  if (!a) return {};
  const std::string tex = asset(std::shared_ptr<Texture>(a->texture()));
  return key(
      a, kSprite, [this](const std::string& n) { return external_->find<Sprite>(n); },
      [a, tex](pugi::xml_node p, const std::string& k) { writeSprite(p, k, *a, tex); });
}

std::string SceneWriter::asset(const std::shared_ptr<Material>& a) {
  if (!a) return {};
  // Shaders bypass key(): they go by their own name, with no library lookup, and built-in ones are
  // not queued.
  if (auto shader = a->shader(); shader && !shader->isBuiltIn() && !keys_.count(shader.get())) {
    keys_[shader.get()] = shader->name();
    pending_.push_back({shader->name(), shader, [shader](pugi::xml_node p) { writeShader(p, *shader); }, kShader});
  }
  // Gives each texture in use an entry in keys_, which the loop below reads.
  for (const auto& [name, slot] : a->values().textures()) asset(slot.texture);
  // The keys are copied into the deferred write. It looks them up with at(), which throws for a
  // texture that was not in a slot at this point.
  std::map<const Texture*, std::string> texKeys;
  for (const auto& [name, slot] : a->values().textures())
    if (slot.texture) texKeys[slot.texture.get()] = keys_[slot.texture.get()];
  return key(
      a, kMaterial, [this](const std::string& n) { return external_->find<Material>(n); },
      [a, texKeys](pugi::xml_node p, const std::string& k) {
        writeMaterial(p, k, *a, [&](const std::shared_ptr<Texture>& t) { return texKeys.at(t.get()); });
      });
}

std::string SceneWriter::asset(const std::shared_ptr<Mesh>& a) {
  return key(
      a, kMesh, [this](const std::string& n) { return external_->find<Mesh>(n); },
      [a](pugi::xml_node p, const std::string& k) { writeMesh(p, k, *a); });
}

std::string SceneWriter::asset(const std::shared_ptr<AudioClip>& a) {
  return key(
      a, kClip, [this](const std::string& n) { return external_->find<AudioClip>(n); },
      [a](pugi::xml_node p, const std::string& k) { writeClip(p, k, *a); });
}

std::string SceneWriter::asset(const std::shared_ptr<const AnimatorController>& a) {
  return key(
      a, kController, [this](const std::string& n) { return std::shared_ptr<const AnimatorController>(external_->find<AnimatorController>(n)); },
      [a](pugi::xml_node p, const std::string& k) { writeController(p, k, *a); });
}

std::string SceneWriter::asset(const std::shared_ptr<const Avatar>& a) {
  return key(
      a, kAvatar, [this](const std::string& n) { return std::shared_ptr<const Avatar>(external_->find<Avatar>(n)); },
      [a](pugi::xml_node p, const std::string& k) { writeAvatar(p, k, *a); });
}

// Gives an object its id on first reference, so objects that nothing refers to stay without one.
// Membership is decided by the root, so a reference to a deep child works as long as its root is
// being written.
std::string SceneWriter::object(const Object* o) {
  if (!o) return {};
  if (auto it = ids_.find(o); it != ids_.end()) return "#" + it->second;
  const Object* root = rootOf(o);
  const bool inFile = std::find(roots_.begin(), roots_.end(), root) != roots_.end() ||
                      std::find(templates_.begin(), templates_.end(), root) != templates_.end();
  if (!inFile) {
    if (!root->isTemplate()) {
      logWarning("scene writer: a reference to '{}', which is outside what is written, is left out", o->name());
      return {};
    }
    // Called while write() is looping over templates_; the new entry is picked up by that same
    // loop.
    templates_.push_back(root);  // a template the objects use goes into the file
  }
  // Entries are never removed from ids_, so the size gives unique ids: o1, o2, o3. The map holds
  // them without the "#" that references carry.
  const std::string id = fmt::format("o{}", ids_.size() + 1);
  ids_[o] = id;
  return "#" + id;
}

// One fresh component per type is built and kept for comparison. A type without a create function
// is cached as null, and its components are then written with no values left out as defaults.
const Component* SceneWriter::defaults(const TypeInfo& t) {
  auto it = defaults_.find(&t);
  if (it != defaults_.end()) return it->second.get();
  std::unique_ptr<Component> d(t.create ? static_cast<Component*>(t.create()) : nullptr);
  return (defaults_[&t] = std::move(d)).get();
}

void SceneWriter::writeComponent(pugi::xml_node parent, const Component& c) {
  const TypeInfo& t = c.typeInfo();
  // A class that was not registered itself may report its base's type info; the exact typeid check
  // keeps it from being written as that base.
  if (!t.cppType || *t.cppType != typeid(c)) {
    logWarning("scene writer: a component of class {} on '{}' has no registered type; left out", typeid(c).name(),
               c.object() ? c.object()->name() : std::string());
    return;
  }
  pugi::xml_node n = parent.append_child(t.name.c_str());
  if (!c.enabled()) set(n, "enabled", "false");
  const Component* def = defaults(t);
  NullContext none;
  const std::vector<const Attribute*> attrs = attributesOf(t);
  std::vector<const TypeInfo*> chain;
  // Inserting at the front puts the base first: for C derived from B derived from A the order is
  // A, B, C.
  for (const TypeInfo* ti = &t; ti; ti = ti->base) chain.insert(chain.begin(), ti);
  std::set<std::string> written;
  for (const TypeInfo* ti : chain)
    for (const FieldInfo& f : ti->fields) {
      if (f.isStatic || written.count(f.name)) continue;
      // A registered attribute of the same name replaces the plain field.
      if (std::any_of(attrs.begin(), attrs.end(), [&](const Attribute* a) { return a->name == f.name; })) continue;
      auto v = formatField(f, c, *this);
      // The comparison is between texts, so values that print alike count as equal. The fresh
      // component is formatted with the null context and cannot add ids or assets.
      if (!v || (def && formatField(f, *def, none) == v)) continue;
      set(n, f.name.c_str(), *v);
      written.insert(f.name);
    }
  for (const Attribute* a : attrs) {
    auto v = a->write(c, *this);
    if (!v || (def && a->write(*def, none) == v)) continue;
    set(n, a->name.c_str(), *v);
  }
}

void SceneWriter::writeObject(pugi::xml_node parent, const Object* o, const char* element) {
  pugi::xml_node n = parent.append_child(element);
  // The handle is kept because the id may be assigned only later, when another object refers to
  // this one.
  nodes_[o] = n;
  set(n, "name", o->name());
  if (o->tag() != "Untagged") set(n, "tag", o->tag());
  if (o->layer() != 0) {
    // A layer without a name is written as its number, for example "12".
    const std::string_view ln = Layers::name(o->layer());
    set(n, "layer", ln.empty() ? std::to_string(o->layer()) : std::string(ln));
  }
  if (!o->activeSelf()) set(n, "active", "false");
  if (o->isStatic()) set(n, "static", "true");
  if (o->localPosition() != glm::vec3(0.0f)) set(n, "position", formatVec3(o->localPosition()));
  // Compared after rounding, so a turn of 0.00001 degrees counts as none; position and scale are
  // compared exactly.
  if (formatEuler(o->localRotation()) != "0 0 0") set(n, "rotation", formatEuler(o->localRotation()));
  if (o->localScale() != glm::vec3(1.0f)) set(n, "scale", formatVec3(o->localScale()));
  for (const auto& c : o->components())
    if (!c->isDestroyed()) writeComponent(n, *c);
  for (const Object* child : o->children()) writeObject(n, child, "object");
}

std::string SceneWriter::write() {
  registerSceneDataAttributes();
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(roots_.empty() ? "assets" : "scene");
  set(root, "version", "1");
  // The handles in nodes_ point into this document, so it must outlive the id loop below.
  pugi::xml_document work;  // objects first: they tell which assets and templates are needed
  pugi::xml_node objects = work.append_child("objects");
  pugi::xml_node templates = work.append_child("templates");
  for (const Object* r : roots_) writeObject(objects, r, "object");
  // Indexed because writeObject() can append to templates_, which would invalidate iterators.
  for (size_t i = 0; i < templates_.size(); ++i) writeObject(templates, templates_[i], "template");  // may grow
  // Must come before the pending_ loop, or the skybox material and its textures would get keys but
  // no elements.
  const std::string skyboxKey = renderSettings_ && renderSettings_->skybox ? asset(renderSettings_->skybox) : std::string();
  // Must follow all object writing, when the ids are complete, and precede append_copy(), which
  // copies the nodes as they are then.
  for (const auto& [o, id] : ids_)
    if (auto it = nodes_.find(o); it != nodes_.end()) it->second.prepend_attribute("id").set_value(id.c_str());
  // The enum order puts textures before sprites, and shaders and textures before materials. Within
  // a kind, elements keep the order in which they were queued.
  for (int kind = kShader; kind <= kMaterial; ++kind)
    for (size_t i = 0; i < pending_.size(); ++i)  // writing one may add another of a later kind
      if (pending_[i].order == kind) pending_[i].write(root);
  if (renderSettings_) writeRenderSettings(root, *renderSettings_, skyboxKey);
  for (pugi::xml_node n : templates.children()) root.append_copy(n);
  for (pugi::xml_node n : objects.children()) root.append_copy(n);
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// No library is set, so each asset with a key gets its own element.
std::string SceneWriter::writeScene(const Scene& scene, const RenderSettings* settings) {
  SceneWriter w;
  w.setRenderSettings(settings);
  for (const Object* r : scene.roots()) w.addObject(r);
  return w.write();
}

// No scene object is added, so the document element is "assets"; a null root leaves it without
// templates.
std::string SceneWriter::writeTemplate(const Object* root) {
  SceneWriter w;
  w.addTemplate(root);
  return w.write();
}

}  // namespace eng::scene_file
