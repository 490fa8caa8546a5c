#pragma once
// Textures as plain pixel data: 2-D textures (set, read, apply, PNG/JPEG in
// and out), render targets and sprites. Pixel (0, 0) is the lower-left
// corner; image files are stored top row first and flipped on the way in and out.

#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrap { Repeat = 0, Clamp = 1, Mirror = 2 };

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};
Color32 toColor32(const glm::vec4& c);
glm::vec4 toColor(const Color32& c);

// What 2-D textures and render targets share; materials hold either.
class Texture {
 public:
  virtual ~Texture() = default;
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrap wrapMode = TextureWrap::Repeat;
  int anisoLevel = 1;
  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  int width_ = 0;
  int height_ = 0;
};

class RenderTexture;

class Texture2D : public Texture {
 public:
  // A new texture is transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  // Where the image came from (a file name in a scene file), empty when made in code.
  std::string sourceFile;

  // Coordinates outside the texture follow the wrap mode.
  glm::vec4 getPixel(int x, int y) const;
  void setPixel(int x, int y, const glm::vec4& c);  // outside: ignored
  std::vector<glm::vec4> getPixels() const;
  bool setPixels(std::span<const glm::vec4> pixels);  // refused when the count differs from width*height
  const std::vector<Color32>& pixels32() const { return pixels_; }
  bool setPixels32(std::span<const Color32> pixels);
  void fill(const glm::vec4& c);
  // Resizes, keeping the format; the pixels become transparent black.
  bool reinitialize(int width, int height);

  // Marks the pixels as sent to the renderer (counts calls; the window issue uploads).
  void apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int applyCount() const { return applyCount_; }
  bool isReadable() const { return readable_; }

  // Decodes PNG or JPEG bytes into this texture, resizing it (RGBA32 when the
  // image has alpha, else RGB24). Bytes that do not decode: logged, false, unchanged.
  bool loadImage(std::span<const uint8_t> bytes);
  std::vector<uint8_t> encodeToPng() const;
  std::vector<uint8_t> encodeToJpg(int quality = 75) const;

  // Copies a rectangle of a render target into this texture at (destX, destY).
  void readPixels(const RenderTexture& source, const RectF& rect, int destX, int destY);

 private:
  TextureFormat format_;
  bool mipChain_;
  bool readable_ = true;
  int applyCount_ = 0;
  std::vector<Color32> pixels_;
};

// A render target. Headless, its pixels are what the last render cleared them to.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 24);
  int depthBits = 24;
  int antiAliasing = 1;  // samples per pixel: 1, 2, 4 or 8
  bool isCreated() const { return created_; }
  void create() { created_ = true; }
  void release() { created_ = false; }
  void fill(const glm::vec4& c);
  // What a real render drew, lower-left row first; refused when the count differs from width*height.
  bool setPixels32(std::span<const Color32> pixels);
  glm::vec4 getPixel(int x, int y) const;  // outside: transparent black
  int renderCount() const { return renderCount_; }
  void markRendered() { ++renderCount_; }

 private:
  bool created_ = false;
  int renderCount_ = 0;
  std::vector<Color32> pixels_;
};

// A rectangle of a texture shown as a 2-D image.
class Sprite {
 public:
  // pivot is normalised inside the rectangle: (0.5, 0.5) is its centre.
  static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, const RectF& rect,
                                        const glm::vec2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // The whole texture, pivot at the centre, 100 pixels per unit.
  static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture);

  std::string name;
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const RectF& rect() const { return rect_; }
  glm::vec2 pivot() const { return pivot_; }  // in pixels from the rectangle's lower-left corner
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Nine-slice border in pixels: (left, bottom, right, top). Sliced images
  // keep these edges at their size and stretch only the middle. Negative
  // values count as 0; a pair wider than the rectangle is shrunk to fit.
  const glm::vec4& border() const { return border_; }
  void setBorder(const glm::vec4& border);
  // Edges (left, bottom, right, top) made non-negative, each opposite pair
  // shrunk in proportion where it is wider than the size.
  static glm::vec4 fitBorder(const glm::vec4& border, float width, float height);
  // Size and placement in world units around the pivot.
  Aabb bounds() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  RectF rect_;
  glm::vec2 pivot_{0.0f};
  float pixelsPerUnit_ = 100.0f;
  glm::vec4 border_{0.0f};
};

}  // namespace eng
