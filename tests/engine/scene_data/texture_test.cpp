// Textures: pixels, wrap, PNG and JPEG in and out, bad bytes, sprites.
#include "engine/log.h"
#include "engine/scene_data/texture.h"

#include <gtest/gtest.h>

namespace {

// These tests take textures through encoding and decoding, through loads that fail, and through
// reads outside their edges, then cut sprites from them. Pixel (0, 0) is the lower left corner
// throughout, and a successful load replaces size and format, while a failed one changes nothing.
TEST(TextureTest, PngRoundTripKeepsPixelsAndOrientation) {
  eng::Texture2D t(16, 16);
  EXPECT_EQ(t.filterMode, eng::FilterMode::Bilinear) << "a new texture filters bilinearly";
  t.setPixel(0, 0, {1, 0, 0, 1});    // lower left
  t.setPixel(15, 15, {0, 0, 1, 0.5f});  // upper right
  t.apply();
  const std::vector<uint8_t> png = t.encodeToPng();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');

  eng::Texture2D back(1, 1);
  ASSERT_TRUE(back.loadImage(png));
  EXPECT_EQ(back.width(), 16) << "loading resizes";
  EXPECT_EQ(back.format(), eng::TextureFormat::RGBA32);
  EXPECT_EQ(back.getPixel(0, 0), glm::vec4(1, 0, 0, 1));
  // Index 255 is 15 * 16 + 15, the upper right pixel. Alpha 0.5 is 127.5 of 255 and is stored as
  // 128.
  EXPECT_EQ(back.pixels32()[255], (eng::Color32{0, 0, 255, 128}));

  eng::Texture2D jpg(1, 1);
  ASSERT_TRUE(jpg.loadImage(t.encodeToJpg()));
  EXPECT_EQ(jpg.format(), eng::TextureFormat::RGB24);
  // JPEG carries no alpha, so it reads as opaque. Colours are not compared, as the format is
  // lossy.
  EXPECT_EQ(jpg.getPixel(8, 8).a, 1.0f);
}

TEST(TextureTest, BadBytesLeaveTheTextureAsItWas) {
  eng::LogCapture log;
  eng::Texture2D t(2, 2);
  t.fill({0, 1, 0, 1});
  // Begins like a PNG signature but breaks off, so a look at the first bytes alone would accept
  // it.
  const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(t.loadImage(junk));
  EXPECT_FALSE(t.loadImage({}));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.getPixel(1, 1), glm::vec4(0, 1, 0, 1));
  // One error for each of the two failed loads.
  EXPECT_EQ(log.count(eng::LogLevel::Error), 2);
  // A 2 by 2 texture needs four colours.
  EXPECT_FALSE(t.setPixels(std::vector<glm::vec4>(3)));
}

TEST(TextureTest, WrapModesAndSprites) {
  eng::Texture2D t(4, 2);
  t.setPixel(0, 0, {1, 1, 1, 1});
  t.filterMode = eng::FilterMode::Point;
  EXPECT_EQ(t.getPixel(4, 2), glm::vec4(1)) << "repeat";
  t.wrapMode = eng::TextureWrap::Clamp;
  EXPECT_EQ(t.getPixel(-5, -5), glm::vec4(1)) << "clamp";
  // Clamped to (3, 0), which was never painted.
  EXPECT_EQ(t.getPixel(9, 0), glm::vec4(0));

  auto tex = std::make_shared<eng::Texture2D>(200, 100);
  auto s = eng::Sprite::create(tex);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rect(), (eng::RectF{0, 0, 200, 100}));
  // The default pivot is the middle, in pixels; the bounds are in units: 200 / 100 / 2 = 1.
  EXPECT_EQ(s->pivot(), glm::vec2(100, 50));
  EXPECT_EQ(s->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(s->bounds().extents, glm::vec3(1, 0.5f, 0));
  eng::LogCapture log;
  // 150 + 100 reaches 250, past the width of 200.
  EXPECT_EQ(eng::Sprite::create(tex, {150, 0, 100, 100}), nullptr) << "a rectangle outside the texture";
}

}  // namespace
