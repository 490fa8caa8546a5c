// A slot whose whole growing time is 0 or less counts as grown (its plant
// shows at full size). A ready slot stays in the box while the backpack
// has no room for its two potatoes.
#include "survival/seed_box.h"

#include "survival/inventory.h"
#include "survival/old_item_ids.h"
#include "survival/save_stream.h"
#include "survival/station_parts.h"
#include "survival/survival_hooks.h"

#include "characters/looks/character_audio.h"
#include "core/engine_systems.h"
#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>
#include <cmath>

std::string SeedBox::GetHint() const {
  // Ready slots come before free ones, the same order in which OnLocalPlayerInteraction acts. Two
  // ready slots announce 4 potatoes. The empty hint goes with GetState being false.
  if (const int r = getReadySlotCount(); r > 0) return "Pick up " + std::to_string(kPotatoesPerSlot * r) + " potatos.";
  if (const int f = getFreeSlots(); f > 0) return "Plant potato (" + std::to_string(f) + " slots left)";
  return "";
}

int SeedBox::getReadySlotCount() const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const SeedBoxSlot& s) { return s.isReady(); }));
}

int SeedBox::getFreeSlots() const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const SeedBoxSlot& s) { return s.isFree(); }));
}

void SeedBox::OnLocalPlayerInteraction() {
  // The result is also 0 when slots are ready but the backpack is full, and the use then goes on
  // to planting if a slot is free.
  if (takeAvailableSlots() > 0) return;
  // Must come before takeFunds, otherwise a full box would cost the player a potato.
  if (getFreeSlots() == 0) return;
  System_Inventory* inventory = System_Inventory::singleton;
  if (!inventory || !inventory->takeFunds(ItemType::Potato, 1)) {
    System_UINotification::SafeShow("You don't have any potatoes to plant!");
    return;
  }
  addSeed(ItemType::Potato, true);
  System_UINotification::SafeShow("Potato planted, wait for it to grow!");
}

int SeedBox::takeAvailableSlots() {
  if (getReadySlotCount() == 0) return 0;
  System_Inventory* inventory = System_Inventory::singleton;
  std::array<bool, kSlots> taken{};
  int n = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!slots[i].isReady()) continue;
    // Room is asked for again before each slot, because the previous harvest has used some up.
    // Every slot yields the same amount, so the first one that does not fit ends the loop and the
    // rest stay ready.
    if (!inventory || !inventory->hasRoomFor(ItemType::Potato, kPotatoesPerSlot)) break;
    if (CharacterAudio* audio = localPlayerAudio()) audio->OnPickupItem(true, ItemType::Potato);
    inventory->addItem(ItemType::Potato, kPotatoesPerSlot, false, false);
    clearSlot(i);
    taken[i] = true;
    ++n;
  }
  if (n > 0) eng::logInfo("Seed box {}: {} slots harvested", constructionNetId(object()), n);
  // One notice covers the whole harvest, with a flag for each slot that was emptied.
  if (n > 0)
    if (const auto& notice = survivalHooks().takenPlantsFromSeedBox)
      notice(constructionNetId(object()), taken[0], taken[1], taken[2]);
  return n;
}

bool SeedBox::addSeed(ItemType type, bool bAddedByLocalPlayer) {
  for (int i = 0; i < kSlots; ++i)
    if (slots[i].isFree()) {
      setSlot(i, type, bAddedByLocalPlayer);
      return false;
    }
  return true;
}

void SeedBox::makePlant(int i) {
  SeedBoxSlot& s = slots[i];
  // A slot owns at most one plant, so the old one goes before its handle is overwritten.
  if (eng::Object* old = s.inst.get()) object()->engine().destroy(old);
  s.inst = nullptr;
  const eng::Object* tpl = tpl_plant.get();
  // Without a template the slot still grows and can be harvested, just with no plant to see.
  if (!tpl) return;
  // Child i of the box marks where slot i's plant stands. A box with too few children puts the
  // plant at its own position.
  eng::Object* spot = i < object()->childCount() ? object()->child(i) : object();
  const glm::quat turn = eng::quatFromEuler({0, static_cast<float>(eng::random().rangeInt(0, 360)), 0});
  eng::Object* plant = object()->engine().instantiate(tpl, spot->position(), turn);
  // Starts at nothing, and growSlot scales it up. Otherwise the plant would show at the template's
  // size until the next growth step.
  plant->setLocalScale(glm::vec3(0.0f));
  s.scales = glm::vec3(0.0f);
  s.inst = plant;
}

// Overwrites whatever the slot held and does not check the index, so callers pass a free or
// validated slot.
void SeedBox::setSlot(int slotIndex, ItemType type, bool bAddedByLocalPlayer) {
  SeedBoxSlot& s = slots[slotIndex];
  s.type = type;
  s.totalTime = RunningGame::isNetworkGame() ? kNetworkGrowSeconds : eng::random().range(kMinGrowSeconds, kMaxGrowSeconds);
  s.timeLeft = s.totalTime;
  makePlant(slotIndex);
  eng::logInfo("Seed box {}: slot {} planted, grown in {} s", constructionNetId(object()), slotIndex, s.totalTime);
  // Network events pass false here, so a planting that came from the server is not announced back.
  if (bAddedByLocalPlayer)
    if (const auto& notice = survivalHooks().addedSeed) notice(constructionNetId(object()), type, slotIndex);
}

