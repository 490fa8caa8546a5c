// Game-wide state: the service steps, palettes, statistics, reward counters,
// ads pacing, the store link and the bonus bases.
#include "game_fixture.h"

#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/files.h"
#include "engine/io/url.h"

#include <map>

using namespace game_test;

namespace {

using Names = std::vector<std::string>;

// Covers what System_Main does on load and unload, its palettes and counters, the pacing of ads,
// the store link and the granting of packaged bases. The palette, counter, ads and link tests use
// static functions without loading the service, and the counters are checked through the key-value
// store. Effects outside the class go through gameHooks, GameConfig and a replaceable process
// starter, which the tests fill with recorders. The bonus base tests have a fixture of their own
// with one folder to copy from and one to copy into.
class GameWideState : public GameFixture {};

}  // namespace

TEST_F(GameWideState, LoadResetsSpeedAndTimeScaleAndNamesAnUnnamedPlayer) {
  // Speed, time scale and frame rate are moved away from their expected values first, so that the
  // reset done by Load can be seen.
  System_Main::gameSpeed = 0;
  engine.setTimeScale(0.5f);
  engine.setTargetFrameRate(30);
  Names rows;
  // Installed before the service loads, because the rows are added by the ready call, which here
  // comes during LoadSystem.
  gameHooks.addUpgradeRow = [&](const std::string& title, const std::string& key, int min, int max, int step) {
    rows.push_back(title + "/" + key + "/" + std::to_string(min) + "-" + std::to_string(max) + "/" +
                   std::to_string(step));
  };
  Core::Start(engine.createObject("Root"));
  Core::LoadSystem<System_Main>();
  EXPECT_EQ(System_Main::gameSpeed, 1);
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(engine.time().targetFrameRate, -1);
  EXPECT_EQ(System_SimplyData::GetString("playername"), "Unknown Player");
  EXPECT_NE(System_Main::Singleton, nullptr);
  EXPECT_FALSE(log.contains("ISystem:Load:System_Main")) << "its Load writes no line";
  EXPECT_EQ(rows, (Names{"Health/extrahealth/0-100/1", "Stamina/extrastamina/0-100/1",
                         "Health Regen Speed/extrahealthregenspeed/0-100/1", "Jump Force/extrajumpforce/0-100/1",
                         "Run Speed/extrarunspeed/0-100/1"}))
      << "nothing was pending, so the ready call came at once";

  // Gives Unload a changed speed to put back to 1.
  System_Main::SetGameSpeed(0);
  Core::UnloadSystem<System_Main>();
  EXPECT_EQ(System_Main::gameSpeed, 1);
  EXPECT_EQ(System_Main::Singleton, nullptr);

  System_SimplyData::SetString("playername", "Ann");
  Core::LoadSystem<System_Main>();
  EXPECT_EQ(System_SimplyData::GetString("playername"), "Ann") << "a stored name stays";
}

TEST_F(GameWideState, ClothPaletteClampsAndRoundTrips) {
  EXPECT_EQ(System_Main::ClothColorIdToColor(-3), System_Main::ClothColorIdToColor(0));
  EXPECT_EQ(System_Main::ClothColorIdToColor(40), System_Main::ClothColorIdToColor(15));
  EXPECT_EQ(System_Main::ClothColorIdToColor(6), (eng::Color{30 / 255.0f, 104 / 255.0f, 1.0f, 1.0f}));
  // The round trip works because the cloth colours all differ; the skin palette repeats some, so
  // ids do not survive it there.
  for (int id = 0; id < System_Main::clothColorNum; ++id)
    EXPECT_EQ(System_Main::ColorToClothColorId(System_Main::ClothColorIdToColor(id)), id) << id;
  // An unknown colour gives 0, which is also a real id, so a caller cannot tell the two apart. The
  // skin lookup returns -1 instead.
  EXPECT_EQ(System_Main::ColorToClothColorId({0.5f, 0.5f, 0.01f, 1}), 0) << "no match";
}

