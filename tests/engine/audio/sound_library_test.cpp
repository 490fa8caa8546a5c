// The clips the game plays by name: the generated stand-ins, and a loaded
// bundle's clip of the same name in their place.
#include "engine/audio/sound_files.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/stand_in_sounds.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// The list may hold more names than the ones checked here, but it must hold these. A name missing
// from it would leave the game without a sound to play.
TEST(StandInSounds, EveryNameTheGamePlaysHasAGeneratedSoundThatIsTheSameEachRun) {
  const std::vector<std::string>& names = eng::standInSoundNames();
  for (const char* played : {"wind", "water", "pickup_item", "hide_weapon", "pull_out_weapon", "jump_hightPitch",
                             "torchSwitch", "hammerHit", "throwGeneric", "soundRope", "openGate", "bazooka_shoot",
                             "explosion", "metalHit", "fleshHit", "weapon_dry_fire", "movement_default", "movement_road",
                             "movement_terrain", "movement_wood", "movement_water", "landing_wood", "landing_water",
                             "destruction_wood", "coin", "click", "engine_car"})
    EXPECT_NE(std::find(names.begin(), names.end(), played), names.end()) << played;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto clip = eng::makeStandInSound(name);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->pcm, nullptr);
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->length, 0.02f);
    int peak = 0;
    for (int16_t s : *clip->pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // 0.8 of full scale is about 26214; the 2 steps allow for rounding.
    EXPECT_NEAR(peak, 0.8 * 32767, 2) << "every stand-in is as loud as the others";
    // Makes the sound a second time and compares each sample, so any noise in it has to come out
    // the same on every call.
    EXPECT_EQ(*eng::makeStandInSound(name)->pcm, *clip->pcm);
  }
  EXPECT_EQ(eng::makeStandInSound("no such sound"), nullptr);
}

TEST(StandInSounds, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  for (const char* name : {"wind", "water", "engine_car", "engine_jeep", "engine_tank", "engine_boat", "engine_plane"}) {
    SCOPED_TRACE(name);
    const auto clip = eng::makeStandInSound(name);
    const auto& s = *clip->pcm;
    // When a loop wraps, the last sample is followed by the first. That jump may be no larger than
    // the largest one already found inside the clip, which measures smoothness without a fixed
    // limit that would suit only some sounds.
    int step = 0;  // the largest step between neighbours inside the loop
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.back() - s.front()), step);
  }
}

// Follows one name through three states: generated, replaced by a bundle's clip, and generated
// again after unloading. A second clip in the same bundle names a file that is not there, to show
// that it does not stop the rest from loading.
TEST(SoundLibrary, ALoadedBundlesClipStandsInTheStandInsPlaceUntilItIsUnloaded) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "templates" / "sounds");
  const auto wav = audio_test::wavFile({1, 16, 1, 22050}, 2205, [](int, int) { return 0.25f; });
  // The stream is a temporary, so the file is closed at the end of the statement and complete
  // before the folder is packed.
  std::ofstream(dir.path() / "templates" / "sounds" / "boom.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::ofstream(dir.path() / "templates" / "sounds.xml")
      << R"(<assets><clip name="explosion" file="sounds/boom.wav"/><clip name="broken" file="sounds/none.wav" length="2"/></assets>)";
  // Has to exist before packing and loading, since the messages checked further down are collected
  // from here on.
  eng::LogCapture log;
  auto bytes = eng::bundle::packFolder(dir.path());
  ASSERT_TRUE(bytes);

  eng::Engine engine;
  eng::SoundLibrary& sounds = eng::SoundLibrary::of(engine);
  EXPECT_EQ(sounds.standInCount(), eng::standInSoundNames().size());
  // Kept to compare pointers later: while the bundle is loaded the result must be another clip,
  // and afterwards this very one.
  const auto standIn = sounds.find("explosion");
  ASSERT_NE(standIn, nullptr);
  auto bundle = eng::AssetBundle::loadFromMemory(engine, *bytes, "sfx");
  ASSERT_NE(bundle, nullptr);
  const auto fromBundle = sounds.find("explosion");
  ASSERT_NE(fromBundle, nullptr);
  EXPECT_NE(fromBundle, standIn);
  EXPECT_NEAR(fromBundle->length, 0.1f, 1e-4f);
  EXPECT_EQ(fromBundle->sourceFile, "sounds/boom.wav");
  const auto broken = sounds.find("broken");
  ASSERT_NE(broken, nullptr) << "a clip whose file is missing stays, silent";
  EXPECT_EQ(broken->pcm, nullptr);
  // Without samples the length cannot be worked out, so it comes from the length="2" given in the
  // XML.
  EXPECT_EQ(broken->length, 2.0f);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "clip 'broken'"));
  bundle->unload();
  EXPECT_EQ(sounds.find("explosion"), standIn);

  // Asked twice on purpose: both calls give null, but only the first may warn.
  EXPECT_EQ(sounds.find("nothing"), nullptr);
  EXPECT_EQ(sounds.find("nothing"), nullptr);
  // Counts the entries, because contains would be just as content with two warnings.
  const auto warnings = std::count_if(log.entries().begin(), log.entries().end(), [](const eng::LogCapture::Entry& e) {
    return e.message.find("no clip named 'nothing'") != std::string::npos;
  });
  EXPECT_EQ(warnings, 1) << "one warning a name";
}

}  // namespace
