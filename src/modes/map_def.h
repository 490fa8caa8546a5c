#pragma once
// MapDef: the starter a map scene carries so that it can be opened on its
// own (without the menu): it boots the play scene as its base starter does,
// with the player on the Blues.

#include "core/direct_start.h"

class MapDef : public island_scene_starter_to_delete {
  ENG_TYPE(MapDef, island_scene_starter_to_delete)

 public:
  void onCreate() override {
    wantedTeam = AITeam::Blues;
    island_scene_starter_to_delete::onCreate();
  }
};
