#include "engine/random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace eng {
namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::seed(std::uint32_t s) {
  std::uint64_t x = s;
  const std::uint64_t a = splitMix64(x);
  const std::uint64_t b = splitMix64(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
}

std::uint32_t Random::nextUInt() {
  const std::uint32_t result = rotl(s_[1] * 5u, 7) * 9u;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

std::uint32_t Random::below(std::uint32_t n) {
  // Lemire's multiply-and-reject: exact and deterministic.
  std::uint64_t m = static_cast<std::uint64_t>(nextUInt()) * n;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < n) {
    const std::uint32_t threshold = (0u - n) % n;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(nextUInt()) * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

float Random::value() {
  // 24 bits over 2^24 - 1 steps: 0 and 1 both come out exactly. Multiplying by the
  // reciprocal rounds to the same floats as dividing: no k / (2^24 - 1) lies near
  // enough to a point halfway between two floats for the last double bit to matter.
  return static_cast<float>(static_cast<double>(nextUInt() >> 8) * (1.0 / 16777215.0));
}

float Random::range(float a, float b) {
  const double t = value();
  const double r = static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t;
  const double lo = std::min(a, b), hi = std::max(a, b);
  return static_cast<float>(std::clamp(r, lo, hi));
}

int Random::rangeInt(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(static_cast<std::int64_t>(a) + below(span));
}

int Random::rangeIntInclusive(int a, int b) {
  if (b < a) std::swap(a, b);
  const std::int64_t span = static_cast<std::int64_t>(b) - a + 1;
  if (span > 0xFFFFFFFFll) return static_cast<int>(static_cast<std::int64_t>(nextUInt()) + a);
  return static_cast<int>(static_cast<std::int64_t>(a) + below(static_cast<std::uint32_t>(span)));
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    const Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    const Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    const float l2 = glm::dot(p, p);
    if (l2 <= 1.0f && l2 > 1e-4f) return p / std::sqrt(l2);
  }
}

Quat Random::rotation() {
  // A uniform point on the 4D unit sphere is a uniform rotation; only sqrt is used,
  // which is exact everywhere, so the draws repeat across platforms.
  for (;;) {
    const Vec4 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    const float l2 = glm::dot(p, p);
    if (l2 <= 1.0f && l2 > 1e-4f) {
      const Vec4 n = p / std::sqrt(l2);
      return Quat(n.w, n.x, n.y, n.z);
    }
  }
}

Color Random::colorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  const float h = lerp(hueMin, hueMax, value());
  const float s = lerp(saturationMin, saturationMax, value());
  const float v = lerp(valueMin, valueMax, value());
  const float a = lerp(alphaMin, alphaMax, value());
  Color c = Color::fromHsv(h, s, clamp01(v));
  c.a = clamp01(a);
  return c;
}

Random& random() {
  static Random shared(std::random_device{}());
  return shared;
}

}  // namespace eng
