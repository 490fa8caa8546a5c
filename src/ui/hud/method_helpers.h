#pragma once
// Registers a component method of one argument (a text, a number, a flag) so
// that UI bindings in scene files can call it by name with the control's
// value or a fixed argument. A value that does not convert is ignored.

#include "engine/types.h"

#include <string>
#include <type_traits>

template <class T, class A>
void oneArgumentMethod(eng::TypeBuilder<T>& b, std::string name, void (T::*fn)(A)) {
  using V = std::remove_cvref_t<A>;
  b.method(std::move(name), 1, [fn](T& self, std::span<const eng::Variant> args) -> eng::Variant {
    if (args.empty()) return {};
    if (auto v = eng::fromVariant<V>(args[0])) (self.*fn)(*v);
    return {};
  });
}
