// A ready purifier keeps its water when the backpack has no room for the mug.
#include "survival/water_purifier.h"

#include "survival/inventory.h"
#include "survival/save_stream.h"
#include "survival/station_parts.h"
#include "survival/survival_hooks.h"

#include "core/engine_systems.h"

#include "engine/engine.h"
#include "engine/log.h"

void WaterPurifier::describe(eng::TypeBuilder<WaterPurifier>& b) {
  b.field("timeLeft", &WaterPurifier::timeLeft);
}

void WaterPurifier::setupFireIfNeeded() {
  // Looks for the child until it is found, then hides it that one time. setState calls this first,
  // so the hiding cannot undo a fire it has just lit.
  if (fire) return;
  if (eng::Object* f = object()->findChild("Fire")) {
    fire = f;
    f->setActive(false);
  }
}

void WaterPurifier::showPart(const char* name, bool on) {
  if (eng::Object* part = object()->findChild(name)) part->setActive(on);
}

// Every change of state goes through here, from the player, the timer, the network and a loaded
// save, so the visible parts follow the state.
void WaterPurifier::setState(WaterPurifierState s) {
  setupFireIfNeeded();
  eng::Object* f = fire.get();
  switch (s) {
    case WaterPurifierState::Empty:
      showPart("mug_water_src", false);
      showPart("mug_water_dst", false);
      showPart("mug_body_dst", false);
      break;
    case WaterPurifierState::Purifying:
      if (f) f->setActive(true);
      showPart("mug_water_src", true);
      showPart("mug_water_dst", false);
      showPart("mug_body_dst", true);
      break;
    case WaterPurifierState::Ready:
      if (f) f->setActive(false);
      showPart("mug_water_src", false);
      showPart("mug_water_dst", true);
      showPart("mug_body_dst", true);
      timeLeft = -1;
      break;
  }
  state = s;
}

void WaterPurifier::OnLocalPlayerInteraction() {
  System_Inventory* inventory = System_Inventory::singleton;
  if (state == WaterPurifierState::Empty) {
    // takeFunds both checks for the mug and takes it, so no separate test is needed; a failure
    // leaves the purifier empty.
    if (!inventory || !inventory->takeFunds(ItemType::SaltWaterMug, 1)) {
      System_UINotification::SafeShow("Can't start water distillation, you need to have mug of saltwater.");
      return;
    }
    System_UINotification::SafeShow("Water distillation started! Now wait a bit...");
    startPurifier(true);
  } else if (state == WaterPurifierState::Ready) {
    if (!inventory || !inventory->addItem(ItemType::DrinkableWaterMug, 1, false, false)) return;
    // Only the local player's action sends this notice. The matching network event calls setState
    // directly and so does not send it out again.
    if (const auto& notice = survivalHooks().takenWaterFromPurifier) notice(constructionNetId(object()));
    setState(WaterPurifierState::Empty);
  }
}

void WaterPurifier::startPurifier(bool byLocalPlayer) {
  setupFireIfNeeded();
  // A second start while water is boiling or ready is ignored, so it cannot reset the timer or
  // discard finished water.
  if (state != WaterPurifierState::Empty) return;
  timeLeft = stationCycleSeconds(kPurifyingSeconds);
  setState(WaterPurifierState::Purifying);
  // A start that came from the network passes false and is not reported back.
  if (byLocalPlayer)
    if (const auto& notice = survivalHooks().startedPurifier) notice(constructionNetId(object()));
}

// The order and widths, a 32-bit state and then a 32-bit float, must match readFrom, or older
// saves are misread.
void WaterPurifier::writeTo(SaveWriter& writer) const {
  writer.writeI32(static_cast<int32_t>(state));
  writer.writeF32(timeLeft);
}

bool WaterPurifier::readFrom(SaveReader& reader, int) {
  setupFireIfNeeded();
  const int32_t storedState = reader.readI32();
  const float storedTime = reader.readF32();
  // Both values are read before the check, so a short record changes neither the state nor the
  // time.
  if (!reader.ok()) {
    eng::logError("WaterPurifier: the station record is broken: {}", reader.error());
    return false;
  }
  // Set before setState, because Ready replaces the time with -1.
  timeLeft = clampIntoCycle(storedTime, stationCycleSeconds(kPurifyingSeconds));
  // A number outside 0 to 2, such as 7, loads as Empty instead of becoming an invalid enum value.
  setState(storedState >= 0 && storedState <= 2 ? static_cast<WaterPurifierState>(storedState)
                                                 : WaterPurifierState::Empty);
  return true;
}

void WaterPurifier::onStart() {
  registered_ = registerInteractable(this);
  // Applies the look of an empty station to a fresh one. A state loaded earlier has already set
  // its parts in readFrom and is left alone.
  if (state == WaterPurifierState::Empty) setState(WaterPurifierState::Empty);
}

void WaterPurifier::update() {
  if (state != WaterPurifierState::Purifying) return;
  timeLeft -= object()->engine().time().deltaTime;
  // Ready comes on the first frame that takes the time below zero; exactly 0 waits one more frame.
  if (timeLeft < 0) {
    eng::logInfo("PURRREADY!!");
    setState(WaterPurifierState::Ready);
  }
}

// Passes on the answer registerInteractable gave in onStart, so removal knows whether the station
// was listed.
void WaterPurifier::onDestroy() { unregisterInteractable(this, registered_); }
