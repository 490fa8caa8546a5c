/*
 * Turns PNG or JPEG bytes into pixels and back through the stb libraries. Decoding runs its checks
 * from cheap to costly: Huffman tables, then the header's size, then the full decode, so a refused
 * file never gets its pixel buffer. Encoding checks that the image's fields agree, then gathers
 * the encoder's output piece by piece in a vector. Failures are logged and come back as nothing or
 * an empty vector.
 */
#include "engine/io/image.h"

#include "engine/log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>

namespace eng {
namespace {

// Called by the stb writers, possibly many times per picture; context is the caller's output
// vector.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The writers read width * height * channels bytes without knowing the vector's size, so the match
// must be exact.
bool valid(const Image& image) {
  return image.width > 0 && image.height > 0 && image.channels >= 1 && image.channels <= 4 &&
         image.pixels.size() == static_cast<size_t>(image.width) * image.height * image.channels;
}

}  // namespace

bool acceptablePictureSize(int width, int height, size_t fileBytes) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    logWarning("Image decode refused a {}x{} picture", width, height);
    return false;
  }
  // The division rounds down: 100x100 gives 10000 / 4096 = 2, so two bytes are enough, while
  // 16384x16384 needs 65536.
  if (static_cast<size_t>(width) * static_cast<size_t>(height) / kMaxPixelsPerFileByte > fileBytes) {
    logWarning("Image decode refused a {}x{} picture of only {} bytes", width, height, fileBytes);
    return false;
  }
  return true;
}

bool jpegHuffmanTablesFit(const uint8_t* d, size_t n) {
  // The start marker, after as many fill bytes (0xFF) as the decoder skips.
  size_t i = 1;
  while (i < n && d[i] == 0xFF) ++i;
  if (n < 4 || d[0] != 0xFF || i >= n || d[i] != 0xD8) return true;
  ++i;
  // A marker and its length take four bytes; with fewer left there is no further segment to check.
  while (i + 4 <= n) {
    const uint8_t m = d[i + 1];
    // Outside a marker segment (scan data, fill bytes, stuffed zeros,
    // restart markers) the next marker is searched byte by byte.
    if (d[i] != 0xFF || m == 0xFF || m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
      ++i;
      continue;
    }
    if (m == 0xD9) return true;
    const size_t length = static_cast<size_t>(d[i + 2]) << 8 | d[i + 3];
    if (m != 0xC4) {
      // The length counts its own two bytes but not the marker's two.
      i += 2 + length;
      continue;
    }
    // As the decoder reads it: tables while the segment's length lasts, each
    // 1 + 16 counts + as many symbols as the counts add up to.
    long left = static_cast<long>(length) - 2;
    size_t p = i + 4;
    while (left > 0) {
      size_t codes = 0;
      // Counts past the end of the data read as 0. For example, a segment of length 31 leaves 29
      // bytes: 17 plus 12 codes, ending at exactly 0.
      for (size_t k = 1; k <= 16; ++k) codes += p + k < n ? d[p + k] : 0;
      if (codes > 256) {
        logWarning("Image decode refused a JPEG with a Huffman table of {} codes", codes);
        return false;
      }
      p += 17 + codes;
      left -= static_cast<long>(17 + codes);
    }
    if (left != 0) return true;  // the decoder refuses the segment itself
    i = p;
  }
  return true;
}

std::optional<Image> decodeImage(const uint8_t* data, size_t size, int channels) {
  // stb takes the size as an int, hence the INT_MAX limit.
  if (data == nullptr || size == 0 || size > INT_MAX || channels < 0 || channels > 4) {
    logWarning("Image decode: no data");
    return std::nullopt;
  }
  // Must come before any stb call that reads the tables.
  if (!jpegHuffmanTablesFit(data, size)) return std::nullopt;
  int w = 0, h = 0, n = 0;
  if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) == 0) {
    logWarning("Image decode failed: {}", stbi_failure_reason());
    return std::nullopt;
  }
  if (!acceptablePictureSize(w, h, size)) return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, channels);
  if (pixels == nullptr) {
    logWarning("Image decode failed: {}", stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  // n is the file's own channel count even when stb converted, so it describes the buffer only
  // when channels is 0.
  image.channels = channels == 0 ? n : channels;
  image.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * image.channels);
  stbi_image_free(pixels);
  return image;
}

std::vector<uint8_t> encodePng(const Image& image) {
  std::vector<uint8_t> out;
  if (!valid(image) ||
      stbi_write_png_to_func(appendBytes, &out, image.width, image.height, image.channels,
                             image.pixels.data(), image.width * image.channels) == 0) {
    logWarning("PNG encode failed for a {}x{} picture", image.width, image.height);
    return {};
  }
  return out;
}

std::vector<uint8_t> encodeJpeg(const Image& image, int quality) {
  std::vector<uint8_t> out;
  if (!valid(image) || stbi_write_jpg_to_func(appendBytes, &out, image.width, image.height,
                                              image.channels, image.pixels.data(), quality) == 0) {
    logWarning("JPEG encode failed for a {}x{} picture", image.width, image.height);
    return {};
  }
  return out;
}

}  // namespace eng
