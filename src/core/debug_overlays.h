#pragma once
// On-screen aids for developers: the debug text overlay (lines any code posts
// in a frame, shown at most every 0.05 s of game time), the on-screen log
// console, labels over characters and a published text holder. None of them
// is part of normal play.

#include "core/system.h"

#include "engine/handle.h"
#include "engine/log.h"
#include "engine/object.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}
namespace eng::ui {
class Text;
class TextMesh;
}  // namespace eng::ui

class UI_DbgTxt;

// The debug text service; loads the overlay's scene "Additive_DbgTxt".
class System_DbgTxt : public ISystem {
  ENG_TYPE(System_DbgTxt, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_DbgTxt>& b) { b.staticField("__group", &group); }
  static inline System_DbgTxt* singleton = nullptr;

  UI_DbgTxt* ui_dbgTxt = nullptr;

  void Load() override;
  void Unload() override;
  // Posts a line to the overlay; nothing happens while the service or its
  // panel is absent.
  static void AddDbgTxt(const std::string& text);
};

// The overlay panel. Registers itself with the loaded service when created.
class UI_DbgTxt : public eng::Component {
  ENG_TYPE(UI_DbgTxt, eng::Component)

 public:
  static constexpr double kRefreshInterval = 0.05;  // seconds of game time

  std::vector<std::string> lines;
  eng::Handle<eng::ui::Text> txt_dbg;
  double timeSinceLastDbgTxt = 0;  // game time of the last refresh

  // Keeps the line unless less than the interval has passed since the last refresh.
  void AddDbgTxt(const std::string& txt);
  void onCreate() override;
  void onDestroy() override;
  // After every frame's updates: once the interval has passed, shows the kept
  // lines (each followed by "\n") and starts collecting anew.
  void lateUpdate() override;

 private:
  bool waiting() const;
};

// The log console's service; loads "Additive_VirtualDebugConsole".
class System_VirtualDebugConsole : public ISystem {
  ENG_TYPE(System_VirtualDebugConsole, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_VirtualDebugConsole>& b) { b.staticField("__group", &group); }
  void Load() override;
  void Unload() override;
};

// One list item of the console.
class VirtualDebugConsoleItem : public eng::Component {
  ENG_TYPE(VirtualDebugConsoleItem, eng::Component)

 public:
  eng::Handle<eng::ui::Text> txt;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

// The on-screen log console: plain messages become items of the message
// window, errors open the error window, become items there and are written
// to "log.txt" in the data folder. Warnings are ignored.
//
// The file is written only while the developer switch is on (DevTools), and
// it is capped: when the entries of the run outgrow kMaxLogFileBytes the
// oldest are dropped, so the file never grows without bound.
class VirtualDebugConsole : public eng::Component {
  ENG_TYPE(VirtualDebugConsole, eng::Component)

 public:
  static constexpr std::string_view kLogFileName = "log.txt";
  static constexpr size_t kMaxLogFileBytes = 64 * 1024;

  eng::Handle<eng::Object> window, content;    // errors
  eng::Handle<eng::Object> window2, content2;  // messages
  eng::Handle<eng::Object> itemTemplate;       // an object with a VirtualDebugConsoleItem
  bool showing = false, showing2 = false;
  // The error entries of this run, as written to the file.
  std::string dfileText;

  void Show();
  void Hide();
  void togle(bool st);
  void togleshow();
  void Show2();
  void Hide2();
  void togle2(bool st);
  void togleshow2();

  void HandleLog(eng::LogLevel type, std::string_view logString, std::string_view stackTrace);

  // Hides both windows and starts receiving the log.
  void onCreate() override;
  void onDestroy() override;

 private:
  void addItem(const eng::Handle<eng::Object>& parent, const std::string& text);
  void keepEntry(std::string entry);
  void writeLogFile();

  std::deque<std::string> entries_;
  int handlerId_ = 0;
  bool handling_ = false;  // a log line raised while handling one is not handled again
};

// What a label shows of a character's bot brain.
struct BotDebugInfo {
  std::string currentTask;
  std::optional<std::string> enemy;  // the enemy's text form; none: no enemy
  float timeSinceSeenEnemy = 0;
  float fov = 0;
};

// A 3D text label over a character: its bot brain's task, enemy, time since
// it saw the enemy and field of view, turned to the camera's heading.
class CharacterDebugText : public eng::Component {
  ENG_TYPE(CharacterDebugText, eng::Component)

 public:
  // The bot brain of a character; the bots install it. Empty or none: the
  // character has no bot brain.
  static inline std::function<std::optional<BotDebugInfo>(eng::Object* character)> botInfo;

  eng::Handle<eng::Object> ch;  // the character it describes
  eng::Handle<eng::ui::TextMesh> tm;

  void onStart() override;
  void update() override;
};

// Turns its object to the main camera's heading, keeping `eu`.x and `eu`.z.
class TextRotation : public eng::Component {
  ENG_TYPE(TextRotation, eng::Component)

 public:
  glm::vec3 eu{0.0f};
  void update() override;
};

// A text holder published in Singleton.
class DebugText : public eng::Component {
  ENG_TYPE(DebugText, eng::Component)

 public:
  static inline DebugText* Singleton = nullptr;
  eng::Handle<eng::ui::Text> txt;
  void onStart() override;
  void onDestroy() override;
};

// Registers the overlay's and the console's scenes with the engine.
void registerDebugOverlayScenes(eng::Engine& engine);
