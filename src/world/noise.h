#pragma once
// Base of the noise nodes that describe a generated island. A graph is built
// once per generation and then only read; one node may feed several parents,
// so nodes are shared. Sampling allocates nothing.

#include <memory>

class INoise {
 public:
  virtual ~INoise() = default;
  virtual double Noise(double x, double y, double z) const;
  // Only the river cut answers true anywhere.
  virtual bool IsInsideRiverRange(double x, double y, double z) const;
};

using NoisePtr = std::shared_ptr<INoise>;

// Limits v to [-1, 1].
inline double clampUnit(double v) { return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v); }

// Maps a value between the bipolar range [-1, 1] and [0, 1].
struct BipolarMapping {
  static double b2p(double d) { return d * 0.5 + 0.5; }
  static double p2b(double d) { return 2.0 * d - 1.0; }
};
