// The mixer and the null device: sources heard at their volume, distance and
// side from the listener, loops, one-shots, pause, master volume.
#include "engine/audio/audio_output.h"
#include "engine/engine.h"
#include "engine/scene_data/audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A clip of `seconds` of a constant level (easy peaks to predict).
std::shared_ptr<eng::AudioClip> level(float value, float seconds, int channels = 1) {
  auto clip = std::make_shared<eng::AudioClip>("level", 0.0f);
  const int frames = static_cast<int>(seconds * 22050);
  clip->setPcm(std::vector<int16_t>(static_cast<size_t>(frames * channels), static_cast<int16_t>(value * 32767)), 22050,
               channels);
  return clip;
}

class Mixer : public ::testing::Test {
 protected:
  Mixer() {
    output = &eng::AudioOutput::of(engine);
    ear = engine.createObject("Ear");
    ear->addComponent<eng::AudioListener>();
  }
  eng::AudioSource* source(const glm::vec3& at, float blend = 1.0f) {
    eng::Object* o = engine.createObject("Source");
    o->setPosition(at);
    auto* s = o->addComponent<eng::AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = blend;
    s->rolloffMode = eng::AudioRolloff::Linear;
    s->minDistance = 1;
    s->maxDistance = 50;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
  }
  // Left and right at the end of the next stretch of sound, mixed directly
  // (the gains have glided to what the sources ask for by then).
  std::pair<float, float> sides(int count = 480) {
    output->mixer().sync(engine);
    std::vector<float> out(static_cast<size_t>(count) * 2);
    output->mixer().mix(out);
    return {std::abs(out[out.size() - 2]), std::abs(out[out.size() - 1])};
  }
  eng::NullAudioDevice& device() { return *output->nullDevice(); }

  eng::Engine engine;
  eng::AudioOutput* output = nullptr;
  eng::Object* ear = nullptr;
};

TEST_F(Mixer, AOneShotAtADistanceIsHeardAtItsRollOffAndNotWhilePaused) {
  struct Case {
    float distance;
    float peak;  // linear roll-off from 1 m to 50 m, one-shot at volume 0.8
  } cases[] = {{0.5f, 0.8f * 0.5f}, {25.5f, 0.8f * 0.5f * 0.5f}, {60.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    eng::AudioSource* s = source({0, 0, c.distance});
    s->playOneShot(level(0.5f, 0.5f), 0.8f);
    device().resetPeak();
    frames(3);
    EXPECT_NEAR(device().peak(), c.peak, 0.002f);
    engine.destroyImmediate(s->object());
  }

  eng::AudioSource* s = source({0, 0, 0.5f});
  s->playOneShot(level(0.5f, 0.5f));
  eng::AudioSystem::of(engine).paused = true;
  device().resetPeak();
  frames(3);
  EXPECT_EQ(device().peak(), 0.0f) << "paused: silence";
  eng::AudioSystem::of(engine).paused = false;
  frames(1);
  EXPECT_NEAR(device().peak(), 0.5f, 0.002f) << "the one-shot resumes where it held";
  EXPECT_EQ(device().framesMixed(), 13 * 800) << "the null device keeps the frames' pace, paused or not";
}

TEST_F(Mixer, ASourceOnTheRightIsHeardOnTheRightAndTwoDSourcesInTheMiddle) {
  ear->setEulerAngles({0, 90, 0});  // facing +x: +z is on the left
  eng::AudioSource* left = source({0, 0, 0.5f});
  left->clip = level(0.5f, 1.0f);
  left->play();
  auto [l, r] = sides();
  EXPECT_NEAR(l, 0.5f, 0.002f);
  EXPECT_NEAR(r, 0.0f, 0.002f);

  left->spatialBlend = 0.0f;  // 2-D: no pan, no roll-off
  left->object()->setPosition({0, 0, 40});
  std::tie(l, r) = sides();
  EXPECT_NEAR(l, 0.5f, 0.002f);
  EXPECT_NEAR(r, 0.5f, 0.002f);

  eng::AudioListener::setVolume(engine, 0.5f);
  std::tie(l, r) = sides();
  EXPECT_NEAR(l, 0.25f, 0.002f) << "the master volume";
  left->mute = true;
  std::tie(l, r) = sides();
  EXPECT_NEAR(l, 0.0f, 0.002f);
}

TEST_F(Mixer, LoopsRepeatOneShotsAndPlaysEndAndDestroyedSourcesGoQuiet) {
  eng::AudioSource* loop = source({0, 0, 0}, 0.0f);
  loop->clip = level(0.25f, 0.05f);
  loop->loop = true;
  loop->play();
  eng::AudioSource* once = source({0, 0, 0}, 0.0f);
  once->clip = level(0.5f, 0.05f);
  once->play();
  frames(30);  // half a second: ten times each clip's length
  EXPECT_EQ(output->mixer().voiceCount(), 1) << "the clip that does not loop has ended";
  device().resetPeak();
  frames(1);
  EXPECT_NEAR(device().peak(), 0.25f, 0.002f) << "the loop still sounds";

  once->playOneShot(level(0.5f, 1.0f));
  once->playOneShot(level(0.5f, 1.0f));
  EXPECT_EQ(output->mixer().voiceCount(), 3);
  loop->pause();
  device().resetPeak();
  frames(1);
  EXPECT_NEAR(device().peak(), 1.0f, 0.002f) << "two one-shots add up; the paused loop holds";
  engine.destroyImmediate(once->object());
  loop->stop();
  frames(1);
  EXPECT_EQ(output->mixer().voiceCount(), 0);
}

TEST_F(Mixer, PitchChangesHowFastTheClipIsReadAndSilentClipsKeepTheirLength) {
  eng::AudioSource* s = source({0, 0, 0}, 0.0f);
  s->clip = level(0.5f, 0.1f);
  s->pitch = 2.0f;
  s->play();
  frames(4);  // 0.067 s at double speed reads 0.133 s: past the clip's end
  EXPECT_EQ(output->mixer().voiceCount(), 0);

  auto silent = std::make_shared<eng::AudioClip>("known only by length", 0.5f);
  s->pitch = 1.0f;
  s->clip = silent;
  s->play();
  device().resetPeak();
  frames(20);
  EXPECT_EQ(output->mixer().voiceCount(), 1);
  EXPECT_EQ(device().peak(), 0.0f);
  frames(15);
  EXPECT_EQ(output->mixer().voiceCount(), 0);
}

}  // namespace
