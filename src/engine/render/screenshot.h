#pragma once
// Writes what the screen shows as a PNG file (the last drawn frame in a window
// build, the defined headless image otherwise).

#include <filesystem>

namespace eng {

class Engine;

// False (logged) when the picture cannot be encoded or written.
bool saveScreenshot(Engine& engine, const std::filesystem::path& file);

}  // namespace eng
