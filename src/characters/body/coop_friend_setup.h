#pragma once
// The look of a co-op friend bot: the first four friends of a team wear red,
// green, blue and yellow clothes (by their place among the team's bots), so
// the player can tell them apart; later friends keep their look.

class ICharacterAI;

struct CoopFriendAISetup {
  static void setupCoopFriendAI(ICharacterAI* ai);
};
