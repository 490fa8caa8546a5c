// The platform, preference, file and network built-ins: build and device
// facts, preferences kept in a real store in a temporary folder, reads that
// stay inside the data and packaged assets folders, links handed to the
// system's opener, and joinMode pointing the rooms request at a fake master.

#include "builtin_fixture.h"
#include "case_table.h"

#include "core/game_config.h"
#include "core/main_objective_state.h"
#include "engine/files.h"
#include "engine/input/device.h"
#include "engine/io/url.h"
#include "engine/prefs.h"
#include "engine/scene_data/display.h"
#include "net/fake_tcp_peer.h"
#include "net/network_settings.h"
#include "net/system_multiplayer.h"
#include "script/script_command.h"
#include "support/temp_dir.h"

#include <thread>

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// The preference store and the data folder are process-wide, so both are pointed at this test's
// own temporary folder and released again afterwards. Without that, values written by one test
// would be seen by the next.
class Platform : public BuiltinTest {
 public:
  Platform() {
    eng::openPrefs(data.path());
    eng::files::setDataFolder(data.path());
  }
  // The body runs before the members are destroyed, so the store is closed while its folder still
  // exists. Resetting the process starter matters too: a test may have installed a lambda that
  // refers to its own local variables, which are gone by now.
  ~Platform() override {
    eng::files::setDataFolder({});
    eng::prefs().close();
    eng::setProcessStarterForUrls({});
  }
  testing_support::TempDir data;
};

// Facts fixed by the build are written out as text. Those that depend on the machine or its
// settings, such as the language, the quality levels and the assets folder, are compared with what
// the engine reports.
TEST_F(Platform, BuildAndDeviceFacts) {
  const ExpressionCase cases[] = {
      {"isReleaseBuild()", "1"},
      {"isDebugBuild()", "0"},
      {"isZentaEditor()", "0"},
      {"isWindows()", "0"},
      {"getBuildNumber()", "11"},
      {"getPlatform()", "LinuxPlayer"},
      {"getProductName()", "Island Sandbox"},
      {"getVersion()", "2.1"},
      {"isNULL(getLocalPlayer())", "1"},  // no local player in this scene
  };
  expectPrinted(*this, cases);
  const auto& levels = eng::QualitySettings::of(engine).names();
  const std::vector<std::string> out =
      run("q = getAvailableQualitySettings(); printf(getArraySize(q)); printf(getArrayElement(q, 0)); "
          "printf(getSystemLanguage()); printf(getDeviceTypeStr()); printf(getStreamingAssetsPath());");
  EXPECT_EQ(out, (std::vector<std::string>{std::to_string(levels.size()), levels.front(), eng::device::systemLanguage(),
                                           "Desktop", GameConfig::packagedAssetsFolder().string()}));
}

// The key holds a quote and SQL text, so it survives only if keys and values are stored as data
// and not pasted into a statement. Conversions are pinned as well: 3.9 set as an integer reads
// back as 3, and the number 12 set as a string reads back as "12". A default is used only for a
// missing key, so "n" gives 3 and "missing" gives 7.
TEST_F(Platform, PreferencesRoundTripExactlyAndSurviveAReopen) {
  EXPECT_EQ(run("k = \"a'; DROP TABLE prefs; --\"; setPlayerPrefsString(k, \"x'y;\"); setPlayerPrefsInt(\"n\", 3.9); "
                "setPlayerPrefsFloat(\"f\", 2.5); setPlayerPrefsString(\"s\", 12); "
                "printf(getPlayerPrefsString(k)); printf(getPlayerPrefsInt(\"n\", 7)); printf(getPlayerPrefsInt(\"missing\", 7)); "
                "printf(getPlayerPrefsFloat(\"f\")); printf(getPlayerPrefsString(\"s\")); printf(getPlayerPrefsString(\"missing\", \"d\")); "
                "printf(hasPlayerPrefSet(\"n\")); printf(hasPlayerPrefSet(\"missing\"));"),
            (std::vector<std::string>{"x'y;", "3", "7", "2.5", "12", "d", "1", "0"}));
  // Closing and reopening on the same folder makes the next reads come from what was written to
  // disk and not from memory.
  eng::prefs().close();
  ASSERT_TRUE(eng::openPrefs(data.path()));
  EXPECT_EQ(run("printf(getPlayerPrefsString(\"a'; DROP TABLE prefs; --\")); printf(getPlayerPrefsInt(\"n\"));"),
            (std::vector<std::string>{"x'y;", "3"}));
}

