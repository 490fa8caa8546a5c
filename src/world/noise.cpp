/*
 * Neutral defaults for nodes that override nothing: zero noise, no river.
 */
#include "world/noise.h"

double INoise::Noise(double, double, double) const { return 0.0; }

bool INoise::IsInsideRiverRange(double, double, double) const { return false; }
