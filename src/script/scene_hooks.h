#pragma once
// What the script scene components need of subsystems built above the script
// engine: the local player, its camera, the bot spawn markers, the game-mode
// referee and the interaction service. Each layer installs its calls at
// start-up; until then each call does nothing (no player, no spawns).

#include <functional>

namespace eng {
class Camera;
class Component;
class Object;
}  // namespace eng

namespace SVM {

struct ScriptSceneHooks {
  // The local player's scene object, or null when there is none.
  std::function<eng::Object*()> localPlayerObject;
  // The camera the player's controller uses, and recording one.
  std::function<eng::Camera*()> playerCamera;
  std::function<void(eng::Camera*)> setPlayerCamera;
  // Lets a bot spawn marker of a volume trigger spawn its bot.
  std::function<void(eng::Object* marker)> executeSpawn;
  // Asks the game-mode referee, when there is one, to refresh its counts.
  std::function<void()> refreshPlayerCounts;
  // Lists and unlists a use trigger with the interaction service.
  std::function<void(eng::Component* interactable)> registerInteraction;
  std::function<void(eng::Component* interactable)> unregisterInteraction;
};

ScriptSceneHooks& scriptSceneHooks();

// Null when no local player exists.
eng::Object* hookedLocalPlayer();

}  // namespace SVM
