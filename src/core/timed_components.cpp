/*
 * Both components subtract the frame's delta time in update() until their time-out runs out.
 */
#include "core/timed_components.h"

#include "engine/engine.h"

void RemoveAfterTime::update() {
  eng::Engine& engine = object()->engine();
  timeout -= engine.time().deltaTime;
  if (timeout < 0) engine.destroy(object());
}

void HideAfterTime::update() {
  // After the object was hidden once, this keeps it visible if something activates it again.
  if (timeToHide <= 0) return;
  timeToHide -= object()->engine().time().deltaTime;
  if (timeToHide <= 0) object()->setActive(false);
}
