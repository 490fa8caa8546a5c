#pragma once
// Type registry: class name -> factory, base chain, flags, fields and methods
// by name, and enum name tables. It stands in for reflection: timers call
// methods by name through it, the service registry reads declarations from
// it, scene files create components through it, and scripts reach properties.

#include "engine/handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Entity;
class EnumTable;

// A value passed through the registry (fields, method arguments, statics).
using Variant = std::variant<std::monostate, bool, int, float, double, std::string, glm::vec3, glm::quat, Entity*>;

enum class FieldKind { None, Bool, Int, Float, Double, String, Vec3, Quat, Entity };

template <class V>
constexpr FieldKind fieldKindOf() {
  if constexpr (std::is_same_v<V, bool>) return FieldKind::Bool;
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) return FieldKind::Int;
  else if constexpr (std::is_same_v<V, float>) return FieldKind::Float;
  else if constexpr (std::is_same_v<V, double>) return FieldKind::Double;
  else if constexpr (std::is_same_v<V, std::string>) return FieldKind::String;
  else if constexpr (std::is_same_v<V, glm::vec3>) return FieldKind::Vec3;
  else if constexpr (std::is_same_v<V, glm::quat>) return FieldKind::Quat;
  else if constexpr (std::is_same_v<V, Entity*>) return FieldKind::Entity;
  else return FieldKind::None;
}

// Converts a stored value to a Variant and back; integers and enums travel as int.
template <class V>
Variant toVariant(const V& v) {
  if constexpr (std::is_enum_v<V>) return static_cast<int>(v);
  else if constexpr (std::is_same_v<V, bool>) return v;
  else if constexpr (std::is_integral_v<V>) return static_cast<int>(v);
  else return v;
}

template <class V>
std::optional<V> fromVariant(const Variant& v) {
  if constexpr (std::is_enum_v<V> || (std::is_integral_v<V> && !std::is_same_v<V, bool>)) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<V>(*i);
    if (auto* f = std::get_if<float>(&v)) return static_cast<V>(static_cast<int>(*f));
    if (auto* d = std::get_if<double>(&v)) return static_cast<V>(static_cast<int>(*d));
    if (auto* b = std::get_if<bool>(&v)) return static_cast<V>(*b ? 1 : 0);
    return std::nullopt;
  } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<V>(*f);
    if (auto* d = std::get_if<double>(&v)) return static_cast<V>(*d);
    if (auto* i = std::get_if<int>(&v)) return static_cast<V>(*i);
    return std::nullopt;
  } else if constexpr (std::is_same_v<V, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    return std::nullopt;
  } else {
    if (auto* x = std::get_if<V>(&v)) return *x;
    return std::nullopt;
  }
}

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::None;
  bool isStatic = false;
  std::function<Variant(const void* self)> get;         // self is ignored for statics
  std::function<bool(void* self, const Variant&)> set;  // false when the value does not convert
};

struct MethodInfo {
  std::string name;
  int arity = 0;
  std::function<Variant(void* self, std::span<const Variant> args)> invoke;
};

// Members scripts reach by name (the reflection built-ins): they read public
// fields, static ones too, write non-public instance fields and call public
// methods. Only members a class lists here are reachable; they are kept apart
// from the fields scene files read and the methods named calls run.
enum class ScriptAccess : uint8_t { Public, NonPublic };

struct ScriptFieldInfo {
  std::string name;
  ScriptAccess access = ScriptAccess::Public;
  bool isStatic = false;
  FieldKind kind = FieldKind::None;
  // The value's short class name ("Single", "Int32", "Boolean", "String",
  // "Vector3", an enum's or a component class's name), for messages.
  std::string typeName;
  const EnumTable* enumNames = nullptr;  // enum fields: the names of their values
  std::function<Variant(const void* self)> get;         // self is ignored for statics
  std::function<bool(void* self, const Variant&)> set;  // false when the value does not convert
};

