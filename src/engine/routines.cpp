// Routines and named delayed calls of the engine.
#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>
#include <exception>

namespace eng {

// --- awaiters ------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
  // Rethrows the current exception to learn its type, then swallows it, so the resume() that ran
  // the step returns normally. Control goes on to the final suspend as in an ordinary end, and
  // resumeRoutine destroys the frame.
  try {
    throw;
  } catch (const std::exception& e) {
    logError("routine stopped by an exception: {}", e.what());
  } catch (...) {
    logError("routine stopped by an unknown exception");
  }
  finished = true;
}

// Turns relative waits into absolute deadlines when the routine suspends, not when the wait was
// created. Waiting 3 frames in frame 100 stores 103. The result goes into the promise, where
// runRoutines reads it.
void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  Wait w = std::move(wait);
  if (Engine* e = Engine::currentOrNull()) {
    const Time& t = e->time();
    if (w.kind == WaitKind::ScaledSeconds) w.untilTime = t.time + w.seconds;
    else if (w.kind == WaitKind::RealSeconds) w.untilTime = t.realtimeSinceStartup + w.seconds;
    else if (w.kind == WaitKind::Frames) w.untilFrame += t.frameCount;
  }
  h.promise().wait = std::move(w);
}

detail::WaitAwaiter nextFrame() { return waitFrames(1); }

detail::WaitAwaiter waitFrames(int frames) {
  Wait w;
  w.kind = WaitKind::Frames;
  // At least one frame, so a count of 0 or less still gives way until the next frame.
  w.untilFrame = frames < 1 ? 1 : frames;
  return {std::move(w)};
}

detail::WaitAwaiter waitSeconds(float seconds) {
  Wait w;
  w.kind = WaitKind::ScaledSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}

detail::WaitAwaiter waitRealSeconds(float seconds) {
  Wait w;
  w.kind = WaitKind::RealSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}

// An empty function counts as fulfilled when runRoutines checks it, so it can't block the routine
// forever.
detail::WaitAwaiter waitUntilFunction(std::function<bool()> condition) {
  Wait w;
  w.kind = WaitKind::Condition;
  w.condition = std::move(condition);
  return {std::move(w)};
}

detail::WaitAwaiter waitEndOfFrame() {
  Wait w;
  w.kind = WaitKind::EndOfFrame;
  return {std::move(w)};
}

// Stores only the id. A routine that has already ended reads as not running, which ends the wait
// at the next check.
detail::WaitAwaiter waitFor(RoutineHandle other) {
  Wait w;
  w.kind = WaitKind::Routine;
  w.routineId = other.id();
  return {std::move(w)};
}

bool RoutineHandle::running() const {
  Engine* e = Engine::currentOrNull();
  return e && id_ != 0 && e->routineRunning(id_);
}

// --- routines --------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component* owner, Routine routine, std::string name) {
  // Ownership of the coroutine frame passes to this function, so the early return below must
  // destroy it by hand.
  auto coro = routine.release();
  if (!coro) return {};
  if (!owner || !owner->object() || !owner->object()->activeInHierarchy()) {
    logWarning("routine '{}' not started: its object is inactive", name);
    coro.destroy();
    return {};
  }
  const uint64_t id = nextRoutineId_++;
  // The record goes in before the first step so that the routine can already be found and stopped
  // by its id during that step.
  routines_.push_back({id, Handle<Component>(owner), std::move(name), coro});
  // The first step runs now, inside this call.
  resumeRoutine(routines_.size() - 1);
  return RoutineHandle(id);
}

void Engine::resumeRoutine(size_t index) {
  const uint64_t id = routines_[index].id;
  auto coro = routines_[index].coro;
  // Steps nest when a routine starts another, so the outer id is put back afterwards.
  const uint64_t outer = runningRoutine_;
  runningRoutine_ = id;
  coro.resume();
  runningRoutine_ = outer;
  // The vector may have grown during the step: find the record again.
  auto it = std::find_if(routines_.begin(), routines_.end(), [id](const RoutineRec& r) { return r.id == id; });
  if (it == routines_.end()) return;
  // A finished routine stays suspended at its end and keeps its frame until it is destroyed here.
  // The emptied record remains in the vector, so the index loop in runRoutines isn't disturbed.
  if (it->coro && (coro.promise().finished || it->stopRequested || coro.done())) {
    it->coro.destroy();
    it->coro = nullptr;
  }
}

bool Engine::routineRunning(uint64_t id) const {
  for (const RoutineRec& r : routines_)
    if (r.id == id) return r.coro && !r.stopRequested;
  return false;
}

void Engine::stopRoutine(RoutineHandle h) {
  for (RoutineRec& r : routines_) {
    if (r.id != h.id() || !r.coro) continue;
    // The frame of the routine being stepped is still in use, so it is only marked; resumeRoutine
    // destroys it once control returns.
    if (r.id == runningRoutine_) {
      r.stopRequested = true;  // destroyed when it next suspends
    } else {
      r.coro.destroy();
      r.coro = nullptr;
    }
  }
}

void Engine::stopRoutines(Component* owner, std::string_view name) {
  const Handle<Component> h(owner);
  for (RoutineRec& r : routines_) {
    if (!r.coro || !(r.owner == h)) continue;
    // An empty name matches every routine of the owner.
    if (!name.empty() && r.name != name) continue;
    if (r.id == runningRoutine_ || r.stopRequested) {
      r.stopRequested = true;
    } else {
      r.coro.destroy();
      r.coro = nullptr;
    }
  }
}

