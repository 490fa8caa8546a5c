#include "engine/io/image.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

eng::Image gradient(int w, int h, int channels) {
  eng::Image img;
  img.width = w;
  img.height = h;
  img.channels = channels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c) img.pixels.push_back(static_cast<uint8_t>(x * 8 + y * 4 + c * 40));
    }
  }
  return img;
}

TEST(Image, PngRoundTripIsExact) {
  for (int channels : {1, 3, 4}) {
    const eng::Image original = gradient(17, 9, channels);
    const auto png = eng::encodePng(original);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png[1], 'P');
    const auto back = eng::decodeImage(png.data(), png.size(), 0);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 17);
    EXPECT_EQ(back->height, 9);
    EXPECT_EQ(back->channels, channels);
    EXPECT_EQ(back->pixels, original.pixels);
  }
  const auto rgb = eng::encodePng(gradient(2, 2, 3));
  const auto asRgba = eng::decodeImage(rgb.data(), rgb.size(), 4);
  ASSERT_TRUE(asRgba.has_value());
  EXPECT_EQ(asRgba->channels, 4);
  EXPECT_EQ(asRgba->pixels[3], 255);
}

TEST(Image, JpegRoundTripIsClose) {
  const eng::Image original = gradient(32, 16, 3);
  const auto jpg = eng::encodeJpeg(original, 95);
  ASSERT_GT(jpg.size(), 2u);
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  const auto back = eng::decodeImage(jpg.data(), jpg.size(), 3);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->pixels.size(), original.pixels.size());
  int worst = 0;
  for (size_t i = 0; i < original.pixels.size(); ++i) {
    worst = std::max(worst, std::abs(back->pixels[i] - original.pixels[i]));
  }
  EXPECT_LT(worst, 24);
}

TEST(Image, BadDataAndBadImagesAreRefused) {
  eng::LogCapture log;
  const std::vector<uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(eng::decodeImage(junk.data(), junk.size()).has_value());
  EXPECT_FALSE(eng::decodeImage(nullptr, 0).has_value());
  auto png = eng::encodePng(gradient(4, 4, 4));
  png.resize(png.size() / 2);
  EXPECT_FALSE(eng::decodeImage(png.data(), png.size()).has_value());

  eng::Image wrong = gradient(4, 4, 4);
  wrong.pixels.pop_back();
  EXPECT_TRUE(eng::encodePng(wrong).empty());
  EXPECT_TRUE(eng::encodeJpeg(eng::Image{}).empty());
  EXPECT_GE(log.count(eng::LogLevel::Warning), 5);
}

TEST(Image, OversizedPictureIsRefusedFromItsHeader) {
  eng::LogCapture log;
  // PNG headers claiming 17000 x 1 and 100000 x 100000 pixels.
  for (uint32_t w : {17000u, 100000u}) {
    std::vector<uint8_t> png = eng::encodePng(gradient(1, 1, 4));
    const uint32_t h = w == 17000u ? 1u : w;
    for (auto [at, v] : {std::pair{16, w}, std::pair{20, h}}) {
      png[at] = static_cast<uint8_t>(v >> 24);
      png[at + 1] = static_cast<uint8_t>(v >> 16);
      png[at + 2] = static_cast<uint8_t>(v >> 8);
      png[at + 3] = static_cast<uint8_t>(v);
    }
    EXPECT_FALSE(eng::decodeImage(png.data(), png.size()).has_value()) << w;
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "refused a 17000x1 picture"));
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 2);
}

// A few hundred bytes of JPEG or PNG header may promise a picture of
// gigabytes (16000 x 16000): refused from the header, before any decoding.
// A JPEG whose Huffman table would overrun the decoder's is refused before
// the decoder sees it. Bytes of another format are no picture at all,
// however they might read.
TEST(Image, PicturesTheirBytesCannotHoldAreRefusedFromTheHeader) {
  eng::LogCapture log;
  std::vector<uint8_t> jpeg = eng::encodeJpeg(gradient(8, 8, 3));
  const uint8_t startOfFrame[] = {0xFF, 0xC0};
  const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
  ASSERT_NE(sof, jpeg.end());
  for (int i : {5, 7}) {  // height, then width: 16000 each
    sof[i] = 16000 >> 8;
    sof[i + 1] = 16000 & 0xFF;
  }
  std::vector<uint8_t> png = eng::encodePng(gradient(1, 1, 4));
  for (int at : {16, 20}) {
    png[at + 2] = 16000 >> 8;
    png[at + 3] = 16000 & 0xFF;
  }
  for (const auto* bytes : {&jpeg, &png}) {
    EXPECT_FALSE(eng::decodeImage(bytes->data(), bytes->size()).has_value());
    EXPECT_FALSE(eng::decodeImage(bytes->data(), bytes->size(), 1).has_value());
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "refused a 16000x16000 picture of only " + std::to_string(jpeg.size())));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "refused a 16000x16000 picture of only " + std::to_string(png.size())));

  // A picture as large whose file is large enough is not refused for its size.
  EXPECT_TRUE(eng::acceptablePictureSize(16000, 16000, 16000u * 16000u / eng::kMaxPixelsPerFileByte));

  // A Huffman table of 16 x 20 = 320 codes, where a table holds 256 at most.
  std::vector<uint8_t> table = eng::encodeJpeg(gradient(8, 8, 3));
  const uint8_t defineTable[] = {0xFF, 0xC4};
  const auto dht = std::search(table.begin(), table.end(), std::begin(defineTable), std::end(defineTable));
  ASSERT_NE(dht, table.end());
  const size_t at = static_cast<size_t>(dht - table.begin());
  std::vector<uint8_t> segment{0xFF, 0xC4, 0x01, 0x63, 0x00};  // 2 + 17 + 320 bytes
  segment.insert(segment.end(), 16, 20);
  segment.insert(segment.end(), 320, 1);
  table.insert(table.begin() + static_cast<long>(at), segment.begin(), segment.end());
  EXPECT_FALSE(eng::jpegHuffmanTablesFit(table.data(), table.size()));
  EXPECT_FALSE(eng::decodeImage(table.data(), table.size()).has_value());
  table.insert(table.begin() + 1, 5, 0xFF);  // fill bytes before the start marker are skipped too
  EXPECT_FALSE(eng::jpegHuffmanTablesFit(table.data(), table.size()));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "a Huffman table of 320 codes"));
  for (const auto* good : {&jpeg, &png}) EXPECT_TRUE(eng::jpegHuffmanTablesFit(good->data(), good->size()));

  // 18 bytes that a TGA reader takes for a 65535 x 65535 picture.
  const std::vector<uint8_t> tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0};
  EXPECT_FALSE(eng::decodeImage(tga.data(), tga.size()).has_value());
}

}  // namespace
