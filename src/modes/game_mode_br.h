#pragma once
// GameMode_BR: the offline referee on the object of "Additive_GameMode_BR".
// Here it answers which modes let the player order team mates and is the
// object the match start asks to set the match up.

#include "modes/game_mode_base.h"

class GameMode_BR : public GameMode_Base {
  ENG_TYPE(GameMode_BR, GameMode_Base)

 public:
  static GameMode_BR* Singleton() { return dynamic_cast<GameMode_BR*>(GameMode_Base::Singleton); }
  static bool canOrderTeamMates();

  // The offline match set-up: sides, bots, camp spots and scattered items.
  virtual void setupAIGame() {}
};
