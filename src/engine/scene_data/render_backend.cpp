/*
 * Looks up the engine's own backend through its subsystem store.
 */
#include "engine/scene_data/render_backend.h"

#include "engine/engine.h"

namespace eng {

RenderBackend& RenderBackend::of(Engine& engine) { return engine.subsystem<RenderBackend>(); }

}  // namespace eng
