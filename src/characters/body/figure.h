#pragma once
// The built-in figure, the one body model the game ships with until content
// brings others: the template "Figure" of assets/characters/figure.xml, and
// the assembly of a complete body from it in the order the characters
// manager builds bodies (the manager takes over from assembleFigureBody).

#include "engine/math.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng
class Character;

struct CharacterFigure {
  // The world size of the local player's movement capsule.
  static constexpr float CHARACTER_RADIUS = 0.25f;
  static constexpr float CHARACTER_HEIGHT = 1.65f;

  // The figure template (and "FriendlyTag") of the engine, read once from
  // the packaged file; null, with a logged error, when the file cannot be used.
  static eng::Object* figureTemplate(eng::Engine& engine);
  static eng::Object* friendlyTagTemplate(eng::Engine& engine);

  // A new body at p: the figure on the "Character" layer with its input
  // record and Character; the local player's also gets the movement capsule
  // (1.65 by 0.25 m in the world) and a navigation obstacle, every other body
  // a friend tag. Null (logged) when there is no figure.
  static Character* assembleFigureBody(eng::Engine& engine, const glm::vec3& p, bool bLocalPlayer,
                                       bool bAddChute = false);

  // Bodies do not collide with their own hit boxes.
  static void setupCharacterLayers(eng::Engine& engine);

  // Puts n figures on the ground the main camera looks at, a metre and a half
  // apart: the first on its own movement capsule, the others as bots stand.
  // The number made (0 without a camera, ground in view or the figure).
  static int placeFiguresInView(eng::Engine& engine, int n);
};
