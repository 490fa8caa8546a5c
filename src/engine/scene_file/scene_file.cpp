/*
 * Parses a scene file once and builds its objects into engines as often as asked. The XML document
 * stays in memory, and instantiate walks it again on each call. A Builder turns elements into
 * objects and components, collects ids, and holds back references between objects until finish,
 * when the ids are complete. Templates are kept per engine while they live, and their ids seed the
 * scene's, so scene objects can refer to them. outline and firstUnknownName read the same document
 * without building anything.
 */
#include "engine/scene_file/scene_file.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_data_attributes.h"
#include "engine/scene_file/text_values.h"
#include "engine/text.h"

#include <glm/gtc/matrix_transform.hpp>

#include <fstream>
#include <iterator>

namespace eng::scene_file {

namespace {


// Text of a registry field value for its kind.
bool setField(Component& c, const FieldInfo& f, std::string_view v) {
  // Starts as monostate, and a failed parse leaves it so; the last line then returns false without
  // touching the field.
  Variant value;
  switch (f.kind) {
    case FieldKind::Bool:
      if (auto b = parseBool(v)) value = *b;
      break;
    case FieldKind::Int:
      if (auto i = parseInt(v)) value = *i;
      break;
    case FieldKind::Float:
      if (auto x = parseFloat(v)) value = *x;
      break;
    case FieldKind::Double:
      if (auto x = parseFloat(v)) value = static_cast<double>(*x);
      break;
    case FieldKind::String: value = std::string(v); break;
    case FieldKind::Vec3:
      if (auto x = parseVec3(v)) value = *x;
      break;
    // Rotations are written as three Euler angles in degrees, not as four quaternion components.
    case FieldKind::Quat:
      if (auto x = parseVec3(v)) value = quatFromEulerDegrees(*x);
      break;
    case FieldKind::Entity:
    case FieldKind::None: return false;
  }
  return !std::holds_alternative<std::monostate>(value) && f.set(&c, value);
}

// An entity field ("#id", or "-" for none) is set once the document is built:
// to the first component of that object the field takes, else to the object.
bool setEntityField(Component& c, const FieldInfo& f, std::string_view v, ReadContext& ctx) {
  v = trim(v);
  if (v.empty() || v == "-") return f.set(&c, Variant(static_cast<Entity*>(nullptr)));
  // The field holds one target, so "#a #b" is refused at once instead of in the deferred step.
  if (!isReferenceList(v) || splitWords(v).size() != 1) {
    ctx.fail("expected one \"#id\"");
    return false;
  }
  Handle<Component> h(&c);
  // The component is held by handle and the text by copy, since either may be gone when this runs.
  // The FieldInfo is held by address, so it must outlive the build.
  ctx.defer([h, field = &f, text = std::string(v)](const ReadContext::IdMap& ids) {
    Component* self = h.get();
    const std::vector<Object*> objs = resolveObjects(text, ids, field->name);
    Object* o = objs.empty() ? nullptr : objs.front();
    if (!self || !o) return;
    // Sets the field and reads it back. Only finding the same pointer there counts as taken, so a
    // set that returns true but stores something else is treated as a refusal.
    auto takes = [&](Entity* e) {
      const Variant got = field->set(self, Variant(e)) ? field->get(self) : Variant{};
      const Entity* const* now = std::get_if<Entity*>(&got);
      return now && *now == e;
    };
    // Components are tried in the object's own order, so of two that fit the earlier is chosen.
    for (const auto& comp : o->components())
      if (!comp->isDestroyed() && takes(comp.get())) return;
    if (!takes(o))
      logWarning("scene file: '{}' of {} takes nothing on the object '{}'", field->name, self->typeInfo().name, o->name());
  });
  return true;
}

// Serves one pass over the document: call object for each root, then finish once, then use ids.
// The Where is held by reference and must outlive the builder.
class Builder {
 public:
  Builder(Engine& engine, const Where& where, const AssetLibrary& assets, bool templates)
      : engine_(engine), where_(where), ctx_(assets), templates_(templates) {}

