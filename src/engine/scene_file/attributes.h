#pragma once
// How component values the type registry cannot express (colours, enums by
// name, assets by name, references to objects, lists) are read from and
// written to scene files. Plain fields (bool, int, float, text, vector,
// rotation) come straight from the type registry; an attribute registered
// here under a field's name takes its place in files. Any layer may add
// attributes for its own component classes.

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_file/asset_library.h"
#include "engine/scene_file/text_values.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::scene_file {

// While reading: where assets come from, and object references that are
// resolved once the whole document is built.
class ReadContext {
 public:
  using IdMap = std::map<std::string, Handle<Object>, std::less<>>;
  explicit ReadContext(const AssetLibrary& assets) : assets_(assets) {}
  const AssetLibrary& assets() const { return assets_; }
  // Runs after every object of the document exists (object references).
  void defer(std::function<void(const IdMap&)> fn) { deferred_.push_back(std::move(fn)); }
  // A reason for the failing value, shown in the logged message.
  void fail(std::string reason) { reason_ = std::move(reason); }
  std::string takeReason() { return std::exchange(reason_, {}); }
  std::vector<std::function<void(const IdMap&)>>& deferred() { return deferred_; }

 private:
  const AssetLibrary& assets_;
  std::vector<std::function<void(const IdMap&)>> deferred_;
  std::string reason_;
};

// While writing: assets and objects a value refers to.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // The key the asset is written under; the writer adds the asset to the file.
  virtual std::string asset(const std::shared_ptr<Texture>& a) = 0;
  virtual std::string asset(const std::shared_ptr<Sprite>& a) = 0;
  virtual std::string asset(const std::shared_ptr<Material>& a) = 0;
  virtual std::string asset(const std::shared_ptr<Mesh>& a) = 0;
  virtual std::string asset(const std::shared_ptr<AudioClip>& a) = 0;
  virtual std::string asset(const std::shared_ptr<const AnimatorController>& a) = 0;
  virtual std::string asset(const std::shared_ptr<const Avatar>& a) = 0;
  // "#id" of an object in the file (a template outside it is added); empty when it cannot be written.
  virtual std::string object(const Object* o) = 0;
};

struct Attribute {
  std::string name;
  // False for a bad value (the reader logs it with ReadContext::fail's reason).
  std::function<bool(Component&, std::string_view, ReadContext&)> read;
  // The text to write; nullopt leaves the attribute out.
  std::function<std::optional<std::string>(const Component&, WriteContext&)> write;
};

void addAttribute(const TypeInfo& type, Attribute attribute);
// The attribute for a name on the class or its bases (the class's own first).
const Attribute* findAttribute(const TypeInfo& type, std::string_view name);
// Every attribute of the class and its bases, bases first.
std::vector<const Attribute*> attributesOf(const TypeInfo& type);

// --- typed helpers --------------------------------------------------------

template <class T>
Attribute makeAttribute(std::string name, std::function<bool(T&, std::string_view, ReadContext&)> read,
                        std::function<std::optional<std::string>(const T&, WriteContext&)> write) {
  return {std::move(name),
          [read = std::move(read)](Component& c, std::string_view v, ReadContext& ctx) { return read(static_cast<T&>(c), v, ctx); },
          [write = std::move(write)](const Component& c, WriteContext& ctx) { return write(static_cast<const T&>(c), ctx); }};
}

template <class T>
Attribute colorAttribute(std::string name, glm::vec4 T::*member) {
  return makeAttribute<T>(
      std::move(name),
      [member](T& t, std::string_view v, ReadContext&) {
        auto c = parseColor(v);
        if (c) t.*member = *c;
        return c.has_value();
      },
      [member](const T& t, WriteContext&) -> std::optional<std::string> { return formatVec4(t.*member); });
}

// Reads a name of the table (any case) or a number; writes the name.
template <class T, class E>
Attribute enumAttribute(std::string name, E T::*member, const EnumTable& table) {
  return makeAttribute<T>(
      std::move(name),
      [member, &table](T& t, std::string_view v, ReadContext& ctx) {
        auto n = table.valueOf(v);
        if (!n) n = parseInt(v);
        if (!n || table.nameOf(*n).empty()) {
          ctx.fail("not one of the names");
          return false;
        }
        t.*member = static_cast<E>(*n);
        return true;
      },
      [member, &table](const T& t, WriteContext&) -> std::optional<std::string> {
        const auto n = table.nameOf(static_cast<int>(t.*member));
        return n.empty() ? std::to_string(static_cast<int>(t.*member)) : std::string(n);
      });
}

