#pragma once
// Shared set-up for the looks, spawner and garage tests: the body fixture's
// stepped headless engine and fresh preference store, with the built-in
// characters scene (its manager, the seven models, the audio manager) made
// in it, bodies of any model spawned through the manager, and the garage's
// game-wide values put back afterwards.

#include "body_fixture.h"

#include "characters/looks/character_animator.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"

#include "core/settings.h"
#include "core/simply_data.h"

#include "engine/random.h"

namespace looks_test {

class LooksTest : public body_test::BodyTest {
 protected:
  LooksTest() {
    eng::random().seed(26);
    manager = builtin_characters::ensureManager(engine);
  }
  ~LooksTest() override {
    GarageController::wantedChType = CharacterType::BopBop;
    GarageController::wasFirstTimeSetup = false;
    System_Settings::is1Play = false;
  }

  // A bot-style body of the model (no movement controller), its Character.
  Character* spawn(CharacterType type, const glm::vec3& at = glm::vec3(0.0f), bool local = false) {
    eng::Object* o = manager ? manager->spawnCharacter(type, at, local, false) : nullptr;
    return o ? o->getComponent<Character>() : nullptr;
  }
  static CharacterAnimator& animatorOf(Character* ch) { return *ch->getComponent<CharacterAnimator>(); }

  CharactersManager* manager = nullptr;
};

}  // namespace looks_test
