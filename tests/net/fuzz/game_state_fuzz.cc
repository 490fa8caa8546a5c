// libFuzzer entry for the game client's readers (server messages, the game
// state plain and zlib, player records, the physics and server-event
// blocks). Built by tests/net/fuzz/build.sh (clang); not part of the test build.

#include "net/net_fuzz_body.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net_test::fuzzServerDatagram(data, size);
  return 0;
}