TEST_F(GameWideState, SkinPaletteLookupsAndTheRandomNaturalSkin) {
  const eng::Color fallback{198 / 255.0f, 157 / 255.0f, 127 / 255.0f, 1};
  // Ids outside 0..15 give a fixed colour here, whereas the cloth palette clamps to its nearest
  // end.
  EXPECT_EQ(System_Main::SkinColorIdToColor(-1), fallback);
  EXPECT_EQ(System_Main::SkinColorIdToColor(16), fallback);
  EXPECT_EQ(System_Main::SkinColorIdToColor(8), (eng::Color{174 / 255.0f, 1 / 255.0f, 1 / 255.0f, 1}));
  // Where two ids share a colour the lookup returns the lower one, so an id may change on its way
  // through a colour and back.
  EXPECT_EQ(System_Main::SkinColorToId(System_Main::SkinColorIdToColor(3)), 0) << "3 has the colour of 0";
  EXPECT_EQ(System_Main::SkinColorToId(System_Main::SkinColorIdToColor(13)), 9) << "13 has the colour of 9";
  EXPECT_EQ(System_Main::SkinColorToId(System_Main::SkinColorIdToColor(15)), 15);
  EXPECT_EQ(System_Main::SkinColorToId({0.5f, 0.5f, 0.5f, 1}), -1);
  EXPECT_EQ(System_Main::SkinColorToId({fallback.r, fallback.g, fallback.b, 0.5f}), -1) << "alpha counts";

  std::map<int, int> counts;
  // A fixed seed keeps the counts the same from run to run.
  eng::random().seed(11);
  for (int i = 0; i < 6000; ++i) {
    const eng::Color c = System_Main::GetRandomSkinColorForNormalPeople();
    // Stays -1 for a colour outside the palette; such a colour would become a sixth key and fail
    // the size check below.
    int id = -1;
    for (int k = 0; k < 16; ++k)
      if (System_Main::SkinColorIdToColor(k) == c && id < 0) id = k;
    ++counts[id];
  }
  // Checked before the lookups below, since operator[] on a map inserts missing keys. The 6000
  // draws fall into six equal shares of about 1000: ids 4 to 7 take one each, and the colour
  // shared by ids 0 and 3 takes two.
  EXPECT_EQ(counts.size(), 5u);
  for (int id = 4; id <= 7; ++id) EXPECT_NEAR(counts[id], 1000, 150) << id;
  EXPECT_NEAR(counts[0], 2000, 200) << "id 3 (the colour of id 0) comes twice as often";
}

TEST_F(GameWideState, ClothIdsPackIntoOneByte) {
  System_SimplyData::SetInt("cloth_shirt_colorId", 5);
  System_SimplyData::SetInt("cloth_legs_colorId", 12);
  const uint8_t b = System_Main::GetTorsoAndLegsClothIdByte();
  // The shirt id takes the low four bits and the legs id the high four: 12 * 16 + 5 = 197. Each id
  // therefore has to stay within 0..15.
  EXPECT_EQ(b, 197);
  EXPECT_EQ(System_Main::GetTorsoClothColorIdFromTorsoAndLegsClothIdByte(b), 5);
  EXPECT_EQ(System_Main::GetLegsClothColorIdFromTorsoAndLegsClothIdByte(b), 12);
}

TEST_F(GameWideState, StatisticsAndRewardCountersLiveInTheStore) {
  EXPECT_EQ(System_Main::GetStat(StatCode::Kills), 0);
  System_Main::IncreaseStat(StatCode::Kills, 3);
  System_Main::IncreaseStat(StatCode::Kills, 2);
  // The key is \"stat_\" followed by the name of the code, so renaming a code would lose the
  // counts already stored.
  EXPECT_EQ(System_SimplyData::GetInt("stat_Kills"), 5);
  System_Main::SetStat(StatCode::QueensSummoned, 9);
  EXPECT_EQ(System_SimplyData::GetInt("stat_QueensSummoned"), 9);
  EXPECT_EQ(System_Main::GetLastRewardDayNum(), 0);
  // Takes no value: each call adds one to the stored count, so two calls bring it from 0 to 2.
  // SetRewardMonthDay stores the number it is given.
  System_Main::SetRewardDayNum();
  System_Main::SetRewardDayNum();
  EXPECT_EQ(System_SimplyData::GetInt("last_reward_day"), 2);
  System_Main::SetRewardMonthDay(17);
  EXPECT_EQ(System_Main::GetLastRewardMonthDay(), 17);
  EXPECT_EQ(System_SimplyData::GetInt("last_reward_day_month"), 17);
}