void SeedBox::clearSlot(int i) {
  SeedBoxSlot& s = slots[i];
  // The type alone marks a slot as free. The old times stay behind, but isFree, isReady and
  // growSlot disregard them once the type is None.
  s.type = ItemType::None;
  if (eng::Object* plant = s.inst.get()) object()->engine().destroy(plant);
  s.inst = nullptr;
}

void SeedBox::growSlot(SeedBoxSlot& s, float dt) {
  // A time of exactly 0 still passes, which lets a slot set to finished receive its full scale.
  // Once below 0 the plant is left alone.
  if (s.type == ItemType::None || s.timeLeft < 0) return;
  s.timeLeft -= dt;
  // With 150 of 200 s left the scale is 0.25. The cap matters on the last step, where timeLeft
  // drops below 0 and the ratio would exceed 1.
  const float grown = s.totalTime > 0 ? std::min(1.0f - s.timeLeft / s.totalTime, 1.0f) : 1.0f;
  s.scales = glm::vec3(grown);
  if (eng::Object* plant = s.inst.get()) plant->setLocalScale(s.scales);
}

void SeedBox::update() {
  const float dt = object()->engine().time().deltaTime;
  for (SeedBoxSlot& s : slots) growSlot(s, dt);
}

bool SeedBox::validSlot(int i, const char* event) {
  if (i >= 0 && i < kSlots) return true;
  eng::logError("SeedBox: {} for slot {} refused (slots 0..{})", event, i, kSlots - 1);
  return false;
}

void SeedBox::netEventSeedboxSlotStarted(int slotIndex, float time) {
  if (!validSlot(slotIndex, "slot started")) return;
  setSlot(slotIndex, ItemType::Potato, false);
  SeedBoxSlot& s = slots[slotIndex];
  s.totalTime = kNetworkGrowSeconds;
  // Replaces the full time that setSlot gave with the server's remaining time, kept within 0..210.
  s.timeLeft = clampIntoCycle(time, kNetworkGrowSeconds);
  // A step of 0 s only applies the scale, so a plant with 105 of 210 s left appears at half size
  // at once.
  growSlot(s, 0);
}

void SeedBox::netEventSeedboxSlotFinished(int slotIndex) {
  if (!validSlot(slotIndex, "slot finished")) return;
  setSlot(slotIndex, ItemType::Potato, false);
  SeedBoxSlot& s = slots[slotIndex];
  // Exactly 0 makes the slot ready, yet is not negative, so growSlot below still shows the plant
  // at full size.
  s.timeLeft = 0;
  s.totalTime = kNetworkGrowSeconds;
  growSlot(s, 0);
}

void SeedBox::netEventSeedboxSlotTaken(int slotIndex) {
  if (validSlot(slotIndex, "slot taken")) clearSlot(slotIndex);
}

// Each slot takes 12 bytes in slot order, 36 for the box, and readFrom must read the same layout.
// The scale is not stored because growSlot works it out from the two times.
void SeedBox::writeTo(SaveWriter& writer) const {
  for (const SeedBoxSlot& s : slots) {
    writer.writeI32(static_cast<int32_t>(s.type));
    writer.writeF32(s.timeLeft);
    writer.writeF32(s.totalTime);
  }
}

bool SeedBox::readFrom(SaveReader& reader, int version) {
  struct Stored {
    ItemType type;
    float timeLeft, totalTime;
  };
  // The record is parsed into this copy first, and the slots change only after all of it has been
  // accepted.
  std::array<Stored, kSlots> stored{};
  for (int i = 0; i < kSlots && reader.ok(); ++i) {
    const int32_t type = reader.readI32();
    stored[i].timeLeft = reader.readF32();
    stored[i].totalTime = reader.readF32();
    std::optional<ItemType> t;
    // Records up to version 2 carry the old item numbers, which have to be translated before they
    // mean anything as an ItemType.
    if (version <= 2) t = OldRaftItemTypeConvert::oldToNew(type);
    else if (isValidItemType(type)) t = static_cast<ItemType>(type);
    if (reader.ok() && !t) reader.fail("seed box slot " + std::to_string(i) + ": unknown item " + std::to_string(type));
    stored[i].type = t.value_or(ItemType::None);
  }
  if (!reader.ok()) {
    eng::logError("SeedBox: the station record is broken: {}", reader.error());
    return false;
  }
  const float dt = object()->engine().time().deltaTime;
  for (int i = 0; i < kSlots; ++i) {
    SeedBoxSlot& s = slots[i];
    // Needed even for slots that load as empty, since those skip makePlant and would keep their
    // former plant.
    clearSlot(i);
    s.type = stored[i].type;
    s.totalTime = std::isfinite(stored[i].totalTime) ? stored[i].totalTime : 0.0f;
    // A total time that was not finite has become 0, which forces the time left to 0 and makes a
    // planted slot ready. A NaN time left with a total of 200 restarts at 200.
    s.timeLeft = clampIntoCycle(stored[i].timeLeft, std::max(s.totalTime, 0.0f));
    if (s.type == ItemType::None) continue;
    makePlant(i);
    growSlot(s, dt);
  }
  return true;
}

void SeedBox::onStart() { registered_ = registerInteractable(this); }

void SeedBox::onDestroy() {
  unregisterInteractable(this, registered_);
  // The plants were instantiated without naming the box as parent, so the box destroys them
  // itself.
  for (int i = 0; i < kSlots; ++i)
    if (eng::Object* plant = slots[i].inst.get()) object()->engine().destroy(plant);
}
