#pragma once
// A member that instantiate must not copy: a copy starts from a fresh value.
// Components keep their run-time physics state in it and their settings in
// plain members, so copies carry the settings only.

#include <utility>

namespace eng {

template <class T>
class Transient {
 public:
  Transient() = default;
  Transient(const Transient&) {}
  Transient& operator=(const Transient&) { return *this; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace eng
