/*
 * Builds a looping source under its owner, starts it silent and hands it back for the owner to
 * steer.
 */
#include "modes/engine_loop_sound.h"

#include "characters/looks/audio_manager.h"

#include "engine/engine.h"
#include "engine/scene_data/audio.h"

eng::AudioSource* makeEngineLoopSound(eng::Object* owner, const std::shared_ptr<eng::AudioClip>& clip,
                                      float maxDistance) {
  eng::AudioSource* s = nullptr;
  // Without the audio manager a bare source on a child is used, so callers get one either way.
  if (AudioManager* library = AudioManager::singleton.get()) {
    s = library->makeSource(owner, "audio");
  } else {
    eng::Object* o = owner->engine().createObject("audio", owner);
    s = o->addComponent<eng::AudioSource>();
  }
  s->spatialBlend = 1;
  s->clip = clip;
  s->loop = true;
  s->volume = 0;
  s->pitch = 0.75f;
  s->maxDistance = maxDistance;
  s->play();
  return s;
}
