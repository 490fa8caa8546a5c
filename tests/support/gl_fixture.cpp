#include "support/gl_fixture.h"

#include "engine/render/ui_draw_list.h"

#include "engine/scene_data/camera.h"
#include "engine/scene_data/capture.h"
#include "engine/scene_data/display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

// After Mesa's software renderer has run, a dynamic thread-local block can hold
// an address the leak checker cannot read at exit (it then stops with a fatal
// error instead of a report), so thread-local storage is left out of the roots
// it scans; the dynamic loader's own lists, held there, are suppressed below.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

// Mesa and the X libraries keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:_dri.so\nleak:libLLVM\n"
         "leak:libgallium\nleak:libglapi\nleak:libdbus\nleak:libSDL2\nleak:libdrm\nleak:libexpat\n"
         "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:_dl_new_object\nleak:_dl_check_map_versions\n";
}

namespace render_test {

namespace {

pid_t g_xvfb = -1;

// Starts Xvfb on a display it picks; returns the display name, empty when it cannot.
std::string startXvfb(std::string& why) {
  int fds[2];
  if (pipe(fds) != 0) {
    why = "no pipe for Xvfb";
    return {};
  }
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    why = "Xvfb is not installed (scripts/setup installs it)";
    return {};
  }
  // Xvfb writes the display number once it accepts clients; wait at most 20 s.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 20000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    why = "Xvfb did not start within 20 s";
    return {};
  }
  g_xvfb = pid;
  return ":" + number;
}

}  // namespace

std::string GlTest::skipReason_;

void GlTest::SetUpTestSuite() {
  skipReason_.clear();
  // Keep Mesa loaded after the window closes, so that the leak check can name
  // (and the suppressions above match) what its drivers keep.
  for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  std::string why;
  const std::string display = startXvfb(why);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  else if (!std::getenv("DISPLAY")) skipReason_ = "no display: " + why + " and DISPLAY is not set";
}

void GlTest::TearDownTestSuite() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = -1;
  }
}

void GlTest::SetUp() {
  if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
  engine = std::make_unique<eng::Engine>();
  eng::WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  window = eng::Window::open(o);
  if (!window) GTEST_SKIP() << "no display: the window could not be opened (see the log)";
  eng::Screen& s = eng::Screen::of(*engine);
  s.width = window->width();
  s.height = window->height();
  renderer = std::make_unique<eng::FrameRenderer>(*engine);
  ASSERT_TRUE(renderer->ready());
}

void GlTest::TearDown() {
  frame.reset();
  renderer.reset();
  engine.reset();
  window.reset();
}

eng::Camera* GlTest::addCamera(const glm::vec4& background) {
  eng::Object* o = engine->createObject("Main Camera");
  o->setTag("MainCamera");
  o->setPosition({0, 0, -5});
  auto* cam = o->addComponent<eng::Camera>();
  cam->clearFlags = eng::ClearFlags::SolidColor;
  cam->backgroundColor = background;
  return cam;
}

void GlTest::drawFrame(const eng::UiDrawList* ui) {
  engine->step(1.0f / 60.0f);
  renderer->renderFrame(ui);
  frame = eng::captureScreen(*engine);
}

void GlTest::drawFrameWithUi(eng::UiSource& source) {
  eng::UiDrawList list;
  engine->step(1.0f / 60.0f);
  source.build(list);
  renderer->renderFrame(&list);
  frame = eng::captureScreen(*engine);
}

glm::ivec4 GlTest::pixel(int x, int y) {
  if (!frame) return glm::ivec4(-1);
  const glm::vec4 c = frame->getPixel(x, y);
  return glm::ivec4(glm::round(c * 255.0f));
}

}  // namespace render_test
