/*
 * Both directions work on whole buffers in memory: inflation grows its output chunk by chunk under
 * the cap, while deflation reserves the worst case at once and trims it. A failed deflation
 * returns an empty vector, which cannot be mistaken for a result, since even empty input
 * compresses to a header and a checksum.
 */
#include "engine/io/zlib_stream.h"

#include "engine/log.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace eng {

std::optional<std::vector<uint8_t>> inflateZlib(const uint8_t* data, size_t size, size_t maxOutput) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    logError("zlib: inflateInit failed");
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  size_t consumed = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // zlib counts its input in a uInt, so input longer than UINT_MAX is handed over in slices,
    // each once the last is used up.
    if (z.avail_in == 0 && consumed < size) {
      const size_t take = std::min<size_t>(size - consumed, UINT_MAX);
      z.next_in = const_cast<Bytef*>(data + consumed);
      z.avail_in = static_cast<uInt>(take);
      consumed += take;
    }
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - z.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END) {  // Z_BUF_ERROR here: input ended early
      logWarning("zlib: damaged or truncated stream ({})", z.msg != nullptr ? z.msg : zError(rc));
      inflateEnd(&z);
      return std::nullopt;
    }
    // Checked before the insert, so out never exceeds the cap. With maxOutput 20000, a first full
    // chunk of 16384 fits and a second, making 32768, is refused.
    if (out.size() + produced > maxOutput) {
      logWarning("zlib: stream inflates past the {} byte limit; refused", maxOutput);
      inflateEnd(&z);
      return std::nullopt;
    }
    out.insert(out.end(), chunk, chunk + produced);
  }
  inflateEnd(&z);
  return out;
}

std::vector<uint8_t> deflateZlib(const uint8_t* data, size_t size, int level) {
  // bound goes in as the buffer's capacity and comes back from compress2 as the size actually
  // used.
  uLongf bound = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(bound);
  if (compress2(out.data(), &bound, data, static_cast<uLong>(size), level) != Z_OK) {
    logError("zlib: compress failed for {} bytes", size);
    return {};
  }
  out.resize(bound);
  return out;
}

}  // namespace eng
