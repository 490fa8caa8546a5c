/*
 * Publishes the component created last as the shared list and picks a random template from it, or
 * null without one.
 */
#include "world/house_prefabs_list.h"

#include "engine/random.h"

void HousePrefabsList::onCreate() { Singleton = this; }

eng::Object* HousePrefabsList::getRandomHousePrefabSafe() {
  HousePrefabsList* self = Singleton.get();
  if (!self || self->list.empty()) return nullptr;
  const int n = static_cast<int>(self->list.size());
  return self->list[static_cast<size_t>(eng::random().rangeInt(0, n))].get();
}