struct ScriptMethodInfo {
  std::string name;
  ScriptAccess access = ScriptAccess::Public;
  bool isStatic = false;
  std::vector<FieldKind> params;  // the kinds of the parameters, in order
  // Converts each argument for its parameter and calls; false, with the
  // reason, when the count differs, an argument does not convert or an
  // instance method has no instance. The result is dropped.
  std::function<bool(void* self, std::span<const Variant> args, std::string& failure)> call;
};

enum TypeFlags : uint32_t {
  kTypeNone = 0,
  kTypeComponent = 1u << 0,
  kTypeService = 1u << 1,
  kTypeAbstract = 1u << 2,
  // Holds a name's place until the real class of that name registers; lookups
  // by name prefer the real class. Not inherited.
  kTypeStandIn = 1u << 3,
};

struct TypeInfo {
  std::string name;
  const std::type_info* cppType = nullptr;
  const TypeInfo* base = nullptr;
  uint32_t flags = 0;
  int updateOrder = 0;                       // components: lower updates first
  // Accessors take `self` as the object's Component* for component types
  // (see selfAs), else as a pointer to the type itself.
  std::function<void*()> create;             // null for abstract types
  std::function<void*(const void*)> clone;   // copy-construct, null when not copyable
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<ScriptFieldInfo> scriptFields;
  std::vector<ScriptMethodInfo> scriptMethods;

  const FieldInfo* findField(std::string_view n) const;    // walks the base chain
  const MethodInfo* findMethod(std::string_view n) const;  // walks the base chain
  const FieldInfo* findStatic(std::string_view n) const;   // this class only (declarations are per class)
  // Script members by name, walking the base chain (the first match wins).
  const ScriptFieldInfo* findScriptField(std::string_view n) const;
  const ScriptMethodInfo* findScriptMethod(std::string_view n) const;
  bool isA(const TypeInfo& other) const;
  // A class of the game's own rather than one of the platform's (engine) kinds.
  bool isGameClass() const;
};

// Names -> types, in registration order.
class TypeRegistry {
 public:
  static TypeRegistry& instance();
  const TypeInfo* find(std::string_view name) const;
  const std::vector<TypeInfo*>& all() const { return types_; }
  void add(TypeInfo* t);

 private:
  std::vector<TypeInfo*> types_;
};

class Component;

// The pointer that reflected accessors receive as `self`: a component type is
// reached through its Component base (which may not sit at offset 0), any
// other type through itself.
template <class T>
T* selfAs(void* self) {
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(self));
  else return static_cast<T*>(self);
}
template <class T>
const T* selfAs(const void* self) {
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T*>(static_cast<const Component*>(self));
  else return static_cast<const T*>(self);
}

// The short class name scripts see for a member's type.
template <class V>
constexpr const char* scriptTypeName() {
  if constexpr (std::is_same_v<V, bool>) return "Boolean";
  else if constexpr (std::is_same_v<V, int32_t>) return "Int32";
  else if constexpr (std::is_same_v<V, int64_t>) return "Int64";
  else if constexpr (std::is_same_v<V, int16_t>) return "Int16";
  else if constexpr (std::is_same_v<V, int8_t>) return "SByte";
  else if constexpr (std::is_same_v<V, uint8_t>) return "Byte";
  else if constexpr (std::is_same_v<V, uint16_t>) return "UInt16";
  else if constexpr (std::is_same_v<V, uint32_t>) return "UInt32";
  else if constexpr (std::is_same_v<V, uint64_t>) return "UInt64";
  else if constexpr (std::is_same_v<V, float>) return "Single";
  else if constexpr (std::is_same_v<V, double>) return "Double";
  else if constexpr (std::is_same_v<V, std::string>) return "String";
  else if constexpr (std::is_same_v<V, glm::vec3>) return "Vector3";
  else if constexpr (std::is_same_v<V, glm::quat>) return "Quaternion";
  else return "Object";
}

