// Loading TrueType faces and reading their metrics.
#include "engine/ui/font.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/text.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace eng::ui {
namespace {

// Serves both as the name compared with requests and as the shared cache key of the built-in
// faces.
constexpr const char* kBuiltinName = "Arial.ttf";
constexpr const char* kSystemDejaVu = "/usr/share/fonts/truetype/dejavu";
constexpr float kFallbackAdvanceEm = 0.55f;

const char* dejaVuFile(FontStyle style) {
  switch (style) {
    case FontStyle::Bold: return "DejaVuSans-Bold.ttf";
    case FontStyle::Italic: return "DejaVuSans-Oblique.ttf";
    case FontStyle::BoldAndItalic: return "DejaVuSans-BoldOblique.ttf";
    case FontStyle::Normal: break;
  }
  return "DejaVuSans.ttf";
}

// The first folder holding the file decides the result: if that file fails to load, null is
// returned and later folders are not tried.
std::shared_ptr<const Font> findFile(const std::string& fileName) {
  for (const std::string& folder : fontSearchFolders()) {
    const files::Path p = files::Path(folder) / fileName;
    if (files::isFile(p)) return Font::fromFile(p.string());
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> fontSearchFolders() {
  std::vector<std::string> out;
  // An unset or empty GAME_ASSETS adds no folder; the search then starts at assets/fonts, relative
  // to the working directory.
  if (const char* assets = std::getenv("GAME_ASSETS"); assets && *assets) out.push_back(std::string(assets) + "/fonts");
  out.push_back("assets/fonts");
  out.push_back(kSystemDejaVu);
  return out;
}

// Defined here because the unique_ptr member needs the full stbtt_fontinfo type, which the header
// only declares.
Font::~Font() = default;

std::shared_ptr<const Font> Font::fromFile(const std::string& path) {
  auto bytes = files::readAll(path);
  if (!bytes || bytes->empty()) {
    logError("Font: cannot read \"{}\"", path);
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  f->name_ = files::Path(path).filename().string();
  // The bytes move into the font before stb_truetype sees them: stbtt_fontinfo keeps a pointer
  // into this buffer, so data_ must stay unchanged as long as info_ is used.
  f->data_ = std::move(*bytes);
  auto info = std::make_unique<stbtt_fontinfo>();
  // Index 0 picks the first face of a font collection, or the only face of a plain file; a
  // negative offset means there is no such face.
  const int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(info.get(), f->data_.data(), offset)) {
    logError("Font: \"{}\" is not a TrueType font", path);
    return nullptr;
  }
  stbtt_GetFontVMetrics(info.get(), &f->ascent_, &f->descent_, &f->lineGap_);
  // Units per em: the scale that maps one em to one pixel, inverted.
  const float emScale = stbtt_ScaleForMappingEmToPixels(info.get(), 1.0f);
  // Adding 0.5 rounds away float error: a scale of 1/2048 gives back 2048 even if the division
  // lands slightly below it.
  f->unitsPerEm_ = emScale > 0 ? static_cast<int>(1.0f / emScale + 0.5f) : 2048;
  f->info_ = std::move(info);
  return f;
}

// Leaves info_ null, which is what advance() and rasterize() test, and keeps the header's default
// metrics: at size 20 the ascent is 16 and the descent -4.
std::shared_ptr<const Font> Font::fallback() {
  static std::shared_ptr<const Font> f = [] {
    std::shared_ptr<Font> x(new Font());
    x->name_ = "fallback";
    return x;
  }();
  return f;
}

// Never returns null. The lock is held through file loading, so two threads asking for the same
// face do not load it twice. Failed lookups are cached with their substitute too, so the message
// appears once per name and style.
std::shared_ptr<const Font> Font::get(std::string_view name, FontStyle style) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, std::shared_ptr<const Font>> cache;
  std::lock_guard lock(mutex);
  // All names of the built-in font collapse to one key, so they share a cache entry per style.
  const bool builtin = name.empty() || iequals(name, kBuiltinName) || iequals(name, "LegacyRuntime.ttf");
  const std::string key = builtin ? kBuiltinName : std::string(name);
  auto slot = std::make_pair(key, static_cast<int>(style));
  if (auto it = cache.find(slot); it != cache.end()) return it->second;

  std::shared_ptr<const Font> font;
  if (builtin) {
    font = findFile(dejaVuFile(style));
    // A missing bold or oblique file falls back to the regular face before the lookup counts as
    // failed.
    if (!font && style != FontStyle::Normal) font = findFile(dejaVuFile(FontStyle::Normal));
    if (!font) logError("Font: the built-in font (DejaVu Sans) was not found; install fonts-dejavu-core");
  } else if (auto safe = files::safeJoin(files::Path("."), key); safe && endsWith(toLower(key), ".ttf")) {
    // Style plays no part in choosing a named file; it only separates the cache slots and picks
    // the substitute face below.
    font = findFile(safe->lexically_normal().string());
    if (!font) logWarning("Font: \"{}\" not found; the built-in font is used", escapeForLog(key));
  } else {
    logWarning("Font: \"{}\" is not a font file name; the built-in font is used", escapeForLog(key));
  }
  // A named font that failed still gets the built-in face in the requested style. A built-in
  // request has already tried this.
  if (!font && !builtin) font = findFile(dejaVuFile(style));
  if (!font) font = fallback();
  cache[slot] = font;
  return font;
}

float Font::scale(float size) const { return size / static_cast<float>(unitsPerEm_); }
float Font::ascent(float size) const { return ascent_ * scale(size); }
float Font::descent(float size) const { return descent_ * scale(size); }
// The descent is negative, so subtracting it adds its depth: the fallback has 800 + 200 + 0 = 1000
// units, one full em, so 20 pixels at size 20.
float Font::lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * scale(size); }

float Font::advance(char32_t cp, float size) const {
  if (!info_) return kFallbackAdvanceEm * size;
  // Advances are cached in unscaled font units, so one entry serves every size.
  auto it = advances_.find(cp);
  if (it == advances_.end()) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(cp), &adv, &lsb);
    it = advances_.emplace(cp, adv).first;
  }
  return it->second * scale(size);
}

