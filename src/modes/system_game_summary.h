#pragma once
// System_GameSummary: the service of the two windows that close a fight, the
// end-of-match summary and the death summary. It brings in
// "Additive_GameSummary"; each window registers itself here when it is
// created, and every call to an absent window does nothing.

#include "core/system.h"

#include "engine/handle.h"

namespace eng {
class Engine;
}
class UI_GameSummary;
class UI_PlayerSummary;

class System_GameSummary : public ISystem {
  ENG_TYPE(System_GameSummary, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_GameSummary>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_GameSummary";
  static inline System_GameSummary* singleton = nullptr;

  eng::Handle<UI_PlayerSummary> ui_playerSummary;
  eng::Handle<UI_GameSummary> ui_gameSummary;

  void Load() override;
  void Unload() override;

  // The windows of the loaded service, or null.
  static UI_GameSummary* gameSummary();
  static UI_PlayerSummary* playerSummary();
  static bool isGameSummaryOpen();
  static bool isPlayerSummaryOpen();
};

// Gives "Additive_GameSummary" its windows (from the packaged scene file)
// unless the engine already has a scene of that name.
void registerGameSummaryScene(eng::Engine& engine);
