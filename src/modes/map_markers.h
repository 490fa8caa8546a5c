#pragma once
// Marker components of the maps without behaviour of their own: a plain
// pickup, the falling-items switch (the match set-up looks the object up by
// its name "DontSpawnFallingItems"), a shooter position and empty debugging
// leftovers that maps still name.

#include "survival/item_pickup.h"

#include "engine/object.h"

class PickupSimple : public ItemPickup {
  ENG_TYPE(PickupSimple, ItemPickup)
};

class DontSpawnFallingItems : public eng::Component {
  ENG_TYPE(DontSpawnFallingItems, eng::Component)
};

class CustomShooterPos : public eng::Component {
  ENG_TYPE(CustomShooterPos, eng::Component)
};

class Debug_DeathsNotifs : public eng::Component {
  ENG_TYPE(Debug_DeathsNotifs, eng::Component)
};

class Debug_HUD : public eng::Component {
  ENG_TYPE(Debug_HUD, eng::Component)
};

class Debug_QuickNotifications : public eng::Component {
  ENG_TYPE(Debug_QuickNotifications, eng::Component)
};

class async__test : public eng::Component {
  ENG_TYPE(async__test, eng::Component)
};