  ReadContext::IdMap ids;

  // The root is left inactive; its wanted active flag is returned through active.
  Object* object(const pugi::xml_node& n, Object* parent, bool& active) {
    const std::string name = n.attribute("name").empty() ? std::string("Object") : n.attribute("name").as_string();
    Object* o = templates_ ? engine_.createTemplate(name, parent) : engine_.createObject(name, parent);
    if (!o) return nullptr;
    active = true;
    if (auto a = n.attribute("active"); !a.empty()) {
      if (auto b = parseBool(a.as_string())) active = *b;
      else bad(n, "active", a.as_string(), "object");
    }
    if (!parent || !templates_) o->setActive(false);  // hooks wait until the tree is complete
    if (parent) o->setActive(active);                  // under an inactive root: no hooks yet
    // emplace does not overwrite, so references to a repeated id lead to the first object. In a
    // scene build the map already holds the template ids, which therefore win over an equal id of
    // a scene object.
    if (auto a = n.attribute("id"); !a.empty()) {
      if (!ids.emplace(a.as_string(), Handle<Object>(o)).second)
        logWarning("{}: id '{}' is used twice; the first object keeps it", where_.at(n), a.as_string());
    }
    if (auto a = n.attribute("tag"); !a.empty()) o->setTag(a.as_string());
    // The name is tried before the number. Text that is neither becomes -1 and fails the range
    // check, so the object keeps its layer.
    if (auto a = n.attribute("layer"); !a.empty()) {
      int layer = Layers::fromName(a.as_string());
      if (layer < 0) layer = parseInt(a.as_string()).value_or(-1);
      if (layer >= 0 && layer < Layers::kCount) o->setLayer(layer);
      else bad(n, "layer", a.as_string(), "object");
    }
    if (auto a = n.attribute("static"); !a.empty()) {
      if (auto b = parseBool(a.as_string())) o->setStatic(*b);
      else bad(n, "static", a.as_string(), "object");
    }
    if (auto a = n.attribute("position"); !a.empty()) {
      if (auto v = parseVec3(a.as_string())) o->setLocalPosition(*v);
      else bad(n, "position", a.as_string(), "object");
    }
    if (auto a = n.attribute("rotation"); !a.empty()) {
      if (auto v = parseVec3(a.as_string())) o->setLocalRotation(quatFromEulerDegrees(*v));
      else bad(n, "rotation", a.as_string(), "object");
    }
    if (auto a = n.attribute("scale"); !a.empty()) {
      if (auto v = parseVec3(a.as_string())) o->setLocalScale(*v);
      else bad(n, "scale", a.as_string(), "object");
    }
    // Elements are handled in document order, so a component can be read before the object it
    // names exists; this is why references are deferred. childActive is not used afterwards, since
    // a nested object has already had its flag applied.
    for (pugi::xml_node child : n.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) == "object") {
        bool childActive = true;
        object(child, o, childActive);
      } else {
        component(child, o);  // any other element is a component, named by its class
      }
    }
    return o;
  }

  // Must run after the last root, since a reference may point into a later one. Emptying the list
  // keeps a second call from repeating the work.
  void finish() {
    for (auto& fn : ctx_.deferred()) fn(ids);
    ctx_.deferred().clear();
  }

 private:
  void bad(const pugi::xml_node& n, std::string_view attr, std::string_view value, std::string_view what) {
    const std::string reason = ctx_.takeReason();
    logWarning("{}: bad value '{}' for '{}' of {}{}; ignored", where_.at(n), value, attr, what,
               reason.empty() ? std::string() : " (" + reason + ")");
  }

