// Base saves end to end: a base with every kind of record survives a save,
// a clear and a read; old layouts still load; hostile files are refused
// whole with the row and byte named and the scene untouched; save names
// stay in the data folder; the new-base window checks names.

#include "base_save_fixture.h"

#include "survival/base_save_stations.h"
#include "survival/base_windows.h"
#include "survival/box_of_items.h"
#include "survival/save_stream.h"
#include "survival/water_purifier.h"

#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace survival_test {
namespace {

// World items come back in no particular order.
std::vector<WorldItemRecord> sortedItems(std::vector<WorldItemRecord> items) {
  // The keys are type, count, x and z, taken in that order, so a height is not compared: two
  // records that differ in y alone could land either way round. The items saved here differ in
  // type, which settles their order at the first key.
  std::sort(items.begin(), items.end(), [](const WorldItemRecord& a, const WorldItemRecord& b) {
    return std::tuple(static_cast<int>(a.type), a.count, a.position.x, a.position.z) <
           std::tuple(static_cast<int>(b.type), b.count, b.position.x, b.position.z);
  });
  return items;
}

// A refused file is marked as a failure with the parser's message, and an empty save is handed
// back in its place. The caller then goes on to its own checks instead of reaching into an
// optional that holds nothing.
BaseSave parsed(const std::vector<uint8_t>& bytes) {
  BaseSaveParse p = parseBaseSave(bytes);
  EXPECT_TRUE(p.save) << p.error;
  return p.save.value_or(BaseSave{});
}

class BaseSaveRoundTrip : public BaseSaveTest {};

TEST_F(BaseSaveRoundTrip, EveryKindOfRecordComesBackAsItWasSaved) {
  // These three are static state of the scene and the running game, not of the base. The header
  // takes the map name and the preferred seed from them, as checked further down.
  Scene_Play::requestedMapName = "RandomIsland";
  Scene_Play::pref_prefered_seed = 1234;
  RunningGame::aiGameMode = AIGameMode::OceanSurvival;
  place(BuildableType::Floor, 0, 0, 0);
  place(BuildableType::Floor, 0, 0, 1);
  Buildable* catcher = place(BuildableType::Floor_Catcher, 1, 0, 0);
  eng::Component* net = baseSaveHooks().catcherNetOf(catcher->object());
  place(BuildableType::Wall, 0, 0, 0, 1);
  give(ItemType::Plank, 12);
  give(ItemType::Rope, 3);

  ItemPickup* held = itemManager().instantiateItemPickup(ItemType::Scrap, {2, 0.3f, 0}, 2, 900, -1);
  // The save can't store a handle to a net, so it writes the grid cell of the catcher piece that
  // carries it. The catcher stands at 1, 0, 0, and that is the cell looked for in the saved record
  // below.
  held->onCaughtInNet(net);
  ItemPickup* dropped = itemManager().instantiateItemPickup(ItemType::Leaves, {-3, 0.2f, 4}, 5, 901, -1);
  dropped->bDroppedByPlayer = true;

  eng::Object* chest = construct(ItemType::Cn_Chest, {4, 0, 4});
  chest->getComponent<BoxOfItems>()->addItem(ItemType::Nails, 7);
  // The fixture's hooks keep these records in a map by object, and the real station code takes no
  // part. The values are set in the middle of a cycle, so a reader that started stations afresh
  // would show up in the comparison.
  const std::vector<std::pair<ItemType, StationRecord>> stationsMidCycle = {
      {ItemType::Cn_Cooker, CookerRecord{1, ItemType::Fish, 12.5f}},
      {ItemType::Cn_WaterPurifier, PurifierRecord{1, 3.0f}},
      {ItemType::Cn_PalmBox, PalmBoxRecord{2, 11, 200.0f, 200.0f}},
      {ItemType::Cn_SeedBox, SeedBoxRecord{{{{ItemType::Seeds, 40, 190}, {}, {ItemType::Seeds, 0, 210}}}}},
  };
  float x = 6;
  // x starts at 6 and grows before it is used, so the four stations stand at x 8, 10, 12 and 14,
  // clear of each other. The record goes in under the object just built, which is the key the
  // capture hook looks up.
  for (const auto& [type, record] : stationsMidCycle) stations[construct(type, {x += 2, 0, -4})] = record;
  bot({10, 0, 10}, kTaskFollowTheLeader);
  bot({-10, 0, 10}, 3);
  frame();

  // save and read return true when they fail, so a success is asserted with ASSERT_FALSE
  // throughout these tests.
  ASSERT_FALSE(DataSystem::save("round"));
  const BaseSave first = parsed(fileBytes("round.sv2"));
  // Two floors, the catcher and the wall make four buildings; the chest and the four stations make
  // five constructions.
  ASSERT_EQ(first.buildings.size(), 4u);
  ASSERT_EQ(first.constructions.size(), 5u);
  ASSERT_EQ(first.bots.size(), 2u);
  EXPECT_EQ(first.header.mapName, "RandomIsland");
  EXPECT_EQ(first.header.preferredSeed, 1234);
  EXPECT_EQ(first.food, (LifeBarRecord{100, 40}));
  const auto heldRecord = std::find_if(first.items.begin(), first.items.end(),
                                       [](const WorldItemRecord& r) { return r.type == ItemType::Scrap; });
  ASSERT_NE(heldRecord, first.items.end());
  EXPECT_TRUE(heldRecord->heldByNet);
  EXPECT_EQ(heldRecord->netCell, glm::ivec3(1, 0, 0));

  // Clear everything the save holds, as a new play scene would start.
  clearBase();
  ItemPickup::deleteAllItemPickups();
  inventory().clearAllSlotsBeforeReadingSave();
  stations.clear();
  // With the bars set back to their defaults and the station map emptied, the values checked after
  // the read can only have come from the file.
  foodBar = drinkBar = LifeBarRecord{};
  frame();
  ASSERT_TRUE(manager().placedPieces().empty());

  ASSERT_FALSE(DataSystem::read("round")) << DataSystem::lastReadErrorText;
  EXPECT_EQ(foodBar, (LifeBarRecord{100, 40}));
  // Five constructions come back but only four records are applied: the chest keeps its contents
  // in its box and has no station record.
  EXPECT_EQ(stations.size(), 4u);
  ASSERT_FALSE(DataSystem::save("again"));
  BaseSave second = parsed(fileBytes("again.sv2"));

  // World items are sorted in copies of both saves before they are compared. The lists are
  // compared one by one first, so a failure names the list that differs; the last comparison then
  // covers the header, the player and whatever else the save holds.
  BaseSave a = first, b = second;
  a.items = sortedItems(a.items);
  b.items = sortedItems(b.items);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.buildings, b.buildings);
  EXPECT_EQ(a.constructions, b.constructions);
  EXPECT_EQ(a.bots, b.bots);
  EXPECT_EQ(a.inventory, b.inventory);
  EXPECT_EQ(a, b);
}

