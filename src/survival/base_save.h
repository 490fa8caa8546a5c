#pragma once
// The base save file as plain records: what one survival base holds (map,
// player, bars, inventory, pieces, world items, constructions, bots), its
// encoding into format version 4 and its parsing from versions 0 to 4. Files
// come from outside: a parse reads the whole file first and gives records only
// when every row read and passed its bounds, so nothing half-read is applied.

#include "survival/inventory.h"

#include "core/game_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

class SaveReader;
class SaveWriter;

// The format version every save is written in; versions 0 to 2 are the old
// layout, 3 lacks the preferred seed and the mode, higher numbers read as 4.
inline constexpr int32_t kBaseSaveVersion = 4;
// Files larger than this are refused before they are read. A base of tens of
// thousands of pieces fits; a file this size still loads within a second.
inline constexpr size_t kMaxBaseSaveBytes = 2u * 1024u * 1024u;
// The most bots a read brings back (about 0.3 ms each to make).
inline constexpr size_t kMaxRestoredBots = 256;
// Bot tasks are stored by number, None 0 to Patrol 19.
inline constexpr int32_t kBotTaskCount = 20;
inline constexpr int32_t kTaskFollowTheLeader = 8;

struct LifeBarRecord {
  float max = 100;
  float cur = 75;
  friend bool operator==(const LifeBarRecord&, const LifeBarRecord&) = default;
};

// One inventory slot; the old layout stores no slot type (Any).
struct InventoryRecord {
  ItemType type = ItemType::None;
  int32_t count = 0;
  SlotType slotType = SlotType::Any;
  friend bool operator==(const InventoryRecord&, const InventoryRecord&) = default;
};

struct LinkRecord {
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f};
  friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};

// A grid piece; the old layout stores no health and no links.
struct BuildingRecord {
  int32_t kind = 0;
  int32_t x = 0, y = 0, z = 0;
  int32_t rotIndex = 0;
  int32_t health = 100;
  std::vector<LinkRecord> links;
  friend bool operator==(const BuildingRecord&, const BuildingRecord&) = default;
};

struct WorldItemRecord {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  int32_t count = 1;
  ItemType type = ItemType::None;
  bool floating = false;
  bool droppedByPlayer = false;
  bool heldByNet = false;
  glm::ivec3 netCell{0};  // the catcher piece's cell, when held
  friend bool operator==(const WorldItemRecord&, const WorldItemRecord&) = default;
};

// Station states are Empty 0, busy 1 (cooking, purifying, growing), Ready 2.
struct CookerRecord {
  int32_t state = 0;
  ItemType cooking = ItemType::None;
  float secondsLeft = 0;
  friend bool operator==(const CookerRecord&, const CookerRecord&) = default;
};
struct PurifierRecord {
  int32_t state = 0;
  float secondsLeft = 0;
  friend bool operator==(const PurifierRecord&, const PurifierRecord&) = default;
};
struct PalmBoxRecord {
  int32_t state = 0;
  int32_t axeHitsLeft = 0;
  float totalGrowTime = 0;
  float growTimeSoFar = 0;
  friend bool operator==(const PalmBoxRecord&, const PalmBoxRecord&) = default;
};
struct SeedBoxSlotRecord {
  ItemType type = ItemType::None;  // None: an empty slot
  float secondsLeft = 0;
  float totalSeconds = 0;
  friend bool operator==(const SeedBoxSlotRecord&, const SeedBoxSlotRecord&) = default;
};
struct SeedBoxRecord {
  std::array<SeedBoxSlotRecord, 3> slots;
  friend bool operator==(const SeedBoxRecord&, const SeedBoxRecord&) = default;
};
using StationRecord = std::variant<CookerRecord, PurifierRecord, PalmBoxRecord, SeedBoxRecord>;

// Whether a construction of this type carries a station record.
bool hasStationRecord(ItemType type);
// The record of an idle station of the type (a cooker's for other types).
StationRecord emptyStationRecord(ItemType type);

struct ConstructionRecord {
  ItemType type = ItemType::None;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  // A chest's stacks (written for every construction with an item box, read for Cn_Chest).
  std::optional<std::vector<InventorySlot>> chest;
  std::optional<StationRecord> station;
  friend bool operator==(const ConstructionRecord& a, const ConstructionRecord& b);
};

// An enemy bot; the seven clothing fields are -1 for a bot without clothes.
struct BotRecord {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  ItemType weapon = ItemType::None;
  float health = 100;
  AITeam team = AITeam::Reds;
  int32_t task = 0;
  int32_t shirt = -1, legs = -1, shoes = -1;
  int32_t shirtColor = -1, legsColor = -1, shoesColor = -1;
  int32_t skinColor = -1;
  friend bool operator==(const BotRecord&, const BotRecord&) = default;
};

// The rows every version has before the body. A version 3 file reads mode 33
// and preferred seed 0; an old-layout file reads as "Ocean" with zeros.
struct BaseSaveHeader {
  int32_t version = kBaseSaveVersion;
  std::string mapName = "Ocean";
  int32_t terrainLevel = 0;
  int32_t terrainSeed = 0;
  int32_t preferredSeed = 0;
  AIGameMode mode = AIGameMode::SurvivalPeaceNoEnemies;
  friend bool operator==(const BaseSaveHeader&, const BaseSaveHeader&) = default;
};

struct BaseSave {
  BaseSaveHeader header;
  float timeOfDay = 12;
  glm::vec3 playerPosition{0.0f};
  glm::quat cameraRotation{0, 0, 0, 0};  // four zeros: no main camera
  float camPitch = 0, camYaw = 0;
  float playerHealth = 100;
  LifeBarRecord food, drink;
  std::vector<InventoryRecord> inventory;
  std::vector<BuildingRecord> buildings;
  std::vector<WorldItemRecord> items;
  std::vector<ConstructionRecord> constructions;
  std::vector<BotRecord> bots;

  // Versions 0 to 2: old item numbers converted, positions doubled, no health,
  // links, world items or bots; stations only in version 2.
  bool isOldLayout() const { return header.version < 3; }
  friend bool operator==(const BaseSave&, const BaseSave&) = default;
};

// The file in format version 4 (the header's version field is ignored).
std::vector<uint8_t> encodeBaseSave(const BaseSave& save);

// The records of a whole file, or why it was refused: the row and the byte.
struct BaseSaveParse {
  std::optional<BaseSave> save;
  std::string error;  // "<row>: <what> at byte <offset>"
};
BaseSaveParse parseBaseSave(std::span<const uint8_t> bytes);

// Only the header rows, read as the menus need them before the play scene
// loads. A file cut short keeps what was read before the cut.
struct BaseSaveHeaderParse {
  BaseSaveHeader header;
  bool ok = false;
  std::string error;
};
BaseSaveHeaderParse parseBaseSaveHeader(std::span<const uint8_t> bytes);

// The record writers and readers of the rows that other records share.
void writeLifeBar(SaveWriter& w, const LifeBarRecord& bar);
LifeBarRecord readLifeBar(SaveReader& r);
void writeStationRecord(SaveWriter& w, const StationRecord& station);
// The record of a construction type that carries one; old item numbers of
// version 2 and older are converted. None, with the reader failed, when bad.
std::optional<StationRecord> readStationRecord(SaveReader& r, ItemType type, int version);