  void component(const pugi::xml_node& n, Object* o) {
    const std::string_view typeName = n.name();
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    // Being registered is not enough: the class must be flagged as a component and have a create
    // function. Otherwise the element is skipped with all its attributes.
    if (!type || !(type->flags & kTypeComponent) || !type->create) {
      logWarning("{}: {} '{}' on object '{}'; skipped", where_.at(n),
                 type ? "no component class that can be created:" : "unknown component class", typeName, o->name());
      return;
    }
    Component* c = o->addComponent(*type);
    if (!c) return;
    const std::string what = fmt::format("{} on '{}'", type->name, o->name());
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string_view key = a.name();
      const std::string_view value = a.value();
      if (key == "enabled") {
        if (auto b = parseBool(value)) c->setEnabled(*b);
        else bad(n, key, value, what);
        continue;
      }
      // Names are tried in a fixed order: enabled, the file attributes of the class, then its
      // registry fields. An attribute thus hides a field of the same name.
      if (const Attribute* attr = findAttribute(*type, key)) {
        if (!attr->read(*c, value, ctx_)) bad(n, key, value, what);
        continue;
      }
      const FieldInfo* f = type->findField(key);
      if (!f) {
        logWarning("{}: {} has no field '{}'; ignored", where_.at(n), type->name, key);
        continue;
      }
      // For an entity field, true can mean only that the text was accepted; a target that does not
      // fit is logged later, from the deferred step.
      const bool ok = f->kind == FieldKind::Entity ? setEntityField(*c, *f, value, ctx_) : setField(*c, *f, value);
      if (!ok) bad(n, key, value, what);
    }
  }

  Engine& engine_;
  const Where& where_;
  ReadContext ctx_;
  bool templates_;
};

}  // namespace

struct SceneFile::EngineTemplates {
  Engine* engine = nullptr;
  std::vector<Handle<Object>> roots;
  ReadContext::IdMap ids;
  // One destroyed root makes the whole set count as dead. A set without roots counts as alive, so
  // a file without templates does not make a new set on each call.
  bool alive() const {
    for (const auto& r : roots)
      if (!r) return false;
    return true;
  }
};

// where_ is built from text_, which works because members are initialised in declaration order and
// text_ is declared first; keep that order in the class.
SceneFile::SceneFile(std::string text, std::string sourceName, const AssetLibrary* fallback)
    : text_(std::move(text)), where_(std::move(sourceName), text_), assets_(fallback) {}

std::shared_ptr<SceneFile> SceneFile::parse(std::string_view text, std::string sourceName, const AssetLibrary* fallback,
                                            FileReader files) {
  registerSceneDataAttributes();
  std::shared_ptr<SceneFile> f(new SceneFile(std::string(text), std::move(sourceName), fallback));
  const pugi::xml_parse_result r = f->doc_.load_buffer(f->text_.data(), f->text_.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    const auto line = 1 + std::count(f->text_.begin(), f->text_.begin() + std::min<ptrdiff_t>(r.offset, f->text_.size()), '\n');
    logError("{}:{}: not a well-formed scene file ({}); refused", f->where_.source(), line, r.description());
    return nullptr;
  }
  const pugi::xml_node root = f->doc_.document_element();
  const std::string_view rootName = root.name();
  if (rootName != "scene" && rootName != "assets") {
    logError("{}: the root element is <{}>, not <scene> or <assets>; refused", f->where_.source(), rootName);
    return nullptr;
  }
  if (auto v = root.attribute("version"); !v.empty() && v.as_int() != 1)
    logWarning("{}: file version {} is newer than this reader (1); reading what it knows", f->where_.source(), v.as_string());
  f->isScene_ = rootName == "scene";
  if (!f->isScene_ && root.child("object"))
    logWarning("{}: <object> elements of an <assets> file are ignored", f->where_.at(root.child("object")));
  // Assets are read here, once, and later builds share them; objects wait for instantiate or the
  // template calls.
  readAssets(root, f->assets_, files, f->where_);
  return f;
}

std::shared_ptr<SceneFile> SceneFile::load(const std::filesystem::path& path, const AssetLibrary* fallback) {
  auto bytes = files::readAll(path);
  if (!bytes) {
    logError("scene file '{}' could not be read", path.string());
    return nullptr;
  }
  const std::filesystem::path folder = path.parent_path();
  // The folder and path are captured by value, so the reader does not depend on this function's
  // locals. A name that safeJoin refuses is logged and gives nullopt before any read is tried.
  FileReader files = [folder, source = path.string()](std::string_view name) -> std::optional<std::vector<uint8_t>> {
    const auto inside = files::safeJoin(folder, name);
    if (!inside) {
      logError("{}: file name '{}' is refused (it must stay inside the scene file's folder)", source, name);
      return std::nullopt;
    }
    return files::readAll(*inside);
  };
  return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.filename().string(),
               fallback, std::move(files));
}

