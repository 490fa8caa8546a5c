// Encoding and parsing of base save files. Every row is read through one
// bounded reader; the first refusal stops the parse and names the row and
// the byte, and no record of a refused file leaves this file.

#include "survival/base_save.h"

#include "survival/box_of_items.h"
#include "survival/buildable.h"
#include "survival/old_item_ids.h"
#include "survival/palm_box.h"
#include "survival/save_stream.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Smallest encoded size of one record in each list, which readList passes to readCount. An
// inventory record is three i32: type, count and slot type.
constexpr size_t kInventoryRecordBytes = 12;
constexpr size_t kBuildingRecordBytes = 28;  // seven i32, the last the link count
// Two positions of three floats each.
constexpr size_t kLinkRecordBytes = 24;
// Pose of 28 bytes (three floats plus four), count and type, then three flags. The net cell is
// left out because it follows just for items held by a net.
constexpr size_t kWorldItemRecordBytes = 28 + 8 + 3;
// Type and pose; a chest's stacks and a station's record come on top, so this is a lower bound.
constexpr size_t kConstructionRecordBytes = 4 + 28;
constexpr size_t kBotRecordBytes = 28 + 4 + 4 + 4 + 4 + 7 * 4;
constexpr size_t kOldInventoryRecordBytes = 8;
// The five i32 that readPieceCell takes: kind, three cell coordinates and rotation.
constexpr size_t kOldBuildingRecordBytes = 20;
constexpr size_t kOldObjectRecordBytes = 4 + 12 + 16;

// Every mode the game can play, and so save in: the scripted and single-player
// modes 16 to 29 as much as the others.
bool isKnownMode(int32_t v) { return v >= 0 && v < static_cast<int32_t>(AIGameMode::MaxGameModes); }

// An i32 within lo..hi; outside fails the reader with the field's name.
int32_t readInRange(SaveReader& r, int32_t lo, int32_t hi, const char* what) {
  // The range is tested only while the reader is still good, so an earlier failure keeps its own
  // message. A rotation of 4 fails with "rotation index 4 outside 0..3" and yields 0, which leaves
  // callers that cast the result to an enum with a value inside the range.
  const int32_t v = r.readI32();
  if (r.ok() && (v < lo || v > hi)) {
    r.fail(fmt::format("{} {} outside {}..{}", what, v, lo, hi));
    return lo;
  }
  return v;
}

// An item type as stored: a new type, or an old item number converted.
ItemType readStoredItemType(SaveReader& r, int version) {
  // From version 3 on the file holds new types directly. For older files the read is checked
  // before converting, so a truncated file is not reported as a bad item number.
  if (version > 2) return r.readItemType();
  const int32_t old = r.readI32();
  if (!r.ok()) return ItemType::None;
  const std::optional<ItemType> t = OldRaftItemTypeConvert::oldToNew(old);
  if (!t) {
    r.fail(fmt::format("old item number {} outside 0..35", old));
    return ItemType::None;
  }
  return *t;
}

// An unknown number is replaced by a real enumerator as well as failing the reader, because
// parseBaseSaveHeader hands its header back even when parsing failed.
AIGameMode readMode(SaveReader& r) {
  const int32_t v = r.readI32();
  if (r.ok() && !isKnownMode(v)) {
    r.fail(fmt::format("game mode {} unknown", v));
    return AIGameMode::SurvivalPeaceNoEnemies;
  }
  return static_cast<AIGameMode>(v);
}

// Shared by the cooker, the purifier and the palm box; a seed box stores no state.
int32_t readStationState(SaveReader& r) { return readInRange(r, 0, 2, "station state"); }

// Runs one row's reader; the first failure is recorded as "<row>: <why>".
class RowReader {
 public:
  explicit RowReader(std::span<const uint8_t> bytes) : r(bytes) {}
  SaveReader r;
  template <typename F>
  bool row(const char* name, F&& read) {
    // After a failure the remaining rows do nothing, so callers can list rows one after another
    // without checking each, and the first error is not overwritten.
    if (failed_) return false;
    read();
    if (r.failed()) {
      // A bad rotation in a piece gives a text that starts with "buildings: ", followed by the
      // reader's own message.
      error = fmt::format("{}: {}", name, r.error());
      failed_ = true;
    }
    return !failed_;
  }
  std::string error;

