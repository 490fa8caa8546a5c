#pragma once
// Facts about the machine the game runs on, read from the system (Linux).
// What cannot be known is reported as unknown (0, -1 or an empty text), never
// made up. The window layer fills in the graphics facts once it has a device.

#include <string>

namespace eng::device {

// Kinds of device and battery states, numbered as the game sends them.
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
enum class BatteryStatus { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };

// The machine's product name from the firmware tables ("ThinkPad X1 ..."), else "PC".
std::string model();
// The user-given name of the machine (its host name).
std::string name();
// "Linux <kernel release> (<distribution name>)".
std::string operatingSystem();
DeviceType type();
BatteryStatus batteryStatus();
// 0..1, or -1 when the machine has no battery.
float batteryLevel();
// Installed memory in MB.
int systemMemoryMB();
// The processor's highest clock in MHz; 0 when the system does not say.
int processorFrequencyMHz();
int processorCount();

// A random 32-digit hex id made once and kept in the data folder ("device_id");
// when the folder cannot be written the id lasts for this run (warning logged).
std::string uniqueIdentifier();

// The system language's English name ("English", "German", "ChineseSimplified"
// ...) from LC_ALL / LC_MESSAGES / LANG; "Unknown" when the locale names none of
// the languages the game knows.
std::string systemLanguage();
// The language name for a locale text such as "pt_BR.UTF-8".
std::string languageOfLocale(std::string_view locale);

// Graphics facts; unknown (0 / "") until the window layer reports its device.
struct Graphics {
  std::string deviceName;
  int memoryMB = 0;
  int maxTextureSize = 0;
  int maxCubemapSize = 0;
};
const Graphics& graphics();
void setGraphics(const Graphics& g);

}  // namespace eng::device
