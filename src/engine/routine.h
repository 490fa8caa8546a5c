#pragma once
// Frame-stepped routines on C++20 coroutines. A routine belongs to a
// component: it runs synchronously up to its first wait inside the call that
// starts it, then the engine resumes it once per frame when its wait is over.
// Destroying or deactivating the owner stops it.
//
//   eng::Routine Door::swing() {
//     while (angle < 90) { angle += 5; co_await eng::nextFrame(); }
//     co_await eng::waitSeconds(0.5f);
//   }
//   startRoutine(swing(), "swing");

#include "engine/handle.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace eng {

class Component;
struct RoutineState;

enum class WaitKind { None, Frames, ScaledSeconds, RealSeconds, Condition, Routine, EndOfFrame };

struct Wait {
  WaitKind kind = WaitKind::None;
  int64_t untilFrame = 0;     // Frames: resume in a frame whose count is >= this
  double untilTime = 0;       // Scaled/RealSeconds: resume when the clock reaches it
  float seconds = 0;
  std::function<bool()> condition;
  uint64_t routineId = 0;
};

class Routine {
 public:
  struct promise_type {
    Wait wait;
    bool finished = false;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  std::coroutine_handle<promise_type> handle_;
};

// Identifies a started routine; stays valid (and reads finished) after it ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool valid() const { return id_ != 0; }
  bool running() const;  // still waiting to be resumed
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter nextFrame();
detail::WaitAwaiter waitFrames(int frames);
detail::WaitAwaiter waitSeconds(float seconds);      // scaled game time
detail::WaitAwaiter waitRealSeconds(float seconds);  // unscaled real time
detail::WaitAwaiter waitUntilFunction(std::function<bool()> condition);
// g++ 12 destroys temporaries written inside a co_await expression twice, so
// a lambda written there must capture by reference only (locals live in the
// routine's frame, so references stay valid); name any other callable first.
template <class F>
detail::WaitAwaiter waitUntil(F&& condition) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                "a condition written inside co_await must capture by reference (or be named first)");
  return waitUntilFunction(std::function<bool()>(std::forward<F>(condition)));
}
detail::WaitAwaiter waitEndOfFrame();
detail::WaitAwaiter waitFor(RoutineHandle other);

}  // namespace eng
