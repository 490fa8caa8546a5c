#pragma once
// Shortcuts to bodies of the built-in models for tools, tests and the
// --figures option: a body of the default model made by the characters
// manager (which is made first, from the built-in characters scene, when the
// engine has none), and figures stood in the camera's view.

#include "engine/math.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng
class Character;

struct CharacterFigure {
  // The default model's template (BopBop), null (logged) without the built-in content.
  static eng::Object* figureTemplate(eng::Engine& engine);

  // CharactersManager::spawnCharacter of the default model at p; its Character, or null (logged).
  static Character* assembleFigureBody(eng::Engine& engine, const glm::vec3& p, bool bLocalPlayer,
                                       bool bAddChute = false);

  // Bodies do not collide with their own hit boxes.
  static void setupCharacterLayers(eng::Engine& engine);

  // Puts n figures on the ground the main camera looks at, a metre and a half
  // apart: the first on its own movement capsule, the others as bots stand.
  // The number made (0 without a camera, ground in view or the content).
  static int placeFiguresInView(eng::Engine& engine, int n);
};
