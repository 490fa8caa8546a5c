/*
 * Makes a bed and two kinds of torch usable, with a lit torch being nothing more than an active
 * "Fire" child. The bed and standing torch register as interactables on start and unregister on
 * destroy, while the hand torch is toggled through its own method and checks the water each
 * update. The standing torch takes orders from the player, the network and a repeating clock
 * check, all of which end in setEnabled.
 */
#include "survival/bed_and_torches.h"

#include "survival/station_parts.h"
#include "survival/survival_hooks.h"

#include "characters/looks/character_audio.h"
#include "core/running_game.h"
#include "ui/windows/sleep_window.h"
#include "world/time_of_day.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"

// --- the bed ------------------------------------------------------------------------------

bool BedScript::GetState() const { return !RunningGame::isNetworkGame(); }

void BedScript::OnLocalPlayerInteraction() {
  if (UI_Sleep* sleep = UI_Sleep::singleton.get()) sleep->ShowSleepingWindow();
}

void BedScript::onStart() { registered_ = registerInteractable(this); }
void BedScript::onDestroy() { unregisterInteractable(this, registered_); }

// --- the standing torch ----------------------------------------------------------------------

void StandingTorchScript::describe(eng::TypeBuilder<StandingTorchScript>& b) {
  // This name must match the string given to invokeRepeating in onStart.
  b.field("lastTimeCheck", &StandingTorchScript::lastTimeCheck)
      .method("UpdateLightStateByTime", &StandingTorchScript::UpdateLightStateByTime);
}

void StandingTorchScript::onCreate() {
  eng::Object* f = object()->findChild("Fire");
  fire = f;
  eng::Object* ex = f ? f->findChild("FireEx") : nullptr;
  fireEx = ex;
  // A missing child leaves its handle empty.
  light = ex && ex->childCount() > 0 ? ex->child(0) : nullptr;
}

bool StandingTorchScript::isLit() const {
  const eng::Object* f = fire.get();
  return f && f->activeSelf();
}

void StandingTorchScript::setEnabled(bool b) {
  if (eng::Object* f = fire.get()) f->setActive(b);
  if (eng::Object* ex = fireEx.get()) ex->setActive(b);
}

void StandingTorchScript::OnLocalPlayerInteraction() {
  const bool on = !isLit();
  setEnabled(on);
  // Sent after the local change. netEventSetTorchState calls setEnabled directly, so a received
  // state isn't sent out again.
  if (const auto& notice = survivalHooks().toggledTorch) notice(constructionNetId(object()), on);
  if (CharacterAudio* audio = localPlayerAudio()) audio->OnTorchToggle();
}

void StandingTorchScript::UpdateLightStateByTime() {
  const System_TimeOfDay* tod = System_TimeOfDay::singleton;
  const eng::Sky* sky = tod ? tod->tod.get() : nullptr;
  // Without a sky, the first check stays pending.
  if (!sky) return;
  updateLightStateForHour(sky->hour);
}

void StandingTorchScript::updateLightStateForHour(float t) {
  if (!checked_) {
    checked_ = true;
    setEnabled(t >= kDusk || t < kDawn);
  } else {
    // Only a crossing switches the torch, so a toggle by hand lasts until the next one: 17.9 then
    // 18.1 lights it, 18.1 then 18.3 changes nothing.
    if (t >= kDusk && lastTimeCheck < kDusk) setEnabled(true);
    if (t >= kDawn && lastTimeCheck < kDawn) setEnabled(false);
  }
  lastTimeCheck = t;
}

void StandingTorchScript::onStart() {
  registered_ = registerInteractable(this);
  invokeRepeating("UpdateLightStateByTime", kCheckSeconds, kCheckSeconds);
}

void StandingTorchScript::onDestroy() { unregisterInteractable(this, registered_); }

// --- the hand torch ------------------------------------------------------------------------------

bool Torch::isLit() const {
  const eng::Object* f = fire.get();
  return f && f->activeSelf();
}

void Torch::toggleTorch() {
  eng::Object* f = fire.get();
  if (!f) return;
  f->setActive(!f->activeSelf());
  if (CharacterAudio* audio = localPlayerAudio()) audio->OnTorchToggle();
}

void Torch::onStart() { fire = object()->findChild("Fire"); }

void Torch::update() {
  eng::Object* f = fire.get();
  // Surfacing doesn't relight it; the carrier must toggle it again.
  if (f && f->activeSelf() && System_Water::getWaterLevel() > f->position().y) f->setActive(false);
}
