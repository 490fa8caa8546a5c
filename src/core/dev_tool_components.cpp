/*
 * Gives test scenes a handful of independent tools, which run from the engine's start and update
 * calls or from a button. The tools that act on the game test DevTools::enabled() first and return
 * when it is off. The file-name builders take the time as an argument and share
 * screenshotTimeText, so names built for the same moment carry the same stamp.
 */
#include "core/dev_tool_components.h"

#include "core/dev_tools.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"

#include <fmt/format.h>

#include <cmath>

void ScreenshotToDownloads::update() {
  if (!DevTools::enabled()) return;
  if (eng::Input::of(object()->engine()).keyDown(eng::KeyCode::O)) TakeScreenshot();
}

std::optional<std::string> ScreenshotToDownloads::GetDownloadsPath() {
  eng::logWarning("Downloads path not supported on this platform.");
  return std::nullopt;
}

void ScreenshotToDownloads::TakeScreenshot() {
  if (!GetDownloadsPath()) {
    eng::logError("Could not find Downloads folder.");
    return;
  }
}

std::string screenshotTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // A four-digit year gives 19 characters, so 32 bytes hold the text and its terminator.
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

std::string screenshootek::ScreenShotName(int width, int height, std::time_t when) {
  return fmt::format("screen_{}x{}_{}.png", width, height, screenshotTimeText(when));
}

std::string MyScreenshotMaker::ScreenShotName(const scrDef& d, int width, int height, const std::string& mode,
                                              std::time_t when) {
  const char* orientation = d.orientation == scrOr::Portrait ? "Portrait" : "Landscape";
  // The name's own trailing underscore separates it from the size: mode "dm" with the first entry
  // of types gives "screen_dm_Portrait-5.5 inch_1242x2208_" before the time.
  return fmt::format("screenshots/screen_{}_{}-{}{}x{}_{}.png", mode, orientation, d.name, width, height,
                     screenshotTimeText(when));
}

std::string MyScreenshotMaker::ScreenShotNameSimple(int width, int height, const std::string& pre, std::time_t when) {
  return fmt::format("screenshots/screen_{}_{}x{}_{}.png", pre, width, height, screenshotTimeText(when));
}

void scr_camera::update() {
  const double t = object()->engine().time().realtimeSinceStartup;
  glm::vec3 e = object()->eulerAngles();
  // The sine is a step added to the current yaw: with rotate_amount 2 and t near 1.57, this frame
  // adds about 2 degrees.
  e.y += static_cast<float>(std::sin(t)) * rotate_amount;
  object()->setEulerAngles(e);
}

void TestWarpPlayerHere::update() {
  if (!DevTools::enabled() || !warpLocalPlayer) return;
  // A false result leaves the marker enabled, so it tries again next frame. After a success it
  // must switch off, or it would pull the player back every frame.
  if (warpLocalPlayer(object()->position())) setEnabled(false);
}

void BugFinder::Onclick() {
  if (!DevTools::enabled()) return;
  object()->engine().loadScene(kScene, eng::LoadMode::Single);
}

void AttachmentTester::onStart() {
  for (auto* list : {&vests, &helmets})
    for (const auto& h : *list)
      if (eng::Object* o = h.get()) o->setActive(false);
}