TEST_F(BaseSaveRoundTrip, ARealStationKeepsItsCycleThroughASave) {
  installBaseSaveStations();
  eng::Object* o = construct(ItemType::Cn_WaterPurifier, {3, 0, 3});
  frame();
  auto* purifier = o->getComponent<WaterPurifier>();
  ASSERT_NE(purifier, nullptr);
  purifier->setState(WaterPurifierState::Purifying);
  purifier->timeLeft = 12.5f;
  ASSERT_FALSE(DataSystem::save("purifier"));
  const BaseSave saved = parsed(fileBytes("purifier.sv2"));
  ASSERT_EQ(saved.constructions.size(), 1u);
  EXPECT_EQ(saved.constructions[0].station, StationRecord(PurifierRecord{1, 12.5f}));

  clearBase();
  frame();
  ASSERT_FALSE(DataSystem::read("purifier")) << DataSystem::lastReadErrorText;
  frame();
  const std::vector<Constructable*> placed = constructing().placedConstructions();
  ASSERT_EQ(placed.size(), 1u);
  const auto* back = placed[0]->getComponent<WaterPurifier>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->state, WaterPurifierState::Purifying);
  // The frame run after the read may already count some of the time down, so the check allows a
  // tenth of a second.
  EXPECT_NEAR(back->timeLeft, 12.5f, 0.1f);
}

TEST_F(BaseSaveRoundTrip, AnEmptyBaseWritesFourZeroCountsAfterTheInventory) {
  ASSERT_FALSE(DataSystem::save("empty"));
  ASSERT_TRUE(eng::files::isFile(savePath("empty.sv2")));
  const std::vector<uint8_t> bytes = fileBytes("empty.sv2");
  ASSERT_GE(bytes.size(), 16u);
  // The tail is four 32-bit counts of zero, for buildings, items, constructions and bots: 4 x 4 =
  // 16 bytes.
  EXPECT_TRUE(std::all_of(bytes.end() - 16, bytes.end(), [](uint8_t v) { return v == 0; }));
  EXPECT_TRUE(log.contains("Successfully saved " + std::to_string(bytes.size()) + " bytes to empty.sv2"));
}

