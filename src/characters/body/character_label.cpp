// The name label over a body ("DebugText"): made when the body starts,
// refreshed at most once a second. Only network players keep it: offline
// and over the local player it goes at its first refresh.
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"

#include "core/debug_overlays.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/ui/text.h"

void Character::setupDebugText() {
  eng::Object* label = object()->engine().createObject("DebugText", object());
  label->setLocalPosition({0, isAnyRaftGameStyle() ? 2.5f : 2.0f, 0});
  label->setLocalScale(glm::vec3(0.25f));
  label->addComponent<TextRotation>();
  auto* tm = label->addComponent<eng::ui::TextMesh>();
  tm->fontSize = 12;
  tm->characterSize = 0.2f;
  tm->anchor = eng::ui::TextAnchor::MiddleCenter;
  tm->alignment = eng::ui::TextAlignment::Center;
  debugText = label;
  debug_tm = tm;
}

void Character::updateDebugText() {
  eng::Object* label = debugText.get();
  eng::ui::TextMesh* tm = debug_tm.get();
  if (!label || !tm) return;
  auto drop = [&] {
    label->engine().destroy(label);
    debugText.reset();
    debug_tm.reset();
  };
  if (hasPlayerController() || !RunningGame::isNetworkGame()) {
    drop();
    return;
  }
  tm->characterSize = 0.4f;
  if (const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get()) {
    const Character* local = pc->getComponent<Character>();
    if (RunningGame::isNetTeamGame()) {
      const bool mate = local && local->team == team;
      tm->color = mate ? eng::Color::white : eng::Color::red;
      label->setActive(mate);
    } else if (RunningGame::netGameType != MultiGameType::NOFIGHTING) {
      drop();
      return;
    } else {
      label->setActive(true);
    }
  }
  std::string text;
  if (!bLocalPlayer) {
    text = getNickName();
    if (CharacterHudHooks::censorUserText) text = CharacterHudHooks::censorUserText(text);
  }
  tm->text = std::move(text);
}
