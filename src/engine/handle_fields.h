#pragma once
// Weak references as registry fields: a Handle member is seen as an entity
// value, so scene files can point it at an object of their own ("#id": the
// first component of that object the field takes, else the object) and
// scripts can read it.

#include "engine/object.h"
#include "engine/types.h"

#include <string>

namespace eng {

template <class T, class C>
void handleField(TypeBuilder<T>& b, std::string name, Handle<C> T::*member) {
  b.template property<Entity*>(
      std::move(name), [member](const T& t) -> Entity* { return (t.*member).get(); },
      [member](T& t, Entity* const& e) { t.*member = dynamic_cast<C*>(e); });
}

}  // namespace eng
