// The prebuilt bases: the small one earned over six presses and received on
// the seventh, the count kept when no copy was made, preview pictures from a
// loopback server cached and shown at once next time, and the packaged
// stand-ins that the survival save reader takes as square floors.

#include "reward_fixture.h"

#include "content/bases_showcase.h"
#include "content/text_hash.h"
#include "core/simply_data.h"
#include "survival/base_save.h"
#include "survival/buildable.h"

#include "engine/io/fake_http_server.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/ui.h"
#include "support/temp_dir.h"

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

class BasesShowcase : public RewardTest {
 protected:
  // The settings are static and would reach later tests. The destructor also runs when an ASSERT
  // leaves the test early.
  ~BasesShowcase() override {
    GameConfig::set(GetBasesManager::kPreviewsSetting, "");
    GameConfig::set(GameConfig::kPackagedAssets, "");
  }
  // The panel, started (its entries are built when it starts).
  GetBasesManager* panel() {
    // The frame lets the panel start. Before it there are no entries to look up.
    GetBasesManager* m = buildBasesShowcase(engine, nullptr);
    frame();
    return m;
  }
  // Finds an entry by its save name and passes over empty handles. It gives null when none
  // matches, so the name has to be one of the panel's.
  static UIBaseShowcase* entry(GetBasesManager* m, const std::string& save) {
    for (const auto& h : m->entries)
      if (h && h->savFile == save) return h.get();
    return nullptr;
  }
  static int previews(const UIBaseShowcase* e) { return static_cast<int>(e->imgPrevs->children().size()); }
  // A picture w pixels wide and 2 high. The widths 1 to 9 used below make each body different, and
  // PNG bytes under a .jpg path show that the name does not decide the format.
  static std::string png(int w) {
    eng::Texture2D t(w, 2);
    t.fill({1, 0, 0, 1});
    const auto bytes = t.encodeToPng();
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(BasesShowcase, TheSmallBaseOverSevenPresses) {
  GetBasesManager* m = panel();
  ASSERT_EQ(m->entries.size(), 3u);
  EXPECT_EQ(m->entries[0]->title->text(), "BIG BASE");
  EXPECT_EQ(m->entries[0]->adsPrice, 24);
  EXPECT_EQ(m->entries[1]->adsPrice, 12);
  UIBaseShowcase* small = entry(m, "Small_Base");
  ASSERT_NE(small, nullptr);
  // The hash of "watchedadsforbase_Small_Base", also among the known values of PictureTextHash.
  // The count is stored under this name, so another hash would lose the player's progress.
  EXPECT_EQ(small->getBasePrefsName(), "-292361816");
  // The labels follow the count only when a frame runs, so each check of them comes after one.
  frame();
  EXPECT_EQ(small->info->text(), "WATCH 6 VIDEOS TO RECEIVE THIS BASE!");
  EXPECT_EQ(small->buttonTxt->text(), "WATCH VIDEO");

  // No frames are needed between presses, as each reward is answered within its request. With a
  // price of 6 the first press leaves 5, and the sixth unlocks the base without handing it over.
  for (int press = 1; press <= 6; ++press) small->button->press();
  EXPECT_EQ(toasts, (std::vector<std::string>{
                        "Watch 5 more videos to receive this base!", "Watch 4 more videos to receive this base!",
                        "Watch 3 more videos to receive this base!", "Watch 2 more videos to receive this base!",
                        "Watch 1 more videos to receive this base!", "You have unlocked the base!"}));
  frame();
  EXPECT_EQ(small->info->text(), "YOU CAN RECEIVE THIS BASE!");
  EXPECT_EQ(small->buttonTxt->text(), "RECEIVE BASE");

  // The count now equals the price, so this press copies the save and sets the count back to 0
  // instead of showing a video.
  small->button->press();
  EXPECT_EQ(lastToast(), "You received the Base!");
  EXPECT_TRUE(eng::files::isFile(dataDir.path() / "Small_Base_1.sav"));
  EXPECT_EQ(System_SimplyData::GetInt(small->getBasePrefsName()), 0);
  frame();
  EXPECT_EQ(small->buttonTxt->text(), "WATCH VIDEO");
  EXPECT_EQ(System_SimplyData::GetInt(entry(m, "Mid_Base")->getBasePrefsName()), 0) << "each base counts apart";
}

TEST_F(BasesShowcase, TheCountStaysWhenNoCopyWasMadeAndReadsAsZeroWhenOfAnotherType) {
  testing_support::TempDir empty;
  // An empty folder stands in for the packaged files, so there is no save to copy.
  GameConfig::set(GameConfig::kPackagedAssets, empty.path().string());
  GetBasesManager* m = panel();
  UIBaseShowcase* small = entry(m, "Small_Base");
  // The count is set straight to the price of 6, so the call below goes to receiving.
  System_SimplyData::SetInt(small->getBasePrefsName(), 6);
  small->WatchVideoForBase();
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "the packaged base"));
  EXPECT_EQ(System_SimplyData::GetInt(small->getBasePrefsName()), 6) << "the player has not had the base";

