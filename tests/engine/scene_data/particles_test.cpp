// Particle systems simulated headless: bursts and emission over time, the
// quality level's budget, colour and size over life, gravity, local and world
// simulation, and settings that make no sense.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Runs particle systems frame by frame without drawing and compares particle counts, ages,
// colours, sizes and positions with values worked out by hand. The fixture's factory returns a
// stopped system with no emission and no start speed, so each test turns on just the settings it
// needs. Tests then start a run with play() or add particles directly with emit(), and step the
// engine at the fixed frame length below.
constexpr float kFrame = 1.0f / 60.0f;

class Particles : public ::testing::Test {
 protected:
  eng::ParticleSystem* system(const std::string& name = "Fx") {
    eng::Object* o = engine.createObject(name);
    auto* ps = o->addComponent<eng::ParticleSystem>();
    // The new system is stopped before its settings change, so nothing from its defaults is
    // counted in a test.
    ps->stop(false, true);
    ps->emissionRate = 0;
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    ps->startSpeed = 0;
    return ps;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  eng::Engine engine;
};

TEST_F(Particles, ABurstLivesItsLifetimeAndRepeatsByItsCycles) {
  eng::ParticleSystem* ps = system();
  // The fields are start time, count, cycles and the interval between cycles.
  ps->bursts = {{0.0f, 40, 1, 0.01f}, {0.25f, 10, 3, 0.1f}};
  ps->play();
  // Counts after each frame: 40 at once, +10 at 0.25, 0.35 and 0.45 s; each lives 0.5 s.
  std::vector<int> counts;
  for (int f = 0; f < 70; ++f) {
    frames(1);
    counts.push_back(ps->particleCount());
  }
  // Index f is read after f + 1 frames: index 13 is 14 / 60 = 0.233 s. At index 31 the first 40 of
  // 70 particles have passed their 0.5 s, which leaves 30.
  EXPECT_EQ(counts[0], 40);
  EXPECT_EQ(counts[13], 40) << "0.233 s";
  EXPECT_EQ(counts[15], 50) << "0.267 s";
  EXPECT_EQ(counts[21], 60) << "0.367 s";
  EXPECT_EQ(counts[27], 70) << "0.467 s";
  EXPECT_EQ(counts[31], 30) << "0.533 s: the first burst is gone";
  // The last burst at 0.45 s is gone by 0.95 s, and 70 frames reach 1.167 s, also past the run's
  // length of 1 s.
  EXPECT_EQ(counts[69], 0);
  EXPECT_TRUE(ps->isStopped()) << "a run that does not loop ends with its last particle";
}

TEST_F(Particles, EmissionFollowsTheRateAndLoopsRepeatTheirBursts) {
  eng::ParticleSystem* ps = system();
  ps->emissionRate = 30;
  ps->looping = true;
  ps->duration = 0.5f;
  ps->startLifetime = 10;
  ps->bursts = {{0.1f, 5, 1, 0.01f}};
  ps->play();
  frames(60);  // one second: 30 emitted and the burst of each of two cycles
  // Bursts of 5 fall at 0.1 and 0.6 s. With a lifetime of 10 s nothing dies meanwhile, and the
  // tolerance of 1 covers a particle due right at the last frame.
  EXPECT_NEAR(ps->particleCount(), 30 + 10, 1);
}

TEST_F(Particles, NoSystemHoldsMoreThanItsMaximumOrTheQualityLevelsBudget) {
  eng::QualitySettings& quality = eng::QualitySettings::of(engine);
  eng::ParticleSystem* ps = system();
  ps->startLifetime = 5;
  ps->maxParticles = 300;
  ps->emit(1000);
  EXPECT_EQ(ps->particleCount(), 300);
  ps->clear();
  quality.setLevel(0);
  ps->maxParticles = 100000;
  ps->emit(1000000000);
  // The lower of the two limits wins: here the budget of level 0, whatever number is requested.
  EXPECT_EQ(ps->particleCount(), quality.levels()[0].particleBudget);
  EXPECT_EQ(ps->capacity(), quality.levels()[0].particleBudget);
}

TEST_F(Particles, ColourAndSizeChangeOverLifeAndGravityPullsWorldParticlesDown) {
  eng::ParticleSystem* ps = system();
  ps->startColor = {1, 0.5f, 0, 1};
  ps->startSize = 2;
  ps->colorOverLifetimeEnd = {1, 1, 1, 0};
  ps->sizeOverLifetimeEnd = 3;
  ps->startLifetime = 1;
  ps->gravityModifier = 1;
  ps->simulationSpace = eng::ParticleSpace::World;
  ps->object()->setPosition({10, 5, 0});
  ps->emit(1);
  frames(30);
  ps->object()->setPosition({0, 0, 0});  // world particles stay where they were born
  const eng::Particle& p = ps->particles().at(0);
  EXPECT_NEAR(p.age, 0.5f, 1e-4f);
  // Halfway through life the end values have half their effect, and they multiply the start
  // values: alpha 1 * 0.5, green 0.5 * 1, and size 2 * 2, since the factor is midway from 1 to 3.
  EXPECT_NEAR(ps->colorOf(p).a, 0.5f, 1e-4f);
  EXPECT_NEAR(ps->colorOf(p).g, 0.5f, 1e-4f);
  EXPECT_NEAR(ps->sizeOf(p), 4.0f, 1e-4f);
  const glm::vec3 at = ps->worldPosition(p);
  EXPECT_NEAR(at.x, 10, 1e-3f);
  // Free fall over 0.5 s is about 1.23. Moving in 60ths of a second lands slightly off that
  // formula, hence the wider tolerance.
  EXPECT_NEAR(at.y, 5 - 0.5f * 9.81f * 0.25f, 0.05f);

  eng::ParticleSystem* local = system("Local");
  local->startSpeed = 2;
  local->shapeAngle = 0;  // straight along the object's forward axis
  local->startLifetime = 2;
  local->emit(1);
  frames(30);
  local->object()->setPosition({0, 0, 100});
  local->object()->setEulerAngles({0, 90, 0});
  // At speed 2 the particle is 1 ahead after 0.5 s. A yaw of 90 degrees turns that from +z to +x,
  // and the object's position adds 100 on z.
  const glm::vec3 carried = local->worldPosition(local->particles().at(0));
  EXPECT_NEAR(carried.x, 1.0f, 1e-3f) << "local particles move and turn with their object";
  EXPECT_NEAR(carried.z, 100.0f, 1e-3f);
}

TEST_F(Particles, AbsurdSettingsAreClampedAndLoggedOncePerSystem) {
  eng::LogCapture log;
  eng::ParticleSystem* ps = system();
  ps->startLifetime = -3;
  ps->startSize = std::nanf("");
  ps->emissionRate = 1e12f;
  // One burst has a negative count and the other two billion; neither may push the number of
  // particles past the capacity.
  ps->bursts = {{0.0f, -5, 1, 0.01f}, {0.0f, 2000000000, 1, 0.01f}};
  ps->looping = true;
  ps->play();
  frames(10);
  EXPECT_LE(ps->particleCount(), ps->capacity());
  for (const eng::Particle& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 0.0f);
    EXPECT_EQ(p.size, 1.0f) << "a size that is no number counts as 1";
  }
  const auto warnings = std::count_if(log.entries().begin(), log.entries().end(), [](const eng::LogCapture::Entry& e) {
    return e.message.find("ParticleSystem on 'Fx'") != std::string::npos;
  });
  // Several bad settings over 10 frames still give one message, found by the object's name.
  EXPECT_EQ(warnings, 1);
}

}  // namespace