 private:
  bool failed_ = false;
};

// Leaves the reader at the first byte of the body, where readBody or readOldBody goes on. Fields a
// version does not store keep the defaults of BaseSaveHeader.
void readHeaderRows(RowReader& rr, BaseSaveHeader& h) {
  SaveReader& r = rr.r;
  rr.row("format version", [&] {
    h.version = r.readI32();
    if (r.ok() && h.version < 0) r.fail(fmt::format("format version {} below 0", h.version));
  });
  // Versions 0 to 2 store nothing but the version number in their header. The reader is tested
  // too, since a failed read gives no version to decide by.
  if (!r.ok() || h.version < 3) return;
  rr.row("map scene name", [&] { h.mapName = r.readString(); });
  rr.row("terrain level", [&] { h.terrainLevel = r.readI32(); });
  rr.row("terrain seed", [&] { h.terrainSeed = r.readI32(); });
  // Version 3 ends its header after the terrain seed.
  if (h.version < 4) return;
  rr.row("preferred seed", [&] { h.preferredSeed = r.readI32(); });
  rr.row("game mode", [&] { h.mode = readMode(r); });
}

// A position of the old layout, stored at half scale; doubled it must stay finite.
glm::vec3 readHalfScalePosition(SaveReader& r) {
  // A stored 1.5 becomes 3. A stored 2e38 is finite, yet doubling passes the float maximum of
  // about 3.4e38 and gives infinity, hence the test after the multiplication.
  const glm::vec3 p = r.readVec3() * 2.0f;
  if (r.ok() && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
    r.fail("a position too large to double");
    return glm::vec3(0.0f);
  }
  return p;
}

// A count, then that many records read by readOne, each at least minBytes long.
template <typename T, typename F>
void readList(SaveReader& r, size_t minBytes, std::vector<T>& out, F&& readOne) {
  // The reader is checked before each record, so a failure ends the loop instead of running
  // through the rest of the count. The record that failed is still appended, which does no harm
  // because parseBaseSave drops the whole save.
  const int32_t n = r.readCount(minBytes);
  for (int32_t i = 0; i < n && r.ok(); ++i) out.push_back(readOne());
}

// Kind, cell and rotation: what both layouts store of a piece.
BuildingRecord readPieceCell(SaveReader& r) {
  // Health and links keep their defaults here; readBody fills them in afterwards, while old pieces
  // stay as they are.
  BuildingRecord b;
  b.kind = readInRange(r, 0, static_cast<int32_t>(BuildableType::Ladder), "piece kind");
  b.x = r.readI32();
  b.y = r.readI32();
  b.z = r.readI32();
  b.rotIndex = readInRange(r, 0, 3, "rotation index");
  return b;
}

// A construction (an object of the old layout): type, pose (old positions at
// half scale), a chest's box record, and a station's record when it carries one.
ConstructionRecord readConstruction(SaveReader& r, int version, bool withStation) {
  // The type has to be read first, because it decides which records follow the pose. The order of
  // type, pose, box and station must stay the same as in encodeBaseSave.
  ConstructionRecord c;
  c.type = readStoredItemType(r, version);
  c.position = version < 3 ? readHalfScalePosition(r) : r.readVec3();
  c.rotation = r.readQuat();
  if (r.ok() && c.type == ItemType::Cn_Chest) {
    std::vector<InventorySlot> stacks;
    // The stacks are attached only if the whole box record was read.
    if (BoxOfItems::readRecord(r, version, stacks)) c.chest = std::move(stacks);
  }
  // Station data is absent from objects of versions 0 and 1, so withStation is false for them and
  // the station stays unset.
  if (r.ok() && withStation && hasStationRecord(c.type)) c.station = readStationRecord(r, c.type, version);
  return c;
}

