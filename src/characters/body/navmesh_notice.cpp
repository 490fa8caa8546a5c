#include "characters/body/navmesh_notice.h"

#include "characters/body/character.h"

#include "engine/engine.h"
#include "engine/nav/nav_world.h"

CharacterNavNotice::CharacterNavNotice(eng::Engine& engine) {
  // The listener lives as long as the navigation world, which the engine
  // keeps until it goes; it reaches bodies only through the registry.
  eng::NavWorld::of(engine).addRebuildListener([] {
    const std::vector<Character*> bodies = Character::chars;
    for (Character* ch : bodies)
      if (ch) ch->onNavmeshModified();
  });
}

void CharacterNavNotice::ensureFor(eng::Engine& engine) { engine.subsystem<CharacterNavNotice>(); }
