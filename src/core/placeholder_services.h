#pragma once
// Stand-ins for the services of subsystems that are not built yet. Each is
// declared under the service's own name and group, loads and releases the
// additive scenes the real service brings in, and does nothing else, so the
// scene bootstraps load the real orders and the ready delivery waits for the
// real scenes now. A subsystem that builds the service declares its own class
// under the same name (SystemClasses::Declare), which takes the stand-in's
// place in the declaration table.

#include "core/system.h"

#include <string>
#include <vector>

class PlaceholderService : public ISystem {
  ENG_TYPE(PlaceholderService, ISystem)

 public:
  void Load() override;
  void Unload() override;
  virtual std::vector<std::string> scenes() const { return {}; }
};

// Declares every stand-in in the table of service classes.
void declarePlaceholderServices();