void Engine::runRoutines(bool endOfFrame) {
  // The count is fixed up front: routines started during this pass have already had their first
  // step and wait for the next pass.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineRec& r = routines_[i];
    if (!r.coro || r.stopRequested) continue;
    // The owner is gone, so the routine ends without another step, even if its wait is over.
    if (!r.owner.get()) {
      r.coro.destroy();
      r.coro = nullptr;
      continue;
    }
    const Wait& w = r.coro.promise().wait;
    bool ready = false;
    // The end-of-frame pass wakes only routines waiting for it; all other waits are left to the
    // regular pass.
    if (endOfFrame) {
      ready = w.kind == WaitKind::EndOfFrame;
    } else {
      switch (w.kind) {
        case WaitKind::None: ready = true; break;
        case WaitKind::Frames: ready = time_.frameCount >= w.untilFrame; break;
        // The small tolerance keeps rounding in the clock from delaying a due routine by a whole
        // frame.
        case WaitKind::ScaledSeconds: ready = time_.time + 1e-9 >= w.untilTime; break;
        case WaitKind::RealSeconds: ready = time_.realtimeSinceStartup + 1e-9 >= w.untilTime; break;
        case WaitKind::Condition: ready = !w.condition || w.condition(); break;
        // If the awaited routine stands earlier in the list and ends in this pass, the waiter
        // resumes in the same pass; otherwise it resumes in the next.
        case WaitKind::Routine: ready = !routineRunning(w.routineId); break;
        case WaitKind::EndOfFrame: ready = false; break;
      }
    }
    if (ready) resumeRoutine(i);
  }
  // Records are erased only after the loop, since erasing earlier would shift the indices it uses.
  std::erase_if(routines_, [](const RoutineRec& r) { return !r.coro; });
}

// --- named delayed calls -------------------------------------------------------------

bool Engine::invoke(Component* target, std::string_view method, float delay, float period, bool repeating) {
  if (!target || target->isDestroyed()) return false;
  const MethodInfo* info = target->typeInfo().findMethod(method);
  // Only methods without parameters qualify, because runInvokes calls them with an empty argument
  // list.
  if (!info || info->arity != 0) {
    logError("Trying to invoke method {}.{} that does not exist", target->typeInfo().name, method);
    return false;
  }
  // Written as a negation so that a NaN period is refused too.
  if (repeating && !(period > 0.00001f)) {
    logError("invokeRepeating {}.{}: the period must be larger than 0", target->typeInfo().name, method);
    return false;
  }
  InvokeRec r;
  r.seq = nextInvokeSeq_++;
  r.target = Handle<Component>(target);
  r.targetPtr = target;
  r.method = std::string(method);
  r.info = info;
  // A negative delay counts as 0. Even then the method doesn't run here but in a later runInvokes
  // pass.
  r.due = time_.time + (delay > 0 ? delay : 0);
  r.period = period;
  r.repeating = repeating;
  invokes_.push_back(std::move(r));
  return true;
}

// Only marks the records, so a method called from runInvokes may cancel calls, its own included,
// without removing entries under that loop. An empty name cancels all calls on the target.
void Engine::cancelInvoke(const Component* target, std::string_view method) {
  const Handle<Component> h(target);
  for (InvokeRec& r : invokes_)
    if (r.target == h && (method.empty() || r.method == method)) r.cancelled = true;
}

bool Engine::isInvoking(const Component* target, std::string_view method) const {
  const Handle<Component> h(target);
  for (const InvokeRec& r : invokes_)
    if (!r.cancelled && r.target == h && (method.empty() || r.method == method)) return true;
  return false;
}

void Engine::runInvokes() {
  if (invokes_.empty()) return;
  const uint64_t limit = nextInvokeSeq_;  // calls made during this pass wait for the next one
  // Holds copies of due time and sequence number, because the called methods may add to invokes_
  // and move its records.
  std::vector<std::pair<double, uint64_t>> due;
  for (const InvokeRec& r : invokes_)
    if (!r.cancelled && r.seq < limit && r.due <= time_.time + 1e-9) due.emplace_back(r.due, r.seq);
  // Orders by due time, and equal times by the order in which the calls were requested.
  std::sort(due.begin(), due.end());
  for (const auto& [when, seq] : due) {
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [s = seq](const InvokeRec& r) { return r.seq == s; });
    // A method run earlier in this pass may have cancelled this call.
    if (it == invokes_.end() || it->cancelled) continue;
    Component* c = it->target.get();
    if (!c) {
      it->cancelled = true;
      continue;
    }
    const MethodInfo* info = it->info;
    // The record is updated before the call, as it may have moved afterwards. The next time counts
    // from the due time, not from now, so lateness doesn't build up: due at 1.0 with period 0.5
    // and run at 1.07, it is next due at 1.5. A repeating call runs at most once per pass.
    if (it->repeating) it->due += it->period;
    else it->cancelled = true;
    info->invoke(c, {});
  }
  std::erase_if(invokes_, [](const InvokeRec& r) { return r.cancelled; });
}

}  // namespace eng
