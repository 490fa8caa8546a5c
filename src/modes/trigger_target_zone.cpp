/*
 * Started zones list themselves in the static triggers vector, and the counting functions read it.
 * A Reds character entering in DefendBeach mode marks its zone triggered, hides the flag and has
 * the game mode refresh its player counts. In a network game a zone instead destroys its flag and
 * itself on creation.
 */
#include "modes/trigger_target_zone.h"

#include "modes/game_mode_base.h"

#include "characters/body/character.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

void TriggerTargetZone::describe(eng::TypeBuilder<TriggerTargetZone>& b) { eng::handleField(b, "flag", &TriggerTargetZone::flag); }

// An empty list also gives true, as std::all_of finds nothing untriggered; isThereAnyTrigger tells
// the two cases apart.
bool TriggerTargetZone::areAllTriggered() {
  return std::all_of(triggers.begin(), triggers.end(), [](const TriggerTargetZone* z) { return z->triggered; });
}

bool TriggerTargetZone::isThereAnyTrigger() { return !triggers.empty(); }

int TriggerTargetZone::getTotalCounter() { return static_cast<int>(triggers.size()); }

int TriggerTargetZone::getTriggeredCount() {
  return static_cast<int>(std::count_if(triggers.begin(), triggers.end(), [](const TriggerTargetZone* z) { return z->triggered; }));
}

void TriggerTargetZone::onCreate() {
  if (!RunningGame::isNetworkGame()) return;
  eng::Engine& engine = object()->engine();
  if (eng::Object* f = flag.get()) engine.destroy(f);
  engine.destroy(object());
  setEnabled(false);
}

void TriggerTargetZone::onStart() {
  triggers.push_back(this);
  listed_ = true;
}

void TriggerTargetZone::onDestroy() {
  // The list holds raw pointers, so a zone must leave it before it goes.
  if (listed_) std::erase(triggers, this);
  listed_ = false;
}

void TriggerTargetZone::onPlayerEntered(eng::Object* playerCharacter) {
  if (Scene_Play::prefs_singleplayer_gamemode_id != AIGameMode::DefendBeach || triggered || !playerCharacter) return;
  const Character* body = playerCharacter->getComponent<Character>();
  if (!body || body->team != AITeam::Reds) return;
  eng::Object* f = flag.get();
  if (f && flagRed) {
    if (auto* r = f->getComponent<eng::MeshRenderer>()) r->setSharedMaterial(flagRed);
    f->setActive(false);
  }
  if (gameHooks.showToast) gameHooks.showToast(kCapturedToast);
  // Set before the log line, so getTriggeredCount includes this zone; later entries return early
  // on it.
  triggered = true;
  eng::logInfo("target zone {} captured ({} of {})", object()->name(), getTriggeredCount(), getTotalCounter());
  if (GameMode_Base::Singleton) GameMode_Base::Singleton->refreshPlayerCounts();
}
