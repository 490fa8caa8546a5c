/*
 * Destroys its object at start when neither edition field matches the edition this build was
 * compiled for.
 */
#include "core/edition_components.h"

#include "engine/engine.h"

void GameSpecificObject::onStart() {
  const ProjectType edition = CurrentProjectType::type;
  if (onlyForType == edition || secondType == edition) return;
  setEnabled(false);
  object()->setActive(false);
  object()->engine().destroy(object());
}
