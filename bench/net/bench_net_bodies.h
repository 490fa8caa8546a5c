#pragma once
// The network players' bodies of the benchmarks: a built-in figure without
// its animation, with the NetPlayer component the game client gives a body.

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/body/figure.h"
#include "characters/looks/character_animator.h"
#include "engine/engine.h"
#include "net/net_player.h"

namespace net_bench {

inline net::NetPlayer* figureNetPlayer(eng::Engine& engine, const glm::vec3& at) {
  Character* ch = CharacterFigure::assembleFigureBody(engine, at, false);
  if (auto* a = ch->getComponent<ICharacterAnimator>()) engine.destroyImmediate(a);
  auto* np = ch->object()->addComponent<net::NetPlayer>();
  np->go = ch->object();
  np->ch = ch;
  np->inp = ch->getComponent<CharacterInput>();
  ch->myNetPlayer = np;
  return np;
}

}  // namespace net_bench
