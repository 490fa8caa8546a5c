#pragma once
// The argument values of one call of a script or built-in function, kept in
// place (without a heap block) for the usual few.

#include "script/script_value.h"

#include <cstddef>
#include <memory>
#include <span>

namespace SVM {

// The argument values of one call, in place for the usual few.
class CallArguments {
 public:
  explicit CallArguments(std::size_t count) : count_(count) {
    if (count <= kInline) {
      values_ = std::uninitialized_value_construct_n(reinterpret_cast<ValueRef*>(inline_), count) - count;
    } else {
      heap_ = std::make_unique<ValueRef[]>(count);
      values_ = heap_.get();
    }
  }
  ~CallArguments() {
    if (count_ <= kInline) std::destroy_n(values_, count_);
  }
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;

  ValueRef& operator[](std::size_t i) { return values_[i]; }
  ValueRef* data() { return values_; }
  std::span<const ValueRef> span() const { return {values_, count_}; }

 private:
  static constexpr std::size_t kInline = 8;
  alignas(ValueRef) unsigned char inline_[kInline * sizeof(ValueRef)];
  std::unique_ptr<ValueRef[]> heap_;
  ValueRef* values_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace SVM
