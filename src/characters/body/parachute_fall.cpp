/*
 * Moves the object down by 3 * dt each update, so a 0.02 s frame lowers it by 0.06.
 */
#include "characters/body/parachute_fall.h"

#include "engine/engine.h"

void ParachuteFallWithoutPlayer::update() {
  eng::Object* o = object();
  const float dt = o->engine().time().deltaTime;
  elapsedTime += dt;
  if (elapsedTime > 5) {
    o->setActive(false);
    o->engine().destroy(o);
    return;
  }
  o->setPosition(o->position() - glm::vec3(0, 3.0f * dt, 0));
  if (o->position().y < -10) o->engine().destroy(o);
}
