#pragma once
// Developer tools placed in test scenes: screenshot makers, a camera sway, a
// player warp marker, a memory-test scene switch, an attachment hider and
// editor-only markers. No game code creates them; the ones that act on the
// game do so only while the developer switch is on (core/dev_tools.h).

#include "engine/handle.h"
#include "engine/object.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The key O asks for a screenshot into the user's downloads folder. This
// platform has no downloads folder, so the request is logged and no picture
// is taken.
class ScreenshotToDownloads : public eng::Component {
  ENG_TYPE(ScreenshotToDownloads, eng::Component)
 public:
  void update() override;
  void TakeScreenshot();
  // Logs "Downloads path not supported on this platform." and gives none.
  static std::optional<std::string> GetDownloadsPath();
};

// The local time as "yyyy-MM-dd_HH-mm-ss".
std::string screenshotTimeText(std::time_t when);

class screenshootek : public eng::Component {
  ENG_TYPE(screenshootek, eng::Component)
 public:
  int resWidth = 2550;
  int resHeight = 3300;
  bool takeHiResShot = false;
  // "screen_<width>x<height>_<local time>.png"
  static std::string ScreenShotName(int width, int height, std::time_t when = std::time(nullptr));
  void TakeHiResShot() { takeHiResShot = true; }
};

enum class scrOr { Portrait = 0, Landscape = 1 };

struct scrDef {
  std::string name;
  int w = 0, h = 0;
  scrOr orientation = scrOr::Portrait;  // "or"
};

class MyScreenshotMaker : public eng::Component {
  ENG_TYPE(MyScreenshotMaker, eng::Component)
 public:
  std::vector<scrDef> types = {
      {"5.5 inch_", 1242, 2208, scrOr::Portrait},
      {"5.5 inch_", 2208, 1242, scrOr::Landscape},
      {"12.9 inch_", 2048, 2732, scrOr::Portrait},
      {"12.9 inch_", 2732, 2048, scrOr::Landscape},
  };
  bool takeHiResShot = false;
  // "screenshots/screen_<mode>_<Portrait|Landscape>-<name><width>x<height>_<local time>.png"
  static std::string ScreenShotName(const scrDef& d, int width, int height, const std::string& mode,
                                    std::time_t when = std::time(nullptr));
  // "screenshots/screen_<pre>_<width>x<height>_<local time>.png"
  static std::string ScreenShotNameSimple(int width, int height, const std::string& pre,
                                          std::time_t when = std::time(nullptr));
  void TakeHiResShot() { takeHiResShot = true; }
};

// Sways its object's yaw by sin(real time in seconds) x rotate_amount degrees a frame.
class scr_camera : public eng::Component {
  ENG_TYPE(scr_camera, eng::Component)
 public:
  float rotate_amount = 0;
  void update() override;
};

// Once the local player exists, moves it here and switches itself off.
class TestWarpPlayerHere : public eng::Component {
  ENG_TYPE(TestWarpPlayerHere, eng::Component)
 public:
  // PlayerCharacter.Singleton->setPlayerPosition(position): false while no
  // local player exists. The characters install it; empty: no player yet.
  static inline std::function<bool(const glm::vec3&)> warpLocalPlayer;
  void update() override;
};

// A button's handler: loads the memory-test scene as the only scene.
class BugFinder : public eng::Component {
  ENG_TYPE(BugFinder, eng::Component)
 public:
  static constexpr const char* kScene = "ZentaMemoryLeakTest";
  void Onclick();
};

// Hides every vest and helmet when it starts.
class AttachmentTester : public eng::Component {
  ENG_TYPE(AttachmentTester, eng::Component)
 public:
  std::vector<eng::Handle<eng::Object>> vests, helmets;
  int vi = -1, hi = -1;  // not used
  void onStart() override;
};

// Editor markers: a line to a target, a line between two points; nothing in
// the running game.
class GenericTarget : public eng::Component {
  ENG_TYPE(GenericTarget, eng::Component)
 public:
  eng::Handle<eng::Object> myTarget;
};

class Line : public eng::Component {
  ENG_TYPE(Line, eng::Component)
 public:
  glm::vec3 p0{0.0f}, p1{0.0f};
};

class testl : public eng::Component {
  ENG_TYPE(testl, eng::Component)
};

class TestNetGameDownload : public eng::Component {
  ENG_TYPE(TestNetGameDownload, eng::Component)
};
