#pragma once
// The locals of a call frame are numbered when their file is linked: a
// function's parameters first, then its other plain names in the order they
// first appear. A slot holds a plain number without a value record until the
// number must be shared (read as a value: stored elsewhere, passed on,
// handed to a built-in); it then takes a record that every holder shares.

#include "script/script_value.h"
#include "script/string_map.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

// A node or parameter that has no slot.
inline constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// A variable's record as a number: unset reads 0; false when it holds
// anything but a number.
[[gnu::always_inline]] inline bool numberOfRecord(const ValueRef& value, float& out) {
  if (!value) {
    out = 0.0f;
    return true;
  }
  if (value->type != ValueType::Float) return false;
  out = value->valueFloat;
  return true;
}

// One local variable of a frame: unset, a plain number, or a shared value.
struct LocalSlot {
  ValueRef value;  // the shared record, when the slot holds no plain number
  float number = 0.0f;
  bool holdsNumber = false;

  bool isSet() const { return holdsNumber || value; }
  // The record every holder shares; a plain number gets its record now and
  // keeps it while nothing writes the slot.
  const ValueRef& shared() {
    if (holdsNumber) {
      value = ScriptValue::makeFloat(number);
      holdsNumber = false;
    }
    return value;
  }
  // The slot's number for arithmetic: an unset slot reads 0; false when it
  // holds anything but a number.
  bool readNumber(float& out) const {
    if (holdsNumber) {
      out = number;
      return true;
    }
    return numberOfRecord(value, out);
  }
  // A new number, which nobody else holds.
  void setNumber(float f) {
    if (value) value = nullptr;
    number = f;
    holdsNumber = true;
  }
  void set(const ValueRef& v) {
    value = v;
    holdsNumber = false;
  }
  void set(ValueRef&& v) {
    value = std::move(v);
    holdsNumber = false;
  }
  void clear() {
    if (value) value = nullptr;
    holdsNumber = false;
  }
};

// The local names of one function with their slot numbers; what reads a
// local by its name (built-ins, descriptions, members such as "v.x") finds
// the slot here.
class FunctionLocals {
 public:
  // The slot of the name, added after the others when it is new.
  std::uint32_t add(std::string_view name);
  // kNoSlot when the function has no local of that name.
  std::uint32_t find(std::string_view name) const;
  std::size_t size() const { return names_.size(); }
  const std::string& name(std::uint32_t slot) const { return names_[slot]; }

 private:
  // Searched in order while small; an index is kept once there are more.
  static constexpr std::size_t kIndexFrom = 12;
  std::vector<std::string> names_;
  TextMap<std::uint32_t> index_;
};

// Whether a name can have a slot: not empty, no ".", no leading "$".
inline bool isSlotName(std::string_view name) {
  return !name.empty() && name[0] != '$' && name.find('.') == std::string_view::npos;
}

}  // namespace SVM