TEST_F(BaseSaveRoundTrip, ALongBaseReadsInWorkThatGrowsWithItsLength) {
  ASSERT_FALSE(DataSystem::save("long"));
  BaseSave s = parsed(fileBytes("long.sv2"));
  // The saved empty base serves as a valid frame, and the long lists are added to its parsed form.
  // The floors fill 40 columns, so entry 1499 lands at x 19, z 37 and no two share a cell. The
  // bots stand 20 to a row from z 40 to 54, beyond the last floor.
  for (int i = 0; i < 20000; ++i) s.inventory.push_back({ItemType::Stone, 1 + i % 50, SlotType::Backpack});
  for (int i = 0; i < 1500; ++i) s.buildings.push_back({static_cast<int32_t>(BuildableType::Floor), i % 40, 0, i / 40, 0, 90, {}});
  for (int i = 0; i < 300; ++i) s.bots.push_back(BotRecord{{static_cast<float>(i % 20), 0, 40.0f + static_cast<float>(i / 20)}});
  writeFile("long.sv2", encodeBaseSave(s));
  // Counts how often the inventory tells its listeners of a change. A reader that announced the
  // slots one at a time would bring this to 20000.
  struct Counter : IListener_Inventory {
    int modified = 0;
    void OnInventoryModified() override { ++modified; }
  } counter;
  System_Inventory::eventHandlers.AddHandler(&counter);
  ASSERT_FALSE(DataSystem::read("long")) << DataSystem::lastReadErrorText;
  System_Inventory::eventHandlers.RemoveHandler(&counter);
  // The stacks hold 1 to 50 stones and come back slot for slot; merging stacks of the same item
  // would give a smaller number.
  EXPECT_EQ(inventory().slots.size(), 20000u);
  EXPECT_LE(counter.modified, 2) << "the listeners hear of the stored slots once, not once a slot";
  // Every piece stands in its cell, found there without a walk of the whole base.
  ASSERT_EQ(manager().placedPieces().size(), 1500u);
  // A step of 97 samples the base without staying in one column: 0 is cell 0, 0, then 97 is x 17,
  // z 2, then 194 is x 34, z 4. The lookup at x 41 after it lies past the last column, 39, and
  // must find nothing.
  for (int i = 0; i < 1500; i += 97) EXPECT_NE(manager().findBuild(i % 40, 0, i / 40, BuildableType::Floor), nullptr) << i;
  EXPECT_EQ(manager().findBuild(41, 0, 0, BuildableType::Floor), nullptr);
  // The limit applies when the bots are brought back, not when the file is parsed: 300 stored bots
  // are no reason to refuse the base, and those past the limit are dropped with a warning.
  EXPECT_EQ(Character::getAliveCharsAIsFromTeam(AITeam::Reds).size(), kMaxRestoredBots);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Read: 300 bots stored, the first 256 come back"));
}

TEST(BaseSaveFormat, LongMapNamesGetATwoByteLengthPrefix) {
  BaseSave s;
  s.header.mapName = std::string(200, 'm');
  const std::vector<uint8_t> bytes = encodeBaseSave(s);
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(bytes[0], 4);
  // The length is written seven bits at a time, lowest first, with the top bit set while more
  // bytes follow. 200 is 1 x 128 + 72, so the first byte is 72 + 128 = 0xC8 and the second is 1.
  // It starts at byte 4, after the version number.
  EXPECT_EQ(bytes[4], 0xC8);
  EXPECT_EQ(bytes[5], 0x01);
  EXPECT_EQ(parseBaseSave(bytes).save->header.mapName, s.header.mapName);
}

TEST_F(BaseSaveRoundTrip, ABaseSavedInAnyModeLoadsInThatMode) {
  Scene_Play::requestedMapName = "Ocean";
  // Runs over the enum's values up to its end marker, so a mode added before the marker is tested
  // without a change here.
  for (int m = 0; m < static_cast<int>(AIGameMode::MaxGameModes); ++m) {
    const auto mode = static_cast<AIGameMode>(m);
    SCOPED_TRACE(gameModeName(mode));
    RunningGame::aiGameMode = mode;
    ASSERT_FALSE(DataSystem::save("modes"));
    int level = 0, seed = 0, preferred = 0;
    AIGameMode header = AIGameMode::Deathmatch;
    EXPECT_EQ(DataSystem::Wrapper_GetSceneNameForSaveName("modes", level, seed, preferred, header), "Ocean");
    EXPECT_EQ(header, mode);
    // The running mode is changed between save and read, so the mode found afterwards has to be
    // the one from the file.
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    EXPECT_FALSE(DataSystem::read("modes")) << DataSystem::lastReadErrorText;
    EXPECT_EQ(RunningGame::aiGameMode, mode);
  }
}

