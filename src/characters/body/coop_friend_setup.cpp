/*
 * Picks a clothes colour by the body's index in its team; a body without clothes is left as it is.
 */
#include "characters/body/coop_friend_setup.h"

#include "characters/body/character.h"
#include "characters/looks/body_looks.h"

#include <array>

void CoopFriendAISetup::setupCoopFriendAI(ICharacterAI* ai) {
  Character* body = ai ? ai->ch.get() : nullptr;
  if (!body || !body_looks::hasClothes(*body)) return;
  static constexpr std::array<eng::Color, 4> kColours{{
      {1, 0, 0, 1},
      {0, 1, 0, 1},
      {0, 0, 1, 1},
      {1, 0.92156863f, 0.015686275f, 1},
  }};
  const int n = Character::findIndexInTeamExceptPlayer(body);
  // Keeps the index inside kColours: 3 gives yellow, 4 changes nothing.
  if (n < 0 || n > 3) return;
  body_looks::dressCoopFriend(*body, kColours[static_cast<size_t>(n)]);
}
