#pragma once
// Weak handles: every scene object and component is an Entity with a slot in
// one process-wide table. A handle stores (slot, generation); once the entity
// is destroyed its slot's generation moves on and every old handle reads none.

#include <cstdint>
#include <vector>

namespace eng {

class Entity;

namespace detail {
struct Slot {
  Entity* ptr = nullptr;
  uint32_t generation = 1;
};
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
};
// Inline: every handle read goes through it.
inline SlotTable& slotTable() {
  static SlotTable table;
  return table;
}
}  // namespace detail

class Entity {
 public:
  Entity();
  virtual ~Entity();
  Entity(const Entity&) : Entity() {}  // a copy is a new entity with its own slot
  Entity& operator=(const Entity&) { return *this; }

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

inline Entity* resolveEntity(uint32_t slot, uint32_t generation) {
  const auto& slots = detail::slotTable().slots;
  if (slot >= slots.size()) return nullptr;
  const detail::Slot& s = slots[slot];
  return s.generation == generation ? s.ptr : nullptr;
}

// A weak reference to an entity of type T (an Object or a Component type).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* p) {  // NOLINT: implicit on purpose, handles are taken from pointers everywhere
    if (p) {
      slot_ = p->slot();
      generation_ = p->generation();
    }
  }
  template <class U>
    requires std::is_base_of_v<T, U>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(resolveEntity(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { slot_ = generation_ = 0; }

  friend bool operator==(const Handle& a, const Handle& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }
  friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

  uint32_t rawSlot() const { return slot_; }
  uint32_t rawGeneration() const { return generation_; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng
