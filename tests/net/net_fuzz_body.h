#pragma once
// One run of the game client's readers over any bytes, shared by the
// fuzz target (fuzz/) and the tests that replay its inputs: the bytes
// become a correctly framed server message (so the body readers are reached,
// not only the checksum), and, separately, a server-event block; then the
// same bytes as a stream of datagrams read in a row by one client, whose
// players and event numbers carry over from one datagram to the next.

#include <cstddef>
#include <cstdint>

namespace net_test {

void fuzzServerDatagram(const uint8_t* data, size_t size);
// Datagrams of the form: a header byte (kind % 6; bit 0x80 deflates a zlib
// body here; bit 0x40 sends it unframed, as the bytes came), a 16-bit length
// (little-endian, cut to what is left) and that many body bytes.
void fuzzServerStream(const uint8_t* data, size_t size);
// Both of the above over the same bytes: the game-state fuzz target's body.
void fuzzGameState(const uint8_t* data, size_t size);

}  // namespace net_test
