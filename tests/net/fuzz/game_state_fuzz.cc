// The fuzz target of the game client's readers (server messages, the game
// state plain and zlib, player records, the physics and server-event
// blocks, and streams of datagrams read in a row). Built with -DGAME_LIBFUZZER and -fsanitize=fuzzer it is a
// libFuzzer target; otherwise its own driver (in the sanitized test build)
// runs seeded mutations of fuzz/seeds and replays fuzz/regressions:
//   build/test/tests/game_state_fuzz [RUNS] [SEED]      (RUNS default 1000000)

#include "net/net_fuzz_body.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net_test::fuzzServerDatagram(data, size);
  net_test::fuzzServerStream(data, size);
  return 0;
}

#ifndef GAME_LIBFUZZER
#include "support/fuzz_inputs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
  const auto seedValue = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
  const std::filesystem::path folder = std::filesystem::path(GAME_TESTS_DIR) / "net" / "fuzz";
  const auto seeds = testing_support::readFilesIn(folder / "seeds");
  if (seeds.empty()) {
    std::fprintf(stderr, "game_state_fuzz: no seeds in %s\n", (folder / "seeds").c_str());
    return 1;
  }
  auto run = [](const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  };
  for (const std::string& input : testing_support::readFilesIn(folder / "regressions")) run(input);
  const std::string alphabet("\x00\x01\x02\x03\x04\x06\x0c\x0e\x14\x30\x4a\x80\xfe\xff", 14);
  const auto start = std::chrono::steady_clock::now();
  testing_support::mutateSamples(seeds, alphabet, static_cast<int>(runs), seedValue, run);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("game_state_fuzz: %ld runs in %.1f s, no crash\n", runs, seconds);
  return 0;
}
#endif