SceneFile::EngineTemplates& SceneFile::templatesFor(Engine& engine) const {
  // Sets with a destroyed root are dropped first, so the search below can use the front root
  // without a null check.
  std::erase_if(templates_, [](const auto& t) { return !t->alive(); });
  // A later engine can have the address of an earlier one, so the first root's own engine must
  // match too. A set without roots is matched by address alone.
  for (const auto& t : templates_)
    if (t->engine == &engine && (t->roots.empty() || &t->roots.front()->engine() == &engine)) return *t;
  auto made = std::make_shared<EngineTemplates>();
  made->engine = &engine;
  Builder b(engine, where_, assets_, true);
  for (pugi::xml_node n : doc_.document_element().children("template")) {
    bool active = true;
    if (Object* o = b.object(n, nullptr, active)) {
      o->setActive(active);
      made->roots.emplace_back(o);
    }
  }
  b.finish();
  made->ids = b.ids;
  // Sets are held by shared pointer, so the returned reference survives growth of the vector; it
  // lasts until a later call drops the set.
  templates_.push_back(made);
  return *made;
}

std::vector<Object*> SceneFile::templates(Engine& engine) const {
  std::vector<Object*> out;
  for (const auto& h : templatesFor(engine).roots) out.push_back(h.get());
  return out;
}

// Compares template roots only, not the objects nested in them, and takes the first of equal names
// in file order. The call builds the templates if this engine has none yet.
Object* SceneFile::findTemplate(Engine& engine, std::string_view name) const {
  for (const auto& h : templatesFor(engine).roots)
    if (h && h->name() == name) return h.get();
  return nullptr;
}

std::vector<Object*> SceneFile::instantiate(Engine& engine, Object* parent) const {
  std::vector<Object*> roots;
  if (!isScene_) {
    logWarning("{}: an <assets> file has no scene objects to build", where_.source());
    return roots;
  }
  const EngineTemplates& tpl = templatesFor(engine);
  Builder b(engine, where_, assets_, false);
  // A copy, so the ids of this build's objects stay out of the kept template map and the next
  // instantiate starts from the template ids alone.
  b.ids = tpl.ids;
  std::vector<std::pair<Handle<Object>, bool>> wanted;
  for (pugi::xml_node n : doc_.document_element().children("object")) {
    bool active = true;
    if (Object* o = b.object(n, parent, active)) {
      roots.push_back(o);
      wanted.emplace_back(o, active);
    }
  }
  // References are resolved and render settings applied before the roots are switched on, so code
  // that runs on activation finds both in place.
  b.finish();
  if (pugi::xml_node rs = doc_.document_element().child("renderSettings"))
    readRenderSettings(rs, assets_, RenderSettings::of(engine), where_);
  // Activating one root may run code that destroys another, so each is fetched through its handle
  // again.
  for (const auto& [h, active] : wanted)
    if (Object* o = h.get()) o->setActive(active);
  // Drops the pointers to roots destroyed during activation. They may dangle, so they are only
  // compared with the live handles and not dereferenced.
  std::erase_if(roots, [&](Object* o) {
    for (const auto& [h, a] : wanted)
      if (h.get() == o) return false;
    return true;
  });
  return roots;
}

// Null means the attribute was not written, which differs from one written with empty text. The
// pointer leads into this component's own list.
const std::string* SceneFile::OutlineComponent::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes)
    if (key == name) return &value;
  return nullptr;
}

const SceneFile::OutlineComponent* SceneFile::OutlineObject::component(std::string_view type) const {
  for (const OutlineComponent& c : components)
    if (c.type == type) return &c;
  return nullptr;
}