namespace detail {
template <class A>
std::shared_ptr<A> findAsset(const AssetLibrary& lib, std::string_view name) {
  if constexpr (std::is_same_v<std::remove_const_t<A>, Texture>) return lib.findTexture(name);
  else return lib.find<std::remove_const_t<A>>(name);
}
template <class A>
const char* assetKindName() {
  using B = std::remove_const_t<A>;
  if constexpr (std::is_same_v<B, Texture> || std::is_same_v<B, Texture2D>) return "texture";
  else if constexpr (std::is_same_v<B, RenderTexture>) return "render texture";
  else if constexpr (std::is_same_v<B, Sprite>) return "sprite";
  else if constexpr (std::is_same_v<B, Material>) return "material";
  else if constexpr (std::is_same_v<B, Mesh>) return "mesh";
  else if constexpr (std::is_same_v<B, AudioClip>) return "clip";
  else if constexpr (std::is_same_v<B, AnimatorController>) return "controller";
  else return "avatar";
}
template <class A>
std::string writeAsset(WriteContext& ctx, const std::shared_ptr<A>& a) {
  using B = std::remove_const_t<A>;
  if constexpr (std::is_same_v<B, Texture2D> || std::is_same_v<B, RenderTexture>) return ctx.asset(std::shared_ptr<Texture>(a));
  else if constexpr (std::is_same_v<B, AnimatorController> || std::is_same_v<B, Avatar>) return ctx.asset(std::shared_ptr<const B>(a));
  else return ctx.asset(a);
}
}  // namespace detail

// An asset by name, through accessors. An empty value clears it.
template <class T, class A>
Attribute assetAttribute(std::string name, std::function<std::shared_ptr<A>(const T&)> get,
                         std::function<void(T&, std::shared_ptr<A>)> set) {
  return makeAttribute<T>(
      std::move(name),
      [set](T& t, std::string_view v, ReadContext& ctx) {
        if (v.empty()) {
          set(t, nullptr);
          return true;
        }
        auto a = detail::findAsset<A>(ctx.assets(), v);
        if (!a) {
          ctx.fail(fmt::format("no {} named '{}'", detail::assetKindName<A>(), v));
          return false;
        }
        set(t, std::move(a));
        return true;
      },
      [get](const T& t, WriteContext& ctx) -> std::optional<std::string> {
        auto a = get(t);
        if (!a) return std::nullopt;
        return detail::writeAsset(ctx, a);
      });
}

template <class T, class A>
Attribute assetAttribute(std::string name, std::shared_ptr<A> T::*member) {
  return assetAttribute<T, A>(
      std::move(name), [member](const T& t) { return t.*member; }, [member](T& t, std::shared_ptr<A> a) { t.*member = std::move(a); });
}

// Resolves "#id" words to objects once the document is built; "-" and
// unknown ids (logged) give null, so positions in a list are kept.
std::vector<Object*> resolveObjects(std::string_view text, const ReadContext::IdMap& ids, std::string_view what);
// Checks the syntax of a reference list ("#a - #b") at read time.
bool isReferenceList(std::string_view text);

template <class T>
Attribute objectAttribute(std::string name, Handle<Object> T::*member) {
  const std::string label = name;
  return makeAttribute<T>(
      std::move(name),
      [member, label](T& t, std::string_view v, ReadContext& ctx) {
        if (!isReferenceList(v) || splitWords(v).size() > 1) {
          ctx.fail("expected one \"#id\"");
          return false;
        }
        Handle<Component> h(&t);
        ctx.defer([h, member, text = std::string(v), label](const ReadContext::IdMap& ids) {
          auto objs = resolveObjects(text, ids, label);
          if (auto* c = static_cast<T*>(h.get()); c && !objs.empty()) c->*member = Handle<Object>(objs.front());
        });
        return true;
      },
      [member](const T& t, WriteContext& ctx) -> std::optional<std::string> {
        const Object* o = (t.*member).get();
        if (!o) return std::nullopt;
        std::string id = ctx.object(o);
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
      });
}

