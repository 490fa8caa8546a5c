/*
 * Holds images as four-byte pixels in memory, lower-left row first, and converts at the edges:
 * floats are clamped to bytes, image files are flipped, and channels a format lacks are set to
 * fixed values on writing. Constructors replace a refused size by 1x1, while later resizing or
 * loading fails and leaves the old image in place, so a texture has at least one pixel. Sprites
 * share a texture and add a checked rectangle, a pivot in pixels and a scale.
 */
#include "engine/scene_data/texture.h"

#include "engine/io/image.h"
#include "engine/log.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

namespace {
// Rounds to the nearest step after clamping: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int wrapIndex(int i, int n, TextureWrap wrap) {
  // Guards the remainders below against a zero divisor.
  if (n <= 0) return 0;
  switch (wrap) {
    case TextureWrap::Clamp: return std::clamp(i, 0, n - 1);
    case TextureWrap::Mirror: {
      const int period = 2 * n;
      // The pattern repeats every 2n, its second half running backwards. With n = 4, index 4 gives
      // m = 4 and reads 3, and index -1 gives m = 7 and reads 0.
      int m = ((i % period) + period) % period;
      return m < n ? m : period - 1 - m;
    }
    case TextureWrap::Repeat: break;
  }
  // The remainder of a negative number is negative in C++, hence the added n: with n = 4, -1
  // becomes 3.
  return ((i % n) + n) % n;
}

// Keeps only the channels a format stores (RGB24 has opaque alpha, Alpha8 only alpha).
Color32 stored(Color32 c, TextureFormat f) {
  // Memory holds all four bytes whatever the format, so readers can use a pixel as it is and need
  // not look at the format.
  if (f == TextureFormat::RGB24) c.a = 255;
  if (f == TextureFormat::Alpha8) c.r = c.g = c.b = 255;
  return c;
}

bool sizeOk(int w, int h, const std::string& name) {
  // The upper limit also keeps byte counts within int: 16384 * 16384 * 4 is 2^30.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    logError("Texture '{}': size {}x{} refused (1..16384 per side)", name, w, h);
    return false;
  }
  return true;
}

// Callback for stb's writers, which may deliver a file in several pieces, so each piece is
// appended. The context is the output vector.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// Top row first, as image files store them.
std::vector<uint8_t> topDownBytes(const std::vector<Color32>& px, int w, int h, int channels) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32& c = px[static_cast<size_t>(y) * w + x];
      // Row y lands in row h - 1 - y: of four rows, row 0 is written last, as row 3.
      uint8_t* d = &out[(static_cast<size_t>(h - 1 - y) * w + x) * channels];
      const uint8_t v[4] = {c.r, c.g, c.b, c.a};
      // With three channels the alpha byte is dropped.
      for (int k = 0; k < channels; ++k) d[k] = v[k];
    }
  return out;
}
}  // namespace

Color32 toColor32(const glm::vec4& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }
glm::vec4 toColor(const Color32& c) { return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f; }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
  if (!sizeOk(width, height, name)) width = height = 1;
  width_ = width;
  height_ = height;
  // The format rule applies to the blank pixel too, so a new RGB24 texture is opaque black and a
  // new Alpha8 one is white with zero alpha.
  pixels_.assign(static_cast<size_t>(width) * height, stored(Color32{}, format_));
}

glm::vec4 Texture2D::getPixel(int x, int y) const {
  x = wrapIndex(x, width_, wrapMode);
  y = wrapIndex(y, height_, wrapMode);
  return toColor(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void Texture2D::setPixel(int x, int y, const glm::vec4& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = stored(toColor32(c), format_);
}

std::vector<glm::vec4> Texture2D::getPixels() const {
  std::vector<glm::vec4> out;
  out.reserve(pixels_.size());
  for (const Color32& c : pixels_) out.push_back(toColor(c));
  return out;
}

bool Texture2D::setPixels(std::span<const glm::vec4> pixels) {
  // The count is checked before the first write, so a refused call changes nothing.
  if (pixels.size() != pixels_.size()) {
    logError("Texture '{}': {} pixels given for {}x{}", name, pixels.size(), width_, height_);
    return false;
  }
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = stored(toColor32(pixels[i]), format_);
  return true;
}

bool Texture2D::setPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != pixels_.size()) {
    logError("Texture '{}': {} pixels given for {}x{}", name, pixels.size(), width_, height_);
    return false;
  }
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = stored(pixels[i], format_);
  return true;
}

