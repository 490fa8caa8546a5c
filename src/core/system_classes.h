#pragma once
// The table of service classes in declaration order. The game walks its own
// classes in that order to load a group, so the table is filled by one
// registration call per class: the Engine group first (on the first use of the
// table, in the order every main scene loads it), then each later layer
// declares its Game-group services, in its own order, before a scene loads them
// (Core::LoadSystem<T> also declares T when it is still missing).
//
// The declarations themselves ("__group", "__executeOrder",
// "__isSupportingSceneChanging") are static fields in the engine's type
// registry, read by their exact names; this table adds what the registry
// cannot give: the order, a typed factory and the clearer of `singleton`.

#include "core/system.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct SystemClass {
  const eng::TypeInfo* type = nullptr;
  std::unique_ptr<ISystem> (*create)() = nullptr;
  void (*clearSingleton)() = nullptr;  // null when the class has no `singleton` of its own class
  bool placeholder = false;            // a stand-in that a class of the same name replaces
};

namespace core_detail {
template <class T>
concept HasOwnSingleton = requires { T::singleton; } && std::same_as<std::remove_cvref_t<decltype(T::singleton)>, T*>;

void declareClass(const SystemClass& cls);
}  // namespace core_detail

class SystemClasses {
 public:
  // Appends T unless it is already declared; a stand-in of the same name is
  // replaced in its place (services are declared at start-up, before a scene
  // loads them).
  template <class T>
    requires std::derived_from<T, ISystem>
  static void Declare() {
    core_detail::declareClass(describe<T>(false));
  }
  // Declares T as the stand-in of a service that a later subsystem builds.
  template <class T>
    requires std::derived_from<T, ISystem>
  static void DeclarePlaceholder() {
    core_detail::declareClass(describe<T>(true));
  }

  static const std::vector<SystemClass>& All();
  static const SystemClass* Find(const eng::TypeInfo& type);
  // The declared class of that registry name ("System_Water"); null when none.
  static const SystemClass* FindByName(std::string_view name);

  // The declarations of a class, read by name from its own statics.
  static SystemGroup GroupOf(const eng::TypeInfo& type);
  static std::optional<int> ExecuteOrderOf(const eng::TypeInfo& type);
  static bool SupportsSceneChanging(const eng::TypeInfo& type);

 private:
  template <class T>
  static SystemClass describe(bool placeholder) {
    SystemClass cls;
    cls.type = &eng::typeOf<T>();
    cls.create = []() -> std::unique_ptr<ISystem> { return std::make_unique<T>(); };
    if constexpr (core_detail::HasOwnSingleton<T>) cls.clearSingleton = [] { T::singleton = nullptr; };
    cls.placeholder = placeholder;
    return cls;
  }
};
