/*
 * Fades a value over a span by the remaining fraction or its square: a quarter left keeps 0.25 or
 * 0.0625 of it.
 */
#include "world/terrain_creator.h"

float TerrainCreator::RampLerp_Linear(float val, float at, float s, float e) {
  if (at > e) return 0.0f;
  if (at < s) return val;
  return (e - at) / (e - s) * val;
}

float TerrainCreator::RampLerp_Squared(float val, float at, float s, float e) {
  if (at > e) return 0.0f;
  if (at < s) return val;
  const float rest = e - at;
  const float span = e - s;
  return rest * rest / (span * span) * val;
}
