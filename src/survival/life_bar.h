#pragma once
// One of the player's two survival bars (food, drink): a maximum and a
// current value. Adding clamps into 0..max and turns an undefined result
// into 50, so a bad game speed can never leave a bar stuck at NaN. Base
// saves store both numbers as they are.

class SaveReader;
class SaveWriter;

class LifeBar {
 public:
  static constexpr float kUndefinedValue = 50;

  float max = 100;
  float cur = 75;

  LifeBar() = default;
  LifeBar(float max_, float cur_) : max(max_), cur(cur_) {}

  float getFrac() const { return cur / max; }
  void set(float f) { cur = f; }
  void add(float f);
  bool isZero() const { return cur == 0; }
  void setIfLower(float f) {
    if (f > cur) cur = f;
  }

  // f32 maximum, f32 current value; read back without clamping.
  void writeBinary(SaveWriter& writer) const;
  // False (the bar untouched) when the record is cut short.
  bool readBinary(SaveReader& reader);
};