void Texture2D::fill(const glm::vec4& c) { std::fill(pixels_.begin(), pixels_.end(), stored(toColor32(c), format_)); }

bool Texture2D::reinitialize(int width, int height) {
  // Refusal keeps the present size and pixels, unlike the constructor's fall back to 1x1.
  if (!sizeOk(width, height, name)) return false;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, stored(Color32{}, format_));
  return true;
}

// The mipmap flag is ignored. Passing false for the second argument does not make an unreadable
// texture readable again.
void Texture2D::apply(bool, bool makeNoLongerReadable) {
  ++applyCount_;
  if (makeNoLongerReadable) readable_ = false;
}

// Works through ever costlier checks and touches the members only after decoding has succeeded,
// which is what leaves the old image intact on failure.
bool Texture2D::loadImage(std::span<const uint8_t> bytes) {
  // stb takes the length as an int, so longer input must be turned away before the casts below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    logError("Texture '{}': no image bytes to load", name);
    return false;
  }
  if (!jpegHuffmanTablesFit(bytes.data(), bytes.size())) {
    logError("Texture '{}': the bytes are no PNG or JPEG image the decoder can read safely", name);
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The size is refused before a single pixel is decoded.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0 &&
      (!sizeOk(w, h, name) || !acceptablePictureSize(w, h, bytes.size())))
    return false;
  // The 4 asks for four bytes per pixel, while channels still reports how many the file itself
  // has.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    logError("Texture '{}': the bytes are no PNG or JPEG image ({})", name, stbi_failure_reason());
    return false;
  }
  // Covers the case where the header query failed but decoding worked. The buffer belongs to stb
  // and must be freed on this path as well.
  if (!sizeOk(w, h, name)) {
    stbi_image_free(data);
    return false;
  }
  width_ = w;
  height_ = h;
  // Two channels are grey with alpha and four are colour with alpha; one or three have none, and
  // stb fills their alpha with 255, as RGB24 requires.
  format_ = (channels == 2 || channels == 4) ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  pixels_.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Reads the file's rows from the bottom up, so row 0 of the texture comes from its last row.
      const stbi_uc* s = data + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
      pixels_[static_cast<size_t>(y) * w + x] = Color32{s[0], s[1], s[2], s[3]};
    }
  stbi_image_free(data);
  return true;
}

std::vector<uint8_t> Texture2D::encodeToPng() const {
  // Alpha8 is written with four channels too, as white with its alpha.
  const int channels = format_ == TextureFormat::RGB24 ? 3 : 4;
  const std::vector<uint8_t> rows = topDownBytes(pixels_, width_, height_, channels);
  std::vector<uint8_t> out;
  if (!stbi_write_png_to_func(appendBytes, &out, width_, height_, channels, rows.data(), width_ * channels)) {
    logError("Texture '{}': PNG encoding failed", name);
    // Drops any pieces already delivered, so an empty result means failure.
    out.clear();
  }
  return out;
}

std::vector<uint8_t> Texture2D::encodeToJpg(int quality) const {
  // JPEG has no alpha, so three channels are written whatever the format.
  const std::vector<uint8_t> rows = topDownBytes(pixels_, width_, height_, 3);
  std::vector<uint8_t> out;
  if (!stbi_write_jpg_to_func(appendBytes, &out, width_, height_, 3, rows.data(), std::clamp(quality, 1, 100))) {
    logError("Texture '{}': JPEG encoding failed", name);
    out.clear();
  }
  return out;
}