// The rows carry no tags or lengths, so they must follow the exact order and widths that
// encodeBaseSave writes. A field added on one side alone would shift everything after it.
void readBody(RowReader& rr, BaseSave& s) {
  SaveReader& r = rr.r;
  const int version = s.header.version;
  rr.row("time of day", [&] { s.timeOfDay = r.readFiniteF32(); });
  rr.row("player position", [&] { s.playerPosition = r.readVec3(); });
  rr.row("camera rotation", [&] { s.cameraRotation = r.readQuat(); });
  rr.row("camera pitch", [&] { s.camPitch = r.readFiniteF32(); });
  rr.row("camera yaw", [&] { s.camYaw = r.readFiniteF32(); });
  rr.row("player health", [&] { s.playerHealth = r.readFiniteF32(); });
  rr.row("food bar", [&] { s.food = readLifeBar(r); });
  rr.row("drink bar", [&] { s.drink = readLifeBar(r); });
  rr.row("inventory", [&] {
    readList(r, kInventoryRecordBytes, s.inventory, [&] {
      InventoryRecord rec;
      rec.type = r.readItemType();
      rec.count = r.readI32();
      rec.slotType = static_cast<SlotType>(readInRange(r, 0, static_cast<int32_t>(SlotType::Weapon4), "slot type"));
      return rec;
    });
  });
  rr.row("buildings", [&] {
    readList(r, kBuildingRecordBytes, s.buildings, [&] {
      BuildingRecord b = readPieceCell(r);
      b.health = r.readI32();
      // The count read here is the seventh i32 of the building record, so a piece without links
      // takes exactly kBuildingRecordBytes.
      readList(r, kLinkRecordBytes, b.links, [&] {
        LinkRecord link;
        link.start = r.readVec3();
        link.end = r.readVec3();
        return link;
      });
      return b;
    });
  });
  rr.row("world items", [&] {
    readList(r, kWorldItemRecordBytes, s.items, [&] {
      WorldItemRecord it;
      it.position = r.readVec3();
      it.rotation = r.readQuat();
      it.count = r.readI32();
      it.type = r.readItemType();
      it.floating = r.readBool();
      it.droppedByPlayer = r.readBool();
      it.heldByNet = r.readBool();
      // A braced list evaluates its elements from left to right, so the cell is read as x, y, z.
      // Ordinary call arguments would give no such guarantee.
      if (it.heldByNet) it.netCell = {r.readI32(), r.readI32(), r.readI32()};
      return it;
    });
  });
  rr.row("constructions", [&] {
    readList(r, kConstructionRecordBytes, s.constructions, [&] { return readConstruction(r, version, true); });
  });
  rr.row("bots", [&] {
    readList(r, kBotRecordBytes, s.bots, [&] {
      BotRecord b;
      b.position = r.readVec3();
      b.rotation = r.readQuat();
      b.weapon = r.readItemType();
      b.health = r.readFiniteF32();
      b.team = static_cast<AITeam>(readInRange(r, 0, static_cast<int32_t>(AITeam::SkipTeam), "team"));
      b.task = readInRange(r, 0, kBotTaskCount - 1, "bot task");
      // The pointers are listed in the order in which encodeBaseSave writes these seven values.
      for (int32_t* v : {&b.shirt, &b.legs, &b.shoes, &b.shirtColor, &b.legsColor, &b.shoesColor, &b.skinColor})
        *v = r.readI32();
      return b;
    });
  });
}