GlyphBitmap Font::rasterize(char32_t cp, float size) const {
  GlyphBitmap g;
  // Written as a negation so that a NaN size also yields the empty bitmap.
  if (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || !(size > 0)) return g;
  if (!info_) {
    // The box is narrower than the advance so neighbours stay apart: at size 24 the advance is
    // 13.2, the box is 10 wide and 16 high, and it starts 1 pixel in. With top equal to height it
    // stands on the baseline.
    g.width = std::max(1, static_cast<int>(kFallbackAdvanceEm * size * 0.8f));
    g.height = std::max(1, static_cast<int>(size * 0.7f));
    g.left = std::max(0, static_cast<int>(kFallbackAdvanceEm * size * 0.1f));
    g.top = g.height;
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 255);
    return g;
  }
  int w = 0, h = 0, xoff = 0, yoff = 0;
  const float s = stbtt_ScaleForMappingEmToPixels(info_.get(), size);
  unsigned char* bits = stbtt_GetCodepointBitmap(info_.get(), s, s, static_cast<int>(cp), &w, &h, &xoff, &yoff);
  if (bits && w > 0 && h > 0) {
    g.width = w;
    g.height = h;
    g.left = xoff;
    // stb_truetype counts yoff downwards from the baseline, so a top row 12 pixels above it
    // arrives as -12 and becomes 12.
    g.top = -yoff;
    g.coverage.assign(bits, bits + static_cast<size_t>(w) * h);
  }
  stbtt_FreeBitmap(bits, nullptr);
  return g;
}

}  // namespace eng::ui
