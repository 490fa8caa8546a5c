/*
 * Turns the bytes of a WAV or Ogg Vorbis file into interleaved 16-bit samples and can wrap them in
 * a clip. The first four bytes pick the decoder, which checks the header, refuses rates and
 * lengths out of range, converts the samples and finally cuts them to two channels. A decoder that
 * fails logs the reason and returns an empty optional, which clipFromSoundFile turns into null. No
 * state is kept between calls.
 */
#include "engine/audio/sound_decode.h"

#include "engine/log.h"
#include "engine/scene_data/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr double kMaxSeconds = 600.0;

// The top byte is cast before the shift because a byte of 128 or more moved up 24 bits does not
// fit a signed int. The bytes 44 AC 00 00 give 44100.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Clamping first keeps the product within 16 bits: 1.7 becomes 32767 and -1.0 becomes -32767. The
// clamp lets NaN through, so the caller must filter it.
int16_t toInt16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// Keeps the first two channels of interleaved samples.
void keepTwoChannels(DecodedSound& s) {
  if (s.channels <= 2) return;
  const size_t frames = s.samples.size() / static_cast<size_t>(s.channels);
  std::vector<int16_t> out(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    out[f * 2] = s.samples[f * static_cast<size_t>(s.channels)];
    out[f * 2 + 1] = s.samples[f * static_cast<size_t>(s.channels) + 1];
  }
  s.samples = std::move(out);
  s.channels = 2;
}

bool tooLong(size_t frames, int rate, std::string_view what) {
  // The division needs a rate above zero, so the rate is checked before the call. A sound of
  // exactly the limit passes.
  if (static_cast<double>(frames) / rate <= kMaxSeconds) return false;
  logError("sound '{}' is longer than {} s; refused", what, kMaxSeconds);
  return true;
}

}  // namespace

std::optional<DecodedSound> decodeWav(std::span<const uint8_t> b, std::string_view what) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    logError("sound '{}' is no WAV file", what);
    return std::nullopt;
  }
  int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
  std::span<const uint8_t> data;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  // A chunk is a 4-byte name, a 4-byte size and a body. Unknown chunks are stepped over, and
  // format and data may come in either order.
  while (at + 8 <= b.size()) {
    const uint32_t size = le32(b.data() + at + 4);
    const uint8_t* body = b.data() + at + 8;
    const size_t available = b.size() - at - 8;
    const size_t len = std::min<size_t>(size, available);  // a cut-off last chunk keeps what is there
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && len >= 16) {
      format = le16(body);
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      blockAlign = le16(body + 12);
      bits = le16(body + 14);
      if (format == 0xFFFE && len >= 26) format = le16(body + 24);  // the sub-format of an extensible header
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      data = std::span<const uint8_t>(body, len);
      haveData = true;
    }
    if (size > available) break;
    // Chunks start at even offsets, so an odd size is followed by one pad byte: size 5 advances by
    // 14.
    at += 8 + size + (size & 1u);
  }
  if (!haveFormat || !haveData) {
    logError("sound '{}': the WAV file has no {} chunk", what, haveFormat ? "data" : "format");
    return std::nullopt;
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  // The block size must equal a tightly packed frame, since the loop below steps by bytesPer:
  // 24-bit stereo needs 6, and samples padded to 4 bytes are refused.
  if ((!pcm && !flt) || channels < 1 || channels > 16 || rate < 1 || rate > 384000 ||
      blockAlign != channels * (bits / 8)) {
    logError("sound '{}': WAV format {} with {} bits, {} channel(s) at {} Hz is not supported", what, format, bits,
             channels, rate);
    return std::nullopt;
  }
  const size_t bytesPer = static_cast<size_t>(bits / 8);
  // Rounds down to whole frames: 11 bytes of 16-bit stereo give 5 samples, then 2 frames, then 4
  // samples.
  const size_t count = data.size() / bytesPer / static_cast<size_t>(channels) * static_cast<size_t>(channels);
  if (tooLong(count / static_cast<size_t>(channels), rate, what)) return std::nullopt;
  DecodedSound out;
  out.sampleRate = rate;
  out.channels = channels;
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data.data() + i * bytesPer;
    int16_t v = 0;
    if (flt) {
      float f;
      std::memcpy(&f, p, 4);
      v = toInt16(std::isfinite(f) ? f : 0.0f);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 maps to -32768 and 255 to 32512.
      v = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    } else if (bits == 16) {
      v = static_cast<int16_t>(le16(p));
    } else if (bits == 24) {
      // Keeps the two high bytes and drops the lowest, as the 32-bit case does with its lower two.
      v = static_cast<int16_t>(p[1] | p[2] << 8);
    } else {
      v = static_cast<int16_t>(p[2] | p[3] << 8);
    }
    out.samples[i] = v;
  }
  keepTwoChannels(out);
  return out;
}

std::optional<DecodedSound> decodeOggVorbis(std::span<const uint8_t> b, std::string_view what) {
  if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0 || b.size() > static_cast<size_t>(INT32_MAX)) {
    logError("sound '{}' is no Ogg Vorbis file", what);
    return std::nullopt;
  }
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, nullptr);
  if (!v) {
    logError("sound '{}': the Ogg Vorbis stream does not decode (error {})", what, error);
    return std::nullopt;
  }
  // The decoder handle has no owner object, so each return past this point must close it.
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  DecodedSound out;
  out.sampleRate = static_cast<int>(info.sample_rate);
  out.channels = info.channels;
  if (out.channels < 1 || out.sampleRate < 1 || out.sampleRate > 384000) {
    stb_vorbis_close(v);
    logError("sound '{}': {} channel(s) at {} Hz are not supported", what, out.channels, out.sampleRate);
    return std::nullopt;
  }
  // Counted in samples over all channels: 44100 Hz stereo gives 600 * 44100 * 2 = 52920000. The
  // check runs while decoding, so an overlong stream stops at most one chunk past the limit.
  const size_t limit = static_cast<size_t>(kMaxSeconds * out.sampleRate) * static_cast<size_t>(out.channels);
  std::vector<short> chunk(4096 * static_cast<size_t>(out.channels));
  for (;;) {
    // The length passed is in shorts over all channels, while the result is frames per channel, so
    // the copy multiplies by the channel count. A result of 0 marks the end.
    const int frames = stb_vorbis_get_samples_short_interleaved(v, out.channels, chunk.data(), static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * out.channels);
    if (out.samples.size() > limit) {
      stb_vorbis_close(v);
      logError("sound '{}' is longer than {} s; refused", what, kMaxSeconds);
      return std::nullopt;
    }
  }
  stb_vorbis_close(v);
  if (out.samples.empty()) {
    logError("sound '{}': the Ogg Vorbis stream holds no samples", what);
    return std::nullopt;
  }
  keepTwoChannels(out);
  return out;
}

std::optional<DecodedSound> decodeSound(std::span<const uint8_t> b, std::string_view what) {
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return decodeOggVorbis(b, what);
  if (b.size() >= 4 && std::memcmp(b.data(), "RIFF", 4) == 0) return decodeWav(b, what);
  logError("sound '{}' is neither WAV nor Ogg Vorbis", what);
  return std::nullopt;
}

std::shared_ptr<AudioClip> clipFromSoundFile(std::string name, std::span<const uint8_t> bytes) {
  std::optional<DecodedSound> s = decodeSound(bytes, name);
  if (!s) return nullptr;
  auto clip = std::make_shared<AudioClip>(std::move(name), 0.0f);
  if (!clip->setPcm(std::move(s->samples), s->sampleRate, s->channels)) return nullptr;
  return clip;
}

}  // namespace eng
