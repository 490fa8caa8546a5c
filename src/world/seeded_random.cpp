/*
 * Expands a seed into a 55-entry table and turns it into a repeatable stream. Each raw draw
 * subtracts one entry from another and stores the result back, so a value depends on how many
 * draws came before it. The fractional and ranged draws are both built on the raw one.
 */
#include "world/seeded_random.h"

#include "engine/log.h"

#include <limits>

namespace {

constexpr int32_t kModulus = 2147483647;
constexpr int32_t kSeedConstant = 161803398;

// The generator's arithmetic is 32-bit two's complement and wraps; a large
// seed makes the first state value negative and the mixing passes can leave
// the 32-bit range.
int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
  // The minimum has no positive counterpart, so negating it would overflow; other seeds share a
  // stream with their negative.
  const int32_t magnitude = seed == std::numeric_limits<int32_t>::min() ? kModulus : (seed < 0 ? -seed : seed);
  int32_t m = kSeedConstant - magnitude;
  state_[55] = m;
  int32_t k = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 have no common factor, so slots 1 to 54 are each filled once.
    const int j = (21 * i) % 55;
    state_[j] = k;
    k = wrapSub(m, k);
    if (k < 0) k = wrapAdd(k, kModulus);
    m = state_[j];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i < 56; ++i) {
      state_[i] = wrapSub(state_[i], state_[1 + (i + 30) % 55]);
      if (state_[i] < 0) state_[i] = wrapAdd(state_[i], kModulus);
    }
  }
}

int32_t SeededRandom::Sample() {
  if (++first_ >= 56) first_ = 1;
  if (++second_ >= 56) second_ = 1;
  int32_t v = wrapSub(state_[first_], state_[second_]);
  // The modulus itself would make NextDouble return 1.0.
  if (v == kModulus) --v;
  if (v < 0) v = wrapAdd(v, kModulus);
  state_[first_] = v;
  return v;
}

double SeededRandom::NextDouble() { return static_cast<double>(Sample()) / 2147483647.0; }

int32_t SeededRandom::Next(int32_t s, int32_t e) {
  if (e < s) {
    eng::logWarning("SeededRandom::Next: empty range [{}, {})", s, e);
    return s;
  }
  // 64 bits, because e - s can exceed the 32-bit range.
  const int64_t range = static_cast<int64_t>(e) - s;
  return static_cast<int32_t>(s + static_cast<int64_t>(NextDouble() * static_cast<double>(range)));
}