// Versions 0 to 2: positions at half scale, old item numbers, no health or
// links, objects in place of constructions, and a skipped list.
void readOldBody(RowReader& rr, BaseSave& s) {
  // Time of day, player health, world items and bots have no row in this layout, so they keep the
  // defaults of BaseSave.
  SaveReader& r = rr.r;
  const int version = s.header.version;
  rr.row("player position", [&] { s.playerPosition = readHalfScalePosition(r); });
  rr.row("camera rotation", [&] { s.cameraRotation = r.readQuat(); });
  rr.row("camera pitch and yaw", [&] {
    s.camPitch = r.readFiniteF32();
    s.camYaw = r.readFiniteF32();
  });
  rr.row("ignored values", [&] {
    // The two values are read and dropped to bring the reader to the food bar.
    r.readF32();
    r.readF32();
  });
  rr.row("food and drink bars", [&] {
    s.food = readLifeBar(r);
    s.drink = readLifeBar(r);
  });
  rr.row("inventory", [&] {
    readList(r, kOldInventoryRecordBytes, s.inventory, [&] {
      InventoryRecord rec;
      // No slot type is stored in this layout, so the record keeps its default one.
      rec.type = readStoredItemType(r, version);
      rec.count = r.readI32();
      return rec;
    });
  });
  rr.row("skipped list", [&] {
    // One i32 is passed over, then a count and that many i32. With a count of 3 the row takes 4 +
    // 4 + 12 = 20 bytes.
    r.readI32();
    const int32_t m = r.readCount(4);
    for (int32_t i = 0; i < m && r.ok(); ++i) r.readI32();
  });
  rr.row("buildings", [&] { readList(r, kOldBuildingRecordBytes, s.buildings, [&] { return readPieceCell(r); }); });
  rr.row("objects", [&] {
    // Of the old versions, version 2 alone stores station records with its objects.
    readList(r, kOldObjectRecordBytes, s.constructions, [&] { return readConstruction(r, version, version == 2); });
  });
}

}  // namespace

// Reader and writer both ask this function whether a station record follows, so the two stay in
// step. A type added here also needs a case in readStationRecord and emptyStationRecord.
bool hasStationRecord(ItemType type) {
  return type == ItemType::Cn_Cooker || type == ItemType::Cn_WaterPurifier || type == ItemType::Cn_PalmBox ||
         type == ItemType::Cn_SeedBox;
}

// The default case serves the cooker. Callers must pass a station type, as encodeBaseSave does by
// checking hasStationRecord first.
StationRecord emptyStationRecord(ItemType type) {
  switch (type) {
    case ItemType::Cn_WaterPurifier: return PurifierRecord{};
    case ItemType::Cn_PalmBox: return PalmBoxRecord{};
    case ItemType::Cn_SeedBox: return SeedBoxRecord{};
    default: return CookerRecord{};
  }
}

// Positions and rotations are compared exactly, without tolerance. A construction with no box
// differs from one with an empty box.
bool operator==(const ConstructionRecord& a, const ConstructionRecord& b) {
  const auto sameStacks = [](const std::vector<InventorySlot>& x, const std::vector<InventorySlot>& y) {
    // The form of std::equal that takes both ends also returns false for different lengths, so no
    // separate size check is needed.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const InventorySlot& p, const InventorySlot& q) {
      return p.count == q.count && p.type == q.type && p.slotType == q.slotType;
    });
  };
  if (a.type != b.type || a.position != b.position || a.rotation != b.rotation || a.station != b.station) return false;
  if (a.chest.has_value() != b.chest.has_value()) return false;
  // At this point both sides have a box or neither does, so testing one of them is enough before
  // dereferencing both.
  return !a.chest || sameStacks(*a.chest, *b.chest);
}

void writeLifeBar(SaveWriter& w, const LifeBarRecord& bar) {
  w.writeF32(bar.max);
  w.writeF32(bar.cur);
}

LifeBarRecord readLifeBar(SaveReader& r) {
  LifeBarRecord bar;
  bar.max = r.readFiniteF32();
  bar.cur = r.readFiniteF32();
  return bar;
}

