#pragma once
// A headless play scene for the game-side built-ins: the bots' fixture (bodies,
// the weapon table, a bot manager, a floor with its navigation mesh, a fresh
// preference store) with the local player at the origin and a bot "Bot1" of
// the Reds at (4, 0, 4); script snippets run on the fixed frame clock.

#include "bots/bots_fixture.h"

#include "builtin_fixture.h"

#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"

namespace script_api_test {

class GameScriptTest : public ScriptCases<bots_test::BotsTest> {
 public:
  GameScriptTest() {
    navFloor();
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0.1f, 0}, true);
    player = body->object()->addComponent<PlayerCharacter>();
    frame();
    bot = spawn({4, 0, 4}, AITeam::Reds);
    if (bot) bot->body()->object()->setName("Bot1");
  }
  ~GameScriptTest() override { resetAllPlayerHooks(); }

  // What a script names the bot and the player by.
  static constexpr const char* kBot = "b = findGameObjectByName(\"Bot1\"); p = getLocalPlayer(); ";

  PlayerCharacter* player = nullptr;
  CharacterAI* bot = nullptr;
};

}  // namespace script_api_test