// --- old layouts --------------------------------------------------------------------------------

class BaseSaveOldLayouts : public BaseSaveTest {};

TEST_F(BaseSaveOldLayouts, VersionThreeReadsWithoutModeOrPreferredSeed) {
  // The old file is written by hand, field by field, because the encoder writes the current layout
  // only. The order of the calls is the layout: a field left out or swapped shifts the ones after
  // it.
  SaveWriter w;
  w.writeI32(3);
  w.writeString("Ocean");
  w.writeI32(2);
  w.writeI32(77);
  w.writeF32(18.0f);                     // time of day
  w.writeVec3({4, 1, 6});                // player
  w.writeQuat(glm::quat(1, 0, 0, 0));    // camera
  w.writeF32(10), w.writeF32(90), w.writeF32(55);  // pitch, yaw, health
  // Two pairs of bar values, food first and drink second; the drink bar is later expected to be
  // 100 and 30.
  for (float v : {100.0f, 20.0f, 100.0f, 30.0f}) w.writeF32(v);
  w.writeI32(1);  // inventory
  w.writeI32(static_cast<int>(ItemType::Plank)), w.writeI32(9), w.writeI32(static_cast<int>(SlotType::Backpack));
  w.writeI32(1);  // buildings
  for (int v : {1, 0, 0, 0, 0, 80, 0}) w.writeI32(v);
  for (int i = 0; i < 3; ++i) w.writeI32(0);  // items, constructions, bots
  writeFile("three.sv2", w.bytes());

  // The outputs start at values the file doesn't hold, so the check shows that the header reader
  // sets them, the preferred seed included, which becomes 0.
  int level = -1, seed = -1, preferred = -1;
  AIGameMode mode = AIGameMode::Deathmatch;
  EXPECT_EQ(DataSystem::Wrapper_GetSceneNameForSaveName("three", level, seed, preferred, mode), "Ocean");
  EXPECT_EQ(std::tie(level, seed, preferred), std::make_tuple(2, 77, 0));
  EXPECT_EQ(mode, AIGameMode::SurvivalPeaceNoEnemies);

  // The header reader has to return some mode and gives peaceful survival. The full read instead
  // leaves the running mode as it was, which is why Arena is set first.
  RunningGame::aiGameMode = AIGameMode::Arena;
  ASSERT_FALSE(DataSystem::read("three")) << DataSystem::lastReadErrorText;
  EXPECT_EQ(RunningGame::aiGameMode, AIGameMode::Arena);  // a version 3 file carries no mode
  EXPECT_EQ(slotTexts(), std::vector<std::string>{"9 Plank Backpack"});
  ASSERT_EQ(manager().placedPieces().size(), 1u);
  EXPECT_EQ(manager().placedPieces()[0]->health, 80);
  EXPECT_FLOAT_EQ(body->health, 55);
  EXPECT_EQ(drinkBar, (LifeBarRecord{100, 30}));
}

