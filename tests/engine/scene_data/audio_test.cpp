// Audio as data: the recorded calls, playback time, one-shots, play-on-create, clips at a point.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"

#include <gtest/gtest.h>

namespace {

using Kind = eng::AudioEvent::Kind;

// Drives audio sources in a stepped engine and checks both their live state and the calls recorded
// by the AudioSystem. Each test builds its own engine and steps it by 1/60 s, so playback
// positions follow from the number of steps. The helper below reduces the event log to its kinds,
// which lets a test compare a whole sequence or its last entry.
std::vector<Kind> kinds(const eng::Engine& e) {
  std::vector<Kind> out;
  for (const auto& ev : eng::AudioSystem::of(const_cast<eng::Engine&>(e)).events()) out.push_back(ev.kind);
  return out;
}

TEST(AudioTest, PlaybackTimeRunsToTheClipLength) {
  eng::Engine engine;
  auto gate = std::make_shared<eng::AudioClip>("openGate", 0.5f);
  eng::Object* o = engine.createObject("Gate");
  auto* src = o->addComponent<eng::AudioSource>();
  // With play-on-create off the source is silent until play(), so the log compared below holds
  // just one Play and one Ended.
  src->playOnAwake = false;
  src->clip = gate;
  src->spatialBlend = 1;
  src->maxDistance = 70;
  src->rolloffMode = eng::AudioRolloff::Linear;
  EXPECT_FALSE(src->isPlaying());
  src->play();
  EXPECT_TRUE(src->isPlaying());
  // 15 steps are 0.25 s, half the clip. The 16 further steps make 31, about 0.517 s, one step past
  // the end so that rounding can't leave the clip playing.
  for (int i = 0; i < 15; ++i) engine.step(1.0f / 60);
  EXPECT_NEAR(src->time(), 0.25f, 1e-4);
  EXPECT_TRUE(src->isPlaying());
  for (int i = 0; i < 16; ++i) engine.step(1.0f / 60);
  EXPECT_FALSE(src->isPlaying()) << "a clip without loop ends after its length";
  EXPECT_EQ(kinds(engine), (std::vector<Kind>{Kind::Play, Kind::Ended}));
  const auto& play = eng::AudioSystem::of(engine).events().front();
  EXPECT_EQ(play.object, "Gate");
  EXPECT_EQ(play.clip, "openGate");
  EXPECT_EQ(play.spatialBlend, 1.0f);

  src->loop = true;
  src->play();
  // 45 steps are 0.75 s on a 0.5 s clip: one wrap, which leaves 0.25 s.
  for (int i = 0; i < 45; ++i) engine.step(1.0f / 60);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.25f, 1e-3) << "a loop wraps";
  engine.setTimeScale(0);
  engine.step(1.0f / 60);
  EXPECT_NEAR(src->time(), 0.25f + 1.0f / 60, 1e-3) << "sound runs on real time";
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(kinds(engine).back(), Kind::Stop);

  struct Case {
    float distance, gain;
  };
  // Full gain holds up to 1, then falls in a straight line to zero at maxDistance: at 35.5 it is
  // (70 - 35.5) / (70 - 1) = 0.5.
  for (const Case& c : {Case{0.5f, 1}, Case{1, 1}, Case{35.5f, 0.5f}, Case{70, 0}, Case{100, 0}})
    EXPECT_NEAR(src->attenuation(c.distance), c.gain, 1e-5) << "linear roll-off at " << c.distance;
}

TEST(AudioTest, OneShotsPlayOnCreateAndClipsAtAPoint) {
  eng::Engine engine;
  auto shot = std::make_shared<eng::AudioClip>("bazooka_shoot", 1.0f);
  auto wind = std::make_shared<eng::AudioClip>("wind", 10.0f);

  eng::Object* tpl = engine.createTemplate("AudioSrc");
  auto* t = tpl->addComponent<eng::AudioSource>();
  t->clip = wind;
  t->loop = true;
  EXPECT_TRUE(eng::AudioSystem::of(engine).events().empty()) << "templates never play";
  eng::Object* copy = engine.instantiate(tpl);
  auto* src = copy->getComponent<eng::AudioSource>();
  EXPECT_TRUE(src->isPlaying()) << "play-on-create when the copy is enabled";
  EXPECT_TRUE(eng::AudioSystem::of(engine).events().back().loop);

  src->playOneShot(shot, 0.5f);
  EXPECT_EQ(eng::AudioSystem::of(engine).events().back().volume, 0.5f);
  EXPECT_EQ(src->clip, wind) << "a one-shot does not replace the clip";
  copy->setActive(false);
  EXPECT_FALSE(src->isPlaying()) << "a disabled source is silent";

  eng::AudioSource* at = eng::AudioSource::playClipAtPoint(engine, shot, {1, 2, 3});
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->object()->position(), glm::vec3(1, 2, 3));
  // The handle is taken while the object lives, because the raw pointer must not be read once the
  // object has been destroyed.
  eng::Handle<eng::Object> temp(at->object());
  // 59 steps are 0.983 s, just inside the 1 s clip; three more reach 1.033 s.
  for (int i = 0; i < 59; ++i) engine.step(1.0f / 60);
  EXPECT_TRUE(temp.alive());
  for (int i = 0; i < 3; ++i) engine.step(1.0f / 60);
  EXPECT_FALSE(temp.alive()) << "the temporary object goes after the clip";
}

TEST(AudioTest, OneListenerAndTheMasterVolume) {
  eng::Engine engine;
  eng::LogCapture log;
  auto* first = engine.createObject("cam")->addComponent<eng::AudioListener>();
  EXPECT_EQ(eng::AudioListener::current(engine), first);
  // The second listener is still added, but it logs a warning and the first one stays current.
  engine.createObject("fallback")->addComponent<eng::AudioListener>();
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "audio listeners"));
  EXPECT_EQ(eng::AudioListener::current(engine), first);
  eng::AudioListener::setVolume(engine, 3);
  EXPECT_EQ(eng::AudioListener::volume(engine), 1.0f) << "clamped to 0..1";
}

}  // namespace