// Uses neither an engine nor the type registry, so components of unknown classes are listed too.
// Templates are left out, and an <assets> file gives an empty list.
std::vector<SceneFile::OutlineObject> SceneFile::outline() const {
  std::vector<OutlineObject> out;
  if (!isScene_) return out;
  // Depth first; an attribute that does not read keeps its default, as the builder does.
  auto visit = [&](auto& self, const pugi::xml_node& n, int parent) -> void {
    OutlineObject o;
    o.name = n.attribute("name").empty() ? std::string("Object") : n.attribute("name").as_string();
    o.tag = n.attribute("tag").as_string();
    o.line = where_.line(n);
    o.parent = parent;
    const glm::vec3 p = parseVec3(n.attribute("position").as_string()).value_or(glm::vec3(0.0f));
    const glm::vec3 r = parseVec3(n.attribute("rotation").as_string()).value_or(glm::vec3(0.0f));
    const glm::vec3 sc = parseVec3(n.attribute("scale").as_string()).value_or(glm::vec3(1.0f));
    // Scale acts first, then rotation, then translation: with position 1 0 0, scale 2 2 2 and no
    // rotation, the point (1,0,0) lands at (3,0,0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(quatFromEulerDegrees(r)) *
                            glm::scale(glm::mat4(1.0f), sc);
    // The parent's matrix is already final, since a parent is pushed before its children are
    // visited. A child at x 1 under an unrotated, unscaled parent at x 10 comes out at x 11.
    o.localToWorld = parent < 0 ? local : out[static_cast<size_t>(parent)].localToWorld * local;
    for (pugi::xml_node child : n.children()) {
      if (child.type() != pugi::node_element || std::string_view(child.name()) == "object") continue;
      OutlineComponent c{child.name(), where_.line(child), {}};
      for (pugi::xml_attribute a : child.attributes()) c.attributes.emplace_back(a.name(), a.value());
      o.components.push_back(std::move(c));
    }
    out.push_back(std::move(o));
    // Children get an index, not a reference, because later pushes may move the vector's elements.
    const int self_index = static_cast<int>(out.size()) - 1;
    for (pugi::xml_node child : n.children("object")) self(self, child, self_index);
  };
  for (pugi::xml_node n : doc_.document_element().children("object")) visit(visit, n, -1);
  return out;
}

// Makes the same name tests as Builder::component, so a change to the lookup there needs the same
// change here. Values are not checked.
std::optional<std::string> SceneFile::firstUnknownName() const {
  registerSceneDataAttributes();
  std::optional<std::string> found;
  auto visit = [&](auto& self, const pugi::xml_node& n) -> void {
    for (pugi::xml_node child : n.children()) {
      // A nested visit may already have found a name; stopping here keeps the first one from being
      // overwritten.
      if (found) return;
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) == "object") {
        self(self, child);
        continue;
      }
      const TypeInfo* type = TypeRegistry::instance().find(child.name());
      if (!type || !(type->flags & kTypeComponent) || !type->create) {
        found = fmt::format("{}: unknown component class '{}'", where_.at(child), child.name());
        return;
      }
      for (pugi::xml_attribute a : child.attributes()) {
        const std::string_view key = a.name();
        if (key == "enabled" || findAttribute(*type, key) || type->findField(key)) continue;
        found = fmt::format("{}: {} has no field '{}'", where_.at(child), type->name, key);
        return;
      }
    }
  };
  for (pugi::xml_node n : doc_.document_element().children()) {
    const std::string_view kind = n.name();
    if (kind == "object" || kind == "template") visit(visit, n);
    if (found) break;
  }
  return found;
}

void SceneFile::registerAsScene(Engine& engine, std::string sceneName) const {
  // Requires the file to be owned by a shared_ptr, as parse returns it. The callback holds a
  // share, so the file and its assets live at least as long as the callback does.
  std::shared_ptr<const SceneFile> self = shared_from_this();
  engine.registerScene(std::move(sceneName), [self](Engine& e, Scene&) { self->instantiate(e); });
}

}  // namespace eng::scene_file
