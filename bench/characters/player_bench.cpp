// Cost of the local player's controller: its frame (moves and looks into the
// body's input, the water probe, time away) with the third-person camera and
// its two collision rays, and aim assist choosing among 64 bodies spread in
// front of the player (a sight ray for each better candidate).
#include "bench_bodies.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/figure.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {


struct PlayerScene {
  explicit PlayerScene(int bodies) {
    eng::setLogToStderr(false);
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    bench::addFlatGround(engine);
    eng::Object* camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<eng::Camera>();
    PlayerControlsHooks::inputControllerExists = [] { return true; };
    PlayerControlsHooks::isAnyGUIBlockingInput = [] { return false; };
    PlayerControlsHooks::axes = [] { return PlayerAxes{0.2f, 1, 0.5f, 0.1f}; };
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0, 0}, true);
    pc = body->object()->addComponent<PlayerCharacter>();
    // The others in front, in rows 10 to 40 m ahead, across 60 degrees.
    for (int i = 1; i < bodies; ++i) {
      const float a = (static_cast<float>(i % 16) / 15.0f - 0.5f) * 1.05f;
      const float r = 10.0f + 10.0f * static_cast<float>(i / 16);
      Character* b = CharacterFigure::assembleFigureBody(engine, {r * std::sin(a), 0, r * std::cos(a)}, false);
      bench::addBrain(b);
      b->team = AITeam::Reds;
    }
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
  }
  ~PlayerScene() {
    resetAllPlayerHooks();
    resetAllCharacterHooks();
  }
  eng::Engine engine;
  PlayerCharacter* pc = nullptr;
};

// The controller's own frame and the orbit camera, without the body's motion.
void BM_PlayerFrameAndCamera(benchmark::State& state) {
  PlayerScene scene(1);
  for (auto _ : state) {
    scene.pc->update();
    scene.pc->updatePlayerCam();
    scene.pc->camYaw = std::fmod(scene.pc->camYaw, 360.0f);
  }
  state.counters["collision"] = PlayerCharacter::bCameraHasCollision;
}
BENCHMARK(BM_PlayerFrameAndCamera)->Unit(benchmark::kMicrosecond);

void BM_AimAssist(benchmark::State& state) {
  PlayerScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.pc->updateAutoAim();
    scene.pc->camYaw = 180;
    scene.pc->camPitch = 0;
  }
  state.SetLabel(std::to_string(Character::chars.size()) + " bodies");
}
BENCHMARK(BM_AimAssist)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
