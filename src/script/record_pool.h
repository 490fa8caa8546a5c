#pragma once
// Fixed-size records recycled through a per-thread free list, for the records
// the interpreter makes and drops at a high rate: values, variables and call
// frames. Not in sanitizer builds, which must see every use after free.

#include <cstddef>
#include <new>

namespace SVM {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoolRecords = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoolRecords = false;
#else
inline constexpr bool kPoolRecords = true;
#endif
#else
inline constexpr bool kPoolRecords = true;
#endif

template <class T>
class RecordPool {
 public:
  static void* allocate(std::size_t size) {
    if (kPoolRecords && size == sizeof(T)) {
      if (state_ != kAlive) {
        if (state_ == kDestroyed) return ::operator new(size);
        // First use on this thread: the cleaner frees the pool when the
        // thread ends.
        cleaner_.armed = true;
        state_ = kAlive;
      }
      Pool& pool = pool_;
      if (FreeBlock* block = pool.head) {
        pool.head = block->next;
        --pool.count;
        return block;
      }
    }
    return ::operator new(size);
  }

  static void release(void* p, std::size_t size) {
    if (kPoolRecords && size == sizeof(T) && state_ == kAlive && pool_.count < kMaxPooled) {
      auto* block = static_cast<FreeBlock*>(p);
      block->next = pool_.head;
      pool_.head = block;
      ++pool_.count;
      return;
    }
    ::operator delete(p);
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // Trivially destructible, so reaching it costs no per-access check.
  struct Pool {
    FreeBlock* head = nullptr;
    std::size_t count = 0;
  };
  struct Cleaner {
    bool armed = false;
    ~Cleaner() {
      state_ = kDestroyed;
      while (pool_.head) {
        FreeBlock* next = pool_.head->next;
        ::operator delete(pool_.head);
        pool_.head = next;
      }
      pool_.count = 0;
    }
  };
  static constexpr std::size_t kMaxPooled = 4096;
  // The pool is made on first use and gone when the thread ends.
  enum State { kNotMade = 0, kAlive = 1, kDestroyed = 2 };
  static inline thread_local int state_ = kNotMade;
  static inline thread_local Pool pool_;
  static inline thread_local Cleaner cleaner_;
};

}  // namespace SVM
