/*
 * Runs a three-state cycle: interacting with an empty box takes one seed and calls startGrowing(),
 * update() counts the time until the palm is Ready, and onAxeHit() hands out the harvest until the
 * last hit empties the box. The model is the box's first child, looked up when first needed and
 * then shown and scaled to match the state. writeTo() and readFrom() carry the cycle through a
 * save.
 */
#include "survival/palm_box.h"

#include "survival/inventory.h"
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

void PalmBox::describe(eng::TypeBuilder<PalmBox>& b) {
  b.field("axeHitsLeftToDestroyTree", &PalmBox::axeHitsLeftToDestroyTree)
      .field("totalGrowTime", &PalmBox::totalGrowTime)
      .field("nowGrowTime", &PalmBox::nowGrowTime)
      .field("health", &PalmBox::health);
}

std::string PalmBox::GetHint() const {
  switch (state) {
    case PalmBoxState::Empty: return "Plant palm tree";
    case PalmBoxState::Ready: return "Equip axe and attack palm to harvest!";
    default: return "";
  }
}

// The first successful call also hides the model, so whoever wants it visible must activate it
// afterwards, as showPalm() does. Later calls change nothing.
void PalmBox::findPalm() {
  if (palmModel || object()->childCount() == 0) return;
  palmModel = object()->child(0);
  palmModel->setActive(false);
}

void PalmBox::showPalm(bool on) {
  findPalm();
  if (eng::Object* palm = palmModel.get()) palm->setActive(on);
}

void PalmBox::OnLocalPlayerInteraction() {
  if (state != PalmBoxState::Empty) return;
  System_Inventory* inventory = System_Inventory::singleton;
  // The state was tested first, so a box in use costs no seed; a missing inventory ends in the
  // same message as having no seeds.
  if (!inventory || !inventory->takeFunds(ItemType::Seeds, 1)) {
    System_UINotification::SafeShow("You don't have any palm seeds.");
    return;
  }
  System_UINotification::SafeShow("Palm planted! Wait until it grows...");
  startGrowing(true);
}

void PalmBox::startGrowing(bool) {
  if (state != PalmBoxState::Empty) return;
  totalGrowTime = RunningGame::isNetworkGame() ? kNetworkGrowSeconds : eng::random().range(kMinGrowSeconds, kMaxGrowSeconds);
  nowGrowTime = 0;
  state = PalmBoxState::Growing;
  showPalm(true);
  setPalmScale();
  axeHitsLeftToDestroyTree = DEFAULT_PALM_AXE_HITS;
}

void PalmBox::setPalmScale() {
  findPalm();
  eng::Object* palm = palmModel.get();
  if (!palm) return;
  float scale = kGrownScale;
  // At 60 s of a 240 s growth the scale is 60 / 240 * 2 = 0.5. The test for a positive total keeps
  // the division away from 0.
  if (state != PalmBoxState::Ready && totalGrowTime > 0) scale = nowGrowTime / totalGrowTime * kGrownScale;
  palm->setLocalScale(glm::vec3(scale));
}

void PalmBox::update() {
  if (state != PalmBoxState::Growing) return;
  nowGrowTime += object()->engine().time().deltaTime;
  if (nowGrowTime >= totalGrowTime) {
    nowGrowTime = 0;
    // The clock is already back at 0, so the state must change before setPalmScale() below, or the
    // grown palm would be drawn at scale 0.
    state = PalmBoxState::Ready;
    eng::logInfo("Palm box {}: the palm has grown", constructionNetId(object()));
  }
  setPalmScale();
}

void PalmBox::onAxeHit(bool) {
  if (state != PalmBoxState::Ready) return;
  --axeHitsLeftToDestroyTree;
  // Half of the hits give leaves, so 15 hits bring on average 7.5 * 1.5 = 11.25 leaves and 7.5 * 3
  // = 22.5 planks.
  const bool leaves = eng::random().rangeIntInclusive(0, 1) == 1;
  // The hit that brings the count to 0 fells the palm and still pays out below. A saved count of 0
  // on a ready palm is felled by the next hit.
  const bool felled = axeHitsLeftToDestroyTree <= 0;
  if (felled) {
    showPalm(false);
    state = PalmBoxState::Empty;
  }
  System_Inventory* inventory = System_Inventory::singleton;
  CharacterAudio* audio = localPlayerAudio();
  std::string message;
  if (leaves) {
    const int n = eng::random().rangeIntInclusive(1, 2);
    if (inventory) inventory->addItem(ItemType::Leaves, n, false, false);
    if (audio) audio->OnPickupItem(true, ItemType::Leaves);
    message = "You've harvested " + std::to_string(n) + " leaves";
  } else {
    const int n = eng::random().rangeIntInclusive(1, 5);
    if (inventory) inventory->addItem(ItemType::Plank, n, false, false);
    if (audio) audio->OnPickupItem(true, ItemType::Plank);
    message = "You've harvested " + std::to_string(n) + " wood" + (n > 1 ? "s" : "");
  }
  message += " from the tree";
  message += felled ? ", and you have destroyed the tree." : ".";
  System_UINotification::SafeShow(message);
}

bool PalmBox::applyDamage(int d) {
  health -= d;
  if (health > 0) return false;
  object()->engine().destroy(object());
  return true;
}

void PalmBox::writeTo(SaveWriter& writer) const {
  // Four 32-bit values that readFrom() takes back in the same order; changing order or width makes
  // existing saves unreadable.
  writer.writeI32(static_cast<int32_t>(state));
  writer.writeI32(axeHitsLeftToDestroyTree);
  writer.writeF32(totalGrowTime);
  writer.writeF32(nowGrowTime);
}

bool PalmBox::readFrom(SaveReader& reader, int) {
  findPalm();
  const int32_t storedState = reader.readI32();
  const int32_t hits = reader.readI32();
  const float total = reader.readF32();
  const float now = reader.readF32();
  // Tested once after all the reads and before any field is assigned, so a short record can't
  // leave a half-loaded state.
  if (!reader.ok()) {
    eng::logError("PalmBox: the station record is broken: {}", reader.error());
    return false;
  }
  // An unknown state number becomes Empty, which also hides the palm below.
  state = storedState >= 0 && storedState <= 2 ? static_cast<PalmBoxState>(storedState) : PalmBoxState::Empty;
  // Hits beyond a new palm's would let one palm be harvested without end.
  axeHitsLeftToDestroyTree = std::clamp(hits, 0, DEFAULT_PALM_AXE_HITS);
  // An infinite total would never be reached and NaN fails every comparison, so both become 0,
  // which setPalmScale() draws at full size.
  totalGrowTime = std::isfinite(total) ? total : 0.0f;
  nowGrowTime = clampIntoCycle(now, std::max(totalGrowTime, 0.0f));
  if (state == PalmBoxState::Empty) {
    showPalm(false);
  } else {
    showPalm(true);
    setPalmScale();
  }
  return true;
}

void PalmBox::onStart() {
  // If readFrom() ran earlier the model is already found, so this call doesn't hide a loaded palm.
  findPalm();
  registered_ = registerInteractable(this);
}

void PalmBox::onDestroy() { unregisterInteractable(this, registered_); }
