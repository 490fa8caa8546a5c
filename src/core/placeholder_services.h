#pragma once
// Stand-ins for the services of the layers above the core. Each is declared
// under the service's own name and group, loads and releases the additive
// scenes the real service brings in, and does nothing else, so the scene
// bootstraps of a lower layer's tests, which run without the layers above,
// load the real orders and the ready delivery waits for the real scenes. The
// layer that builds the service declares its own class under the same name
// (SystemClasses::Declare), which takes the stand-in's place: in the game
// every one is replaced (the wiring test checks it) but System_CharChooser,
// which no scene of the game loads.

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

// One stand-in class: its registry name, its group and its additive scenes
// (also for the tests of lower layers, which stand in for later services).
#define PLACEHOLDER_SERVICE(Name, Group, ...)                                                  \
  class Name final : public PlaceholderService {                                               \
    ENG_TYPE(Name, PlaceholderService)                                                         \
                                                                                               \
   public:                                                                                     \
    static constexpr SystemGroup group = Group;                                                \
    static void describe(eng::TypeBuilder<Name>& b) {                                          \
      b.flags(eng::kTypeStandIn);                                                              \
      if constexpr (group != SystemGroup::Default) b.staticField("__group", &group);           \
    }                                                                                          \
    std::vector<std::string> scenes() const override { return std::vector<std::string>{__VA_ARGS__}; } \
  }

// Declares every stand-in in the table of service classes.
void declarePlaceholderServices();
