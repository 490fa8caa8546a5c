/*
 * Moves a trigger volume onto kTriggerLayer as it is created, logging its name; one already there
 * is left alone.
 */
#include "modes/trigger_base.h"

#include "engine/log.h"

void TriggerBase::describe(eng::TypeBuilder<TriggerBase>& b) {
  b.field("bAlsoForPlayerVehicle", &TriggerBase::bAlsoForPlayerVehicle);
}

void TriggerBase::onCreate() {
  eng::Object* o = object();
  if (o->layer() == kTriggerLayer) return;
  eng::logInfo("fixing layer {}!", o->name());
  o->setLayer(kTriggerLayer);
}
