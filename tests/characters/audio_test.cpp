// Character audio heard through the engine's recording of every source's
// calls: footsteps, dry fire and landings paced and chosen by ground, hits
// by who is hit, the gate's positional sound, and the ambient wind and sea
// loops by the camera's height, the game style and the scene.
#include "looks_fixture.h"

#include "characters/looks/audio_manager.h"
#include "characters/looks/character_audio.h"
#include "characters/service/characters_services.h"
#include "characters/weapons/weapon.h"

#include "world/doors.h"
#include "world/prop_behaviours.h"

#include "engine/scene.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"

namespace {

using looks_test::LooksTest;

// Calls the sound component of one spawned body directly, as the game's other layers would, and
// reads the results from the engine's list of audio events. Each one-shot carries the name of the
// object that played it, so tests filter on "audioMove" for footsteps and "audioFX" for the rest.
// Events pile up until cleared, so a test clears them before each case that expects an exact
// count. Pacing and ambient volumes depend on engine time, so those tests step frames before they
// look.
class CharacterAudioTest : public LooksTest {
 protected:
  CharacterAudioTest() {
    ch = spawn(CharacterType::BopBop);
    audio = ch->getComponent<CharacterAudio>();
    recorder().clearEvents();
  }
  // The wanted game style and the gate hook are shared state that outlives the fixture, so a value
  // left here would reach the next test.
  ~CharacterAudioTest() override {
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
    doorHooks().playGateOpen = nullptr;
  }
  eng::AudioSystem& recorder() { return eng::AudioSystem::of(engine); }
  // The one-shots a source of that name has played since the last clear.
  std::vector<eng::AudioEvent> oneShots(std::string_view source) {
    // The events are copied out, so a result stays valid after the record is cleared for the next
    // case.
    std::vector<eng::AudioEvent> out;
    for (const eng::AudioEvent& e : recorder().events())
      if (e.kind == eng::AudioEvent::Kind::OneShot && e.object == source) out.push_back(e);
    return out;
  }
  // Calls fn once every frame for that many seconds.
  template <class F>
  void everyFrameFor(float s, F fn) {
    // Adding a half rounds to the nearest frame instead of cutting down: 4 s gives 240 calls. The
    // call comes before the step, so the first one lands at the current time.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) {
      fn();
      frame();
    }
  }
  eng::Object* mainCameraAt(float height) {
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>();
    cam->setPosition({0, height, 0});
    return cam;
  }

  Character* ch = nullptr;
  CharacterAudio* audio = nullptr;
};

TEST_F(CharacterAudioTest, EveryBodyGetsAnEffectsAndAFootstepSource) {
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(ch->chrAudio.get(), audio);
  ASSERT_TRUE(audio->audioFX && audio->audioMove);
  EXPECT_EQ(audio->audioFX->object()->parent(), ch->object());
  EXPECT_EQ(audio->audioMove->maxDistance, 50);
  EXPECT_FALSE(audio->audioFX->isPlaying());
}

TEST_F(CharacterAudioTest, FootstepsComeEverySixOverTwoAndAHalfTimesTheSpeed) {
  struct Pace {
    float speed;
    float interval;
  };
  // At speed 3 the interval is 6 / (2.5 x 3) = 0.8 s, and at 9.5 it is 6 / 23.75, about 0.25 s.
  for (const Pace p : {Pace{3, 0.8f}, Pace{9.5f, 6 / (2.5f * 9.5f)}}) {
    SCOPED_TRACE(p.speed);
    recorder().clearEvents();
    everyFrameFor(4, [&] { audio->OnPlayerWalking(false, GroundType::Wood, p.speed); });
    const auto steps = oneShots("audioMove");
    // Four seconds hold 5 steps at the slow pace and about 15.8 at the fast one. The tolerance
    // allows one step either way, since steps fall on whole frames and the window need not start
    // on a step.
    EXPECT_NEAR(static_cast<float>(steps.size()), 4 / p.interval, 1.01f);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().clip, "movement_wood");
    EXPECT_GE(steps.front().pitch, 1.3f);
    EXPECT_LE(steps.front().pitch, 1.5f);
  }
  EXPECT_EQ(audio->CurrentWalkingGroundType, GroundType::Wood);

  recorder().clearEvents();
  everyFrameFor(2, [&] {
    audio->OnPlayerWalking(false, GroundType::None, 3);
    audio->OnPlayerWalking(false, GroundType::Road, 0.005f);
  });
  EXPECT_TRUE(oneShots("audioMove").empty()) << "no ground, or standing still: no steps";
}

