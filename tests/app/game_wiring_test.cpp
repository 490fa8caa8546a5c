// The game's own installers fill every hook of every hook table. The tables
// are read from their headers (every struct named ...Hooks below src/), so a
// hook declared later is checked without a line here: it fails until the
// game installs it, or until it is listed below as left empty on purpose.
#include "game_boot.h"
#include "hook_tables.h"

#include "core/core_hooks.h"
#include "core/system_classes.h"
#include "core/game_hooks.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/ui_hooks.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace app_test {
namespace {

constexpr const char* kTestReplacement =
    "a test's replacement for the physics parts; while empty the real colliders and bodies are added";

// Entries the game leaves empty, each with its reason.
const std::map<std::string_view, const char*> kLeftEmpty = {
    {"MeshObjectHooks::addMeshCollider", kTestReplacement},
    {"MeshObjectHooks::addRigidbody", kTestReplacement},
};

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text without its // and /* */ comments.
std::string withoutComments(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else {
      out += s[i++];
    }
  }
  return out;
}

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "Table::entry" of every std::function member of every struct named
// ...Hooks in the header text.
void declaredHooks(const std::string& text, std::set<std::string>& out) {
  const std::string s = withoutComments(text);
  for (size_t at = s.find("struct "); at != std::string::npos; at = s.find("struct ", at + 1)) {
    size_t name = at + 7;
    size_t nameEnd = name;
    while (nameEnd < s.size() && isIdentChar(s[nameEnd])) ++nameEnd;
    const std::string table = s.substr(name, nameEnd - name);
    size_t open = nameEnd;
    while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
    if (!table.ends_with("Hooks") || open >= s.size() || s[open] != '{') continue;
    size_t close = open + 1;
    for (int depth = 1; close < s.size() && depth > 0; ++close) depth += s[close] == '{' ? 1 : s[close] == '}' ? -1 : 0;
    const std::string body = s.substr(open + 1, close - open - 2);
    for (size_t f = body.find("std::function<"); f != std::string::npos; f = body.find("std::function<", f + 1)) {
      size_t i = f + 14;
      for (int depth = 1; i < body.size() && depth > 0; ++i) depth += body[i] == '<' ? 1 : body[i] == '>' ? -1 : 0;
      while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
      size_t end = i;
      while (end < body.size() && isIdentChar(body[end])) ++end;
      if (end > i && end < body.size() && (body[end] == ';' || body[end] == ' ' || body[end] == '{' || body[end] == '='))
        out.insert(table + "::" + body.substr(i, end - i));
    }
  }
}

std::set<std::string> hooksDeclaredInSources() {
  std::set<std::string> out;
  const std::filesystem::path src = std::filesystem::path(GAME_TESTS_DIR).parent_path() / "src";
  for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
    if (!e.is_regular_file() || e.path().extension() != ".h") continue;
    if (e.path().lexically_relative(src).begin()->string() == "engine") continue;
    declaredHooks(readFile(e.path()), out);
  }
  return out;
}

class GameWiring : public GameBoot {};

TEST(GameWiringTables, EveryHookDeclaredInTheSourcesIsInTheTableAndNoOther) {
  const std::set<std::string> declared = hooksDeclaredInSources();
  ASSERT_GT(declared.size(), 300u) << "the headers were not found below " << GAME_TESTS_DIR;
  std::set<std::string> listed;
  for (const HookEntry& e : gameHookEntries()) listed.insert(std::string(e.name));
  for (const std::string& name : declared)
    EXPECT_TRUE(listed.count(name)) << name << " is declared but missing from tests/app/hook_tables.cpp";
  for (const std::string& name : listed)
    EXPECT_TRUE(declared.count(name)) << name << " is in tests/app/hook_tables.cpp but declared nowhere";
  for (const auto& [name, reason] : kLeftEmpty)
    EXPECT_TRUE(declared.count(std::string(name))) << "the exemption of " << name << " names no hook";
}

TEST_F(GameWiring, TheGameFillsEveryHookOfEveryTableWhileItPlays) {
  ASSERT_TRUE(playUntilWorldReady());
  for (int i = 0; i < 30; ++i) frame();
  for (const HookEntry& e : gameHookEntries()) {
    const auto exempt = kLeftEmpty.find(e.name);
    if (exempt == kLeftEmpty.end()) {
      EXPECT_TRUE(e.filled()) << e.name << " is empty in the game: no installer fills it";
    } else {
      EXPECT_FALSE(e.filled()) << e.name << " is filled now: drop its exemption (" << exempt->second << ")";
    }
  }
}

// A normal game, from the menu to a match on the island, logs no warning
// that points at its own wiring.
TEST_F(GameWiring, ANormalGameLogsNoWarningAboutItsOwnWiring) {
  ASSERT_TRUE(playUntilWorldReady());
  for (int i = 0; i < 60; ++i) frame();
  const char* wiringWarnings[] = {
      "has no registered content",        // a scene some service loads that nobody made
      "audio listeners enabled",          // two cameras in one scene
      "nothing walkable under the root",  // an empty base's navigation build
      "no service class named",           // a service a scene loads that nobody declares
      "its file is missing or broken",    // a layer's scene file that cannot be read
  };
  for (const char* text : wiringWarnings) {
    EXPECT_FALSE(log.contains(eng::LogLevel::Warning, text)) << text;
    EXPECT_FALSE(log.contains(eng::LogLevel::Error, text)) << text;
  }
}

// Every service a scene may load by name is the game's own class: the
// core's stand-ins are replaced, save the character chooser's, which no
// scene of the game loads (the player chooses on the menu's character page).
TEST_F(GameWiring, EveryServiceIsTheGamesOwnClassButTheUnusedCharacterChooser) {
  std::vector<std::string> standIns;
  for (const SystemClass& c : SystemClasses::All())
    if (c.placeholder) standIns.push_back(c.type->name);
  EXPECT_EQ(standIns, std::vector<std::string>{"System_CharChooser"});
}

// Installing the game a second time (or one layer again) keeps the last
// installation of each hook, says nothing and leaves the game playable.
TEST_F(GameWiring, AHookInstalledTwiceKeepsTheLastAndLogsNothing) {
  bool stale = false;
  gameHooks.hidePauseMenu = [&stale] { stale = true; };
  inputControllerHooks().togglePauseMenu = [&stale] { stale = true; };
  const size_t before = log.entries().size();
  installGame(engine);
  for (size_t i = before; i < log.entries().size(); ++i)
    ADD_FAILURE() << "the second installation logged: " << log.entries()[i].message;
  ASSERT_TRUE(gameHooks.hidePauseMenu);
  gameHooks.hidePauseMenu();
  inputControllerHooks().togglePauseMenu();
  EXPECT_FALSE(stale) << "a hook kept its earlier installation";
  for (const HookEntry& e : gameHookEntries()) {
    if (!kLeftEmpty.count(e.name)) {
      EXPECT_TRUE(e.filled()) << e.name;
    }
  }
  EXPECT_TRUE(playUntilWorldReady());
  EXPECT_FALSE(log.contains(eng::LogLevel::Error, ""));
}

}  // namespace
}  // namespace app_test
