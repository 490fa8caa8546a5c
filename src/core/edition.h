#pragma once
// Build constants of this edition of the game. The edition never changes at
// run time, so every test of it has one fixed outcome.

#include "core/game_config.h"

#include <string>

// The editions of the shared engine (0 to 32). Only this build's and "none"
// are named; no other value is used here.
enum class ProjectType : int { Bopbop = 30, NotSet = 31 };
inline constexpr int kProjectTypeCount = 33;

// Which ads network the edition uses: none, or one of two networks.
enum class AdsType : int { None = 0, NetworkA = 1, NetworkB = 2 };

struct CurrentProjectType {
  static constexpr ProjectType type = ProjectType::Bopbop;
  static constexpr AdsType adsType = AdsType::NetworkB;
  // The application's package identifier; nothing reads it.
  static inline const std::string applicationIdentifier;
  // The ads provider's application key: configuration (GAME_ADS_KEY), empty
  // when it is not set.
  static inline const std::string adsKey = GameConfig::value(GameConfig::kAdsKey);
};

struct CurrentProjectName {
  static constexpr ProjectType current() { return CurrentProjectType::type; }
  // The edition's name in the map catalogue (replaces "$XMLNAME$" in file names).
  static std::string xmlName() { return ""; }
};

struct GameType {
  static constexpr bool isQXStyle() { return true; }
};

struct HelmetsConfig {
  static constexpr bool areHelmetsEnabled() { return true; }
};

// Content-server constants.
struct Constants {
  static std::string maps_file() { return "mesq4_maps.xml"; }
  static inline const std::string url_prefix = "http://";
  static inline const std::string serverPath;
  static inline const std::string curGameName;
  static inline const std::string packagesDir;
};
