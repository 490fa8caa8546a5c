#pragma once
// Ramps over a position `at` between s and e applied to a value: the full
// value before s, nothing after e, falling in between.

struct TerrainCreator {
  static float RampLerp_Linear(float val, float at, float s, float e);
  static float RampLerp_Squared(float val, float at, float s, float e);
};
