#pragma once
// The entries of the map catalogue: maps, packages and event handlers, each
// holding the texts the catalogue document gave it. An element the document
// does not hold leaves its field absent (nullopt), which is not the same as
// an empty text; flags stay texts and are tested on their first character.

#include "core/game_types.h"
#include "script/scene_access.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class XmlReader;
}
namespace SVM {
class ScriptAST;
class ScriptFile;
}

using OptText = std::optional<std::string>;

// The three ways a flag text is read.
namespace catalogue_flags {
// Present, not empty and not starting with '0' ("yes", "2" count).
inline bool setUnlessZero(const OptText& t) { return t && !t->empty() && (*t)[0] != '0'; }
// Present, not empty and starting with '1'.
inline bool oneSets(const OptText& t) { return t && !t->empty() && (*t)[0] == '1'; }
// For `enabled`: off when present, not empty and starting with '0'.
inline bool zeroClears(const OptText& t) { return t && !t->empty() && (*t)[0] == '0'; }
}  // namespace catalogue_flags

// What the filters compare an entry with (the running build).
struct CatalogueRules;

// A script file path with the condition text it was listed with.
struct LinkMapScript {
  std::string scriptPath;
  OptText condition;
  // The condition as an expression tree, made on first use.
  std::shared_ptr<SVM::ScriptAST> conditionParsed;

  // An absent or empty condition holds; otherwise the expression, read
  // against the session globals, must give a true value. A condition that
  // does not parse is false (warned) and is parsed again next time.
  bool isConditionMet();
};

class PackageBase {
 public:
  virtual ~PackageBase() = default;

  // Reads the element the reader stands on; at most one value per call.
  virtual void readProps(eng::XmlReader& reader) = 0;
  virtual bool isEventHandler() const { return false; }
  virtual bool isMap() const { return false; }
  virtual bool isPackage() const { return false; }
  // Whether every bundle file of the entry is on disk.
  virtual bool hasPresentPackages() const { return false; }
  // "map 'Harbour'", "package 'guns'": how errors name the entry.
  virtual std::string describe() const = 0;

  void parsePackageBase(eng::XmlReader& reader);

  // --- filters (catalogue_filters.cpp) ----------------------------------------
  // True when the entry must not be listed. A version text that is no number
  // or a condition script that cannot run removes the entry, with an error.
  bool shouldBeRemoved(const CatalogueRules& rules);
  bool checkAlwaysShowIfSpecialKey() const;
  bool isDisabled() const { return catalogue_flags::zeroClears(enabled); }
  // The version tests; nullopt (with *error set) when a number does not parse.
  std::optional<bool> isTotallyFilteredByBundleVersion(const CatalogueRules& rules, std::string* error) const;
  bool isOnlyForDebugVersion() const { return catalogue_flags::oneSets(requireDebugMode); }
  bool isOnlyForReleaseVersion() const { return catalogue_flags::oneSets(requireReleaseMode); }
  bool hasBundleIdentifierRequirement() const { return requiredBundleIdentifier && !requiredBundleIdentifier->empty(); }
  bool isShownInMapsStore() const { return !catalogue_flags::oneSets(hideInMapsStore); }
  bool hasAutoRunOnStart() const { return catalogue_flags::setUnlessZero(bAutoRunOnStart); }
  bool hasAutoDownloadOnStart() const { return catalogue_flags::setUnlessZero(bAutoDownloadOnStart); }
  bool hasAutoUpdateOnStart() const { return catalogue_flags::setUnlessZero(bAutoUpdateOnStart); }
  bool hasAutoLoadSceneModule() const { return catalogue_flags::setUnlessZero(bAutoLoadSceneModule); }
  bool hasAutoRegisterOnMapPreSpawn() const { return catalogue_flags::setUnlessZero(bAutoRegisterOnMapPreSpawn); }

  // --- the condition script (skip_condition.cpp) ---------------------------------
  // Runs `skipIfScriptTrue` (compiled once) for at most 100 steps of 0.01 s;
  // nullopt (with *error set) when it cannot be compiled or gives no value.
  std::optional<bool> checkSkipIfScriptTrue(std::string* error);

  // The special key: an entry whose `alwaysShowIfSpecialKey` equals it skips
  // every filter. Empty (the GAME_SPECIAL_KEY setting unset): nothing does.
  static inline std::string g_specialKey;
  static std::string getPlatformSuffixForMD5() { return "_android"; }

  OptText single_class;
  OptText single_class_md5;
  std::optional<std::vector<std::string>> requirements;
  OptText alias;
  OptText requireDebugMode;
  OptText requireReleaseMode;
  OptText enabled;
  OptText alwaysShowIfSpecialKey;
  std::vector<std::string> requireVersion;
  OptText requiredBundleIdentifier;
  std::vector<std::string> skipInVersion;
  std::vector<std::string> commands;
  OptText minVersionRequired;
  OptText bAutoDownloadOnStart;
  OptText bAutoUpdateOnStart;
  OptText bAutoRunOnStart;
  OptText bAutoLoadSceneModule;
  OptText bAutoRegisterOnMapPreSpawn;
  OptText postLoadScript;
  OptText skipIfScriptTrue;
  OptText hideInMapsStore;

