// Upgrades over the real preference stores in a temporary folder: levels
// clamped and told to listeners, rows drawn from the enciphered store, the
// video flow with its real-time cool-down, and a store that keeps levels
// across reopening without showing them in plain text.
#include "item_windows_fixture.h"

#include "characters/player/player_parts.h"
#include "core/game_config.h"

#include "engine/files.h"
#include "engine/secure_prefs.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace survival_test {
namespace {

// Sixty-four hex digits, fixed so that a store closed and reopened within a test opens under the
// same key. The tests below swap it for another key of equal length or clear it.
constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Turns a change into one line such as "extrahealth 0 -> 37.9", so a single comparison checks the
// key, both levels and the number of calls.
struct Recorder : IListener_Upgrades {
  std::vector<std::string> calls;
  void OnUpgradeValueChanged(const std::string& key, float oldValue, float newValue) override {
    calls.push_back(key + " " + eng::formatGeneral(oldValue) + " -> " + eng::formatGeneral(newValue));
  }
};

class ItemWindowsUpgrades : public ItemWindowsTest {
 protected:
  ItemWindowsUpgrades() {
    // Set before the system loads, so whatever opens the store first finds this key.
    GameConfig::set(GameConfig::kPrefsKey, kKey);
    Core::LoadSystem<System_Upgrades>();
    settle();
    upgrades = System_Upgrades::singleton;
    upgrades->eventHandlers.AddHandler(&recorder);
    // Rows are added once the window is loaded, and their order gives the indexes the tests use:
    // row(0) is Health, row(1) is Run Speed.
    gameHooks.addUpgradeRow("Health", "extrahealth", 0, 100, 1);
    gameHooks.addUpgradeRow("Run Speed", "extrarunspeed", 0, 100, 1);
  }
  // The config is static and outlives the fixture, so the key is cleared to keep it out of later
  // tests.
  ~ItemWindowsUpgrades() override { GameConfig::set(GameConfig::kPrefsKey, ""); }
  UIUpgrades& window() { return *upgrades->uiUpgrades; }
  UIUpgradeItem& row(size_t i) { return *window().uiUpgradesList.at(i); }
  // Reads the database together with its write-ahead log, because SQLite may hold recent writes in
  // the log before they reach the main file. If there is no log, the second stream yields nothing
  // and the main bytes stand alone.
  std::string secureFileBytes() {
    std::ifstream in(prefsDir.path() / "secure_prefs.sqlite", std::ios::binary);
    // The extra parentheses stop the compiler from reading this line as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream wal(prefsDir.path() / "secure_prefs.sqlite-wal", std::ios::binary);
    bytes.append((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
    return bytes;
  }

  System_Upgrades* upgrades = nullptr;
  Recorder recorder;
};

TEST_F(ItemWindowsUpgrades, RowsShowTheStoredLevel) {
  ASSERT_EQ(window().uiUpgradesList.size(), 2u);
  EXPECT_EQ(row(0).title->text(), "Health");
  EXPECT_EQ(row(0).value->text(), "0%") << "no entry reads 0";
  // The text drops the fraction (37.9 gives "37%") while the bar keeps it: 37.9 of a range of 0 to
  // 100 fills 0.379.
  System_Upgrades::SetUpgradeValue("extrahealth", 37.9f);
  EXPECT_EQ(row(0).value->text(), "37%");
  EXPECT_NEAR(row(0).fracBar->fillAmount(), 0.379f, 1e-5f);
  EXPECT_EQ(row(1).value->text(), "0%");
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"extrahealth 0 -> 37.9"});
}

TEST_F(ItemWindowsUpgrades, LevelsAreClampedAndEveryChangeIsTold) {
  struct Step {
    const char* action;  // "set v", "raise v", "reset"
    float value;
    const char* told;
  };
  // The steps form a chain, each starting from the level the last one left, so their order
  // matters. Raising 100 by 1 stays at 100 and is still told as "100 -> 100"; -5 ends at 0 and 250
  // at 100. The reset step ignores its value.
  const Step steps[] = {
      {"set", 100, "extrahealth 0 -> 100"},
      {"raise", 1, "extrahealth 100 -> 100"},
      {"set", -5, "extrahealth 100 -> 0"},
      {"set", 250, "extrahealth 0 -> 100"},
      {"reset", 0, "extrahealth 100 -> 0"},
  };
  for (const Step& s : steps) {
    // Cleared for each step, so the comparison also proves that a step makes exactly one call.
    recorder.calls.clear();
    const std::string a = s.action;
    if (a == "set") System_Upgrades::SetUpgradeValue("extrahealth", s.value);
    else if (a == "raise") System_Upgrades::IncreseUpgradeValue("extrahealth", s.value);
    else row(0).ClickedReset();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{s.told}) << a << " " << s.value;
  }
  EXPECT_EQ(row(0).value->text(), "0%");
}