// Writes the fields of whichever record the variant holds, with no tag to say which one it is. The
// reader picks the layout from the construction's type, so the held record must belong to that
// type.
void writeStationRecord(SaveWriter& w, const StationRecord& station) {
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, CookerRecord>) {
          w.writeI32(s.state);
          w.writeI32(static_cast<int32_t>(s.cooking));
          w.writeF32(s.secondsLeft);
        } else if constexpr (std::is_same_v<T, PurifierRecord>) {
          w.writeI32(s.state);
          w.writeF32(s.secondsLeft);
        } else if constexpr (std::is_same_v<T, PalmBoxRecord>) {
          w.writeI32(s.state);
          w.writeI32(s.axeHitsLeft);
          w.writeF32(s.totalGrowTime);
          w.writeF32(s.growTimeSoFar);
        } else {
          // No slot count is written: the size of the slots array is part of the format, and
          // readStationRecord loops over the same array.
          for (const SeedBoxSlotRecord& slot : s.slots) {
            w.writeI32(static_cast<int32_t>(slot.type));
            w.writeF32(slot.secondsLeft);
            w.writeF32(slot.totalSeconds);
          }
        }
      },
      station);
}

// Reads the fields in the order of writeStationRecord. Item types go through readStoredItemType,
// since version 2 stores old item numbers here as well.
std::optional<StationRecord> readStationRecord(SaveReader& r, ItemType type, int version) {
  StationRecord out;
  switch (type) {
    case ItemType::Cn_Cooker: {
      CookerRecord c;
      c.state = readStationState(r);
      c.cooking = readStoredItemType(r, version);
      c.secondsLeft = r.readFiniteF32();
      out = c;
      break;
    }
    case ItemType::Cn_WaterPurifier: {
      PurifierRecord p;
      p.state = readStationState(r);
      p.secondsLeft = r.readFiniteF32();
      out = p;
      break;
    }
    case ItemType::Cn_PalmBox: {
      PalmBoxRecord p;
      p.state = readStationState(r);
      // A palm never takes more hits than a new one: more would harvest for ever.
      p.axeHitsLeft = readInRange(r, 0, PalmBox::DEFAULT_PALM_AXE_HITS, "axe hits left");
      p.totalGrowTime = r.readFiniteF32();
      p.growTimeSoFar = r.readFiniteF32();
      out = p;
      break;
    }
    case ItemType::Cn_SeedBox: {
      SeedBoxRecord s;
      for (SeedBoxSlotRecord& slot : s.slots) {
        slot.type = readStoredItemType(r, version);
        slot.secondsLeft = r.readFiniteF32();
        slot.totalSeconds = r.readFiniteF32();
      }
      out = s;
      break;
    }
    default:
      // A type without a station record consumes no bytes and does not fail the reader.
      return std::nullopt;
  }
  // The fields above are read without checks in between; a failure in one of them is caught here
  // and the partly filled record is dropped.
  if (!r.ok()) return std::nullopt;
  return out;
}

