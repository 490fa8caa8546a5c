// The one entry of every fuzz target: the build names the target's body
// (GAME_FUZZ_BODY, declared in GAME_FUZZ_HEADER) and its input cap. Linked
// with libFuzzer in the fuzz build, with the replay runner in the test build.

#include GAME_FUZZ_HEADER

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Longer inputs only repeat what shorter ones reach, slower; -1 keeps
  // them out of the corpus.
  if (size > GAME_FUZZ_MAX_LEN) return -1;
  GAME_FUZZ_BODY(data, size);
  return 0;
}
