#pragma once
// Intrusive reference counting for the script engine's shared records
// (values, object handles, variable lists). Scripts run on the main thread
// only, so the count is a plain integer.

#include <cstddef>
#include <utility>

namespace SVM {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) : refs_(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }

  void addRef() const { ++refs_; }
  // Returns true when this was the last reference.
  bool release() const { return --refs_ == 0; }
  int refCount() const { return refs_; }

 protected:
  ~RefCounted() = default;

 private:
  mutable int refs_ = 0;
};

// Shared pointer over a RefCounted type. Null means "no value".
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  explicit RefPtr(T* p) : p_(p) {
    if (p_) p_->addRef();
  }
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->addRef();
  }
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : p_(o.get()) {
    if (p_) p_->addRef();
  }
  ~RefPtr() { reset(); }

  RefPtr& operator=(const RefPtr& o) {
    if (o.p_) o.p_->addRef();
    reset();
    p_ = o.p_;
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // A type may take back its own records when their last reference goes
  // (T::releaseRecord); others are deleted.
  void reset() {
    if (p_ && p_->release()) {
      if constexpr (requires(T* p) { T::releaseRecord(p); }) {
        T::releaseRecord(p_);
      } else {
        delete p_;
      }
    }
    p_ = nullptr;
  }

  T* get() const { return p_; }
  T& operator*() const { return *p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace SVM