TEST_F(CharacterAudioTest, HeldFireOnAnEmptyClipClicksAtMostFourTimesASecond) {
  everyFrameFor(2, [&] { audio->OnDryFireShoot(true, ItemType::WP_Revolver, nullptr); });
  const auto clicks = oneShots("audioFX");
  // A quarter of a second is 15 frames, so the 120 calls leave room for 8 clicks. Seven is
  // accepted in case one slips past the end.
  EXPECT_GE(clicks.size(), 7u);
  EXPECT_LE(clicks.size(), 8u);
  EXPECT_EQ(clicks.front().clip, "weapon_dry_fire");
}

TEST_F(CharacterAudioTest, LandingsAndSwingsPickTheirClips) {
  struct Case {
    GroundType ground;
    const char* clip;
  };
  // Terrain and road reuse their movement clips, water and wood have landing clips of their own,
  // and boat and sand share the default.
  for (const Case c : {Case{GroundType::Terrain, "movement_terrain"}, Case{GroundType::Road, "movement_road"},
                       Case{GroundType::Water, "landing_water"}, Case{GroundType::Wood, "landing_wood"},
                       Case{GroundType::Boat, "movement_default"}, Case{GroundType::Sand, "movement_default"}}) {
    recorder().clearEvents();
    audio->OnPlayerLanded(false, c.ground);
    const auto played = oneShots("audioFX");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played.front().clip, c.clip);
  }
  recorder().clearEvents();
  audio->OnShoot(true, ItemType::Axe, nullptr);
  audio->OnShoot(true, ItemType::WP_Revolver, nullptr);  // a gun without its weapon: silent
  const auto swings = oneShots("audioFX");
  ASSERT_EQ(swings.size(), 1u);
  EXPECT_EQ(swings.front().clip, "throwGeneric");
  EXPECT_FLOAT_EQ(swings.front().volume, 0.7f);
}

TEST_F(CharacterAudioTest, OnlyTheLocalPlayerHearsItsOwnFleshHits) {
  audio->OnFleshHit(false);
  EXPECT_TRUE(oneShots("audioFX").empty());
  audio->OnFleshHit(true);
  const auto hits = oneShots("audioFX");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits.front().clip, "fleshHit");
  EXPECT_FLOAT_EQ(hits.front().volume, 0.25f);
  // The record still holds the flesh hit, so the final count of 2 is that hit plus the wood. This
  // call for stone must therefore add nothing.
  audio->OnDestruction(GroundType::Stone);
  audio->OnDestruction(GroundType::Wood);
  EXPECT_EQ(oneShots("audioFX").back().clip, "destruction_wood");
  EXPECT_EQ(oneShots("audioFX").size(), 2u);
}

TEST_F(CharacterAudioTest, ADrivenTanksShotSoundsThroughTheDriversSoundPlayer) {
  // The tank reaches the sound through the body's slot, as it does for a driver.
  ASSERT_EQ(ch->chrAudio.get(), audio);
  // The clip is the same whether or not the shooter is the local player.
  for (const bool local : {true, false}) {
    recorder().clearEvents();
    ch->chrAudio->OnTankShoot(local);
    const auto shots = oneShots("audioFX");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots.front().clip, "bazooka_shoot");
  }
}

TEST_F(CharacterAudioTest, AnOpeningGateSoundsWhereItStands) {
  // Fills in the gate hook that the next lines check and call; the fixture's destructor empties it
  // again.
  declareCharacterServices();
  ASSERT_TRUE(doorHooks().playGateOpen);
  doorHooks().playGateOpen({5, 0, 7});
  eng::Object* sound = engine.find("SingleSound_GateOpen");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->position(), glm::vec3(5, 0, 7));
  // The position is checked at once, but the component's source is read only after a frame has
  // run.
  frame();
  auto* single = sound->getComponent<Single3DSound>();
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->maxDist, 70);
  ASSERT_NE(single->source, nullptr);
  EXPECT_EQ(single->source->clip->name, "openGate");

  // The revolver has to come first: once the bazooka has made its explosion object, the search for
  // none would fail.
  audio->OnWeaponHit(true, ItemType::WP_Revolver, nullptr, {});
  EXPECT_EQ(engine.find("SingleSound_Explosion"), nullptr);
  audio->OnWeaponHit(true, ItemType::WP_Bazooka, nullptr, {1, 2, 3});
  EXPECT_NE(engine.find("SingleSound_Explosion"), nullptr);
}

