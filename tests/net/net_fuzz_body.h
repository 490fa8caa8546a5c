#pragma once
// One run of the game client's readers over any bytes, shared by the
// fuzz target (fuzz/) and the tests that replay its inputs: the bytes
// become a correctly framed server message (so the body readers are reached,
// not only the checksum), and, separately, a server-event block.

#include <cstddef>
#include <cstdint>

namespace net_test {

void fuzzServerDatagram(const uint8_t* data, size_t size);

}  // namespace net_test
