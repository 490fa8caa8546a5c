/*
 * Looks a setting up by name, first among the values the program set, then in the environment, and
 * decodes the two binary keys from hexadecimal text.
 */
#include "core/game_config.h"

#include "engine/log.h"

#include <charconv>
#include <cstdlib>
#include <map>

namespace {

// The map is built on first use, so a call made during static initialisation finds it ready.
// std::less<> lets find take a string_view without making a string.
std::map<std::string, std::string, std::less<>>& overrides() {
  static std::map<std::string, std::string, std::less<>> values;
  return values;
}

}  // namespace

std::string GameConfig::value(std::string_view name) {
  if (auto it = overrides().find(name); it != overrides().end()) return it->second;
  // getenv needs a terminated string, which a string_view does not promise. An unset variable and
  // an empty one both read as empty text.
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

void GameConfig::set(std::string_view name, std::string value) {
  if (value.empty()) overrides().erase(std::string(name));
  else overrides()[std::string(name)] = std::move(value);
}

namespace {

// A key written as 2 x N hexadecimal digits; none (logged) when it is not.
template <size_t N>
std::optional<std::array<uint8_t, N>> hexKey(std::string_view name, const char* what) {
  const std::string text = GameConfig::value(name);
  std::array<uint8_t, N> key{};
  // The length is checked first, so the loop cannot read past the text: 9 bytes need exactly 18
  // characters.
  bool ok = text.size() == key.size() * 2;
  for (size_t i = 0; ok && i < key.size(); ++i) {
    const char* first = text.data() + 2 * i;
    const auto [end, error] = std::from_chars(first, first + 2, key[i], 16);
    // from_chars stops without an error at the first character that is no digit: "4g" gives 4 but
    // ends one character early, so the end is compared too.
    ok = error == std::errc() && end == first + 2;
  }
  if (!ok) {
    eng::logError("{} must hold the {} as {} hexadecimal digits; {}", name, what, N * 2,
                  text.empty() ? "it is not set" : "its value does not fit");
    return std::nullopt;
  }
  return key;
}

}  // namespace

std::optional<std::array<uint8_t, 9>> GameConfig::bonusBaseKey() { return hexKey<9>(kBonusBaseKey, "bonus-base key"); }

std::optional<std::array<uint8_t, 32>> GameConfig::prefsKey() { return hexKey<32>(kPrefsKey, "enciphered-preferences key"); }

std::filesystem::path GameConfig::packagedAssetsFolder() {
  const std::string folder = value(kPackagedAssets);
  return folder.empty() ? std::filesystem::path("assets") : std::filesystem::path(folder);
}
