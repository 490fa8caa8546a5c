// Developer tools: the switch that hides them, the screenshot key on a
// platform without a downloads folder, screenshot names, the warp marker and
// the OBJ model panel.
#include "core/dev_tool_components.h"
#include "core/dev_tools.h"
#include "core/obj_test_tool.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"
#include "engine/ui/immediate_gui.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <ctime>

namespace {

// Drives the tools through a real engine with injected input. Members are destroyed in reverse
// order, so the log capture outlives the engine and the temporary folder outlives both.
class DevToolsTest : public ::testing::Test {
 protected:
  DevToolsTest() {
    DevTools::setEnabled(true);
    // clickAt subtracts from this height of 600, so the two numbers must change together.
    input.setScreenSize(800, 600);
  }
  ~DevToolsTest() override {
    DevTools::setEnabled(false);
    // The hook is static and may hold a lambda over a finished test's locals, so it is cleared
    // after each test.
    TestWarpPlayerHere::warpLocalPlayer = nullptr;
  }
  void frame() { engine.step(1.0f / 60.0f); }
  // Press and release fall in separate frames, so the tool sees the key go down in one frame and
  // come up in the next.
  void pressKey(eng::KeyCode k) {
    input.injectKeyDown(k);
    frame();
    input.injectKeyUp(k);
    frame();
  }
  // GUI rects count y from the top; the mouse from the bottom.
  void clickAt(float x, float yFromTop) {
    // Turns a GUI position into a mouse position: 48 from the top becomes 600 - 48 = 552 from the
    // bottom.
    input.injectMouseMove({x, 600 - yFromTop});
    input.injectMouseButton(0, true);
    frame();
    input.injectMouseButton(0, false);
    frame();
  }

  testing_support::TempDir dir;
  eng::LogCapture log;
  eng::Engine engine;
  // Has to be declared after engine, because its initializer uses it.
  eng::Input& input = eng::Input::of(engine);
};

TEST_F(DevToolsTest, ScreenshotKeyLogsTheMissingDownloadsFolderAndWritesNoFile) {
  const auto before = std::filesystem::current_path();
  eng::files::setDataFolder(dir.path());
  engine.createObject("shot")->addComponent<ScreenshotToDownloads>();
  frame();
  // Another key comes first, to show that the tool reacts to O alone and not to just any key.
  pressKey(eng::KeyCode::P);
  EXPECT_TRUE(log.entries().empty());

  pressKey(eng::KeyCode::O);
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].level, eng::LogLevel::Warning);
  EXPECT_EQ(log.entries()[0].message, "Downloads path not supported on this platform.");
  EXPECT_EQ(log.entries()[1].level, eng::LogLevel::Error);
  EXPECT_EQ(log.entries()[1].message, "Could not find Downloads folder.");
  // Both the working folder and the data folder are searched, so a screenshot saved to either as a
  // fallback would be noticed.
  EXPECT_TRUE(eng::files::list(before, ".png").empty());
  EXPECT_TRUE(eng::files::list(dir.path()).empty());
  eng::files::setDataFolder({});

  // The log is emptied first, so an entry found afterwards can only come from the key press with
  // the switch off.
  log.clear();
  DevTools::setEnabled(false);
  pressKey(eng::KeyCode::O);
  EXPECT_TRUE(log.entries().empty()) << "players never reach the tool";
}

// "yyyy-MM-dd_HH-mm-ss": digits everywhere but at the separators.
bool isTimeText(const std::string& t) {
  const std::string shape = "dddd-dd-dd_dd-dd-dd";
  // Equal lengths are required before the loop, which indexes both strings with the same i.
  if (t.size() != shape.size()) return false;
  // Where the shape has 'd' a non-digit fails, elsewhere a character that differs from the shape
  // fails. The cast is needed because std::isdigit is undefined for negative char values.
  for (size_t i = 0; i < t.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
  return true;
}

TEST_F(DevToolsTest, ScreenshotNamesCarryTheSizeOrientationAndLocalTime) {
  const scrDef landscape = MyScreenshotMaker().types[1];
  struct Case {
    std::string name, prefix, suffix;
  };
  const Case cases[] = {
      {screenshootek::ScreenShotName(2550, 3300), "screen_2550x3300_", ".png"},
      {MyScreenshotMaker::ScreenShotName(landscape, 2208, 1242, "ios"),
       "screenshots/screen_ios_Landscape-5.5 inch_2208x1242_", ".png"},
      {MyScreenshotMaker::ScreenShotNameSimple(100, 200, "pre"), "screenshots/screen_pre_100x200_", ".png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These are assertions rather than expectations because the substr below relies on the prefix
    // and suffix being there.
    ASSERT_TRUE(c.name.starts_with(c.prefix));
    ASSERT_TRUE(c.name.ends_with(c.suffix));
    // Cuts out what lies between prefix and suffix. The first name has 17 characters of prefix, 19
    // of time and 4 of suffix, so substr(17, 19) leaves the time.
    EXPECT_TRUE(isTimeText(c.name.substr(c.prefix.size(), c.name.size() - c.prefix.size() - c.suffix.size())));
  }
  std::tm noon{};
  // std::tm counts years from 1900 and months from 0, so 2 is March. With tm_isdst at -1, mktime
  // itself works out whether daylight saving applies.
  noon.tm_year = 2024 - 1900;
  noon.tm_mon = 2;
  noon.tm_mday = 5;
  noon.tm_hour = 12;
  noon.tm_min = 7;
  noon.tm_sec = 9;
  noon.tm_isdst = -1;
  EXPECT_EQ(screenshotTimeText(std::mktime(&noon)), "2024-03-05_12-07-09");
}

TEST_F(DevToolsTest, WarpMarkerWaitsForThePlayerThenMovesItOnce) {
  eng::Object* marker = engine.createObject("warp");
  marker->setPosition({1, 2, 3});
  auto* warp = marker->addComponent<TestWarpPlayerHere>();
  frame();  // no hook: no player yet
  bool playerExists = false;
  std::vector<glm::vec3> moves;
  // The hook's return value tells the marker whether the player was moved. On false it stays
  // enabled and tries again in a later frame.
  TestWarpPlayerHere::warpLocalPlayer = [&](const glm::vec3& p) {
    if (!playerExists) return false;
    moves.push_back(p);
    return true;
  };
  frame();
  EXPECT_TRUE(moves.empty());
  EXPECT_TRUE(warp->enabled());
  playerExists = true;
  // The first frame moves the player and the second shows that the marker, now disabled, doesn't
  // move it again.
  frame();
  frame();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], glm::vec3(1, 2, 3));
  EXPECT_FALSE(warp->enabled());
}