void Texture2D::readPixels(const RenderTexture& source, const RectF& rect, int destX, int destY) {
  // Casting cuts off fractions towards zero. A negative width or height runs no loop and copies
  // nothing.
  const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      // Skipped pixels leave the target as it was and do not shift the rest: with rect.x = -2,
      // width 4 and destX = 0, source columns 0 and 1 land in columns 2 and 3.
      if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height()) continue;
      setPixel(destX + x, destY + y, source.getPixel(sx, sy));
    }
}

RenderTexture::RenderTexture(int width, int height, int depth) : depthBits(depth) {
  if (!sizeOk(width, height, name)) width = height = 1;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, Color32{});
}

void RenderTexture::fill(const glm::vec4& c) { std::fill(pixels_.begin(), pixels_.end(), toColor32(c)); }

// Render targets have no format, so the bytes are copied unchanged.
bool RenderTexture::setPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != pixels_.size()) {
    logError("RenderTexture '{}': {} pixels for {}x{}", name, pixels.size(), width_, height_);
    return false;
  }
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  return true;
}

glm::vec4 RenderTexture::getPixel(int x, int y) const {
  // Wrap mode plays no part here, unlike in Texture2D::getPixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  return toColor(pixels_[static_cast<size_t>(y) * width_ + x]);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, const RectF& rect, const glm::vec2& pivot,
                                       float pixelsPerUnit) {
  if (!texture) {
    logError("Sprite: no texture given");
    return nullptr;
  }
  // The rectangle may touch the texture's edges but not cross them, and an empty one is refused.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > static_cast<float>(texture->width()) ||
      rect.yMax() > static_cast<float>(texture->height())) {
    logError("Sprite: rectangle ({}, {}, {}, {}) lies outside texture '{}' ({}x{})", rect.x, rect.y, rect.width,
             rect.height, texture->name, texture->width(), texture->height());
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  // The name must be read before the next line moves the pointer away.
  s->name = texture->name;
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  // Turns the normalised pivot into pixels: (0.5, 0.5) in a 200x100 rectangle becomes (100, 50).
  s->pivot_ = pivot * glm::vec2(rect.width, rect.height);
  // bounds() divides by this, so zero or a negative value falls back to the default.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture) {
  // Passes the null on so that the other overload logs it.
  if (!texture) return create(nullptr, {});
  const RectF whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return create(std::move(texture), whole);
}

glm::vec4 Sprite::fitBorder(const glm::vec4& border, float width, float height) {
  glm::vec4 b = glm::max(border, glm::vec4(0.0f));
  auto fit = [](float& lo, float& hi, float size) {
    // The second test avoids dividing by zero when both edges are 0 and the size is negative.
    if (lo + hi > size && lo + hi > 0) {
      // Edges of 30 and 90 in a size of 60 give k = 0.5 and become 15 and 45, which fill it
      // exactly.
      const float k = std::max(size, 0.0f) / (lo + hi);
      lo *= k;
      hi *= k;
    }
  };
  fit(b.x, b.z, width);
  fit(b.y, b.w, height);
  return b;
}

// Fitting once is enough, because the rectangle is set only in create.
void Sprite::setBorder(const glm::vec4& border) { border_ = fitBorder(border, rect_.width, rect_.height); }

Aabb Sprite::bounds() const {
  const glm::vec2 size = glm::vec2(rect_.width, rect_.height) / pixelsPerUnit_;
  // The box centre is measured from the pivot: a 200x100 rectangle at 100 pixels per unit with
  // pivot (0, 0) has centre (1, 0.5), and a central pivot gives (0, 0).
  const glm::vec2 centre = (glm::vec2(rect_.width, rect_.height) * 0.5f - pivot_) / pixelsPerUnit_;
  // The second value is half the size, and the box has no depth.
  return {glm::vec3(centre, 0.0f), glm::vec3(size * 0.5f, 0.0f)};
}

}  // namespace eng
