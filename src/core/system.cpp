/*
 * Base steps that log the system's type name; the load line shows frame 0 without an engine.
 */
#include "core/system.h"

#include "engine/engine.h"
#include "engine/log.h"

void ISystem::Load() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  eng::logInfo("ISystem:Load:{} frame={}", typeInfo().name, engine ? engine->time().frameCount : 0);
}

void ISystem::Unload() { eng::logInfo("ISystem:Unload:{}", typeInfo().name); }
