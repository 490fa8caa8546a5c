/*
 * Decodes arbitrary bytes at each requested channel count from 0 to 4, then loads them into a
 * texture and re-encodes it if that succeeds.
 */
#include "engine/fuzz_bodies.h"

#include "engine/io/image.h"
#include "engine/log.h"
#include "engine/scene_data/texture.h"

#include <cstdlib>

namespace engine_test {

void fuzzImage(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  for (int channels = 0; channels <= 4; ++channels) {
    const auto image = eng::decodeImage(data, size, channels);
    if (!image) continue;
    // Width is widened first, so the product is computed in size_t.
    const size_t expected = static_cast<size_t>(image->width) * image->height * image->channels;
    if (image->pixels.size() != expected) std::abort();  // a decoded picture holds all its pixels
  }
  eng::Texture2D texture(2, 2);
  if (texture.loadImage({data, size})) (void)texture.encodeToPng();
}

}  // namespace engine_test