TEST_F(CharacterAudioTest, TheWindGrowsWithHeightAndTheSeaNearTheWaterInSurvival) {
  AudioManager* m = AudioManager::singleton.get();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->audioWind && m->audioWater);
  EXPECT_TRUE(m->audioWind->isPlaying());
  EXPECT_FALSE(m->audioWater->isPlaying()) << "outside survival the sea is stopped";

  // f = (105 - 10) / 190 = 0.5: the wind settles at 0.5 x 0.6 x 0.5 x 0.25 / (1 - 0.5 x 0.6 x 0.5).
  eng::Object* cam = mainCameraAt(105);
  frames(30);
  // The expected volume is 0.01875 / 0.85, about 0.022, and the 30 frames give it time to settle
  // within the tolerance.
  EXPECT_NEAR(m->audioWind->volume, 0.5f * 0.3f * 0.125f / 0.85f, 1e-4f);

  // 40 m above the sea: b = -1, the sea's target is held at 0.1, the wind's is twice its scale.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  addWater(0);
  cam->setPosition({0, 40, 0});
  frames(30);  // both within the first two seconds, before the scales change
  EXPECT_NEAR(m->audioWater->volume, 0.6f * 0.1f, 1e-4f);
  // About 0.43: the 2 is the doubling and the 0.5 is the wind's starting scale, which still holds
  // because this test has run only 60 frames, one second.
  EXPECT_NEAR(m->audioWind->volume, 3.0f / 7.0f * 2 * 0.5f, 1e-4f);
}

TEST_F(CharacterAudioTest, TheRandomScalesChangeEveryTwoSecondsWithinTheirRanges) {
  AudioManager* m = AudioManager::singleton.get();
  // Stopping at 1.9 s puts each later check, at 3.9 s, 5.9 s and so on, just before a change is
  // due, so every two-second wait spans exactly one change.
  seconds(1.9f);
  EXPECT_EQ(m->nextWindRandomSoundScale, 0.5f);
  for (int i = 0; i < 5; ++i) {
    const float wind = m->nextWindRandomSoundScale;
    seconds(2);
    EXPECT_NE(m->nextWindRandomSoundScale, wind);
    EXPECT_GE(m->nextWindRandomSoundScale, 0.1f);
    EXPECT_LE(m->nextWindRandomSoundScale, 1.0f);
    EXPECT_GE(m->nextWaterRandomSoundScale, 0.6f);
    EXPECT_LE(m->nextWaterRandomSoundScale, 1.0f);
  }
}

TEST_F(CharacterAudioTest, TheMainMenuIsSilentWhateverTheCameraDoes) {
  engine.registerScene("MainMenu", [](eng::Engine&, eng::Scene&) {});
  // Additive loading keeps the current scene, and with it the audio manager, alive. The menu has
  // to be loaded before it can be made active, hence the frames in between.
  engine.loadScene("MainMenu", eng::LoadMode::Additive);
  frames(2);
  ASSERT_TRUE(engine.setActiveScene(engine.sceneByName("MainMenu")));
  mainCameraAt(150);
  AudioManager* m = AudioManager::singleton.get();
  // Starting from full volume shows that the manager brings the wind down to zero, rather than
  // finding it silent already. The camera's height of 150 would call for wind in play.
  m->audioWind->volume = 1;
  frames(3);
  EXPECT_EQ(m->audioWind->volume, 0);
  EXPECT_EQ(m->audioWater->volume, 0);
}

TEST_F(CharacterAudioTest, AWeaponSoundsItsOwnShotAndOneReloadPerClip) {
  eng::Object* t = engine.createTemplate("Gun");
  auto* gun = t->addComponent<Weapon>();
  gun->itemType = ItemType::WP_Ak47;
  gun->soundShoot = std::make_shared<eng::AudioClip>();
  gun->soundShoot->name = "shot_rifle";
  gun->soundShoot->length = 0.3f;
  gun->soundReload = std::make_shared<eng::AudioClip>();
  gun->soundReload->name = "reload_rifle";
  gun->soundReload->length = 1.2f;
  // The two shots come with no frame between them, so a limit on the rate of gunshots would lose
  // the second.
  audio->OnShoot(true, ItemType::WP_Ak47, gun);
  audio->OnShoot(false, ItemType::WP_Ak47, gun);
  auto shots = oneShots("audioFX");
  ASSERT_EQ(shots.size(), 2u) << "each shot of a gun sounds";
  EXPECT_EQ(shots[0].clip, "shot_rifle");
  EXPECT_FLOAT_EQ(shots[0].volume, 0.5f) << "the local player's own gun is quieter";
  EXPECT_FLOAT_EQ(shots[1].volume, 1);

  seconds(1.5f);  // past the first clip's length since the start
  recorder().clearEvents();
  everyFrameFor(2, [&] { audio->OnReload(true, ItemType::WP_Ak47, gun); });
  const auto reloads = oneShots("audioFX");
  // Reload is called on every frame, yet sounds only at the start and again after about 1.2 s; a
  // third would be due at 2.4 s, past the two-second window.
  ASSERT_EQ(reloads.size(), 2u) << "one reload sound per 1.2 s clip";
  EXPECT_EQ(reloads.front().clip, "reload_rifle");
}

}  // namespace
