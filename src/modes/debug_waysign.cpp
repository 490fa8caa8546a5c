/*
 * Turns the registered sign to one of two opposite yaws, if one exists.
 */
#include "modes/debug_waysign.h"

void DebugWaysignBundlesStatus::setFacing(bool b) {
  DebugWaysignBundlesStatus* sign = Singleton.get();
  if (!sign) return;
  eng::Object* o = sign->object();
  glm::vec3 e = o->eulerAngles();
  e.y = b ? 90.0f : -90.0f;
  o->setEulerAngles(e);
}
