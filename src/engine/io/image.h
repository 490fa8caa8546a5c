#pragma once
// Decoded pictures (PNG and JPEG) as 8-bit pixels, rows top to bottom.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;  // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
  std::vector<uint8_t> pixels;  // width * height * channels bytes

  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

// Largest side accepted when decoding outside data.
inline constexpr int kMaxImageSide = 16384;
// Most pixels a byte of a file may stand for: no real PNG (zlib stops near
// 1,000:1) or JPEG comes close, but a few hundred bytes of JPEG header can
// promise a picture of gigabytes.
inline constexpr size_t kMaxPixelsPerFileByte = 4096;

// Whether a picture of width x height read from `fileBytes` bytes is one the
// game decodes: both sides in 1..kMaxImageSide, and no more pixels than the
// file's size allows. Logs why not.
bool acceptablePictureSize(int width, int height, size_t fileBytes);

// False for JPEG bytes with a Huffman table of more than 256 codes: the
// decoder (stb_image 2.27) would write past its tables. Every other input
// passes (its own checks refuse what else is wrong). Logs why not.
bool jpegHuffmanTablesFit(const uint8_t* data, size_t size);

// Decodes PNG or JPEG bytes. channels 0 keeps the file's own count; 1..4
// converts. Nothing (logged) for bad data or a picture larger than kMaxImageSide.
std::optional<Image> decodeImage(const uint8_t* data, size_t size, int channels = 4);
// Empty on failure (logged).
std::vector<uint8_t> encodePng(const Image& image);
std::vector<uint8_t> encodeJpeg(const Image& image, int quality = 90);

}  // namespace eng
