#pragma once
// Sound files made for the tests: WAV files of any sample format and an Ogg
// Vorbis file encoded from a tone with libvorbisenc.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audio_test {

struct WavShape {
  int format = 1;  // 1 PCM, 3 float, 0xFFFE extensible (PCM inside)
  int bits = 16;
  int channels = 1;
  int rate = 22050;
};

// A WAV file whose frame f, channel c holds sample(f, c) (-1..1).
std::vector<uint8_t> wavFile(const WavShape& shape, int frames, const std::function<float(int, int)>& sample);
// A sine tone of hz at amplitude, seconds long, mono, as Ogg Vorbis.
std::vector<uint8_t> oggTone(float hz, float amplitude, float seconds, int rate, int channels = 1);

}  // namespace audio_test
