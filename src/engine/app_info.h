#pragma once
// What the application says about itself: its product name, the engine's
// version and the name of the platform it runs on (the Linux player; the
// network's device block sends the same platform as code 13).

#include <string_view>

namespace eng::app {

inline constexpr std::string_view kProductName = "Island Sandbox";
inline constexpr std::string_view kEngineVersion = "1.0";
inline constexpr std::string_view kPlatformName = "LinuxPlayer";

}  // namespace eng::app