TEST_F(BaseSaveOldLayouts, VersionTwoDoublesPositionsAndConvertsOldItemNumbers) {
  SaveWriter w;
  w.writeI32(2);
  // Doubled on reading, this becomes 4, 1, 6, the player position expected below.
  w.writeVec3({2, 0.5f, 3});  // half scale
  w.writeQuat(glm::quat(1, 0, 0, 0));
  w.writeF32(5), w.writeF32(45);
  w.writeF32(0), w.writeF32(0);  // ignored
  for (float v : {100.0f, 50.0f, 100.0f, 60.0f}) w.writeF32(v);
  w.writeI32(1), w.writeI32(1), w.writeI32(4);  // 4 x old 1 (Plank)
  // The 2 is the length of the skipped list and 7 and 8 are its entries. A reader that didn't step
  // over both would take one of them for the number of buildings.
  w.writeI32(0), w.writeI32(2), w.writeI32(7), w.writeI32(8);  // ignored value and skipped list
  w.writeI32(1);
  // A building has five numbers in this layout, where version 3 has seven; there is no health
  // among them.
  for (int v : {1, 0, 0, 0, 0}) w.writeI32(v);
  w.writeI32(2);  // objects: a chest holding old 3 (Scrap), a cooker of version 2 cooking old 16 (Fish)
  w.writeI32(33), w.writeVec3({1, 0, 1}), w.writeQuat(glm::quat(1, 0, 0, 0));
  // One entry in the chest: old item 3, six pieces. The cooker's 1, 16 and 8.0 below turn into the
  // record with Fish and 8 seconds.
  w.writeI32(1), w.writeI32(3), w.writeI32(6);
  w.writeI32(12), w.writeVec3({-1, 0, 2}), w.writeQuat(glm::quat(1, 0, 0, 0));
  w.writeI32(1), w.writeI32(16), w.writeF32(8.0f);
  writeFile("old.sav", w.bytes());

  // The file holds no health, so a value that differs from the usual full one shows that the read
  // didn't touch it.
  body->setHealth(42);
  ASSERT_FALSE(DataSystem::read("old")) << DataSystem::lastReadErrorText;
  EXPECT_EQ(IPlayerCharacter::Singleton->object()->position(), glm::vec3(4, 1, 6));
  EXPECT_FLOAT_EQ(body->health, 42);  // the old layout leaves health alone
  EXPECT_EQ(inventory().getItemCount(ItemType::Plank), 4);
  // The file's inventory has planks alone, so both weapons are handed out by the read of this old
  // layout. The version 3 test ends with its planks and nothing else.
  EXPECT_GE(inventory().getItemCount(ItemType::WP_Makarov), 1);
  EXPECT_EQ(inventory().getItemCount(ItemType::WP_Wrench), 1);
  const std::vector<Constructable*> placed = constructing().placedConstructions();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0]->object()->position(), glm::vec3(2, 0, 2));
  const BoxOfItems* box = placed[0]->getComponent<BoxOfItems>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->items.size(), 1u);
  EXPECT_EQ(box->items[0]->type, ItemType::Scrap);
  // The count is asserted first because indexing the map with an unknown object would insert a
  // fresh record rather than fail.
  ASSERT_EQ(stations.count(placed[1]->object()), 1u);
  EXPECT_EQ(stations[placed[1]->object()], StationRecord(CookerRecord{1, ItemType::Fish, 8.0f}));
}

// --- hostile files ---------------------------------------------------------------------------------

class BaseSaveHostileFiles : public BaseSaveTest {
 protected:
  // A small base as the game writes it: a floor, a plank slot, one item.
  std::vector<uint8_t> fixture() {
    place(BuildableType::Floor, 0, 0, 0);
    give(ItemType::Plank, 3);
    itemManager().instantiateItemPickup(ItemType::Rope, {3, 0.3f, 3}, 1, 950, -1);
    frame();
    EXPECT_FALSE(DataSystem::save("fixture"));
    return fileBytes("fixture.sv2");
  }
  // The file is refused with the row named, and the scene keeps what it had.
  void expectRefused(const std::vector<uint8_t>& bytes, const std::string& row) {
    writeFile("hostile.sv2", bytes);
    // The pieces and slots are noted before the read and compared after it. A reader that applied
    // records while still parsing would change them before it reached the bad byte.
    const size_t pieces = manager().placedPieces().size();
    const std::vector<std::string> slots = slotTexts();
    EXPECT_TRUE(DataSystem::read("hostile"));
    // An empty row is found in any text, so a caller that passes one, as the truncation test does,
    // asks only for a refusal that names a byte.
    EXPECT_NE(DataSystem::lastReadErrorText.find(row), std::string::npos) << DataSystem::lastReadErrorText;
    EXPECT_NE(DataSystem::lastReadErrorText.find("at byte"), std::string::npos) << DataSystem::lastReadErrorText;
    EXPECT_EQ(manager().placedPieces().size(), pieces);
    EXPECT_EQ(slotTexts(), slots);
  }
  static void putI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    // Writes the lowest byte first, as the save format does. The value is shifted as unsigned, so
    // -1 gives four bytes of 0xFF. The bounds are not checked: at + 3 must lie inside the vector.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
  static void putF32(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t u = 0;
    // Copies the bits of the float instead of converting its value, so a NaN reaches the file as a
    // NaN.
    std::memcpy(&u, &v, 4);
    putI32(b, at, static_cast<int32_t>(u));
  }
};

