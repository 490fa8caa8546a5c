#pragma once
// On a weapon template that comes from a downloaded package: binds the
// object's Weapon into the weapon table at the index the package claims, so
// that every client gives it the same weapon id. Without a table it tries
// again every 0.1 s until one exists; binding twice is harmless.

#include "engine/object.h"

class RegisterWeaponOnWeaponsManager : public eng::Component {
  ENG_TYPE(RegisterWeaponOnWeaponsManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<RegisterWeaponOnWeaponsManager>& b);
  int forceNetworkedIndex = 0;

  void onCreate() override { registerIfNeeded(); }
  void onStart() override { register_with_reschedule_if_needed(); }
  // True when a table was there to bind to.
  bool registerIfNeeded();
  void register_with_reschedule_if_needed();
};
