// The picture-name hash. Plain ASCII is hashed straight from the bytes; the
// first byte above 0x7F hands the rest to the engine's UTF-8 to UTF-16
// conversion, so names with other letters hash as their UTF-16 units.
#include "content/text_hash.h"

#include "engine/text.h"

namespace {

struct Accumulators {
  uint32_t h1 = 5381;
  uint32_t h2 = 5381;
  bool second = false;  // the next unit goes to h2
  void add(uint32_t unit) {
    if (second)
      h2 = (h2 * 33u) ^ unit;
    else
      h1 = (h1 * 33u) ^ unit;
    second = !second;
  }
  int32_t result() const { return static_cast<int32_t>(h1 + h2 * 1566083941u); }
};

// False once a unit of value 0 ended the text.
bool addUnits(Accumulators& acc, std::u16string_view units) {
  for (const char16_t u : units) {
    if (u == 0) return false;
    acc.add(u);
  }
  return true;
}

}  // namespace

int32_t pictureTextHash(std::u16string_view units) {
  Accumulators acc;
  addUnits(acc, units);
  return acc.result();
}

int32_t pictureTextHash(std::string_view utf8) {
  Accumulators acc;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == 0) return acc.result();
    if (byte >= 0x80) {
      addUnits(acc, eng::utf8ToUtf16(utf8.substr(i)));
      return acc.result();
    }
    acc.add(byte);
  }
  return acc.result();
}

std::string pictureTextHashName(std::string_view utf8) { return std::to_string(pictureTextHash(utf8)); }
