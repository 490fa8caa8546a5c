/*
 * Runs the falling tiles of a drop-out round and ends the match when at most one is left. Each
 * tile counts its own time, wobbles, then drops and leaves the shared list; from then on its
 * update keeps testing for the end and watches its height. The list, the finish flag and the count
 * of fallen tiles are static, so all tiles share them, and start, fall and destroy must keep them
 * in step.
 */
#include "modes/tile_think.h"

#include "modes/dropout_referee_calls.h"

#include "characters/player/player_character.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/random.h"

#include <algorithm>
#include <cmath>

void TileThink::describe(eng::TypeBuilder<TileThink>& b) {
  b.staticField("bDebugShowTileAIWalls", &TileThink::bDebugShowTileAIWalls)
      .staticField("bShownFinish", &TileThink::bShownFinish)
      .field("timeCur", &TileThink::timeCur)
      .field("timeToFall", &TileThink::timeToFall)
      .field("timeToDance", &TileThink::timeToDance)
      .field("bStartedDancing", &TileThink::bStartedDancing);
}

void TileThink::onStart() {
  activeTiles.push_back(this);
  listed_ = true;
  rb = object()->getComponent<eng::Rigidbody>();
  pos = object()->position();
  // One draw sets both times, so the wobble lasts 2 s for every tile: a draw of 10 wobbles after
  // 12 s and falls after 14 s.
  const int r = eng::random().rangeIntInclusive(0, 79);
  timeToFall = static_cast<float>(r) + 4;
  timeToDance = static_cast<float>(r) + 2;
}

// Takes the tile out of whichever shared record still holds it; clearing the flags makes a
// repeated call harmless to the counts.
void TileThink::onDestroy() {
  if (listed_) std::erase(activeTiles, this);
  listed_ = false;
  if (fallen_) --fallenKept_;
  fallen_ = false;
}

void TileThink::update() {
  timeCur += object()->engine().time().deltaTime * System_Main::gameSpeed;
  // This branch runs every frame after the fall. The order matters: fall() unlists the tile before
  // checkForWin counts, and afterFall needs the finish flag that checkForWin may just have set.
  if (timeCur > timeToFall) {
    fall();
    checkForWin();
    afterFall();
    return;
  }
  if (timeCur > timeToDance) {
    bStartedDancing = true;
    // Uses the engine's clock and not timeCur, so tiles wobbling in the same frame tilt alike.
    const float t = static_cast<float>(object()->engine().time().time);
    object()->setRotation(eng::quatFromEuler(5 * std::cos(5 * t), 5 * std::sin(5 * t), 0));
  }
}

void TileThink::fall() {
  if (fallen_) return;
  fallen_ = true;
  ++fallenKept_;
  if (eng::Rigidbody* body = rb.get()) body->setKinematic(false);
  if (listed_) std::erase(activeTiles, this);
  listed_ = false;
}

void TileThink::afterFall() {
  eng::Object* o = object();
  if (o->position().y >= kRemoveBelowY) return;
  // Only tiles past their fall time call checkForWin, so the last fallen one is kept to go on
  // asking until a local player exists.
  const bool finishWaits = !bShownFinish && getRemainingTiles() <= 1 && fallenKept_ == 1;
  if (!finishWaits) {
    o->engine().destroy(o);
    return;
  }
  // Parks the waiting tile so it stops dropping; the kinematic test avoids setting it again each
  // frame.
  if (eng::Rigidbody* body = rb.get(); body && !body->isKinematic()) body->setKinematic(true);
}

void TileThink::checkForWin() {
  const int left = getRemainingTiles();
  if (left > 1) {
    // The flag is static and outlives a board, so a new board with several tiles arms the finish
    // again.
    bShownFinish = false;
    return;
  }
  // Returning without setting the flag lets a later frame try again once the player is there.
  if (!PlayerCharacter::Singleton() || bShownFinish) return;
  // Set before the window is looked for, so a missing window is logged once and not every frame.
  bShownFinish = true;
  eng::logInfo("DropOut: {} tile(s) left, the match is over", left);
  // The window first, so the table it receives is shown under this title.
  if (!DropOutRefereeCalls::showSummary) {
    eng::logWarning("DropOut: no summary window to show \"{}\"", kFinishTitle);
    return;
  }
  DropOutRefereeCalls::showSummary(kFinishTitle);
  if (DropOutRefereeCalls::sendSummaryPlayerList) DropOutRefereeCalls::sendSummaryPlayerList();
  if (DropOutRefereeCalls::startRoundEndTimer) DropOutRefereeCalls::startRoundEndTimer(kRoundEndSeconds);
}