// An empty key is a key like others, and an empty value still counts as set, so hasPlayerPrefSet
// gives 1 for "blank". The long text is both key and value, so a length limit on either would
// show.
TEST_F(Platform, EmptyAndLongKeysAndValuesAreKeptWhole) {
  const std::string longText(5000, 'k');
  EXPECT_EQ(run("setPlayerPrefsString(\"\", \"empty key\"); setPlayerPrefsString(\"" + longText + "\", \"" + longText +
                "\"); setPlayerPrefsString(\"blank\", \"\"); printf(getPlayerPrefsString(\"\")); "
                "printf(strlen(getPlayerPrefsString(\"" + longText + "\"))); printf(hasPlayerPrefSet(\"blank\"));"),
            (std::vector<std::string>{"empty key", "5000", "1"}));
  // Reads past the script functions. If the setter and the getter both cut the key in the same
  // way, the script alone would not notice.
  EXPECT_EQ(eng::prefs().getString(longText), longText);
}

// Taking is all or nothing and returns the amount taken. From 10, taking 4 returns 4 and leaves 6;
// taking 11 returns 0 and still leaves 6; adding 5 then gives 11.
TEST_F(Platform, TakingAndAddingChangeTheStoredInteger) {
  EXPECT_EQ(run("setPlayerPrefsInt(\"coins\", 10); printf(takePlayerPrefsInt(\"coins\", 4)); "
                "printf(takePlayerPrefsInt(\"coins\", 11)); printf(getPlayerPrefsInt(\"coins\")); "
                "addPlayerPrefsInt(\"coins\", 5); printf(getPlayerPrefsInt(\"coins\"));"),
            (std::vector<std::string>{"4", "0", "6", "11"}));
}

// The preference functions report a bad call at Info level, whereas the link, network and server
// functions listed here use Warning. As elsewhere, abs() without an argument supplies the NULL.
const CallMessage kPrefMessages[] = {
    {"setPlayerPrefsInt(\"k\", 1, 2)", L::Info, "Function_setPlayerPrefsInt: requires two arguments"},
    {"setPlayerPrefsString(\"k\", abs())", L::Info, "Function_setPlayerPrefsString: first argument is NULL"},
    {"getPlayerPrefsFloat()", L::Info, "Function_getPlayerPrefsFloat: requires at least 1 argument"},
    {"hasPlayerPrefSet(\"k\", 1)", L::Info, "Function_hasPlayerPrefSet: requires 1 arguments"},
    {"takePlayerPrefsInt(\"k\", abs())", L::Info, "Function_takePlayerPrefsInt: second argument is NULL"},
    {"openURL()", L::Warning, "Function_openURL: NULL args given"},
    {"openURL(abs())", L::Warning, "Function_openURL: NULL object given"},
    {"runServerFunction(1)", L::Warning, "Function_runServerFunction: ust have at least 2 args"},
    {"runClientFunction(5, \"f\")", L::Warning, "Function_runClientFunction: NULL object given"},
    {"sendCenterPrintToPlayer(abs(), \"t\")", L::Warning,
     "Function_sendCenterPrintToPlayer: Center print requires non-null player object"},
    {"findGameObjectByNetworkEntityID(1, 2)", L::Warning, "Function_findGameObjectByNetworkEntityID: requires one argument"},
    {"addNetServerHistoryEntry_DaysAgo(\"1.2.3.4\", 1, abs())", L::Warning,
     "Function_addNetServerHistoryEntry_DaysAgo: NULL arg given"},
    {"udpSendTo(createBinaryStream())", L::Warning, "Function_udpSendTo: requires 3 arguments (stream,ip,port)"},
    {"udpSendTo(createBinaryStream(), \"1.2.3.4\", 5)", L::Warning, "Function_udpSendTo: requires argument (stream)"},
    {"registerConnectRequestUserInfo_Float()", L::Warning,
     "Function_registerConnectRequestUserInfo_Float: requires NON-null object"},
};

