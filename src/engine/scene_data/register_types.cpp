/*
 * Calls typeOf for the scene-data component classes so that they can be found by name early.
 */
#include "engine/scene_data/register_types.h"

#include "engine/scene_data/animator.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/lod_group.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"

namespace eng {

void registerSceneDataTypes() {
  // The static's initialiser runs once, on the first call, even with several threads; later calls
  // do nothing. A new component class needs its own line here to be found before its first use.
  static const bool done = [] {
    typeOf<Component>();
    typeOf<Renderer>();
    typeOf<MeshFilter>();
    typeOf<MeshRenderer>();
    typeOf<SkinnedMeshRenderer>();
    typeOf<LineRenderer>();
    typeOf<TrailRenderer>();
    typeOf<LodGroup>();
    typeOf<Camera>();
    typeOf<Skybox>();
    typeOf<Light>();
    typeOf<Sky>();
    typeOf<CloudDome>();
    typeOf<Animator>();
    typeOf<AudioSource>();
    typeOf<AudioListener>();
    typeOf<ParticleSystem>();
    typeOf<ParticleSystemRenderer>();
    return true;
  }();
  (void)done;
}

}  // namespace eng
