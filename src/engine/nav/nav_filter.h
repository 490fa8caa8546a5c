#pragma once
// Area masks as Detour filters. A polygon's flags carry one bit for its area
// (areas 15..23 share the top bit, so a mask that keeps only some of them is
// exact for sampling but not for paths); a flags value of 0 never passes.

#include "engine/nav/nav_types.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstdint>

namespace eng::nav {

inline unsigned short areaFlag(int area) {
  return static_cast<unsigned short>(1u << std::clamp(area, 0, 15));
}

inline unsigned short includeFlags(uint32_t areaMask) {
  unsigned short f = static_cast<unsigned short>(areaMask & 0x7FFFu);
  if (areaMask & 0xFF8000u) f |= 0x8000u;
  return f;
}

inline bool areaInMask(int area, uint32_t areaMask) { return area >= 0 && area < 32 && ((areaMask >> area) & 1u); }

}  // namespace eng::nav
