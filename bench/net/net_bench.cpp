// Throughput of the packet checksum, of framing and checking a game-state
// sized packet, and of inflating a compressed game state.

#include "engine/io/zlib_stream.h"
#include "net/binary_utils.h"
#include "net/packet.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Feeds the packet and zlib code with input that is the same on every run, since each generator
// has a fixed seed and the mt19937 sequence is set by the C++ standard. The input is prepared
// before the timed loop, except in the encode benchmark, where writing the packet is itself the
// work measured. This helper keeps the low 8 bits of each 32-bit draw, which gives bytes with no
// pattern to exploit.
std::vector<uint8_t> noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

void BM_Crc32(benchmark::State& state) {
  const auto data = noise(static_cast<size_t>(state.range(0)), 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(net::NetSecurity::crc.ComputeChecksum(data.data(), static_cast<int>(data.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32)->Arg(64)->Arg(1024)->Arg(64 * 1024);

// A 1 KB game-state packet: header, a few positions and angles, then bytes.
void BM_PacketEncode1K(benchmark::State& state) {
  const auto filler = noise(1024 - 7 - 60, 2);
  net::ByteWriter w;
  for (auto _ : state) {
    // The writer is reused, so it has to be emptied or each pass would append another packet to
    // the last.
    w.clear();
    net::NetSecurity::beginPacket(w, net::G2C_GameState);
    for (int i = 0; i < 10; ++i) {
      net::BinaryUtils::writeHalfVec(w, 10.5f * i, 2.0f, -3.25f * i);
      net::BinaryUtils::writeAngle360AsByte(w, 12.0f * i);
      net::BinaryUtils::writeAngle360AsByte(w, -7.0f * i);
      w.writeU16(static_cast<uint16_t>(i));
    }
    w.writeBytes(filler.data(), filler.size());
    net::NetSecurity::Encode(w);
    benchmark::DoNotOptimize(w.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PacketEncode1K);

void BM_PacketCheck1K(benchmark::State& state) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, net::G2C_GameState);
  // 1017 bytes, which with the 7 of the header make 1024.
  const auto body = noise(1024 - 7, 3);
  w.writeBytes(body.data(), body.size());
  net::NetSecurity::Encode(w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(net::NetSecurity::checkPacket(w.data(), w.size()));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PacketCheck1K);

// A 64 KB game state: repeated records with small differences, as a server sends.
void BM_Inflate64K(benchmark::State& state) {
  std::vector<uint8_t> raw;
  std::mt19937 rng(4);
  while (raw.size() < 64 * 1024) {
    // The size is a multiple of 16 here, so size >> 4 is the record's index, cut to one byte: 2 at
    // size 32, and 0 again at 4096. 4096 records fill the 64 KB exactly.
    const uint8_t record[16] = {1, 0, 0, 0, static_cast<uint8_t>(rng() % 4), 7, 7, 0,
                                static_cast<uint8_t>(raw.size() >> 4), 0, 0, 0, 0, 0, 0, 255};
    raw.insert(raw.end(), record, record + sizeof record);
  }
  const auto packed = eng::deflateZlib(raw.data(), raw.size());
  for (auto _ : state) {
    auto out = eng::inflateZlib(packed.data(), packed.size(), 1 << 20);
    benchmark::DoNotOptimize(out);
  }
  // Counts the inflated bytes, not the packed ones, so the rate is that of the output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
}
BENCHMARK(BM_Inflate64K);

}  // namespace
