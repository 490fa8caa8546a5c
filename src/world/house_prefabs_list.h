#pragma once
// The house templates a generated island may be furnished with, published
// for the terrain manager's house builder.

#include "engine/object.h"

#include <vector>

class HousePrefabsList : public eng::Component {
  ENG_TYPE(HousePrefabsList, eng::Component)
 public:
  static inline eng::Handle<HousePrefabsList> Singleton;
  std::vector<eng::Handle<eng::Object>> list;

  void onCreate() override;
  // A uniformly chosen entry (the engine's shared generator); none without
  // a published list or with an empty one.
  static eng::Object* getRandomHousePrefabSafe();
};
