// Platform, preference and file built-ins: facts of the build and the device,
// quitting, links, whole-file reads and the preference store itself. A script
// names preference keys exactly (bound as SQL parameters by the store); files
// are read only from the data folder or the packaged assets.
#include "core/game_config.h"
#include "core/system_main.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input/device.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_data/display.h"
#include "script_api/arg_checks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace SVM::FunctionAccessors {
namespace {

// Copies the characters into a string of its own before returning, so callers may pass a view of a
// temporary, as streamingAssetsPath does with the result of string().
ValueRef text(std::string_view value) { return ScriptValue::makeString(std::string(value)); }

ValueRef yes(ScriptThread*, Args) { return ScriptValue::makeBool(true); }
// Answered as text, not as a number.
ValueRef buildNumber(ScriptThread*, Args) { return text("11"); }
ValueRef version(ScriptThread*, Args) { return text(System_Main::curGameVersion); }
ValueRef engineVersion(ScriptThread*, Args) { return text(eng::app::kEngineVersion); }
ValueRef productName(ScriptThread*, Args) { return text(eng::app::kProductName); }
ValueRef platform(ScriptThread*, Args) { return text(eng::app::kPlatformName); }
ValueRef systemLanguage(ScriptThread*, Args) { return text(eng::device::systemLanguage()); }
ValueRef deviceModel(ScriptThread*, Args) { return text(eng::device::model()); }
ValueRef deviceName(ScriptThread*, Args) { return text(eng::device::name()); }
ValueRef graphicsDeviceName(ScriptThread*, Args) { return text(eng::device::graphics().deviceName); }

// Unknown leaves the switch and shares the last return with any value the cases do not name, so a
// script gets text in every case.
ValueRef deviceType(ScriptThread*, Args) {
  switch (eng::device::type()) {
    case eng::device::DeviceType::Handheld: return text("Handheld");
    case eng::device::DeviceType::Console: return text("Console");
    case eng::device::DeviceType::Desktop: return text("Desktop");
    case eng::device::DeviceType::Unknown: break;
  }
  return text("Unknown");
}

ValueRef streamingAssetsPath(ScriptThread*, Args) { return text(GameConfig::packagedAssetsFolder().string()); }

// Without a current engine the names come from the default levels, so a script asking early still
// gets a list. The order is that of the levels in either source.
ValueRef qualityNames(ScriptThread*, Args) {
  std::vector<ValueRef> names;
  if (eng::Engine* engine = eng::Engine::currentOrNull()) {
    for (const std::string& name : eng::QualitySettings::of(*engine).names()) names.push_back(text(name));
  } else {
    for (const eng::QualityLevel& level : eng::QualitySettings::defaultLevels()) names.push_back(text(level.name));
  }
  return ScriptValue::makeArray(std::move(names));
}

// Only asks for the quit and then returns to the caller. Without a current engine the request is
// logged and nothing else happens.
ValueRef closeApplication(ScriptThread*, Args) {
  eng::logInfo("closeApplication: the script asks the application to quit");
  if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->requestQuit();
  return {};
}

// Only http, https and store links reach the system's opener; it logs the rest as refused.
ValueRef openURL(ScriptThread*, Args args) {
  // The argument is dereferenced untested; the row's noList and absent(0) checks stand for that
  // test.
  eng::openUrlInSystem(args[0]->getStringValue());
  return {};
}

// The file when the path names one inside the folder: a relative path from
// the folder, or an absolute one that lies in it.
std::optional<eng::files::Path> inside(const eng::files::Path& root, const std::string& given) {
  // Both kinds of path end in safeJoin, so its rules apply to an absolute path as well once that
  // is expressed relative to the root.
  const eng::files::Path path(given);
  if (!path.is_absolute()) return eng::files::safeJoin(root, given);
  const eng::files::Path base = std::filesystem::absolute(root).lexically_normal();
  // Works on the path text alone and does not touch the disk. With the base /data/app,
  // /data/app/saves/a.txt becomes saves/a.txt and goes on, while /data/other/a.txt becomes
  // ../other/a.txt and is refused for its first part. An empty result means no relative path
  // exists, for example between different drives.
  const eng::files::Path relative = path.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return eng::files::safeJoin(base, relative.generic_string());
}

ValueRef fileReadAllText(ScriptThread*, Args args) {
  // An absent argument answers none without a message; every later failure answers empty text, so
  // the two can be told apart.
  if (!hasArg(args, 0)) return {};
  const std::string given = args[0]->getStringValue();
  bool allowed = false;
  // The data folder is tried first, so a file there hides a packaged one with the same relative
  // path. A file that is absent or cannot be read in the first folder does not end the search; the
  // second is still tried.
  for (const eng::files::Path& root : {eng::files::dataFolder(), GameConfig::packagedAssetsFolder()}) {
    const std::optional<eng::files::Path> path = inside(root, given);
    if (!path) continue;
    // Remembers that at least one folder accepted the path. It only decides which warning is given
    // at the end: a file that could not be read, or a path outside both folders.
    allowed = true;
    if (!eng::files::isFile(*path)) continue;
    // Tests whether there was a result, not whether it has any text, so an empty file that reads
    // well answers empty text without a warning.
    if (std::optional<std::string> content = eng::files::readText(*path)) return text(*content);
  }
  if (allowed) {
    eng::logWarning("fileReadAllText: cannot read {}", given);
  } else {
    eng::logWarning("fileReadAllText: {} is refused: scripts read only files of the data or packaged assets folder",
                    given);
  }
  return text("");
}

// Dereferences the first argument untested. Every preference row lists absent(0) among its checks,
// and a new row using this function needs the same.
std::string keyOf(Args args) { return args[0]->getStringValue(); }

// The three setters also read args[1] directly and rely on countNot(2) and absent(1) in their
// rows.
ValueRef setPrefsInt(ScriptThread*, Args args) {
  eng::prefs().setInt(keyOf(args), args[1]->getIntValue());
  return {};
}
ValueRef setPrefsFloat(ScriptThread*, Args args) {
  eng::prefs().setFloat(keyOf(args), args[1]->getFloatValue());
  return {};
}
ValueRef setPrefsString(ScriptThread*, Args args) {
  eng::prefs().setString(keyOf(args), args[1]->getStringValue());
  return {};
}

// The default is optional and is 0 when left out or null. The answer is a float, which holds whole
// numbers exactly only up to 16777216: a stored 16777217 comes back as 16777216.
ValueRef getPrefsInt(ScriptThread*, Args args) {
  const int fallback = hasArg(args, 1) ? args[1]->getIntValue() : 0;
  return ScriptValue::makeFloat(static_cast<float>(eng::prefs().getInt(keyOf(args), fallback)));
}
ValueRef getPrefsFloat(ScriptThread*, Args args) {
  return ScriptValue::makeFloat(eng::prefs().getFloat(keyOf(args), getFloatSafe(args, 1)));
}
// Without a second argument a key that is not stored answers empty text; hasPrefSet tells that
// apart from a stored empty text.
ValueRef getPrefsString(ScriptThread*, Args args) {
  return text(eng::prefs().getString(keyOf(args), getStringValueSafe(args, 1, "")));
}
ValueRef hasPrefSet(ScriptThread*, Args args) { return ScriptValue::makeBool(eng::prefs().hasKey(keyOf(args))); }

// Brings a 64-bit result back into the int range by stopping at its ends: 2147483648 becomes
// 2147483647 instead of wrapping to a negative number.
int saturated(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Takes the amount from the stored integer when it holds that much, and
// answers what it took.
ValueRef takePrefsInt(ScriptThread*, Args args) {
  // A key that is not stored counts as 0. With 10 stored, taking 3 stores 7 and answers 3; taking
  // 12 answers 0 and leaves the 10 alone. There is no partial taking, so a script can treat an
  // answer of 0 to a positive amount as "not enough".
  const std::string key = keyOf(args);
  const int amount = args[1]->getIntValue();
  const int stored = eng::prefs().getInt(key, 0);
  if (stored < amount) return ScriptValue::makeFloat(0.0f);
  // Subtracts in 64 bits and clamps afterwards, because a negative amount can push the difference
  // past the int range.
  eng::prefs().setInt(key, saturated(static_cast<std::int64_t>(stored) - amount));
  return ScriptValue::makeFloat(static_cast<float>(amount));
}

// A key that is not stored starts from 0, so the first call creates it. The sum is formed in 64
// bits: adding 1 to a stored 2147483647 leaves it there. A negative amount lowers the value,
// without takePrefsInt's test for enough.
ValueRef addPrefsInt(ScriptThread*, Args args) {
  const std::string key = keyOf(args);
  eng::prefs().setInt(key, saturated(static_cast<std::int64_t>(eng::prefs().getInt(key, 0)) + args[1]->getIntValue()));
  return {};
}

// Rows whose function reads its arguments directly carry the checks that make this possible; keep
// the two in step. Function_fileReadAllText has none because it tests its own argument, and the
// other rows without checks ignore their arguments. The getters use fewer(1) where the setters use
// countNot(2), since their default may be left out. All preference rows set Level::Info, which the
// openURL row does not.
constexpr Row kRows[] = {
    {.handler = "Function_isReleaseBuild", .act = &yes},
    {.handler = "Function_isDebugBuild", .result = Constant::Zero},
    {.handler = "Function_isZentaEditor", .result = Constant::Zero},
    {.handler = "Function_isWindows", .result = Constant::Zero},
    {.handler = "Function_getBuildNumber", .act = &buildNumber},
    {.handler = "Function_getVersion", .act = &version},
    {.handler = "Function_getZentaVersion", .act = &engineVersion},
    {.handler = "Function_getProductName", .act = &productName},
    {.handler = "Function_getPlatform", .act = &platform},
    {.handler = "Function_getSystemLanguage", .act = &systemLanguage},
    {.handler = "Function_getDeviceModel", .act = &deviceModel},
    {.handler = "Function_getDeviceName", .act = &deviceName},
    {.handler = "Function_getGraphicsDeviceName", .act = &graphicsDeviceName},
    {.handler = "Function_getDeviceTypeStr", .act = &deviceType},
    {.handler = "Function_getStreamingAssetsPath", .act = &streamingAssetsPath},
    {.handler = "Function_getAvailableQualitySettings", .act = &qualityNames},
    {.handler = "Function_closeApplication", .act = &closeApplication},
    {.handler = "Function_openURL",
     .checks = {noList("Function_openURL: NULL args given"), absent(0, "Function_openURL: NULL object given")},
     .act = &openURL},
    {.handler = "Function_fileReadAllText", .act = &fileReadAllText},
    {.handler = "Function_setPlayerPrefsInt",
     .checks = {countNot(2, "Function_setPlayerPrefsInt: requires two arguments"),
                absent(0, "Function_setPlayerPrefsInt: first argument is NULL"),
                absent(1, "Function_setPlayerPrefsInt: first argument is NULL")},
     .level = Level::Info,
     .act = &setPrefsInt},
    {.handler = "Function_setPlayerPrefsFloat",
     .checks = {countNot(2, "Function_setPlayerPrefsFloat: requires two arguments"),
                absent(0, "Function_setPlayerPrefsFloat: first argument is NULL"),
                absent(1, "Function_setPlayerPrefsFloat: first argument is NULL")},
     .level = Level::Info,
     .act = &setPrefsFloat},
    {.handler = "Function_setPlayerPrefsString",
     .checks = {countNot(2, "Function_setPlayerPrefsString: requires two arguments"),
                absent(0, "Function_setPlayerPrefsString: first argument is NULL"),
                absent(1, "Function_setPlayerPrefsString: first argument is NULL")},
     .level = Level::Info,
     .act = &setPrefsString},
    {.handler = "Function_getPlayerPrefsInt",
     .checks = {fewer(1, "Function_getPlayerPrefsInt: requires at least 1 argument"),
                absent(0, "Function_getPlayerPrefsInt: first argument is NULL")},
     .level = Level::Info,
     .act = &getPrefsInt},
    {.handler = "Function_getPlayerPrefsFloat",
     .checks = {fewer(1, "Function_getPlayerPrefsFloat: requires at least 1 argument"),
                absent(0, "Function_getPlayerPrefsFloat: first argument is NULL")},
     .level = Level::Info,
     .act = &getPrefsFloat},
    {.handler = "Function_getPlayerPrefsString",
     .checks = {fewer(1, "Function_getPlayerPrefsString: requires at least 1 argument"),
                absent(0, "Function_getPlayerPrefsString: first argument is NULL")},
     .level = Level::Info,
     .act = &getPrefsString},
    {.handler = "Function_hasPlayerPrefSet",
     .checks = {countNot(1, "Function_hasPlayerPrefSet: requires 1 arguments"),
                absent(0, "Function_hasPlayerPrefSet: first argument is NULL")},
     .level = Level::Info,
     .act = &hasPrefSet},
    {.handler = "Function_takePlayerPrefsInt",
     .checks = {countNot(2, "Function_takePlayerPrefsInt: requires two arguments"),
                absent(0, "Function_takePlayerPrefsInt: first argument is NULL"),
                absent(1, "Function_takePlayerPrefsInt: second argument is NULL")},
     .level = Level::Info,
     .act = &takePrefsInt},
    {.handler = "Function_addPlayerPrefsInt",
     .checks = {countNot(2, "Function_addPlayerPrefsInt: requires two arguments"),
                absent(0, "Function_addPlayerPrefsInt: first argument is NULL"),
                absent(1, "Function_addPlayerPrefsInt: first argument is NULL")},
     .level = Level::Info,
     .act = &addPrefsInt},
};

}  // namespace

// As in network.cpp, the table is a template argument and must stay constexpr. Handlers listed in
// kRows need no further registration here.
void addPlatformHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