TEST_F(GameWideState, AdsArePacedByRealTimeSinceTheLastVideo) {
  System_Main::LastAdTime = 0;
  EXPECT_TRUE(System_Main::CanShowNormalAd()) << "no ad yet";
  EXPECT_EQ(System_Main::AdInterval, 120);
  // Moves the clock off 0 first, because a LastAdTime of 0 stands for no ad shown yet.
  frame(1.0f);
  System_Main::LastAdTime = static_cast<float>(engine.time().realtimeSinceStartup);
  engine.setTimeScale(0);  // real time goes on
  // 119 seconds are still too few; the next frame makes it 120, and an ad is allowed from exactly
  // the interval on.
  for (int i = 0; i < 119; ++i) frame(1.0f);
  EXPECT_FALSE(System_Main::CanShowNormalAd());
  frame(1.0f);
  EXPECT_TRUE(System_Main::CanShowNormalAd());
  // The time is static, so it is put back for the tests that follow.
  System_Main::LastAdTime = 0;
}

TEST_F(GameWideState, RatingOpensTheStorePageOfTheConfiguredApplication) {
  std::vector<std::vector<std::string>> opened;
  // Records the command instead of starting a process, and returns true as a successful start
  // would.
  eng::setProcessStarterForUrls([&](const std::vector<std::string>& argv) {
    opened.push_back(argv);
    return true;
  });
  System_Main::OpenRate();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no application identifier"));
  GameConfig::set(GameConfig::kApplicationId, "com.example.island");
  System_Main::OpenRate();
  ASSERT_EQ(opened.size(), 1u);
  // The address is the last argument; what comes before it in the command is not checked.
  EXPECT_EQ(opened[0].back(), "market://details?id=com.example.island");
  GameConfig::set(GameConfig::kApplicationId, "");
  eng::setProcessStarterForUrls(nullptr);
}

namespace {

// Sets up a grant from end to end: the packaged folder holds the source file, the data folder
// receives the copy, and the hooks record the toast, the gold and the opened window. The
// destructor clears the folder and configuration values because they are global and both folders
// belong to this fixture.
class BonusBase : public GameFixture {
 protected:
  BonusBase() {
    eng::files::setDataFolder(data.path());
    GameConfig::set(GameConfig::kPackagedAssets, packaged.path().string());
    // Hex text, two digits to a byte: the nine bytes 1 to 8 and 255, which must match the key
    // array in encipher().
    GameConfig::set(GameConfig::kBonusBaseKey, "0102030405060708ff");
    gameHooks.showToast = [this](const std::string& t) { toasts.push_back(t); };
    gameHooks.giveGold = [this](int amount, float volume) { gold.emplace_back(amount, volume); };
    gameHooks.openLoadBaseWindow = [this] { ++loadBaseWindows; };
    // Lists the real data folder, so the number given to a new base follows from the files written
    // by earlier grants.
    gameHooks.getSavesAll = [this]() -> std::optional<Names> { return eng::files::list(data.path(), ".sav"); };
  }
  ~BonusBase() override {
    eng::files::setDataFolder({});
    GameConfig::set(GameConfig::kPackagedAssets, "");
    GameConfig::set(GameConfig::kBonusBaseKey, "");
  }
  // A missing file reads as an empty vector, which differs from plain, so a copy that was not
  // written fails the comparison.
  std::vector<uint8_t> read(const std::string& name) { return eng::files::readAll(data.path() / name).value_or(std::vector<uint8_t>{}); }

