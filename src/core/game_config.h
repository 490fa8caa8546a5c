#pragma once
// Configuration that is not source: keys, host names and store identifiers
// of this edition. Each value comes from the environment variable of its name
// (GAME_ADS_KEY, ...) unless the program set it first; a missing value reads
// as empty text.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct GameConfig {
  // Environment names of the values.
  static constexpr std::string_view kAdsKey = "GAME_ADS_KEY";                // 48 hex digits
  static constexpr std::string_view kPromoHost = "GAME_PROMO_HOST";          // cross-promotion host name
  static constexpr std::string_view kBonusBaseKey = "GAME_BONUS_BASE_KEY";   // 18 hex digits (9 bytes)
  static constexpr std::string_view kAppStoreId = "GAME_APPSTORE_ID";        // the game's id at the app store
  static constexpr std::string_view kApplicationId = "GAME_APPLICATION_ID";  // the package id the platform reports
  static constexpr std::string_view kPackagedAssets = "GAME_ASSETS";         // folder of the packaged files
  static constexpr std::string_view kContentServer = "GAME_CONTENT_SERVER";  // "host:port" of the content server
  static constexpr std::string_view kSpecialKey = "GAME_SPECIAL_KEY";        // shows catalogue entries that name it
  static constexpr std::string_view kSampleZipUrl = "GAME_SAMPLE_ZIP_URL";   // the resource sample's archive
  static constexpr std::string_view kPrefsKey = "GAME_PREFS_KEY";            // 64 hex digits (AES-256)
  static constexpr std::string_view kPrivacyUrl = "GAME_PRIVACY_URL";        // the ads provider's privacy-policy page

  static std::string value(std::string_view name);
  // Sets a value for the rest of the run (an empty text clears it back to the environment).
  static void set(std::string_view name, std::string value);

  // The 9-byte key of the enciphered bonus bases; none (with a logged error)
  // when the value is missing or is not 18 hexadecimal digits.
  static std::optional<std::array<uint8_t, 9>> bonusBaseKey();
  // The 32-byte key of the enciphered preference store (the upgrade levels);
  // none (with a logged error) when the value is missing or is not 64
  // hexadecimal digits.
  static std::optional<std::array<uint8_t, 32>> prefsKey();
  // The folder of the files packaged with the game: GAME_ASSETS, else "assets".
  static std::filesystem::path packagedAssetsFolder();
};
