/*
 * Counts the remaining time down and hands the object back once it is below zero.
 */
#include "characters/weapons/depool_after_time.h"

#include "engine/engine.h"
#include "engine/scene_data/object_pool.h"

void DePoolAfterTime::update() {
  eng::Object* o = object();
  timeout -= o->engine().time().deltaTime;
  if (timeout < 0) eng::ObjectPool::of(o->engine()).giveBack(o);
}