namespace detail {
// A pointer or weak handle to an entity class (an Object or a component).
template <class V>
struct EntityRef : std::false_type {};
template <class X>
  requires std::is_base_of_v<Entity, X>
struct EntityRef<X*> : std::true_type {
  using Target = X;
  static X* read(X* v) { return v; }
  static void write(X*& v, X* p) { v = p; }
};
template <class X>
struct EntityRef<Handle<X>> : std::true_type {
  using Target = X;
  static X* read(const Handle<X>& v) { return v.get(); }
  static void write(Handle<X>& v, X* p) { v = p; }
};
template <class X>
constexpr const char* entityTypeName() {
  if constexpr (requires { X::kTypeName; }) return X::kTypeName;
  else return "GameObject";
}

// An argument converted for a script method's parameter of type P.
template <class P>
std::optional<std::decay_t<P>> scriptArgument(const Variant& v) {
  using D = std::decay_t<P>;
  if constexpr (std::is_pointer_v<D>) {
    auto* e = std::get_if<Entity*>(&v);
    if (!e) return std::nullopt;
    if (!*e) return D{nullptr};
    if (auto* p = dynamic_cast<D>(*e)) return p;
    return std::nullopt;
  } else {
    return fromVariant<D>(v);
  }
}

template <class P>
constexpr FieldKind scriptParamKind() {
  using D = std::decay_t<P>;
  if constexpr (std::is_pointer_v<D>) return FieldKind::Entity;
  else return fieldKindOf<D>();
}

// Converts the arguments one by one and calls fn with them.
template <class... P, class Fn>
bool callConverted(std::span<const Variant> args, std::string& failure, Fn&& fn) {
  if (args.size() != sizeof...(P)) {
    failure = "Parameter count mismatch (" + std::to_string(args.size()) + " given, " +
              std::to_string(sizeof...(P)) + " expected)";
    return false;
  }
  return [&]<size_t... I>(std::index_sequence<I...>) {
    std::tuple<std::optional<std::decay_t<P>>...> converted{scriptArgument<P>(args[I])...};
    size_t bad = 0;
    (void)((std::get<I>(converted).has_value() || (bad = I + 1, false)) && ...);
    if (bad != 0) {
      failure = "argument " + std::to_string(bad) + " cannot be converted to its parameter";
      return false;
    }
    fn(*std::get<I>(converted)...);
    return true;
  }(std::index_sequence_for<P...>{});
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = fieldKindOf<V>();
    f.get = memberGetter(member);
    f.set = memberSetter(member);
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class V>
  TypeBuilder& staticField(std::string name, V* address) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = fieldKindOf<std::remove_cv_t<V>>();
    f.isStatic = true;
    f.get = staticGetter(address);
    f.set = staticSetter(address);
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A value reached through accessors (a setter with effects, or a value kept in
  // another form); V is one of the Variant kinds.
  template <class V>
  TypeBuilder& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = fieldKindOf<V>();
    f.get = [get = std::move(get)](const void* self) { return toVariant(get(*static_cast<const T*>(self))); };
    f.set = [set = std::move(set)](void* self, const Variant& v) {
      auto x = fromVariant<V>(v);
      if (!x) return false;
      set(*static_cast<T*>(self), *x);
      return true;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A method without arguments and without result (the timer-by-name kind).
  TypeBuilder& method(std::string name, void (T::*fn)()) {
    MethodInfo m;
    m.name = std::move(name);
    m.invoke = [fn](void* self, std::span<const Variant>) -> Variant {
      (selfAs<T>(self)->*fn)();
      return {};
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // Any other method: the invoker converts arguments itself.
  TypeBuilder& method(std::string name, int arity, std::function<Variant(T&, std::span<const Variant>)> fn) {
    MethodInfo m;
    m.name = std::move(name);
    m.arity = arity;
    m.invoke = [fn = std::move(fn)](void* self, std::span<const Variant> args) { return fn(*selfAs<T>(self), args); };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // A field scripts reach by name: numbers, texts, vectors, rotations, and
  // pointers or weak handles to objects and components.
  template <class V>
  TypeBuilder& scriptField(std::string name, V T::*member, ScriptAccess access) {
    ScriptFieldInfo f;
    f.name = std::move(name);
    f.access = access;
    if constexpr (detail::EntityRef<V>::value) {
      using Ref = detail::EntityRef<V>;
      using X = typename Ref::Target;
      f.kind = FieldKind::Entity;
      f.typeName = detail::entityTypeName<X>();
      f.get = [member](const void* self) -> Variant {
        return static_cast<Entity*>(Ref::read(selfAs<T>(self)->*member));
      };
      f.set = [member](void* self, const Variant& v) {
        auto* e = std::get_if<Entity*>(&v);
        X* p = e ? dynamic_cast<X*>(*e) : nullptr;
        if (!p) return false;
        Ref::write(selfAs<T>(self)->*member, p);
        return true;
      };
    } else {
      f.kind = fieldKindOf<V>();
      f.typeName = scriptTypeName<V>();
      f.get = memberGetter(member);
      f.set = memberSetter(member);
    }
    info_.scriptFields.push_back(std::move(f));
    return *this;
  }

  // An enum field scripts reach by name; it reads as the name of its value.
  template <class V>
    requires std::is_enum_v<V>
  TypeBuilder& scriptEnumField(std::string name, V T::*member, ScriptAccess access, const EnumTable& names,
                               std::string typeName) {
    scriptField(std::move(name), member, access);
    info_.scriptFields.back().enumNames = &names;
    info_.scriptFields.back().typeName = std::move(typeName);
    return *this;
  }

  template <class V>
  TypeBuilder& scriptStaticField(std::string name, V* address, ScriptAccess access) {
    ScriptFieldInfo f;
    f.name = std::move(name);
    f.access = access;
    f.isStatic = true;
    f.kind = fieldKindOf<std::remove_cv_t<V>>();
    f.typeName = scriptTypeName<std::remove_cv_t<V>>();
    f.get = staticGetter(address);
    f.set = staticSetter(address);
    info_.scriptFields.push_back(std::move(f));
    return *this;
  }

  // A method scripts call by name (parameters: numbers, texts, vectors and
  // pointers to objects or components); its result is dropped.
  template <class R, class... P>
  TypeBuilder& scriptMethod(std::string name, R (T::*fn)(P...), ScriptAccess access = ScriptAccess::Public) {
    return addScriptMethod<P...>(std::move(name), access, false, [fn](void* self, auto&&... a) {
      (selfAs<T>(self)->*fn)(std::forward<decltype(a)>(a)...);
    });
  }
  template <class R, class... P>
  TypeBuilder& scriptMethod(std::string name, R (T::*fn)(P...) const, ScriptAccess access = ScriptAccess::Public) {
    return addScriptMethod<P...>(std::move(name), access, false, [fn](void* self, auto&&... a) {
      (selfAs<T>(self)->*fn)(std::forward<decltype(a)>(a)...);
    });
  }
  template <class R, class... P>
  TypeBuilder& scriptStaticMethod(std::string name, R (*fn)(P...), ScriptAccess access = ScriptAccess::Public) {
    return addScriptMethod<P...>(std::move(name), access, true,
                                 [fn](void*, auto&&... a) { fn(std::forward<decltype(a)>(a)...); });
  }

  TypeBuilder& updateOrder(int order) {
    info_.updateOrder = order;
    return *this;
  }
  TypeBuilder& flags(uint32_t f) {
    info_.flags |= f;
    return *this;
  }

 private:
  template <class V>
  static auto memberGetter(V T::*member) {
    return [member](const void* self) { return toVariant(selfAs<T>(self)->*member); };
  }
  template <class V>
  static auto memberSetter(V T::*member) {
    return [member](void* self, const Variant& v) {
      auto x = fromVariant<V>(v);
      if (!x) return false;
      selfAs<T>(self)->*member = *x;
      return true;
    };
  }
  template <class V>
  static auto staticGetter(V* address) {
    return [address](const void*) { return toVariant(*address); };
  }
  template <class V>
  static std::function<bool(void*, const Variant&)> staticSetter(V* address) {
    if constexpr (std::is_const_v<V>) {
      return [](void*, const Variant&) { return false; };
    } else {
      return [address](void*, const Variant& v) {
        auto x = fromVariant<V>(v);
        if (!x) return false;
        *address = *x;
        return true;
      };
    }
  }

  template <class... P, class Call>
  TypeBuilder& addScriptMethod(std::string name, ScriptAccess access, bool isStatic, Call call) {
    ScriptMethodInfo m;
    m.name = std::move(name);
    m.access = access;
    m.isStatic = isStatic;
    m.params = {detail::scriptParamKind<P>()...};
    m.call = [call, isStatic](void* self, std::span<const Variant> args, std::string& failure) {
      if (!isStatic && !self) {
        failure = "Non-static method requires a target";
        return false;
      }
      return detail::callConverted<P...>(args, failure, [&](auto&&... a) { call(self, a...); });
    };
    info_.scriptMethods.push_back(std::move(m));
    return *this;
  }

  TypeInfo& info_;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::describe(b); };

template <class T>
concept HasTypeBase = requires { typename T::TypeBase; };

template <class T>
const TypeInfo& typeOf();

namespace detail {
template <class T>
TypeInfo* makeTypeInfo() {
  auto* info = new TypeInfo();  // lives for the whole process, like the class itself
  info->name = T::kTypeName;
  info->cppType = &typeid(T);
  if constexpr (HasTypeBase<T>) {
    if constexpr (!std::is_same_v<typename T::TypeBase, void>) {
      info->base = &typeOf<typename T::TypeBase>();
      info->flags = info->base->flags & ~(kTypeAbstract | kTypeStandIn);
      info->updateOrder = info->base->updateOrder;
    }
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info->create = []() -> void* {
      T* made = new T();
      if constexpr (std::is_base_of_v<Component, T>) return static_cast<Component*>(made);
      else return made;
    };
  } else {
    info->flags |= kTypeAbstract;
  }
  if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
    info->clone = [](const void* p) -> void* {
      T* made = new T(*selfAs<T>(p));
      if constexpr (std::is_base_of_v<Component, T>) return static_cast<Component*>(made);
      else return made;
    };
  }
  if constexpr (Describable<T>) {
    TypeBuilder<T> b(*info);
    T::describe(b);
  }
  TypeRegistry::instance().add(info);
  return info;
}
}  // namespace detail

// The registry entry of T, registered on first use.
template <class T>
const TypeInfo& typeOf() {
  static const TypeInfo* info = detail::makeTypeInfo<T>();
  return *info;
}

// Declares a reflected class: its registry name, its reflected base and the
// virtual accessor that gives the dynamic type.
#define ENG_TYPE(Class, Base)                                                     \
 public:                                                                          \
  using TypeBase = Base;                                                          \
  static constexpr const char* kTypeName = #Class;                                \
  const ::eng::TypeInfo& typeInfo() const override { return ::eng::typeOf<Class>(); } \
                                                                                  \
 private:

// Enum value <-> name table; names compare case-insensitively on lookup.
class EnumTable {
 public:
  EnumTable(std::initializer_list<std::pair<const char*, int>> entries);
  std::optional<int> valueOf(std::string_view name, bool ignoreCase = true) const;
  // The name of a value; empty text for a value with no name.
  std::string_view nameOf(int value) const;
  size_t size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, int>> entries_;
};

}  // namespace eng
