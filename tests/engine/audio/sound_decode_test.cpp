// Sound files into clip samples: the WAV sample formats, Ogg Vorbis, and
// files that are broken or no sound at all.
#include "engine/audio/sound_decode.h"
#include "engine/audio/sound_files.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using audio_test::WavShape;

float ramp(int f, int c) { return (static_cast<float>(f % 100) / 50.0f - 1.0f) * (c == 0 ? 0.5f : -0.25f); }

TEST(SoundDecode, EveryWavSampleFormatGivesTheSameSamples) {
  struct Case {
    const char* what;
    WavShape shape;
    // One 8-bit step is 256 of these steps, hence the wide allowance of 300 there; the other
    // formats hold at least 16 bits and may differ only by rounding.
    int tolerance;  // in 16-bit steps
  } cases[] = {
      {"8-bit", {1, 8, 2, 11025}, 300},        {"16-bit", {1, 16, 2, 22050}, 1},
      {"24-bit", {1, 24, 2, 44100}, 2},        {"32-bit", {1, 32, 2, 48000}, 2},
      {"float", {3, 32, 2, 48000}, 1},         {"extensible 16-bit", {0xFFFE, 16, 2, 44100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = audio_test::wavFile(c.shape, 300, ramp);
    const auto sound = eng::decodeSound(bytes, c.what);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate, c.shape.rate);
    EXPECT_EQ(sound->channels, 2);
    ASSERT_EQ(sound->samples.size(), 600u);
    // First, middle and last frame. The last one, 299 on channel 1, is index 599, the end of the
    // 600 interleaved samples.
    for (int f : {0, 37, 299})
      for (int ch : {0, 1})
        EXPECT_NEAR(sound->samples[static_cast<size_t>(f * 2 + ch)], ramp(f, ch) * 32767.0f, c.tolerance) << f;
  }
}

// Each channel holds its number times 0.1, so the kept ones can be told by value: 0 and 0.1 *
// 32767, about 3277. Ten frames of two channels leave 20 samples.
TEST(SoundDecode, MoreThanTwoChannelsKeepTheFirstTwo) {
  const auto bytes = audio_test::wavFile({1, 16, 6, 48000}, 10, [](int, int c) { return c * 0.1f; });
  const auto sound = eng::decodeSound(bytes, "surround");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->channels, 2);
  ASSERT_EQ(sound->samples.size(), 20u);
  EXPECT_EQ(sound->samples[0], 0);
  EXPECT_NEAR(sound->samples[1], 3277, 1);
}

TEST(SoundDecode, OggVorbisDecodesToTheEncodedTone) {
  const auto bytes = audio_test::oggTone(440.0f, 0.5f, 0.5f, 22050);
  ASSERT_FALSE(bytes.empty());
  const auto clip = eng::clipFromSoundFile("tone", bytes);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency, 22050);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_NEAR(clip->length, 0.5f, 0.02f);
  int peak = 0, crossings = 0;
  // Vorbis is lossy, so single samples cannot be compared. Peak and sign changes still pin down
  // loudness and pitch; with one channel, neighbours in the vector are neighbours in time.
  const auto& s = *clip->pcm;
  for (size_t i = 1; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  }
  EXPECT_NEAR(peak, 0.5 * 32767, 0.1 * 32767);
  EXPECT_NEAR(crossings, 440, 20) << "two crossings a period for half a second";
}

TEST(SoundDecode, BrokenOrForeignBytesAreRefusedWithTheReason) {
  const auto good = audio_test::wavFile({1, 16, 1, 22050}, 100, ramp);
  // 12 bytes of RIFF header, 8 of chunk header and 16 of format make 36.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);  // the header without its data chunk
  std::vector<uint8_t> adpcm = good;
  // The format code is the first field of the fmt chunk, at 12 + 8 = 20, low byte first.
  adpcm[20] = 2;  // format 2
  std::vector<uint8_t> badAlign = good;
  // The block size lies 12 bytes into the fmt chunk; mono 16-bit needs 2 there.
  badAlign[32] = 7;
  auto ogg = audio_test::oggTone(440.0f, 0.5f, 0.2f, 22050);
  // Its opening bytes still mark it as Ogg, so it must fail in decoding and not as a foreign file.
  std::vector<uint8_t> brokenOgg(ogg.begin(), ogg.begin() + 40);
  const std::string text = "just some text";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "neither WAV nor Ogg"},
      {"text", {text.begin(), text.end()}, "neither WAV nor Ogg"},
      {"no data", noData, "has no data chunk"},
      {"adpcm", adpcm, "WAV format 2"},
      {"block align", badAlign, "is not supported"},
      {"cut ogg", brokenOgg, "does not decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case, so an earlier case's message cannot satisfy this one.
    eng::LogCapture log;
    EXPECT_EQ(eng::clipFromSoundFile(c.what, c.bytes), nullptr);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.reason));
  }
}

TEST(SoundDecode, ACutOffDataChunkKeepsTheWholeFramesThatArrived) {
  auto bytes = audio_test::wavFile({1, 16, 2, 22050}, 100, ramp);
  bytes.resize(bytes.size() - 5);  // the last frame and a half are missing
  const auto sound = eng::decodeSound(bytes, "cut");
  ASSERT_TRUE(sound);
  // 400 bytes of samples less 5 are 395; at 4 bytes a frame that is 98 whole frames and 3 bytes to
  // drop.
  EXPECT_EQ(sound->samples.size(), 98u * 2);
}

}  // namespace
