/*
 * Once a second each uncaptured flag searches Character::chars and falls to the first living
 * character of a side other than startOwner that stands within its reach. The capture hands the
 * area's spawn points to that side, switches on those of nextFlag and deactivates the flag object.
 * Captured flags stay in the static list while they exist, so the counting functions can compare
 * captured with total.
 */
#include "modes/flag_one_time_capture.h"

#include "modes/game_mode_base.h"
#include "modes/spawn_point.h"

#include "characters/body/character.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"

#include <algorithm>

void FlagOneTimeCapture::describe(eng::TypeBuilder<FlagOneTimeCapture>& b) {
  b.field("startOwner", &FlagOneTimeCapture::startOwner)
      .field("bStartActive", &FlagOneTimeCapture::bStartActive)
      .field("captureLen", &FlagOneTimeCapture::captureLen);
  eng::handleField(b, "nextFlag", &FlagOneTimeCapture::nextFlag);
}

bool FlagOneTimeCapture::areAllTriggered() {
  return std::all_of(allFlags.begin(), allFlags.end(), [](const FlagOneTimeCapture* f) { return f->captured; });
}

bool FlagOneTimeCapture::isThereAnyTrigger() { return !allFlags.empty(); }

int FlagOneTimeCapture::getTotalCounter() { return static_cast<int>(allFlags.size()); }

int FlagOneTimeCapture::getTriggeredCount() {
  return static_cast<int>(std::count_if(allFlags.begin(), allFlags.end(), [](const FlagOneTimeCapture* f) { return f->captured; }));
}

void FlagOneTimeCapture::setActiveFlag(bool b) {
  for (const auto& h : areaSpawnpoints)
    if (SpawnPoint* p = h.get()) p->object()->setActive(b);
}

// In a network game the flag is destroyed before it joins allFlags, so listed_ stays false and
// onDestroy leaves the list alone.
void FlagOneTimeCapture::onCreate() {
  if (RunningGame::isNetworkGame()) {
    setEnabled(false);
    object()->engine().destroy(object());
    return;
  }
  setActiveFlag(bStartActive);
  allFlags.push_back(this);
  listed_ = true;
}

void FlagOneTimeCapture::onDestroy() {
  if (listed_) std::erase(allFlags, this);
  listed_ = false;
}

void FlagOneTimeCapture::update() {
  if (captured) return;
  elapsedtime += object()->engine().time().deltaTime;
  // The surplus is dropped at the reset: with 0.4 s frames the test comes at 1.2 s, and again 1.2
  // s later.
  if (elapsedtime <= kTestInterval) return;
  testCapture();
  elapsedtime = 0;
}

bool FlagOneTimeCapture::testCapture() {
  const glm::vec3 at = object()->position();
  const float len2 = captureLen * captureLen;
  for (const Character* ch : Character::chars) {
    if (!ch || !ch->isAlive() || ch->team == startOwner) continue;
    const glm::vec3 p = ch->object()->position();
    const float dy = p.y - at.y;
    const float dx = p.x - at.x, dz = p.z - at.z;
    // The reach is an upright cylinder. With captureLen 10, someone 6 m and 7 m off along the two
    // axes is inside (36 + 49 = 85, below 100), while a height difference of exactly 5 is outside.
    if (dy <= kMinHeight || dy >= kMaxHeight || dx * dx + dz * dz >= len2) continue;
    const AITeam team = ch->team;
    eng::logInfo("flag {} captured by {}", object()->name(), teamName(team));
    if (gameHooks.showToast) gameHooks.showToast(kCapturedToast);
    captured = true;
    // This runs before the area's points take the team, so they do not yet carry it when the
    // team's points are removed.
    SpawnPoint::removeAllSpawnpointsOfTeam(team);
    for (const auto& h : areaSpawnpoints)
      if (SpawnPoint* sp = h.get()) sp->setSpawnpointTeam(team);
    if (FlagOneTimeCapture* next = nextFlag.get()) next->setActiveFlag(true);
    if (GameMode_Base::Singleton) GameMode_Base::Singleton->refreshPlayerCounts();
    object()->setActive(false);
    return true;
  }
  return false;
}

void FlagScript::onStart() {
  if (Scene_Play::prefs_singleplayer_gamemode_id != AIGameMode::DefendBeach) object()->setActive(false);
}
