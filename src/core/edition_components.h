#pragma once
// Components that act only in other editions of the game, and the marker that
// removes objects meant for other editions.

#include "core/edition.h"

#include "engine/object.h"

// On an object that exists only in some editions: when its scene starts, the
// object is destroyed unless one of the two fields names this edition.
class GameSpecificObject : public eng::Component {
  ENG_TYPE(GameSpecificObject, eng::Component)

 public:
  static void describe(eng::TypeBuilder<GameSpecificObject>& b) {
    b.field("onlyForType", &GameSpecificObject::onlyForType).field("secondType", &GameSpecificObject::secondType);
  }

  ProjectType onlyForType = ProjectType{0};
  ProjectType secondType = ProjectType::NotSet;

  void onStart() override;
};

// Recolours the interface in its own edition; nothing to do in this one.
class GUIReskinner : public eng::Component {
  ENG_TYPE(GUIReskinner, eng::Component)

 public:
  static void updateSkinning() {}
};

// Swap pickups and weapons in their own edition; nothing to do in this one.
class MagicPickupItemChanger : public eng::Component {
  ENG_TYPE(MagicPickupItemChanger, eng::Component)

 public:
  void onStart() override {}
};

class MagicWeaponChanger : public eng::Component {
  ENG_TYPE(MagicWeaponChanger, eng::Component)

 public:
  void onStart() override {}
};