  testing_support::TempDir data;
  testing_support::TempDir packaged;
  Names toasts;
  std::vector<std::pair<int, float>> gold;
  int loadBaseWindows = 0;
  // Twelve bytes, longer than the nine-byte key, so the last three are covered by the key starting
  // over.
  const std::vector<uint8_t> plain = {'B', 'A', 'S', 'E', 0, 1, 2, 3, 4, 5, 6, 7};
};

// XOR with a repeating key is its own inverse, so deciphering is the same operation: 'B' (0x42)
// with key byte 1 becomes 0x43, and the same step turns it back. The bytes are taken by value,
// which leaves plain unchanged for the comparison.
std::vector<uint8_t> encipher(std::vector<uint8_t> bytes) {
  const uint8_t key[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0xff};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % 9];
  return bytes;
}

}  // namespace

TEST_F(BonusBase, AGrantCopiesTheDecipheredBaseUnderTheNextNumber) {
  ASSERT_TRUE(eng::files::writeAll(packaged.path() / "Fort.sav", encipher(plain)));
  EXPECT_TRUE(System_Main::GiveHiddenMap("Fort", 50, true)) << "it reports the copy";
  EXPECT_EQ(read("Fort_1.sav"), plain);
  EXPECT_EQ(toasts, (Names{"You received the Base!"}));
  EXPECT_EQ(gold, (std::vector<std::pair<int, float>>{{50, 1.0f}}));
  EXPECT_EQ(loadBaseWindows, 1);

  System_Main::GiveHiddenMap("Fort", 0, true);
  EXPECT_EQ(read("Fort_2.sav"), plain) << "a base granted twice is stored twice";

  // A number that is already taken (other saves were deleted) moves on to the
  // next free one instead of refusing the grant.
  ASSERT_TRUE(eng::files::remove(data.path() / "Fort_1.sav"));
  toasts.clear();
  // One save is left, so counting suggests number 2; Fort_2.sav exists already, and the grant
  // moves on to 3.
  System_Main::GiveHiddenMap("Fort", 0, true);
  EXPECT_EQ(read("Fort_3.sav"), plain);
  EXPECT_EQ(toasts, (Names{"You received the Base!"}));

  // Not enciphered: copied as it is.
  ASSERT_TRUE(eng::files::writeAll(packaged.path() / "Plain.sav", plain));
  // Without this hook there is nothing to count, so numbering starts at 1.
  gameHooks.getSavesAll = nullptr;
  System_Main::GiveHiddenMap("Plain", 0, false);
  EXPECT_EQ(read("Plain_1.sav"), plain) << "without a list of saves the number is 1";
}

TEST_F(BonusBase, NamesThatLeaveTheirFoldersAndMissingKeysOrFilesWriteNothing) {
  ASSERT_TRUE(eng::files::writeAll(packaged.path() / "Fort.sav", encipher(plain)));
  // One name for each way out: a step up, an absolute path, a step up written with backslashes,
  // and no name at all.
  for (const std::string name : {"../Fort", "/tmp/Fort", "a\\..\\b", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(System_Main::GiveHiddenMap(name, 0, true));
  }
  EXPECT_FALSE(System_Main::GiveHiddenMap("Missing", 0, true));
  // The packaged file exists this time, so only the unusable key can stop the grant; nothing may
  // be copied still enciphered.
  GameConfig::set(GameConfig::kBonusBaseKey, "short");
  EXPECT_FALSE(System_Main::GiveHiddenMap("Fort", 0, true)) << "nothing copied is reported as such";
  EXPECT_TRUE(eng::files::list(data.path()).empty());
  // Where \"../Fort\" would have landed had the name been joined to the data folder as it stands.
  EXPECT_FALSE(eng::files::exists(data.path().parent_path() / "Fort_1.sav")) << "nothing beside the data folder";
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(loadBaseWindows, 0);
  // The three messages differ by cause: a refused name, a file that is not there and a key that
  // cannot be used.
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "refused the base name"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "cannot be read"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "GAME_BONUS_BASE_KEY"));
}
