// Declares the characters services (this one and the garage) and installs
// what the characters layer provides to its own lower parts: the body raises
// the character events, clears the active slot at a turret, and its respawn
// removes the spectator camera; the player's camera reads the hat worn.
#include "characters/service/characters_services.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/looks/character_addons.h"
#include "characters/player/player_hooks.h"
#include "characters/player/spectator_camera.h"
#include "characters/service/character_events.h"
#include "characters/service/system_characters.h"
#include "characters/spawn/character_content.h"

#include "core/system_classes.h"

#include "engine/engine.h"

void declareCharacterServices() {
  builtin_characters::declareServices();
  SystemClasses::Declare<System_Characters>();
  CharacterPlayerHooks::clearActiveItem = System_Characters::clearActiveItem;
  CharacterEvents::installBodyHooks();
  CharacterPlayerHooks::removeSpectatorCamera = [] {
    if (SpectatorCamera* s = SpectatorCamera::Singleton.get()) s->object()->engine().destroyImmediate(s);
  };
  // The add-on holder sits on the body's own object; a body without one wears nothing.
  PlayerLooksHooks::currentAddon = [](Character& body, int category) {
    const CharacterAddons* addons = body.getComponent<CharacterAddons>();
    return addons ? addons->getCurrentAd(category) : -1;
  };
}
