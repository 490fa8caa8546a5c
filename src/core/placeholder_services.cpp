#include "core/placeholder_services.h"

#include "core/core.h"

// Scenes are requested in list order after the base class has done its own loading; an empty list
// requests nothing.
void PlaceholderService::Load() {
  ISystem::Load();
  for (const std::string& scene : scenes()) Core::LoadScene(scene, eng::LoadMode::Additive);
}

// The list is asked for a second time here, so scenes() must return the same names as it did at
// load. The macro ensures this by building it from fixed literals.
void PlaceholderService::Unload() {
  ISystem::Unload();
  for (const std::string& scene : scenes()) Core::UnloadScene(scene);
}

namespace placeholder {

// As this is not the Default group, the macro registers a "__group" field for every class below.
constexpr SystemGroup kGame = SystemGroup::Game;

// These classes live in a namespace of their own, so a class of the same name can exist outside
// it.
PLACEHOLDER_SERVICE(System_AI, kGame, "Additive_AI");
PLACEHOLDER_SERVICE(System_AirDrop, kGame, "Additive_AirDrop");
// Several names become several elements of the scene list, loaded from left to right.
PLACEHOLDER_SERVICE(System_Characters, kGame, "Additive_CharactersSystem", "Additive_CharactersSystem_QX",
                    "Additive_RaftItems");
// Without scene arguments the macro returns an empty list, so loading and unloading run only the
// base class part.
PLACEHOLDER_SERVICE(System_CharChooser, kGame);
PLACEHOLDER_SERVICE(System_Clouds, kGame, "Additive_Clouds");
PLACEHOLDER_SERVICE(System_DataSystem, kGame, "Additive_DataSystem");
PLACEHOLDER_SERVICE(System_EnemyBoatsManager, kGame, "Additive_EnemyBoatsManager");
PLACEHOLDER_SERVICE(System_GameMode_BR, kGame, "Additive_GameMode_BR");
PLACEHOLDER_SERVICE(System_GameSummary, kGame, "Additive_GameSummary");
PLACEHOLDER_SERVICE(System_GameZone, kGame, "Additive_GameZone");
PLACEHOLDER_SERVICE(System_HUD, kGame, "Additive_HUD");
PLACEHOLDER_SERVICE(System_InputController, kGame);
PLACEHOLDER_SERVICE(System_Interaction, kGame, "Additive_Interaction");
PLACEHOLDER_SERVICE(System_LifeSystem, kGame, "Additive_LifeSystem");
PLACEHOLDER_SERVICE(System_LoadScreen, kGame, "Additive_LoadScreen");
// The scene name is not always the service name with another prefix, so it has to be written out;
// System_Vehicle below is another such case.
PLACEHOLDER_SERVICE(System_MainMenu, kGame, "Additive_MainMenu_Old");
PLACEHOLDER_SERVICE(System_Maps, kGame);
PLACEHOLDER_SERVICE(System_PauseMenu, kGame, "Additive_PauseMenu");
PLACEHOLDER_SERVICE(System_TimeOfDay, kGame, "Additive_TimeOfDay");
PLACEHOLDER_SERVICE(System_UIBase, kGame, "Additive_UIBase");
PLACEHOLDER_SERVICE(System_Vehicle, kGame, "Additive_VehicleSystem");
PLACEHOLDER_SERVICE(System_Water, kGame, "Additive_Water");
PLACEHOLDER_SERVICE(System_Weather, kGame);

}  // namespace placeholder

void declarePlaceholderServices() {
  using namespace placeholder;
  SystemClasses::DeclarePlaceholder<System_AI>();
  SystemClasses::DeclarePlaceholder<System_AirDrop>();
  SystemClasses::DeclarePlaceholder<System_Characters>();
  SystemClasses::DeclarePlaceholder<System_CharChooser>();
  SystemClasses::DeclarePlaceholder<System_Clouds>();
  SystemClasses::DeclarePlaceholder<System_DataSystem>();
  SystemClasses::DeclarePlaceholder<System_EnemyBoatsManager>();
  SystemClasses::DeclarePlaceholder<System_GameMode_BR>();
  SystemClasses::DeclarePlaceholder<System_GameSummary>();
  SystemClasses::DeclarePlaceholder<System_GameZone>();
  SystemClasses::DeclarePlaceholder<System_HUD>();
  SystemClasses::DeclarePlaceholder<System_InputController>();
  SystemClasses::DeclarePlaceholder<System_Interaction>();
  SystemClasses::DeclarePlaceholder<System_LifeSystem>();
  SystemClasses::DeclarePlaceholder<System_LoadScreen>();
  SystemClasses::DeclarePlaceholder<System_MainMenu>();
  SystemClasses::DeclarePlaceholder<System_Maps>();
  SystemClasses::DeclarePlaceholder<System_PauseMenu>();
  SystemClasses::DeclarePlaceholder<System_TimeOfDay>();
  SystemClasses::DeclarePlaceholder<System_UIBase>();
  SystemClasses::DeclarePlaceholder<System_Vehicle>();
  SystemClasses::DeclarePlaceholder<System_Water>();
  SystemClasses::DeclarePlaceholder<System_Weather>();
}
