/*
 * Each entity takes a table slot when built and gives it back when destroyed; the generation tells
 * successive holders of one slot apart.
 */
#include "engine/handle.h"

namespace eng {

Entity::Entity() {
  detail::SlotTable& t = detail::slotTable();
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  // Taken only now, because push_back may move the slots.
  detail::Slot& s = t.slots[slot_];
  s.ptr = this;
  generation_ = s.generation;
}

Entity::~Entity() {
  detail::SlotTable& t = detail::slotTable();
  detail::Slot& s = t.slots[slot_];
  s.ptr = nullptr;
  if (++s.generation == 0) s.generation = 1;  // generation 0 means "no handle"
  t.freeList.push_back(slot_);
}

}  // namespace eng
