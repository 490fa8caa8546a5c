#pragma once
// Decodes sound files into the 16-bit samples an audio clip holds: WAV (PCM
// of 8, 16, 24 or 32 bits, 32-bit float, mono to any channel count) and Ogg
// Vorbis (stb_vorbis). More than two channels keep the first two. Bytes that
// are no sound, or a sound longer than ten minutes, are refused with the
// reason logged.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip;

struct DecodedSound {
  std::vector<int16_t> samples;  // interleaved
  int sampleRate = 0;
  int channels = 0;
};

// The format is told by the bytes ("RIFF....WAVE" or "OggS"); `what` names the sound in the log.
std::optional<DecodedSound> decodeSound(std::span<const uint8_t> bytes, std::string_view what);
std::optional<DecodedSound> decodeWav(std::span<const uint8_t> bytes, std::string_view what);
std::optional<DecodedSound> decodeOggVorbis(std::span<const uint8_t> bytes, std::string_view what);

// A clip named `name` holding the decoded sound; null (logged) when the bytes do not decode.
std::shared_ptr<AudioClip> clipFromSoundFile(std::string name, std::span<const uint8_t> bytes);

}  // namespace eng
