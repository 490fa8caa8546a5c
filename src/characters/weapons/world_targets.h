#pragma once
// What bullets and axes hit that belongs to survival, as the weapon code sees
// it: built grid pieces, free-placed constructions and grown palms in their
// boxes. Survival's Buildable, Constructable and PalmBox derive from these;
// the weapon code finds them on the hit collider's object or a parent.

#include "engine/object.h"

// A built grid piece (survival's Buildable).
class IBuildable : public eng::Component {
  ENG_TYPE(IBuildable, eng::Component)

 public:
  int netBuildID = 0;  // the piece's id in a network game

  // Takes d from the piece's health; true when that destroyed it.
  virtual bool applyDamage(int d) = 0;
  // An axe hit (25 damage).
  virtual void onAxeHit(bool bLocalPlayer) = 0;
};

// A free-placed construction (survival's Constructable); the axe counts its hits here.
class IConstructable : public eng::Component {
  ENG_TYPE(IConstructable, eng::Component)

 public:
  int singlePlayerHitsCounter = 0;
};

// A grown palm in its box (survival's PalmBox).
class IPalmBox : public eng::Component {
  ENG_TYPE(IPalmBox, eng::Component)

 public:
  // One hit fewer left; gives leaves or planks with a notification.
  virtual void onAxeHit(bool bDamagedByLocalPlayer) = 0;
};