TEST_F(BaseSaveHostileFiles, EveryTruncationIsRefusedWhole) {
  const std::vector<uint8_t> whole = fixture();
  // fileBytes returns an empty vector when the file can't be read, and the loop below would then
  // pass without trying a single length.
  ASSERT_GT(whole.size(), 100u);
  // Runs from the empty file up to one byte short of the whole. The longest of them lacks only the
  // end of the last count, so the reader may change nothing in the scene until it has reached the
  // end.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    expectRefused(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)), "");
  }
}

TEST_F(BaseSaveHostileFiles, BadFieldsAreRefusedWithTheirRow) {
  const std::vector<uint8_t> whole = fixture();
  const size_t name = 4, nameLength = whole[name];
  // After the version come a one-byte length, the name and four numbers of 16 bytes together, the
  // last being the game mode at body - 4. The one-byte length holds for names shorter than 128
  // bytes. With a name of five letters, body is 4 + 1 + 5 + 16 = 26.
  const size_t body = name + 1 + nameLength + 16;  // past the header
  // The time of day takes 4 bytes, then come the position (12), the camera (16), pitch, yaw and
  // health (12) and the two bars (16). With body at 26 the player starts at 30 and the inventory
  // count at 86; the first slot's item type follows 4 bytes later.
  const size_t player = body + 4, inventoryCount = body + 4 + 12 + 16 + 12 + 16;
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* row;
  };
  // Each case changes its own copy of the good file in one place, so the refusal can be traced to
  // that field. The lambdas refer to whole and the offsets by reference and are called before this
  // test returns.
  const std::vector<Case> cases = {
      {"a count of 2^31 - 1 entries", [&] { auto b = whole; putI32(b, inventoryCount, INT32_MAX); return b; }, "inventory"},
      {"a negative count", [&] { auto b = whole; putI32(b, inventoryCount, -1); return b; }, "inventory"},
      {"a ten-byte length prefix",
       [&] {
         // Keeps the version, puts ten bytes in place of the single length byte and goes on with
         // the name from byte 5. Nine bytes of 0xFF all say that more follows, while a 32-bit
         // length never needs more than five.
         std::vector<uint8_t> b(whole.begin(), whole.begin() + 4);
         for (int i = 0; i < 9; ++i) b.push_back(0xFF);
         b.push_back(0x01);
         b.insert(b.end(), whole.begin() + 5, whole.end());
         return b;
       },
       "map scene name"},
      {"an item type of 96", [&] { auto b = whole; putI32(b, inventoryCount + 4, 96); return b; }, "inventory"},
      {"a NaN player position",
       [&] { auto b = whole; putF32(b, player, std::numeric_limits<float>::quiet_NaN()); return b; }, "player position"},
      {"a palm that takes a million axe hits",
       [&] {
         // The encoder writes the number as it is given, so the limit on axe hits is tested in the
         // parser, not in the writer.
         BaseSave s = parsed(whole);
         s.constructions.push_back({ItemType::Cn_PalmBox, {1, 0, 1}, {1, 0, 0, 0}, std::nullopt,
                                    PalmBoxRecord{2, 1000000, 200.0f, 0.0f}});
         return encodeBaseSave(s);
       },
       "constructions"},
      {"an unknown game mode", [&] { auto b = whole; putI32(b, body - 4, 35); return b; }, "game mode"},
      {"a negative game mode", [&] { auto b = whole; putI32(b, body - 4, -1); return b; }, "game mode"},
      {"an old item number of 36",
       [&] {
         // The oldest layout opens with 15 floats: position, camera, two angles, two ignored
         // values and four bar values. One inventory slot follows with item 36, and the file ends
         // there, since the refusal must come at that slot.
         SaveWriter w;
         w.writeI32(1);
         for (int i = 0; i < 3 + 4 + 2 + 2 + 4; ++i) w.writeF32(0);
         w.writeI32(1), w.writeI32(36), w.writeI32(1);
         return w.bytes();
       },
       "inventory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefused(c.make(), c.row);
  }
}

TEST_F(BaseSaveHostileFiles, AFileLargerThanASaveMayBeIsNotRead) {
  const std::vector<uint8_t> whole = fixture();
  // A good save padded with zeros to one byte over the limit. Its start would parse, so the
  // message about the size shows which check refused it.
  std::vector<uint8_t> big(kMaxBaseSaveBytes + 1, 0);
  std::copy(whole.begin(), whole.end(), big.begin());
  writeFile("big.sv2", big);
  EXPECT_TRUE(DataSystem::read("big"));
  EXPECT_NE(DataSystem::lastReadErrorText.find("more than a save may have"), std::string::npos);
}