// Writes the current layout whatever version the header holds, so a save loaded from an old file
// is stored in the new format. This works because parsing has already doubled the old positions
// and converted the item numbers.
std::vector<uint8_t> encodeBaseSave(const BaseSave& s) {
  SaveWriter w;
  w.writeI32(kBaseSaveVersion);
  w.writeString(s.header.mapName);
  w.writeI32(s.header.terrainLevel);
  w.writeI32(s.header.terrainSeed);
  w.writeI32(s.header.preferredSeed);
  w.writeI32(static_cast<int32_t>(s.header.mode));
  w.writeF32(s.timeOfDay);
  w.writeVec3(s.playerPosition);
  w.writeQuat(s.cameraRotation);
  w.writeF32(s.camPitch);
  w.writeF32(s.camYaw);
  w.writeF32(s.playerHealth);
  writeLifeBar(w, s.food);
  writeLifeBar(w, s.drink);
  w.writeI32(static_cast<int32_t>(s.inventory.size()));
  for (const InventoryRecord& i : s.inventory) {
    w.writeI32(static_cast<int32_t>(i.type));
    w.writeI32(i.count);
    w.writeI32(static_cast<int32_t>(i.slotType));
  }
  w.writeI32(static_cast<int32_t>(s.buildings.size()));
  for (const BuildingRecord& b : s.buildings) {
    // The first five values are what readPieceCell takes; health and then the link count follow.
    for (int32_t v : {b.kind, b.x, b.y, b.z, b.rotIndex, b.health}) w.writeI32(v);
    w.writeI32(static_cast<int32_t>(b.links.size()));
    for (const LinkRecord& l : b.links) {
      w.writeVec3(l.start);
      w.writeVec3(l.end);
    }
  }
  w.writeI32(static_cast<int32_t>(s.items.size()));
  for (const WorldItemRecord& it : s.items) {
    // The pose is read back as a position followed by a rotation.
    w.writePose(it.position, it.rotation);
    w.writeI32(it.count);
    w.writeI32(static_cast<int32_t>(it.type));
    w.writeBool(it.floating);
    w.writeBool(it.droppedByPlayer);
    w.writeBool(it.heldByNet);
    // The cell is written under the same flag the reader has just read, so an item outside a net
    // takes 12 bytes less.
    if (it.heldByNet) {
      w.writeI32(it.netCell.x);
      w.writeI32(it.netCell.y);
      w.writeI32(it.netCell.z);
    }
  }
  w.writeI32(static_cast<int32_t>(s.constructions.size()));
  for (const ConstructionRecord& c : s.constructions) {
    w.writeI32(static_cast<int32_t>(c.type));
    w.writePose(c.position, c.rotation);
    // The reader expects a box record exactly for a chest and a station record
    // exactly for a station type, so those are always written for them (empty
    // when the construction lacks its box or station) and never for others.
    if (c.type == ItemType::Cn_Chest) {
      // A named empty vector lets the reference below bind to either list without copying the
      // stacks, and it lives as long as that reference.
      const std::vector<InventorySlot> none;
      const std::vector<InventorySlot>& stacks = c.chest ? *c.chest : none;
      w.writeI32(static_cast<int32_t>(stacks.size()));
      // A stack is stored as type and count; its slot type is not written.
      for (const InventorySlot& st : stacks) {
        w.writeI32(static_cast<int32_t>(st.type));
        w.writeI32(st.count);
      }
    }
    if (hasStationRecord(c.type)) writeStationRecord(w, c.station ? *c.station : emptyStationRecord(c.type));
  }
  w.writeI32(static_cast<int32_t>(s.bots.size()));
  for (const BotRecord& b : s.bots) {
    w.writePose(b.position, b.rotation);
    w.writeI32(static_cast<int32_t>(b.weapon));
    w.writeF32(b.health);
    w.writeI32(static_cast<int32_t>(b.team));
    w.writeI32(b.task);
    for (int32_t v : {b.shirt, b.legs, b.shoes, b.shirtColor, b.legsColor, b.shoesColor, b.skinColor}) w.writeI32(v);
  }
  return w.bytes();
}

// The size limit is checked before anything is read. The result holds either a save or an error
// text, as the save is moved into it only after every row has succeeded.
BaseSaveParse parseBaseSave(std::span<const uint8_t> bytes) {
  BaseSaveParse out;
  if (bytes.size() > kMaxBaseSaveBytes) {
    out.error = fmt::format("file: {} bytes, more than the {} a save may have", bytes.size(), kMaxBaseSaveBytes);
    return out;
  }
  RowReader rr(bytes);
  BaseSave s;
  readHeaderRows(rr, s.header);
  if (rr.r.ok()) {
    if (s.isOldLayout()) {
      // Old files store no map name, so the map is set here before the body is read.
      s.header.mapName = "Ocean";
      readOldBody(rr, s);
    } else {
      readBody(rr, s);
    }
  }
  if (rr.r.failed()) {
    out.error = rr.error;
    return out;
  }
  out.save = std::move(s);
  return out;
}

// Reads just the header rows, so a caller can learn the map, seeds and mode without parsing the
// body. A damaged body therefore does not make this fail.
BaseSaveHeaderParse parseBaseSaveHeader(std::span<const uint8_t> bytes) {
  BaseSaveHeaderParse out;
  RowReader rr(bytes);
  readHeaderRows(rr, out.header);
  // A failed header is still returned, with this map name in place of whatever was read; other
  // fields read before the failure keep their values, and ok tells the caller not to rely on them.
  if (rr.r.failed()) out.header.mapName = "Ocean";
  out.ok = rr.r.ok();
  out.error = rr.error;
  return out;
}
