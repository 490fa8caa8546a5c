#pragma once
// Enumeration values by name, ignoring case. An enumeration takes part by
// specialising EnumNameTable<T> with a `static const eng::EnumTable& get()`;
// its names must stay distinct when case is ignored.

#include "engine/types.h"

#include <string_view>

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
