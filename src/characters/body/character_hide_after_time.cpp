/*
 * Counts down in scaled game time, then switches off meshes and ragdoll parts in one pass and
 * removes itself. A timeout of exactly 0 still waits one more frame.
 */
#include "characters/body/character_hide_after_time.h"

#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/renderer.h"

void CharacterHideAftertime::update() {
  eng::Object* o = object();
  timeout -= o->engine().time().deltaTime * System_Main::gameSpeed;
  if (timeout >= 0) return;
  std::vector<eng::SkinnedMeshRenderer*> skinned;
  o->getComponentsInChildren(skinned, true);
  for (eng::SkinnedMeshRenderer* r : skinned) {
    r->setEnabled(false);
    r->object()->setActive(false);
  }
  std::vector<eng::Rigidbody*> bodies;
  o->getComponentsInChildren(bodies, true);
  // The body's own object is skipped, since deactivating it would take everything under it along.
  for (eng::Rigidbody* rb : bodies)
    if (rb->object() != o) rb->object()->setActive(false);
  eng::logInfo("Character {}: the dead body is hidden", o->name());
  setEnabled(false);
  o->engine().destroy(this);
}
