// Immediate-mode panels: clicks, typing and the frame's draw commands.
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/immediate_gui.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

// A tool panel like the developer tools draw: a path field and a button.
class Panel : public Component {
  ENG_TYPE(Panel, Component)
 public:
  std::string path;
  int loads = 0;
  void update() override {
    auto& gui = ui::ImmediateGui::of(object()->engine());
    gui.label({0, 0, 256, 32}, "Obj Path:");
    path = gui.textField({0, 0, 256, 32}, path);
    if (gui.button({256, 32, 64, 32}, "Load File")) ++loads;
  }
};

class ImmediateGuiTest : public ::testing::Test {
 protected:
  Engine engine;
  Input& input = Input::of(engine);
  Panel* panel = nullptr;
  void SetUp() override {
    input.setScreenSize(800, 600);
    panel = engine.createObject("tool")->addComponent<Panel>();
  }
  void frame() { engine.step(1.0f / 60.0f); }
  // GUI rects count y from the top; the mouse from the bottom.
  void clickAt(float x, float yFromTop) {
    input.injectMouseMove({x, 600 - yFromTop});
    input.injectMouseButton(0, true);
    frame();
    input.injectMouseButton(0, false);
    frame();
  }
};

TEST_F(ImmediateGuiTest, ButtonClicksOnceAndOnlyInsideItsRect) {
  frame();
  clickAt(280, 48);
  EXPECT_EQ(panel->loads, 1);
  frame();
  EXPECT_EQ(panel->loads, 1);
  clickAt(280, 10);  // above the button
  EXPECT_EQ(panel->loads, 1);
  auto& cmds = ui::ImmediateGui::of(engine).commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[2].text, "Load File");
  EXPECT_EQ(cmds[2].rect, (Rect{256, 32, 64, 32}));
}

TEST_F(ImmediateGuiTest, TextFieldTakesTypingOnlyWhileFocused) {
  frame();
  input.injectText("ignored");
  frame();
  EXPECT_EQ(panel->path, "");
  clickAt(20, 10);
  input.injectText("arena.obj");
  frame();
  input.injectKeyDown(KeyCode::Backspace);
  frame();
  EXPECT_EQ(panel->path, "arena.ob");
  clickAt(700, 500);  // elsewhere: focus lost
  input.injectText("x");
  frame();
  EXPECT_EQ(panel->path, "arena.ob");
}

}  // namespace
