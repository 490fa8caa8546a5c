// Device facts from /proc, /sys, uname and the environment.
#include "engine/input/device.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/text.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

namespace eng::device {
namespace {

// A file that cannot be opened gives an empty text, the same as a blank first line, so callers
// need only one check.
std::string firstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return std::string(trim(line));
}

// The value of "key" in a "key<sep>value" file (/proc/meminfo, /etc/os-release).
std::string valueIn(const char* path, std::string_view key, char sep) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Only the first separator splits the line, so the value may contain more of them.
    auto at = line.find(sep);
    if (at == std::string::npos) continue;
    // The part before the separator is trimmed because /proc/cpuinfo pads its keys with tabs; the
    // whole key must match, not just its start.
    if (trim(std::string_view(line).substr(0, at)) != key) continue;
    std::string v(trim(std::string_view(line).substr(at + 1)));
    // Strips the quotes os-release puts around values. The size check keeps a lone quote from
    // counting as both ends.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

// BAT0 wins when both folders exist, so level and status come from the same battery.
std::string batteryFolder() {
  for (const char* b : {"/sys/class/power_supply/BAT0", "/sys/class/power_supply/BAT1"})
    if (files::isDirectory(b)) return b;
  return {};
}

Graphics& graphicsState() {
  static Graphics g;
  return g;
}

}  // namespace

std::string model() {
  std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
  return product.empty() ? "PC" : product;
}

std::string name() {
  // The buffer is zeroed and its last byte is withheld from gethostname, so a cut-off name still
  // ends in a NUL.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == 0) return "localhost";
  return host;
}

std::string operatingSystem() {
  utsname u{};
  std::string release = uname(&u) == 0 ? u.release : "";
  std::string distro = valueIn("/etc/os-release", "PRETTY_NAME", '=');
  std::string out = "Linux";
  if (!release.empty()) out += " " + release;
  if (!distro.empty()) out += " (" + distro + ")";
  return out;
}

DeviceType type() { return DeviceType::Desktop; }

BatteryStatus batteryStatus() {
  const std::string folder = batteryFolder();
  if (folder.empty()) return BatteryStatus::Unknown;
  const std::string s = firstLine((folder + "/status").c_str());
  if (s == "Charging") return BatteryStatus::Charging;
  if (s == "Discharging") return BatteryStatus::Discharging;
  if (s == "Not charging") return BatteryStatus::NotCharging;
  if (s == "Full") return BatteryStatus::Full;
  return BatteryStatus::Unknown;
}

float batteryLevel() {
  const std::string folder = batteryFolder();
  if (folder.empty()) return -1;
  int percent = 0;
  // The file holds a whole percentage: "57" gives 0.57. Unreadable or non-numeric text gives -1,
  // like a missing battery.
  if (!parseInt(firstLine((folder + "/capacity").c_str()), percent)) return -1;
  return percent / 100.0f;
}

int systemMemoryMB() {
  std::string total = valueIn("/proc/meminfo", "MemTotal", ':');  // "16314000 kB"
  int kb = 0;
  auto space = total.find(' ');
  // The unit is cut off before parsing: "16314000 kB" becomes 16314000, and divided by 1024 that
  // is 15931 MB. Without a space the whole text is parsed.
  if (!parseInt(total.substr(0, space), kb)) return 0;
  return kb / 1024;
}

int processorFrequencyMHz() {
  int khz = 0;
  // cpufreq reports kHz, so 4200000 gives 4200. Where that file is absent, the first "cpu MHz"
  // entry is used with its fraction dropped.
  if (parseInt(firstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), khz)) return khz / 1000;
  double mhz = 0;
  if (parseDouble(valueIn("/proc/cpuinfo", "cpu MHz", ':'), mhz)) return static_cast<int>(mhz);
  return 0;
}

int processorCount() {
  // The standard library returns 0 when the count is unknown; callers get at least 1.
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

std::string uniqueIdentifier() {
  static std::string cached;
  static files::Path cachedFolder;
  const files::Path folder = files::dataFolder();
  // The cache belongs to one data folder. After setDataFolder names another, the next call reads
  // or makes the id there.
  if (!cached.empty() && cachedFolder == folder) return cached;
  const files::Path path = folder / "device_id";
  if (auto text = files::readText(path)) {
    std::string id(trim(*text));
    bool hex = id.size() == 32;
    // Upper-case digits are refused too, as the ids made below use lower case only. A wrong length
    // has already set hex to false.
    for (char c : id) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (hex) {
      cachedFolder = folder;
      return cached = id;
    }
    logWarning("Device id in \"{}\" is not valid; a new one is made", path.string());
  }
  std::random_device rd;
  std::string id;
  static const char* kHex = "0123456789abcdef";
  // The low four bits pick one of 16 digits, so 32 rounds give 128 random bits.
  for (int i = 0; i < 32; ++i) id += kHex[rd() & 15u];
  // The newline is trimmed off again on reading. writeText also makes a data folder that does not
  // exist yet.
  if (!files::writeText(path, id + "\n"))
    logWarning("Device id could not be stored in \"{}\"; it lasts for this run only", path.string());
  cachedFolder = folder;
  return cached = id;
}

std::string languageOfLocale(std::string_view locale) {
  // "pt_BR.UTF-8@euro" -> language "pt", region "BR".
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  // With no underscore find gives npos and substr keeps the whole text, so "de" is language "de"
  // with an empty region.
  std::string lang = toLower(base.substr(0, base.find('_')));
  std::string region = base.find('_') == std::string_view::npos ? "" : toUpper(base.substr(base.find('_') + 1));
  if (lang == "zh") {
    // Chinese is chosen by region: "zh_HK" is traditional, while "zh_CN" and a bare "zh" are
    // simplified.
    if (region == "TW" || region == "HK" || region == "MO") return "ChineseTraditional";
    return "ChineseSimplified";
  }
  static const std::pair<const char*, const char*> kLanguages[] = {
      {"af", "Afrikaans"}, {"ar", "Arabic"}, {"eu", "Basque"}, {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"}, {"cs", "Czech"}, {"da", "Danish"}, {"nl", "Dutch"}, {"en", "English"},
      {"et", "Estonian"}, {"fo", "Faroese"}, {"fi", "Finnish"}, {"fr", "French"}, {"de", "German"},
      {"el", "Greek"}, {"he", "Hebrew"}, {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"},
      {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"lv", "Latvian"}, {"lt", "Lithuanian"},
      {"nb", "Norwegian"}, {"nn", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"}, {"pt", "Portuguese"},
      {"ro", "Romanian"}, {"ru", "Russian"}, {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
      {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
      {"es", "Spanish"}, {"sv", "Swedish"}, {"th", "Thai"}, {"tr", "Turkish"}, {"uk", "Ukrainian"},
      {"vi", "Vietnamese"},
  };
  for (const auto& [code, language] : kLanguages)
    if (lang == code) return language;
  return "Unknown";
}

std::string systemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The variables are tried in POSIX order, and an empty one counts as unset. The first one with
    // text decides alone: an unlisted language in LC_ALL gives "Unknown" even if LANG is "de_DE".
    if (v && *v) {
      std::string_view locale(v);
      // These are the untranslated default locales, "C.UTF-8" included; they name no language, so
      // the table would give "Unknown".
      if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "English";
      return languageOfLocale(locale);
    }
  }
  return "English";
}

const Graphics& graphics() { return graphicsState(); }
void setGraphics(const Graphics& g) { graphicsState() = g; }

}  // namespace eng::device
