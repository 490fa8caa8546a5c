/*
 * Builds complete sound files in memory, so that tests need no files on disk. The WAV side writes
 * the samples and the format chunk into buffers of their own first, because the sizes in the file
 * header depend on both, and then joins them through the little-endian helpers. The Ogg side feeds
 * a sine to libvorbisenc piece by piece and passes the result on from blocks to packets to pages,
 * whose bytes are appended to the output. Nothing is shared between calls.
 */
#include "engine/audio/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace audio_test {

namespace {
// Low byte first, as WAV wants it; bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Copies exactly four characters without the closing zero, so t must have at least four.
void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }
}  // namespace

std::vector<uint8_t> wavFile(const WavShape& s, int frames, const std::function<float(int, int)>& sample) {
  std::vector<uint8_t> data;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < s.channels; ++c) {
      // Clamped first, so that the scaling below cannot leave the range of the sample type.
      const float v = std::fmax(-1.0f, std::fmin(1.0f, sample(f, c)));
      if (s.format == 3) {
        // The float's bits are copied unchanged; s.bits is not looked at here, so format 3 means
        // 32 bits.
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put32(data, u);
      } else if (s.bits == 8) {
        // 8-bit WAV samples are unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes
        // 255.
        data.push_back(static_cast<uint8_t>(std::lround(v * 127.0f) + 128));
      } else {
        // Full scale is 2^(bits-1) - 1, for 16 bits 32767. The 64-bit integer also holds the
        // 32-bit case, and its lowest bytes are written first.
        const auto i = static_cast<int64_t>(std::llround(v * (std::pow(2.0, s.bits - 1) - 1)));
        for (int k = 0; k < s.bits / 8; ++k) data.push_back(static_cast<uint8_t>(i >> (8 * k)));
      }
    }
  const bool extensible = s.format == 0xFFFE;
  std::vector<uint8_t> fmt;
  put16(fmt, static_cast<uint32_t>(s.format));
  put16(fmt, static_cast<uint32_t>(s.channels));
  put32(fmt, static_cast<uint32_t>(s.rate));
  put32(fmt, static_cast<uint32_t>(s.rate * s.channels * s.bits / 8));
  put16(fmt, static_cast<uint32_t>(s.channels * s.bits / 8));
  put16(fmt, static_cast<uint32_t>(s.bits));
  if (extensible) {
    // The size of the extension that follows: 2 + 4 + 2 + 14 bytes.
    put16(fmt, 22);
    put16(fmt, static_cast<uint32_t>(s.bits));
    put32(fmt, 0);
    put16(fmt, 1);  // the PCM sub-format (first two bytes of its GUID)
    for (int i = 0; i < 14; ++i) fmt.push_back(0);
  }
  std::vector<uint8_t> out;
  tag(out, "RIFF");
  // Counts all that follows this field: "WAVE", two chunk headers of 8 bytes and both contents.
  // With 16 bytes of format and 400 of samples that is 436, in a file of 444.
  put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
  tag(out, "WAVE");
  tag(out, "fmt ");
  put32(out, static_cast<uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  tag(out, "data");
  put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> oggTone(float hz, float amplitude, float seconds, int rate, int channels) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // A tone the encoder cannot set up gives an empty result, which callers should check.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) return out;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  ogg_page og;
  ogg_packet op, comments, codebooks;
  auto write = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  // A Vorbis stream must begin with these three packets in this order. The flush after them ends
  // their page, so that sound starts on a new one.
  vorbis_analysis_headerout(&vd, &vc, &op, &comments, &codebooks);
  ogg_stream_packetin(&os, &op);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og)) write(og);
  const int frames = static_cast<int>(seconds * static_cast<float>(rate));
  int done = 0;
  bool eos = false;
  while (!eos) {
    const int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(done + i) / static_cast<float>(rate));
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      // Writing zero frames tells the encoder that the input is over, so it can finish its last
      // blocks and mark the end.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          write(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // Ends the loop even if no page marked as last came out above, after writing what the stream
    // still holds.
    if (n <= 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) write(og);
      eos = true;
    }
  }
  // Taken down in reverse: the block before the encoder state it belongs to, and the info last
  // because that state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace audio_test
