#pragma once
// Small scene markers that act on the zone or on characters: the zone
// remover for maps that must not have a zone (the zone's scene may load after
// the map, so it tries again for two seconds), the kill plane whose height
// kills every character below it, and a marker kept only for the maps that
// name it.

#include "engine/handle.h"
#include "engine/object.h"

class DeleteGameZone : public eng::Component {
  ENG_TYPE(DeleteGameZone, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DeleteGameZone>& b);
  void deleteGameZone();
  void onStart() override;
};

class KillBelowThisPlaneY : public eng::Component {
  ENG_TYPE(KillBelowThisPlaneY, eng::Component)

 public:
  static inline eng::Handle<KillBelowThisPlaneY> Singleton;
  void onCreate() override;
  void onStart() override;
};

// Named by maps; does nothing.
class KAP_PORAZKA_FIXER_USUWANIA_ZONY : public eng::Component {
  ENG_TYPE(KAP_PORAZKA_FIXER_USUWANIA_ZONY, eng::Component)
};