// --- names and paths ------------------------------------------------------------------------------

class BaseSavePaths : public BaseSaveTest {};

TEST_F(BaseSavePaths, ListsFindsAndRefusesNames) {
  for (const char* f : {"beach.sav", "beach.sv2", "alpha.sav", "camp", "camp.sv2", "notes.txt"})
    writeFile(f, {1, 2, 3});
  // The listing goes by file names, since these files hold three bytes and no save. beach has two
  // files and appears once, notes.txt doesn't appear, and the names come sorted.
  EXPECT_EQ(DataSystem::getSavesAll(), (std::vector<std::string>{"alpha", "beach", "camp"}));
  EXPECT_EQ(DataSystem::getSavesListOld(), (std::vector<std::string>{"alpha", "beach"}));
  EXPECT_EQ(DataSystem::getFullSavePath("camp"), savePath("camp"));  // the bare name wins
  // After the bare name the current extension wins over the old one; alpha, which has only a .sav,
  // falls through to that.
  EXPECT_EQ(DataSystem::getFullSavePath("beach"), savePath("beach.sv2"));
  EXPECT_EQ(DataSystem::getFullSavePath("alpha"), savePath("alpha.sav"));
  EXPECT_TRUE(DataSystem::isMapExisting("alpha"));
  EXPECT_FALSE(DataSystem::isMapExisting("nothing"));

  for (const char* bad : {"../x", "a/b", "a\\b", ".hidden", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DataSystem::getFullSavePath(bad));
    EXPECT_TRUE(DataSystem::save(bad));
    EXPECT_TRUE(DataSystem::read(bad));
  }
  // The first bad name, ../x, would have put its file here, one level above the data folder.
  EXPECT_FALSE(eng::files::exists(dataDir.path().parent_path() / "x.sv2"));
}

TEST_F(BaseSavePaths, DeletingAllSavesSparesAFileThatIsNoSave) {
  ASSERT_FALSE(DataSystem::save("keep"));
  writeFile("keep", {'h', 'i'});                 // the player's own file beside the save
  writeFile("real", fileBytes("keep.sv2"));      // a bare-name file that is a save
  writeFile("real.sav", fileBytes("keep.sv2"));
  // keep and real are both files without an extension and differ only in content, so the deletion
  // has to look inside before it removes such a file.
  DataSystem::deleteAllSaves();
  // The bare file keep still lies in the folder at this point, yet it isn't listed as a base.
  EXPECT_TRUE(DataSystem::getSavesAll().empty());
  EXPECT_TRUE(eng::files::isFile(savePath("keep")));
  EXPECT_FALSE(eng::files::isFile(savePath("real")));
}