  // Set by the update check.
  bool bRequiresUpdate = false;
  std::shared_ptr<SVM::ScriptFile> skipIfScriptTrue_parsed;
};

class MapWrapper : public PackageBase {
 public:
  void readProps(eng::XmlReader& reader) override;
  void readMapProps(eng::XmlReader& reader);
  bool isMap() const override { return true; }
  bool hasPresentPackages() const override;
  std::string describe() const override;

  // A query name as the maps compare it: the name, and the name without
  // "Additive_" when it has that prefix.
  struct Query {
    explicit Query(std::string_view s) : name(s), bare(s.starts_with(kAdditive) ? s.substr(kAdditive.size()) : s) {}
    std::string_view name, bare;
  };
  static constexpr std::string_view kAdditive = "Additive_";
  // The query name matches `sceneName` or "Additive_" + `sceneName`.
  bool isMap(const Query& q) const {
    return sceneName && (sameName(*sceneName, q.name) || (q.bare.size() != q.name.size() && sameName(*sceneName, q.bare)));
  }
  // Map names of one catalogue often differ only at their end ("Map1",
  // "Map2"), so the last character is compared before the rest.
  static bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a.back() == b.back() && a == b));
  }
  bool isMap(std::string_view s) const { return isMap(Query(s)); }
  const std::string& getDisplayNameOrSceneName() const;
  int getMaxEnemiesTeamA() const;
  int getMaxEnemiesTeamB() const;
  bool isCampaign() const { return catalogue_flags::oneSets(_isCampaign); }
  bool isForFree() const { return false; }
  bool isDisableForRandomGame() const { return catalogue_flags::oneSets(bDisableForRandomGame); }
  bool supportsGameMode(AIGameMode gm) const;

  OptText sceneName;
  OptText displayName;
  OptText description;
  OptText _isCampaign;
  OptText bForFree;
  OptText image;
  OptText version;
  std::optional<std::vector<LinkMapScript>> linkMapScript;
  std::optional<std::vector<LinkMapScript>> runScriptOnSceneStart;
  OptText package_map;
  OptText package_lighting;
  OptText package_lighting_md5;
  OptText package_map_md5;
  int randomItemsMax = -1;
  int randomItemsMin = -1;
  std::string defaultGameMode;
  OptText bDisableGameNamingAndSaving;
  bool bPreferMapFromAssetsIfPresent = false;
  OptText bDisableForRandomGame;
  OptText alwaysGiveWeaponOnStart;
  OptText teamCountA;
  OptText teamCountB;
  std::vector<std::string> allowedCharacters;

  // Set by precaching: the file name of the map bundle's first scene.
  std::string realSceneNameForZenta;
};

class PackageWrapper : public PackageBase {
 public:
  void readProps(eng::XmlReader& reader) override;
  bool isPackage() const override { return true; }
  bool hasPresentPackages() const override;
  std::string describe() const override;

  std::string getNameOrAlias() const;
  bool hasAlias(std::string_view reqName) const { return alias && *alias == reqName; }
  bool hasPackageSet() const { return package && !package->empty(); }

  OptText package;
  OptText package_md5;
  OptText scriptPath;
  std::optional<std::vector<std::string>> registerWeapon;
  std::optional<std::vector<std::string>> registerVehicle;
  std::optional<std::vector<std::string>> registerPickup;
  std::optional<std::vector<std::string>> packageScenes;
  std::optional<std::vector<LinkMapScript>> linkModuleScript;
};

// One handler of an event-handler entry.
struct EventHandlerInternal {
  std::string eventName;
  std::string script;
  // Stored only: a handler runs whatever its condition says.
  std::string condition;
  std::shared_ptr<SVM::ScriptFile> script_parsed;
  // Handler scripts whose compilation was tried; numbers their file names.
  static inline int totalParsed = 0;

  bool checkCondition() const { return true; }
  // Compiles the script on first use as "GameXMLScript_" + eventName +
  // "_Handler" + totalParsed, then starts its first function on self with
  // the values from argsOffset on and runs it once at once. 1 when started;
  // 0 when there is no compiled file (the next event compiles again).
  int runScript(SVM::ObjectId self, std::span<const SVM::ValueRef> args, int argsOffset);
};

class EventHandlerWrapper : public PackageBase {
 public:
  void readProps(eng::XmlReader& reader) override;
  bool isEventHandler() const override { return true; }
  bool hasPresentPackages() const override { return true; }
  std::string describe() const override;

  std::vector<EventHandlerInternal> handlers;
  // Index of the handler the next values go to; -1 before the first `handlerBody`.
  int lastHandler = -1;
};
