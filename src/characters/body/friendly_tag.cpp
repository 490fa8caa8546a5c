/*
 * Looks its handles up again on each late update and hides the marker by scale alone, which leaves
 * the object active.
 */
#include "characters/body/friendly_tag.h"

#include "characters/body/character.h"


void FriendlyTag::lateUpdate() {
  eng::Object* o = object();
  Character* ch = owner.get();
  IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  eng::Object* h = head.get();
  if (ch && pc && h && pc->isFriendly(ch)) {
    o->setPosition(h->position() + glm::vec3(0, 0.8f, 0));
    o->setLocalScale(glm::vec3(0.4f));
  } else {
    o->setLocalScale(glm::vec3(0.0f));
  }
}