TEST_F(BaseSavePaths, ANameWithAnExtensionNamesNoBaseAndTouchesNone) {
  ASSERT_FALSE(DataSystem::save("my"));
  const std::vector<uint8_t> mine = fileBytes("my.sv2");
  // A valid save under a name no base can have. It is there for the listing check below, which
  // must leave it out although the content is good.
  writeFile("my.base.sv2", mine);
  // Replacing what follows the last dot with sv2 turns any of these four names into my.sv2, the
  // file of another base. They are therefore refused before a path is made from them.
  for (const char* name : {"my.base", "my.sv2", "my.sav", "my."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(DataSystem::isBaseName(name));
    EXPECT_TRUE(DataSystem::save(name)) << "it would overwrite the base \"my\"";
    EXPECT_TRUE(DataSystem::read(name));
    EXPECT_NE(DataSystem::lastReadErrorText.find("names no base"), std::string::npos);
  }
  EXPECT_EQ(fileBytes("my.sv2"), mine);
  EXPECT_EQ(DataSystem::getSavesAll(), (std::vector<std::string>{"my"})) << "no entry that can't be played";
  EXPECT_TRUE(DataSystem::isBaseName("my base_2"));
}

TEST_F(BaseSavePaths, AFailedWriteKeepsTheOldSave) {
  ASSERT_FALSE(DataSystem::save("base"));
  const std::vector<uint8_t> before = fileBytes("base.sv2");
  // A folder where the temporary file would go makes the write fail.
  eng::files::Path blocked = dataDir.path() / "blocked";
  // The folder takes the save's own file name inside blocked, so no file can be put in that place.
  ASSERT_TRUE(eng::files::createDirectories(blocked / "base.sv2"));
  eng::files::setDataFolder(blocked);
  EXPECT_TRUE(DataSystem::save("base"));
  EXPECT_TRUE(toasted("Not enough disk space to save!"));
  // The flag has to drop on the failing path too, or the game would go on looking as if a save
  // were being written.
  EXPECT_FALSE(DataSystem::bIsBusyWriting);
  eng::files::setDataFolder(dataDir.path());
  EXPECT_EQ(fileBytes("base.sv2"), before);
}

TEST_F(BaseSavePaths, SavingWithoutAPlayerFailsAndTheNextSaveWorks) {
  IPlayerCharacter::Singleton.reset();
  EXPECT_TRUE(DataSystem::save("later"));
  EXPECT_TRUE(log.contains("save: not saving later.sv2 because PM is null"));
  EXPECT_FALSE(DataSystem::bIsBusyWriting);
  // The body still has its own controller, so the link can be put back. The save that follows
  // shows that the failed one left nothing behind that blocks it.
  IPlayerCharacter::Singleton = body->myPC.get();
  EXPECT_FALSE(DataSystem::save("later"));
}

// --- the new-base window ----------------------------------------------------------------------------

class BaseWindows : public BaseSaveTest {};

TEST_F(BaseWindows, NewBaseNamesAreCheckedAndSavedWithUnderscores) {
  UI_NewBase* w = UI_NewBase::singleton;
  ASSERT_NE(w, nullptr);
  w->Show();
  ASSERT_FALSE(w->availableScenes.empty());
  // The check for a taken name needs only the file to exist, so the version number alone will do.
  // The typed name Old Camp meets it only once its space has become an underscore.
  writeFile("Old_Camp.sv2", {4, 0, 0, 0});
  struct Case {
    const char* typed;
    const char* toast;  // empty: accepted
  };
  // The accepted names come last because the check after the loop reads the request left by the
  // final row. The Polish name shows that letters outside plain ASCII count as letters.
  const Case cases[] = {
      {"", "Please enter longer base name."},
      {"a", "Please enter longer base name."},
      {"x-y", "Base name should contain only letters and numbers."},
      {"Old Camp", "Base with such name already exists."},
      {"Łódź 2", ""},
      {"My Base 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Both are cleared for each row, so a toast or a request left by the row before can't pass for
    // this one's result.
    toasts.clear();
    Scene_Play::requestedSaveNameToCreate.clear();
    w->baseName->setText(c.typed);
    w->CreateMap();
    if (*c.toast) {
      EXPECT_TRUE(toasted(c.toast));
      EXPECT_TRUE(Scene_Play::requestedSaveNameToCreate.empty());
    } else {
      EXPECT_TRUE(toasts.empty());
    }
  }
  EXPECT_EQ(Scene_Play::requestedSaveNameToCreate, "My_Base_2");
  // The test chooses nothing but the name, so the style and the mode are what a new base gets when
  // the player leaves the other choices alone.
  EXPECT_EQ(Scene_Play::pref_wantedRaftGameStyle, RaftGameStyle::Sandbox);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, AIGameMode::OceanSurvival);
}

TEST_F(BaseWindows, TheLoadWindowListsSavesOrOpensTheNewBaseWindow) {
  UI_LoadBase* w = UI_LoadBase::singleton;
  ASSERT_NE(w, nullptr);
  // The data folder holds no save yet, so showing the list brings up the toast and the new-base
  // window instead.
  w->Show();
  EXPECT_TRUE(toasted("You have no maps, create a new map!"));
  EXPECT_TRUE(UI_NewBase::singleton->window->activeSelf());
  writeFile("south_beach.sv2", {4, 0, 0, 0});
  writeFile("south_beach.sav", {4, 0, 0, 0});
  w->Show();
  // The same base lies there in both the current and the old format and makes a single entry.
  ASSERT_EQ(w->baseList.size(), 1u);
  // The list shows underscores as spaces and the name in capitals; the stored name stays as it is
  // and is what the calls below use.
  EXPECT_EQ(shownBaseName("south_beach"), "SOUTH BEACH");
  w->requestMoreInfoForMap("south_beach");
  EXPECT_EQ(w->selectedMapName, "south_beach");
  EXPECT_FALSE(w->mapPreviewTex->object()->activeSelf());  // no picture was ever taken
}

}  // namespace
}  // namespace survival_test
