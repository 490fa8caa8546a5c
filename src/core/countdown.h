#pragma once
// The countdown shared by the two timer services: a list of timers walked from
// the last to the first each frame; a timer that runs out fires, then re-arms
// to its full interval (the overshoot is dropped) or leaves the list.
//
// Timers are shared: the creator may keep its timer and read `left` after the
// timer has left the list. Removal while the list is being walked only marks
// the timer; it is taken out when the walk ends, so a call may create and
// delete timers of the same service safely. A timer created during the walk is
// first counted down in the next frame.

#include <memory>
#include <vector>

struct CountdownTimer {
  bool repeat = false;
  float intervalSecs = 0;  // seconds
  float left = 0;          // seconds until the next firing
  bool removed = false;    // no longer on its service's list
};

template <class T>
class TimerList {
 public:
  void Add(std::shared_ptr<T> timer) { items_.push_back(std::move(timer)); }

  // Removes the first timer in list order that the predicate picks.
  template <class Pred>
  bool RemoveFirst(Pred&& pick) {
    for (const auto& t : items_) {
      if (t->removed || !pick(*t)) continue;
      t->removed = true;
      if (walking_ == 0) compact();
      return true;
    }
    return false;
  }

  // fire(timer) calls the timer's target and returns false when the target is
  // gone; such a timer leaves the list without a call.
  template <class Fire>
  void Step(float dt, Fire&& fire) {
    ++walking_;
    for (size_t i = items_.size(); i-- > 0;) {
      const std::shared_ptr<T> t = items_[i];
      if (t->removed) continue;
      t->left -= dt;
      if (t->left > 0) continue;
      if (!fire(*t)) {
        t->removed = true;
        continue;
      }
      if (t->removed) continue;  // deleted from inside its own call
      if (t->repeat) t->left = t->intervalSecs;
      else t->removed = true;
    }
    if (--walking_ == 0) compact();
  }

  size_t Count() const {
    size_t n = 0;
    for (const auto& t : items_) n += t->removed ? 0 : 1;
    return n;
  }
  const std::vector<std::shared_ptr<T>>& items() const { return items_; }

 private:
  void compact() {
    std::erase_if(items_, [](const std::shared_ptr<T>& t) { return t->removed; });
  }

  std::vector<std::shared_ptr<T>> items_;
  int walking_ = 0;
};
