#pragma once
// Compression of the tile cache's stored layers (zlib, fastest level): the
// layers are kept compressed and unpacked whenever an obstacle or a link
// makes a tile rebuild.

#include <DetourTileCacheBuilder.h>

namespace eng::nav {

struct ZlibTileCompressor : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override;
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override;
};

}  // namespace eng::nav