TEST_F(ItemWindowsUpgrades, AVideoRaisesALevelOnceEveryTwoMinutes) {
  window().Show();
  EXPECT_TRUE(upgrades->IsVisibile());
  // The row's button: the first video of a run is always allowed.
  eng::Object* watch = nullptr;
  // Looks through the row's direct children by name; without a match the pointer stays null and
  // the assertion ends the test before the tap.
  for (int i = 0; i < row(0).object()->childCount(); ++i)
    if (row(0).object()->child(i)->name() == "Watch") watch = row(0).object()->child(i);
  ASSERT_NE(watch, nullptr);
  tap(watch);
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrahealth"), 1.0f);
  EXPECT_EQ(row(0).value->text(), "1%");
  // Of the 120 s cool-down about 89.5 s remain, told as 89s. The odd half second keeps the count
  // away from the edge between two whole seconds.
  seconds(30.5f);
  tap(watch);
  EXPECT_TRUE(toasted("The next rewarded video for FREE UPGRADE VALUE INCREASE can be displayed in 89s"))
      << (toasts.empty() ? "" : toasts.back());
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrahealth"), 1.0f);
  // Now 120.5 s after the first video. The refused tap in between did not restart the cool-down,
  // or these 90 s would not be enough.
  seconds(90);
  tap(watch);
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrahealth"), 2.0f);
  // The play scene's close-all hides the window.
  gameHooks.hideUpgradesWindow();
  EXPECT_FALSE(upgrades->IsVisibile());
}

TEST_F(ItemWindowsUpgrades, TheEncipheredStoreKeepsLevelsOutOfSight) {
  System_Upgrades::SetUpgradeValue("extrarunspeed", 42.5f);
  // Closing makes the next read open the file again instead of answering from the open store.
  System_Upgrades::closeSecureStore();
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrarunspeed"), 42.5f) << "kept across reopening";
  System_Upgrades::closeSecureStore();
  const std::string bytes = secureFileBytes();
  ASSERT_FALSE(bytes.empty());
  float v = 42.5f;
  // The four bytes of the float as they lie in memory, so the search covers the binary form as
  // well as the decimal text.
  const std::string raw(reinterpret_cast<const char*>(&v), sizeof v);
  EXPECT_EQ(bytes.find("extrarunspeed"), std::string::npos);
  EXPECT_EQ(bytes.find("42.5"), std::string::npos);
  EXPECT_EQ(bytes.find(raw), std::string::npos);
  // The plain copies stay where earlier versions wrote them.
  EXPECT_FLOAT_EQ(eng::prefs().getFloat("extrarunspeed"), 42.5f);
  // Hiding the level concerns the secure file alone: the ordinary preferences still hold it, with
  // a backup and a hash entry beside it.
  EXPECT_FLOAT_EQ(eng::prefs().getFloat("Backup_extrarunspeed"), 42.5f);
  EXPECT_TRUE(eng::prefs().hasKey("Hash_extrarunspeed"));
  EXPECT_TRUE(eng::prefs().hasKey("bBanned"));

  // Under another key the value does not open: it reads 0, with an error.
  GameConfig::set(GameConfig::kPrefsKey, std::string(64, 'a'));
  // The plain copy still holds 42.5, yet the read gives 0: it is no fallback for a value that
  // fails to open.
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrarunspeed"), 0.0f);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "extrarunspeed does not open"));
  // The store opened under the other key must be closed before the first key is put back, or the
  // next read would still use it.
  System_Upgrades::closeSecureStore();
  GameConfig::set(GameConfig::kPrefsKey, kKey);
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrarunspeed"), 42.5f) << "the file kept its own";
  System_Upgrades::closeSecureStore();
}

TEST_F(ItemWindowsUpgrades, WithoutAConfiguredKeyTheGameMakesOneOnceAndTheLevelsLast) {
  const std::filesystem::path keyFile = prefsDir.path() / System_Upgrades::kKeyFile;
  System_Upgrades::closeSecureStore();
  // The fixture's store was made for the configured key, so the test starts again without it,
  // closing it before the file is removed.
  std::filesystem::remove(prefsDir.path() / "secure_prefs.sqlite");
  GameConfig::set(GameConfig::kPrefsKey, "");
  System_Upgrades::SetUpgradeValue("extrahealth", 7);
  ASSERT_TRUE(std::filesystem::is_regular_file(keyFile));
  EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);
  // Masked to the permission bits and compared for equality, so an extra group or other bit fails
  // as surely as a missing owner bit.
  EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "readable by its owner only";
  const std::optional<std::vector<uint8_t>> key = eng::files::readAll(keyFile);
  ASSERT_TRUE(key);
  // The next run reads the same key and the level it sealed.
  System_Upgrades::closeSecureStore();
  // Reading 7 back shows that the reopened store took its key from the file; a fresh key would not
  // open the sealed level.
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrahealth"), 7.0f);
  EXPECT_EQ(eng::files::readAll(keyFile), key) << "made once";
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "a new key was made and kept in secure_prefs.key"));
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "kept for this run only"));
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // Two digits per byte, high half first: 0x2f adds "2" and then "f", so 32 bytes give 64 digits
  // to look for in the log.
  for (uint8_t b : *key) hex += {digits[b >> 4], digits[b & 15]};
  for (const auto& e : log.entries()) EXPECT_EQ(e.message.find(hex), std::string::npos) << "the key is never logged";

  // A key file that holds no key is left as it is; the levels then last for the run.
  System_Upgrades::closeSecureStore();
  // Three bytes cannot be a 32-byte key. The level sealed under the old key then reads 0, new
  // levels work until the store closes, and the file is not overwritten.
  ASSERT_TRUE(eng::files::writeAll(keyFile, std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrahealth"), 0.0f);
  System_Upgrades::SetUpgradeValue("extrahealth", 3);
  EXPECT_FLOAT_EQ(System_Upgrades::GetUpgradeValue("extrahealth"), 3.0f);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "kept for this run only"));
  EXPECT_EQ(eng::files::readAll(keyFile), (std::vector<uint8_t>{1, 2, 3}));
  System_Upgrades::closeSecureStore();
}

}  // namespace
}  // namespace survival_test
