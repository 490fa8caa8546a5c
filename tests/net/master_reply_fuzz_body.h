#pragma once
// One run of the master server's reply readers over any bytes, shared by the
// fuzz target (fuzz/master_reply/) and the replay of its kept inputs: the
// reply is assembled from chunks as the TCP client receives it, then read as
// a rooms list and as a quick-play assignment.

#include <cstddef>
#include <cstdint>

namespace net_test {

// Byte 0 gives the chunk size the bytes after it arrive in (1 to 255; 0: all at once).
void fuzzMasterReply(const uint8_t* data, size_t size);

}  // namespace net_test