class ObjTool : public DevToolsTest {
 protected:
  ObjTool() { tool = engine.createObject("tool")->addComponent<Test_SmallArenaOBJLoad>(); }
  // Writes a flat square made of two triangles that share corners 1 and 3, and returns its path.
  std::string writeObj(const std::string& name) {
    const auto path = dir.path() / name;
    eng::files::writeText(path, "o quad\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3\nf 1 3 4\n");
    return path.string();
  }
  const std::vector<eng::ui::ImmediateGui::Command>& drawn() { return eng::ui::ImmediateGui::of(engine).commands(); }
  Test_SmallArenaOBJLoad* tool = nullptr;
};

TEST_F(ObjTool, PanelLoadsAModelWithCollidersAndDestroysIt) {
  tool->objPath = writeObj("arena.obj");
  frame();
  ASSERT_EQ(drawn().size(), 4u) << "label, field and two buttons; no error box";
  EXPECT_EQ(drawn()[0].text, "Obj Path:");

  clickAt(280, 48);  // "Load File"
  eng::Object* model = tool->loadedObject.get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->position(), glm::vec3(629.0f, 25.2f, 484.9f));
  ASSERT_EQ(model->childCount(), 1);
  auto* filter = model->child(0)->getComponent<eng::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  // The shared corners are stored once: two triangles give 4 vertices, not 6, but the collider
  // still has 2 * 3 = 6 indices.
  EXPECT_EQ(filter->sharedMesh()->vertexCount(), 4);
  auto* collider = model->child(0)->getComponent<eng::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->mesh()->indices.size(), 6u);
  EXPECT_TRUE(tool->error.empty());

  // The handle notices when its object is destroyed, so it can be asked about the old model after
  // the replacement.
  const eng::Handle<eng::Object> first = tool->loadedObject;
  clickAt(280, 48);  // loading again replaces the model
  frame();
  EXPECT_FALSE(first.alive());
  ASSERT_TRUE(tool->loadedObject.alive());
  eng::Handle<eng::Object> second = tool->loadedObject;

  clickAt(280, 88);  // "Destroy File"
  frame();
  EXPECT_FALSE(second.alive());
  EXPECT_FALSE(tool->loadedObject.alive());

  tool->bAddCol = false;
  // LoadFile is called directly here, since only the effect of bAddCol matters and not the button.
  tool->LoadFile();
  EXPECT_EQ(tool->loadedObject->child(0)->getComponent<eng::MeshCollider>(), nullptr);
}

TEST_F(ObjTool, AMissingFileShowsTheErrorAndKeepsTheLoadedModel) {
  tool->objPath = writeObj("arena.obj");
  tool->LoadFile();
  eng::Handle<eng::Object> model = tool->loadedObject;
  // The missing file is tried while a model is loaded: a failed load must set the error without
  // destroying that model.
  tool->objPath = (dir.path() / "missing.obj").string();
  tool->LoadFile();
  EXPECT_EQ(tool->error, "File doesn't exist.");
  EXPECT_TRUE(model.alive());
  frame();
  // The error box is a fifth command after the usual four, hence index 4.
  ASSERT_EQ(drawn().size(), 5u);
  EXPECT_EQ(drawn()[4].kind, eng::ui::ImmediateGui::Kind::Box);
  EXPECT_EQ(drawn()[4].text, "File doesn't exist.");
  EXPECT_EQ(drawn()[4].rect, (eng::Rect{0, 64, 320, 32}));
  EXPECT_EQ(drawn()[4].color, (eng::Color{1, 0, 0, 1}));

  // Destroying the model also clears the error left by the failed load.
  tool->DestroyFile();
  EXPECT_TRUE(tool->error.empty());

  DevTools::setEnabled(false);
  frame();
  EXPECT_TRUE(drawn().empty()) << "players never see the panel";
}

}  // namespace
