/*
 * Gets bodies of the default model from the characters manager and lines them up on the ground.
 * Placement casts one ray along the camera's view to find a centre, then one ray straight down per
 * figure. The first figure is spawned as a local player and then stripped of that role, so the
 * player singleton is saved and put back around it.
 */
#include "characters/body/figure.h"

#include "characters/body/character.h"
#include "characters/body/character_type_info.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/characters_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

eng::Object* CharacterFigure::figureTemplate(eng::Engine& engine) {
  const CharactersManager* m = builtin_characters::ensureManager(engine);
  if (!m) return nullptr;
  const int index = m->templateIndexFor(CharacterType::BopBop);
  return index < static_cast<int>(m->characters.size()) ? m->characters[static_cast<size_t>(index)].get() : nullptr;
}

void CharacterFigure::setupCharacterLayers(eng::Engine& engine) {
  const int character = eng::Layers::fromName("Character"), hitboxes = eng::Layers::fromName("Hitboxes");
  eng::physics(engine).ignoreLayerCollision(character, hitboxes);
  eng::physics(engine).ignoreLayerCollision(hitboxes, hitboxes);
}

Character* CharacterFigure::assembleFigureBody(eng::Engine& engine, const glm::vec3& p, bool bLocalPlayer,
                                               bool bAddChute) {
  CharactersManager* m = builtin_characters::ensureManager(engine);
  eng::Object* body = m ? m->spawnCharacter(CharacterType::BopBop, p, bLocalPlayer, bAddChute) : nullptr;
  return body ? body->getComponent<Character>() : nullptr;
}

int CharacterFigure::placeFiguresInView(eng::Engine& engine, int n) {
  eng::Camera* cam = eng::Camera::main(engine);
  if (!cam || n <= 0) return 0;
  eng::PhysicsWorld& world = eng::physics(engine);
  eng::RaycastHit ground;
  const eng::Object* eye = cam->object();
  if (!world.raycast(eye->position(), eye->forward(), &ground, cam->farClipPlane, 1u << 0)) {
    eng::logWarning("no ground in the camera's view to put figures on");
    return 0;
  }
  glm::vec3 side = eye->right();
  side.y = 0;
  // Flattened so the row runs level; a right vector with no horizontal part cannot be normalised,
  // so the world x axis stands in.
  side = glm::length(side) > 0 ? glm::normalize(side) : glm::vec3(1, 0, 0);
  int made = 0;
  for (int i = 0; i < n; ++i) {
    // Centres the row on the hit point: three figures get offsets -1.5, 0 and 1.5, two get -0.75
    // and 0.75.
    const float offset = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * 1.5f;
    const glm::vec3 above = ground.point + side * offset + glm::vec3(0, 50, 0);
    eng::RaycastHit at;
    // Starting 50 above the centre and reaching 200, the ray finds ground down to 150 below it; a
    // miss leaves a gap in the row.
    if (!world.raycast(above, {0, -1, 0}, &at, 200, 1u << 0)) continue;
    // Must be read before the spawn, which may put the new body's controller in the singleton.
    const eng::Handle<IPlayerCharacter> localPlayer = IPlayerCharacter::Singleton;
    Character* ch = assembleFigureBody(engine, at.point + glm::vec3(0, 0.1f, 0), i == 0);
    if (!ch) break;
    if (i == 0) {
      // On its capsule, but nobody's player: the controller the spawner gave it
      // goes, so the local player keeps its place (and its slots drive only
      // its own body).
      ch->bLocalPlayer = false;
      if (IPlayerCharacter* pc = ch->myPC.get()) engine.destroyImmediate(pc);
      IPlayerCharacter::Singleton = localPlayer;
    }
    ++made;
  }
  return made;
}
