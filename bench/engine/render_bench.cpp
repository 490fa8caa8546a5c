// Frames per second of the renderer at 1280x720: 2,000 mesh renderers and a
// 512 m terrain in view, at the highest quality level, without (argument 0)
// and with (1) the sun's shadows, 20 playing particle systems and 50 lines.
// The aim: the frame with them costs no more than 1.5 times the frame
// without. Needs a display (run under xvfb-run -a for Mesa's software
// renderer); skipped without one.
//
// Recorded (release build, Mesa 22.3 llvmpipe, 15 threads, Xvfb, a machine
// shared with other builds at a load of 13-20): without 280-430 ms a frame,
// with 380-620 ms, 1.1-1.45 times (up to 1.9 under the heaviest load). At
// "High" without shadows the frame takes about 150 ms, as before the levels.
#include "engine/engine.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/world_surfaces.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/window/window.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_FrameWith2000RenderersAnd512mTerrain(benchmark::State& state) {
  eng::Engine engine;
  eng::WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  auto window = eng::Window::open(o);
  if (!window) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  eng::Screen::of(engine).width = window->width();
  eng::Screen::of(engine).height = window->height();
  eng::FrameRenderer renderer(engine);

  eng::Object* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->setPosition({256, 60, -40});
  cam->setEulerAngles({25, 0, 0});
  cam->addComponent<eng::Camera>();
  const bool effects = state.range(0) == 1;
  eng::QualitySettings::of(engine).setLevel(static_cast<int>(eng::QualitySettings::of(engine).names().size()) - 1);
  auto* sun = engine.createObject("Sun")->addComponent<eng::Light>();
  sun->type = eng::LightType::Directional;
  sun->shadows = effects ? eng::LightShadows::Soft : eng::LightShadows::None;
  engine.find("Sun")->setEulerAngles({50, 30, 0});
  if (effects) {
    auto smoke = std::make_shared<eng::Material>(eng::Shader::find("Particles/Alpha Blended"), "Smoke");
    for (int i = 0; i < 20; ++i) {
      eng::Object* fx = engine.createObject("Fx");
      fx->setPosition({150 + i * 10.0f, 30.0f, 60});
      auto* ps = fx->addComponent<eng::ParticleSystem>();
      ps->emissionRate = 100;
      ps->startLifetime = 2;
      ps->startSpeed = 2;
      ps->startSize = 1.5f;
      ps->maxParticles = 200;
      fx->addComponent<eng::ParticleSystemRenderer>()->setSharedMaterial(smoke);
    }
    for (int i = 0; i < 50; ++i) {
      auto* line = engine.createObject("Tracer")->addComponent<eng::LineRenderer>();
      line->positions = {{130 + i * 4.0f, 25, 30}, {140 + i * 4.0f, 35, 200}};
      line->startWidth = line->endWidth = 0.1f;
      line->startColor = line->endColor = {1, 0.9f, 0.4f, 1};
    }
  }

  const eng::PrimitiveType kinds[] = {eng::PrimitiveType::Cube, eng::PrimitiveType::Sphere,
                                      eng::PrimitiveType::Cylinder, eng::PrimitiveType::Capsule};
  for (int i = 0; i < 2000; ++i) {
    eng::Object* o2 = eng::createPrimitive(engine, kinds[i % 4]);
    o2->setPosition({128 + (i % 50) * 5.0f, 22.0f, 20 + (i / 50) * 5.0f});
  }

  auto grid = std::make_shared<eng::HeightGrid>();
  grid->size = {512, 40, 512};
  grid->resolutionX = grid->resolutionZ = 513;
  grid->heights.resize(513 * 513);
  grid->colors.resize(513 * 513);
  for (int z = 0; z < 513; ++z)
    for (int x = 0; x < 513; ++x) {
      const float h = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
      grid->heights[static_cast<size_t>(z) * 513 + x] = h;
      grid->colors[static_cast<size_t>(z) * 513 + x] = glm::vec4(0.3f + 0.4f * h, 0.6f, 0.2f, 1.0f);
    }
  eng::WorldSurfaces::of(engine).grids.push_back(grid);
  eng::WorldSurfaces::of(engine).water = {.visible = true, .level = 15.0f};

  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);  // the particle systems fill up
  renderer.renderFrame();  // uploads
  for (auto _ : state) {
    renderer.renderFrame();
    renderer.present(window->width(), window->height());
    window->swap();
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = renderer.scene().lastStats().drawCalls;
  state.counters["casters"] = renderer.scene().lastStats().shadowCasters;
  state.counters["particles"] = renderer.scene().lastStats().particles;
}
BENCHMARK(BM_FrameWith2000RenderersAnd512mTerrain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
