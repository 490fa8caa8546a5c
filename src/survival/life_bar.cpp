/*
 * Changes a survival bar within its limits and stores it as two floats, the maximum first.
 */
#include "survival/life_bar.h"

#include "survival/save_stream.h"

#include <cmath>

void LifeBar::add(float f) {
  cur += f;
  if (cur > max || cur < 0) cur = cur > max ? max : 0;
  // NaN fails both comparisons above, so it needs its own test.
  if (std::isnan(cur)) cur = kUndefinedValue;
}

void LifeBar::writeBinary(SaveWriter& writer) const {
  writer.writeF32(max);
  writer.writeF32(cur);
}

bool LifeBar::readBinary(SaveReader& reader) {
  const float m = reader.readF32();
  const float c = reader.readF32();
  if (!reader.ok()) return false;
  max = m;
  cur = c;
  return true;
}
