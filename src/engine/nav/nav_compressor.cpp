/*
 * Adapts zlib to Detour's tile cache compressor interface, turning zlib's return codes into
 * dtStatus values and its sizes into ints.
 */
#include "engine/nav/nav_compressor.h"

#include <DetourStatus.h>
#include <zlib.h>

namespace eng::nav {

int ZlibTileCompressor::maxCompressedSize(const int bufferSize) {
  // compressBound is zlib's worst case, which is larger than the input because incompressible data
  // grows slightly; a negative size counts as 0.
  return static_cast<int>(compressBound(static_cast<uLong>(bufferSize < 0 ? 0 : bufferSize)));
}

dtStatus ZlibTileCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                      const int maxCompressedSize, int* compressedSize) {
  uLongf outSize = static_cast<uLongf>(maxCompressedSize);
  // outSize goes in as the capacity and comes back as the bytes written; on failure compressedSize
  // is left untouched.
  if (compress2(compressed, &outSize, buffer, static_cast<uLong>(bufferSize), Z_BEST_SPEED) != Z_OK)
    return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  *compressedSize = static_cast<int>(outSize);
  return DT_SUCCESS;
}

dtStatus ZlibTileCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
  uLongf outSize = static_cast<uLongf>(maxBufferSize);
  const int rc = uncompress(buffer, &outSize, compressed, static_cast<uLong>(compressedSize));
  if (rc != Z_OK) {
    *bufferSize = 0;
    return DT_FAILURE | (rc == Z_BUF_ERROR ? DT_BUFFER_TOO_SMALL : DT_INVALID_PARAM);
  }
  *bufferSize = static_cast<int>(outSize);
  return DT_SUCCESS;
}

}  // namespace eng::nav
