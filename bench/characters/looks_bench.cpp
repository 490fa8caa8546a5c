// Cost of the looks and the spawner: the animator's frame and late steps for
// 64 bodies of the seven built-in models (aiming, some turning their heads,
// a few changing state each frame), one spawnCharacter, and one rebuild of
// the garage's presentation character.
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/looks/character_animator.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Looks {
  Looks() {
    eng::setLogToStderr(false);
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    manager = builtin_characters::ensureManager(engine);
  }
  ~Looks() { resetAllCharacterHooks(); }
  eng::Engine engine;
  CharactersManager* manager = nullptr;
};

void BM_AnimatorSteps(benchmark::State& state) {
  Looks looks;
  const std::vector<CharacterType> models = GarageController::getAvailableModels();
  std::vector<CharacterAnimator*> animators;
  for (int i = 0; i < 64; ++i) {
    eng::Object* o = looks.manager->spawnCharacter(models[static_cast<size_t>(i) % models.size()],
                                                   {static_cast<float>(i % 8) * 2, 0, static_cast<float>(i / 8) * 2},
                                                   false, false);
    o->getComponent<Character>()->bOnGround = true;
    animators.push_back(o->getComponent<CharacterAnimator>());
  }
  looks.engine.step(1.0f / 60.0f);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < animators.size(); ++i) {
      CharacterAnimator* a = animators[i];
      CharacterInput* in = a->ci.get();
      in->pitch = static_cast<float>((frame + static_cast<int>(i)) % 60 - 30);
      in->yaw = static_cast<float>(frame % 360);
      // Every eighth body crouches or stands up this frame: its bools are written again.
      if (i % 8 == static_cast<size_t>(frame % 8)) a->ch->bCrouch = !a->ch->bCrouch;
      a->update();
    }
    for (CharacterAnimator* a : animators) a->lateUpdate();
  }
  state.SetLabel("64 bodies, frame and late step");
}
BENCHMARK(BM_AnimatorSteps)->Unit(benchmark::kMicrosecond);

void BM_SpawnCharacter(benchmark::State& state) {
  Looks looks;
  for (auto _ : state) {
    eng::Object* o = looks.manager->spawnCharacter(CharacterType::BopBop, {0, 0, 0}, false, false);
    state.PauseTiming();
    looks.engine.destroyImmediate(o);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SpawnCharacter)->Unit(benchmark::kMillisecond);

void BM_PresentationRebuild(benchmark::State& state) {
  Looks looks;
  eng::Object* spawn = looks.engine.createObject("PresentationChrSpawn");
  auto* garage = looks.engine.createObject("GarageController")->addComponent<GarageController>();
  garage->presentationChrSpawn = spawn;
  looks.engine.step(1.0f / 60.0f);
  for (auto _ : state) {
    garage->spawnPresentationChar();
    state.PauseTiming();
    looks.engine.step(1.0f / 60.0f);  // the old figure goes at the end of the frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PresentationRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
