/*
 * Captures the screen, encodes it to PNG in memory and writes those bytes out, returning true only
 * after the write succeeds.
 */
#include "engine/render/screenshot.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_data/capture.h"

namespace eng {

bool saveScreenshot(Engine& engine, const std::filesystem::path& file) {
  const auto picture = captureScreen(engine);
  const std::vector<uint8_t> png = picture->encodeToPng();
  // No bytes means encoding failed: leave before the target file is touched.
  if (png.empty()) return false;
  if (!files::writeAll(file, png)) {
    logError("cannot write the screenshot {}", file.string());
    return false;
  }
  logInfo("screenshot {}x{} written to {}", picture->width(), picture->height(), file.string());
  return true;
}

}  // namespace eng