TEST_F(Platform, ARefusedCallLogsItsOneMessage) {
  expectMessages(*this, kPrefMessages);
  // A known value is put in through the store itself, so that the refused call with three
  // arguments can be seen to change nothing: k stays 5. isClientSide() gives NULL in this scene,
  // not 0.
  eng::prefs().setInt("k", 5);
  EXPECT_EQ(run("setPlayerPrefsInt(\"k\", 1, 2); printf(getPlayerPrefsInt(\"k\")); printf(isNULL(isClientSide()));"),
            (std::vector<std::string>{"5", "1"}));
}

// The reads are, in order: a data file by relative path, the same by absolute path, a path with
// ".." in it, a file outside both folders, a missing file, and a packaged asset by relative and by
// absolute path. The ".." path gives an empty string even though it would end inside the data
// folder. A script sees the same empty string for a refused file and a missing one; only the log
// tells them apart.
TEST_F(Platform, FilesAreReadOnlyInsideTheDataAndAssetsFolders) {
  ASSERT_TRUE(eng::files::writeText(data.path() / "notes" / "a.txt", "hello"));
  const std::string absolute = (data.path() / "notes" / "a.txt").string();
  // Made absolute because the assets folder may be given relative to the working directory, and
  // this case needs the full path.
  const std::string asset = std::filesystem::absolute(GameConfig::packagedAssetsFolder() / "characters" / "garage.xml").string();
  const std::vector<std::string> out =
      run("printf(fileReadAllText(\"notes/a.txt\")); printf(fileReadAllText(\"" + absolute + "\")); "
          "printf(fileReadAllText(\"notes/../notes/a.txt\")); printf(fileReadAllText(\"/etc/hostname\")); "
          "printf(fileReadAllText(\"missing.txt\")); printf(strlen(fileReadAllText(\"characters/garage.xml\")) > 0); "
          "printf(strlen(fileReadAllText(\"" + asset + "\")) > 0);");
  EXPECT_EQ(out, (std::vector<std::string>{"hello", "hello", "", "", "", "1", "1"}));
  EXPECT_TRUE(log.contains(L::Warning, "fileReadAllText: /etc/hostname is refused: scripts read only files of the data or "
                                       "packaged assets folder"));
  EXPECT_TRUE(log.contains(L::Warning, "fileReadAllText: cannot read missing.txt"));
}

TEST_F(Platform, LinksGoToTheSystemsOpenerOnlyForWebAndStore) {
  std::vector<std::vector<std::string>> started;
  // The recorder stands in for starting a process, so no browser opens. It refers to the local
  // list above, which is why the fixture's destructor takes it out again. The link is the last
  // argument of the command, hence back() below.
  eng::setProcessStarterForUrls([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  // The file link sits between the two accepted ones, so a count of two with the web link first
  // and the store link second shows that it alone was dropped.
  run("openURL(\"https://example.org/a?b=1\"); openURL(\"file:///etc/passwd\"); openURL(\"market://details?id=x\");");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].back(), "https://example.org/a?b=1");
  EXPECT_EQ(started[1].back(), "market://details?id=x");
  // Quitting is only a request recorded on the engine; the test process goes on and reads the
  // flag.
  run("closeApplication(); printf(\"went on\");");
  EXPECT_TRUE(engine.quitRequested());
}

