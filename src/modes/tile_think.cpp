#include "modes/tile_think.h"

#include "modes/game_mode_br.h"
#include "modes/system_game_summary.h"
#include "modes/ui_game_summary.h"

#include "characters/body/character.h"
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
  const int r = eng::random().rangeIntInclusive(0, 79);
  timeToFall = static_cast<float>(r) + 4;
  timeToDance = static_cast<float>(r) + 2;
}

void TileThink::onDestroy() {
  if (listed_) std::erase(activeTiles, this);
  listed_ = false;
  if (fallen_) --fallenKept_;
  fallen_ = false;
}

void TileThink::update() {
  timeCur += object()->engine().time().deltaTime * System_Main::gameSpeed;
  if (timeCur > timeToFall) {
    fall();
    checkForWin();
    afterFall();
    return;
  }
  if (timeCur > timeToDance) {
    bStartedDancing = true;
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
  const bool finishWaits = !bShownFinish && getRemainingTiles() <= 1 && fallenKept_ == 1;
  if (!finishWaits) {
    o->engine().destroy(o);
    return;
  }
  if (eng::Rigidbody* body = rb.get(); body && !body->isKinematic()) body->setKinematic(true);
}

void TileThink::checkForWin() {
  const int left = getRemainingTiles();
  if (left > 1) {
    bShownFinish = false;
    return;
  }
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  if (!pc || bShownFinish) return;
  bShownFinish = true;
  UI_GameSummary* window = System_GameSummary::gameSummary();
  if (!window) {
    eng::logWarning("DropOut: the match is over, but there is no summary window");
    return;
  }
  // The window first, so the table it then receives stands under this title
  // (whose "dropout" keeps it from granting experience).
  if (window->Show(kFinishTitle)) {
    const Character* body = pc->ch.get();
    eng::logInfo("Match finished: \"{}\" winner={} time={:.1f} frame={}", kFinishTitle,
                 body && body->isAlive() ? "player" : "none", GameMode_BR::elapsedGameTime,
                 object()->engine().time().frameCount);
    if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->SendSummaryPlayerList();
  }
  window->StartRoundEndTimer(kRoundEndSeconds);
}
