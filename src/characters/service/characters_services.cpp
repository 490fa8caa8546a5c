// Installs what the characters layer provides to its own lower parts: the
// body raises the character events and its respawn removes the spectator
// camera.
#include "characters/service/characters_services.h"

#include "characters/body/character_hooks.h"
#include "characters/player/spectator_camera.h"
#include "characters/service/character_events.h"

#include "engine/engine.h"

void declareCharacterServices() {
  CharacterEvents::installBodyHooks();
  CharacterPlayerHooks::removeSpectatorCamera = [] {
    if (SpectatorCamera* s = SpectatorCamera::Singleton.get()) s->object()->engine().destroyImmediate(s);
  };
}