// From the command line a script that asks to quit has ended, with status 0.
TEST_F(Platform, AScriptThatQuitsEndsTheCommandLineRun) {
  // The wait of 5 frames comes after the quit call, so a run that finished the script would need
  // more frames than the single one the log line reports.
  ASSERT_TRUE(eng::files::writeText(data.path() / "quit.txt", "void main() { closeApplication(); waitframe(5); x = 1; }\n"));
  EXPECT_EQ(SVM::runScriptCommand(engine, {(data.path() / "quit.txt").string(), "", 100}), 0);
  EXPECT_TRUE(log.contains(L::Info, "asked the application to quit after 1 frames"));
}

// The master server settings are static, so they are saved before a test changes them and put back
// afterwards.
class JoinMode : public BuiltinTest {
 public:
  // The order here, address, version 6 address and port, must match the indexes the destructor
  // reads back.
  JoinMode() { saved = {NetworkSettings::MASTER_IP, NetworkSettings::MASTER_IP_6, NetworkSettings::MASTER_PORT}; }
  // Requests are dropped first so that none started by a test is left running once the settings
  // are restored.
  ~JoinMode() override {
    net::System_Multiplayer::dropRequests();
    NetworkSettings::MASTER_IP = std::get<0>(saved);
    NetworkSettings::MASTER_IP_6 = std::get<1>(saved);
    NetworkSettings::MASTER_PORT = std::get<2>(saved);
    MainObjectiveState::bJoinEnabled = false;
  }
  using NetworkSettings = net::NetworkSettings;
  std::tuple<std::string, std::string, uint16_t> saved;
};

TEST_F(JoinMode, TheNextRoomsRequestGoesToTheNewMaster) {
  testing_support::FakeTcpPeer master("127.0.0.1");
  ASSERT_TRUE(master.listening());
  // Start from a master that is not the fake one. A connection arriving at the fake then proves
  // that joinMode changed the settings the request uses.
  NetworkSettings::MASTER_IP = "10.255.255.1";
  NetworkSettings::MASTER_PORT = 1;
  run("joinMode(\"127.0.0.1\", abs(), " + std::to_string(master.port()) + ");");
  EXPECT_EQ(NetworkSettings::MASTER_PORT, master.port());
  EXPECT_TRUE(MainObjectiveState::bJoinEnabled);
  EXPECT_TRUE(log.contains(L::Info, "joinMode: the master server is now 127.0.0.1 / - port " + std::to_string(master.port()) +
                                        "; joining is enabled"));
  net::System_Multiplayer::RequestServerList();
  bool reached = false;
  // Up to 600 passes, each stepping both the engine and the multiplayer system. The connection is
  // made in real time while the steps are simulated, so each pass also yields to other threads.
  // The loop ends as soon as the fake master accepts a connection.
  for (int i = 0; i < 600 && !reached; ++i) {
    engine.step(1.0f / 60.0f);
    net::System_Multiplayer::step(1.0f / 60.0f);
    reached = master.acceptPending();
    std::this_thread::yield();
  }
  EXPECT_TRUE(reached);
}

// Each part of the address is set apart from the others, and a NULL leaves its part alone. Even a
// call without arguments enables joining.
TEST_F(JoinMode, OnlyTheGivenPartsChange) {
  NetworkSettings::MASTER_IP = "1.1.1.1";
  NetworkSettings::MASTER_IP_6 = "::2";
  NetworkSettings::MASTER_PORT = 12345;
  run("joinMode();");
  EXPECT_EQ(NetworkSettings::MASTER_IP, "1.1.1.1");
  EXPECT_TRUE(MainObjectiveState::bJoinEnabled);
  run("joinMode(abs(), \"::1\");");
  EXPECT_EQ(NetworkSettings::MASTER_IP, "1.1.1.1");
  EXPECT_EQ(NetworkSettings::MASTER_IP_6, "::1");
  // A port is 16 bits wide, so 70000 is out of range and would become 4464 if it were simply
  // narrowed. The call is refused with a warning and the port stays 12345.
  run("joinMode(abs(), abs(), 70000);");
  EXPECT_EQ(NetworkSettings::MASTER_PORT, 12345);
  EXPECT_TRUE(log.contains(L::Warning, "joinMode: 70000 is no port; the master server's port stays 12345"));
}

}  // namespace
}  // namespace script_api_test
