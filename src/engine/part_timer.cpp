/*
 * Stores one borrowed timer pointer, null until set, never deleted here.
 */
#include "engine/part_timer.h"

namespace eng {
namespace {
PartTimer* g_timer = nullptr;
}

void setPartTimer(PartTimer* timer) { g_timer = timer; }
PartTimer* partTimer() { return g_timer; }

}  // namespace eng