  // A text under the same name must read as 0 and not as an error. 0 is below the price, so the
  // base cannot be received.
  System_SimplyData::SetString(small->getBasePrefsName(), "six");
  EXPECT_EQ(small->watchedCount(), 0);
  EXPECT_FALSE(small->CanReceiveBase());
}

TEST_F(BasesShowcase, PreviewPicturesAreCachedAndShownInTheBuildingStepNextTime) {
  FakeHttpServer server;
  std::string links;
  for (int i = 0; i < 9; ++i) {
    const std::string path = "/prev/" + std::to_string(i) + ".jpg";
    // Address 4 answers normally but its body cannot be decoded, so the failure lies in the
    // picture and not in the connection.
    server.route(path, FakeRoute{.body = i == 4 ? std::string("not a picture") : png(i + 1)});
    links += server.url(path) + (i < 8 ? "," : "");
  }
  // Set before the panel exists, because the entries are built when it starts.
  GameConfig::set(GetBasesManager::kPreviewsSetting, links);
  GetBasesManager* m = panel();
  // The nine addresses go to the bases in order, three each: 0 to 2, 3 to 5 and 6 to 8. Number 4
  // fails, so the middle base ends with two.
  ASSERT_TRUE(runUntil([&] { return previews(entry(m, "Big_Base")) == 3 && previews(entry(m, "Mid_Base")) == 2 &&
                                    previews(entry(m, "Small_Base")) == 3; },
                       900));
  EXPECT_TRUE(log.contains("Wystapil problem z zaladowaniem obrazka: CantDownload"));
  // The cache name is built from the hash of the full address, so the same address finds its file
  // again in the next panel.
  const std::string cached = (dataDir.path() / ("BaseImage_" + pictureTextHashName(server.url("/prev/0.jpg")) + ".png")).string();
  EXPECT_TRUE(eng::files::isFile(cached));

  // The next panel: every cached picture is there in the step that builds the entry.
  engine.destroyImmediate(m->object());
  // Only one frame follows, and the full counts have to be there after it, read from the cached
  // files.
  GetBasesManager* again = buildBasesShowcase(engine, nullptr);
  frame();
  EXPECT_EQ(previews(entry(again, "Big_Base")), 3);
  EXPECT_EQ(previews(entry(again, "Small_Base")), 3);
  // The pictures that worked are asked for once over both panels. Number 4 was never cached, so
  // the second panel may ask again.
  for (int i = 0; i < 9; ++i) EXPECT_LE(server.hits("/prev/" + std::to_string(i) + ".jpg"), i == 4 ? 2 : 1);
}

TEST_F(BasesShowcase, WithoutPreviewAddressesNothingIsFetched) {
  GetBasesManager* m = panel();
  // One second of frames gives a fetch that should not have begun the time to show itself.
  frames(60);
  for (const auto& e : m->entries) EXPECT_EQ(previews(e.get()), 0);
  EXPECT_TRUE(eng::files::list(dataDir.path(), ".png").empty());
}

TEST(PackagedBases, TheStandInsAreSquareFloorsTheSaveReaderTakes) {
  struct Case {
    const char* save;
    int side;
  };
  for (const Case& c : {Case{"Big_Base", 8}, Case{"Mid_Base", 4}, Case{"Small_Base", 2}}) {
    SCOPED_TRACE(c.save);
    const auto bytes = eng::files::readAll(GameConfig::packagedAssetsFolder() / (std::string(c.save) + ".sav"));
    // Both optionals are checked with ASSERT because reading an empty one is undefined.
    ASSERT_TRUE(bytes.has_value());
    const BaseSaveParse parse = parseBaseSave(*bytes);
    ASSERT_TRUE(parse.save.has_value());
    // A side of 8 gives 64 buildings, 4 gives 16 and 2 gives 4.
    EXPECT_EQ(static_cast<int>(parse.save->buildings.size()), c.side * c.side);
    for (const BuildingRecord& b : parse.save->buildings) EXPECT_EQ(b.kind, static_cast<int>(BuildableType::Floor));
  }
}

}  // namespace
}  // namespace content_test
