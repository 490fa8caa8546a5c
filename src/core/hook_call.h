#pragma once
// Calling a hook of a table that may be empty: an empty hook does nothing.

#include <utility>

template <class F, class... A>
void call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}