namespace detail {
// Reads "#id" words; once the document is built, `apply(component, objects)`
// gets the objects named (null for "-" and unknown ids).
template <class T, class Apply>
bool readReferenceList(T& t, std::string_view v, ReadContext& ctx, const std::string& label, Apply apply) {
  if (!isReferenceList(v)) {
    ctx.fail("expected \"#id\" words");
    return false;
  }
  Handle<Component> h(&t);
  ctx.defer([h, text = std::string(v), label, apply](const ReadContext::IdMap& ids) {
    if (auto* c = static_cast<T*>(h.get())) apply(*c, resolveObjects(text, ids, label));
  });
  return true;
}
// The "#id" words of a list's objects, "-" for an empty slot; none for an empty list.
template <class List, class ObjectOf>
std::optional<std::string> writeReferenceList(const List& list, WriteContext& ctx, ObjectOf objectOf) {
  if (list.empty()) return std::nullopt;
  std::string out;
  for (const auto& h : list) {
    const Object* o = objectOf(h);
    std::string id = o ? ctx.object(o) : std::string();
    if (!out.empty()) out += ' ';
    out += id.empty() ? "-" : id;
  }
  return out;
}
}  // namespace detail

template <class T>
Attribute objectListAttribute(std::string name, std::vector<Handle<Object>> T::*member) {
  const std::string label = name;
  return makeAttribute<T>(
      std::move(name),
      [member, label](T& t, std::string_view v, ReadContext& ctx) {
        return detail::readReferenceList(t, v, ctx, label, [member](T& c, const std::vector<Object*>& objs) {
          (c.*member).assign(objs.begin(), objs.end());
        });
      },
      [member](const T& t, WriteContext& ctx) {
        return detail::writeReferenceList(t.*member, ctx, [](const Handle<Object>& h) { return h.get(); });
      });
}

// A component on the object named by "#id": the first one of the class C
// (or derived from it); an object without one is logged and gives null.
template <class T, class C>
Attribute componentAttribute(std::string name, Handle<C> T::*member) {
  const std::string label = name;
  return makeAttribute<T>(
      std::move(name),
      [member, label](T& t, std::string_view v, ReadContext& ctx) {
        if (!isReferenceList(v) || splitWords(v).size() != 1 || v == "-") {
          ctx.fail("expected one \"#id\"");
          return false;
        }
        Handle<Component> h(&t);
        ctx.defer([h, member, text = std::string(v), label](const ReadContext::IdMap& ids) {
          auto objs = resolveObjects(text, ids, label);
          auto* c = static_cast<T*>(h.get());
          if (!c || objs.empty() || !objs.front()) return;
          C* found = objs.front()->template getComponent<C>();
          if (!found) logWarning("scene file: '{}' of {} names '{}', which has no {}", label, c->typeInfo().name,
                                 objs.front()->name(), typeOf<C>().name);
          c->*member = Handle<C>(found);
        });
        return true;
      },
      [member](const T& t, WriteContext& ctx) -> std::optional<std::string> {
        const C* c = (t.*member).get();
        if (!c || !c->object()) return std::nullopt;
        std::string id = ctx.object(c->object());
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
      });
}

// Components on the objects named by "#id" words: the first of the class C
// on each; "-" and objects without one keep an empty slot (the latter logged).
template <class T, class C>
Attribute componentListAttribute(std::string name, std::vector<Handle<C>> T::*member) {
  const std::string label = name;
  return makeAttribute<T>(
      std::move(name),
      [member, label](T& t, std::string_view v, ReadContext& ctx) {
        return detail::readReferenceList(t, v, ctx, label, [member, label](T& c, const std::vector<Object*>& objs) {
          std::vector<Handle<C>> list;
          for (Object* o : objs) {
            C* found = o ? o->template getComponent<C>() : nullptr;
            if (o && !found)
              logWarning("scene file: '{}' of {} names '{}', which has no {}", label, c.typeInfo().name, o->name(),
                         typeOf<C>().name);
            list.emplace_back(found);
          }
          c.*member = std::move(list);
        });
      },
      [member](const T& t, WriteContext& ctx) {
        return detail::writeReferenceList(t.*member, ctx, [](const Handle<C>& h) -> const Object* {
          const C* c = h.get();
          return c ? c->object() : nullptr;
        });
      });
}

// Short forms that add the attribute to the class at once.
template <class T>
void addObjectAttribute(const char* name, Handle<Object> T::*m) {
  addAttribute(typeOf<T>(), objectAttribute<T>(name, m));
}
template <class T>
void addObjectListAttribute(const char* name, std::vector<Handle<Object>> T::*m) {
  addAttribute(typeOf<T>(), objectListAttribute<T>(name, m));
}
template <class T, class C>
void addComponentAttribute(const char* name, Handle<C> T::*m) {
  addAttribute(typeOf<T>(), componentAttribute<T, C>(name, m));
}

}  // namespace eng::scene_file
