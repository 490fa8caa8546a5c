#pragma once
// Enumeration values by name, ignoring case. An enumeration takes part by
// specialising EnumNameTable<T> with a `static const eng::EnumTable& get()`;
// its names must stay distinct when case is ignored.

#include "engine/types.h"

#include <string>
#include <string_view>

// The value's name in the table; the number as text for a value without one.
inline std::string enumNameOrNumber(const eng::EnumTable& table, int value) {
  const std::string_view name = table.nameOf(value);
  return name.empty() ? std::to_string(value) : std::string(name);
}

template <class T>
struct EnumNameTable;

template <class T>
struct EnumHelpers {
  // True and the value when the name is in the table; false and T's zero value otherwise.
  static bool TryParse(std::string_view value, T& ret) {
    const std::optional<int> v = EnumNameTable<T>::get().valueOf(value, true);
    ret = static_cast<T>(v.value_or(0));
    return v.has_value();
  }
  // The value for the name, or T's zero value.
  static T Convert(std::string_view value) {
    T ret{};
    TryParse(value, ret);
    return ret;
  }
};
