#pragma once
#include "engine/nav/nav_source.h"

namespace eng::nav_detail {
// The built-in collector for physics colliders.
void collectColliders(const Object& root, std::vector<NavSource>& out);
}  // namespace eng::nav_detail
