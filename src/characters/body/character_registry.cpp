// The registry of bodies: counts, nearest distances and lists over
// Character::chars, walked in registration order. Alive is isAlive(); a
// minimum over no matching body is the largest float; distances are between
// body positions except for getCharactersInRange, which measures from each
// body's eye point.
#include "characters/body/character.h"

#include "engine/engine.h"

namespace {

template <class Pred>
int countIf(Pred pred) {
  int n = 0;
  for (const Character* ch : Character::chars)
    if (pred(*ch)) ++n;
  return n;
}

// The result is a separate vector of pointers in registration order, so a caller may remove bodies
// from the registry while walking it. The pointers are not owned, and an empty registry or no
// match gives an empty vector.
template <class Pred>
std::vector<Character*> listIf(Pred pred) {
  std::vector<Character*> out;
  for (Character* ch : Character::chars)
    if (pred(*ch)) out.push_back(ch);
  return out;
}

// Works on squared lengths throughout, so no root is taken and callers must compare with a squared
// range. A body offset by (3, 0, 4) gives 25, not 5.
template <class Pred>
float minSquare(const glm::vec3& p, bool horizontal, Pred pred) {
  float best = Character::kNoDistance;
  for (const Character* ch : Character::chars) {
    if (!pred(*ch)) continue;
    glm::vec3 d = ch->object()->position() - p;
    // Dropping the height before squaring makes bodies directly above or below p count as distance
    // 0.
    if (horizontal) d.y = 0;
    best = std::min(best, glm::dot(d, d));
  }
  return best;
}

// False both for a body without an AI and for an AI whose leader is gone, so such a body is
// counted like any other.
bool followsLeader(const Character& ch) {
  const ICharacterAI* ai = ch.myAI.get();
  return ai && ai->myLeader.alive();
}

// Takes the body out of the game at once: no further updates, hidden, and
// destroyed at the end of the frame.
void removeBody(Character& ch) {
  eng::Object* o = ch.object();
  ch.setEnabled(false);
  o->setActive(false);
  o->engine().destroy(o);
  // The list entry goes at once although the object lives until the end of the frame, so counts
  // made later in the same frame no longer see the body. Erasing shifts the later entries down, so
  // callers must not walk the registry forward while calling this.
  std::erase(Character::chars, &ch);
}

}  // namespace

int Character::countAlives() {
  return countIf([](const Character& c) { return c.isAlive(); });
}
int Character::countDeads() {
  return countIf([](const Character& c) { return !c.isAlive(); });
}
int Character::countAlivesExceptPlayer() {
  return countIf([](const Character& c) { return c.isAlive() && !c.hasPlayerController(); });
}
// Leaves out the local player by bLocalPlayer, where countAlivesExceptPlayer asks
// hasPlayerController(), and also leaves out bodies following a living leader.
int Character::countAlivesExceptPlayerOrQueen() {
  return countIf([](const Character& c) { return c.isAlive() && !c.bLocalPlayer && !followsLeader(c); });
}
int Character::countTeamAlive(AITeam t) {
  return countIf([t](const Character& c) { return c.isAlive() && c.team == t; });
}
int Character::countTeamAliveExceptPlayer(AITeam t) {
  return countIf([t](const Character& c) { return c.isAlive() && c.team == t && !c.hasPlayerController(); });
}
int Character::countTeamLiveOrDead(AITeam t) {
  return countIf([t](const Character& c) { return c.team == t; });
}

// The comparison is strict: with dst 5, a body exactly 5 away gives 25 < 25 and does not count.
// Squaring would turn a negative dst into a valid range, hence the separate test for dst > 0.
bool Character::isAnyAliveCharWithinRange(const glm::vec3& p, float dst) {
  return minSquare(p, false, [](const Character& c) { return c.isAlive(); }) < dst * dst && dst > 0;
}
bool Character::isAnyCharWithinRange(AITeam t, const glm::vec3& p, float dst) {
  return minSquare(p, false, [t](const Character& c) { return c.isAlive() && c.team == t; }) < dst * dst && dst > 0;
}
// Dead bodies count here too, as the condition accepts everything still registered.
float Character::findMinDistSQUAREToAnyChar(const glm::vec3& p) {
  return minSquare(p, false, [](const Character&) { return true; });
}
float Character::findMinDistSQUAREToAnyCharAliveExceptTeam(const glm::vec3& p, AITeam team) {
  return minSquare(p, false, [team](const Character& c) { return c.isAlive() && c.team != team; });
}
float Character::findMinDistXZSQUAREToAnyChar(const glm::vec3& p) {
  return minSquare(p, true, [](const Character&) { return true; });
}

std::vector<Character*> Character::getAliveCharsExceptPlayer() {
  return listIf([](const Character& c) { return c.isAlive() && !c.hasPlayerController(); });
}
std::vector<Character*> Character::getAliveCharsAIs() {
  return listIf([](const Character& c) { return c.isAlive() && c.isBot(); });
}
std::vector<Character*> Character::getAliveCharsAIsFromTeam(AITeam t) {
  return listIf([t](const Character& c) { return c.isAlive() && c.isBot() && c.team == t; });
}
std::vector<Character*> Character::getDeadCharsExceptPlayer() {
  return listIf([](const Character& c) { return !c.isAlive() && !c.hasPlayerController(); });
}
// There is no test for life or team, so dead bodies are listed as well. As with the other range
// tests the limit itself is outside and a radius of 0 or less finds nobody.
std::vector<Character*> Character::getCharactersInRange(const glm::vec3& pos, float radius) {
  return listIf([&](const Character& c) {
    const glm::vec3 d = c.lastEyes - pos;
    return radius > 0 && glm::dot(d, d) < radius * radius;
  });
}

Character* Character::getFirstAI() {
  for (Character* ch : chars)
    if (ch->isBot()) return ch;
  return nullptr;
}

// The index is the number of team mates without a player controller registered before ch. With bot
// A, the player and bot B on one team, B gets 1. A null ch gives 0, and a body that is not
// registered gets the count of all such team mates.
int Character::findIndexInTeamExceptPlayer(const Character* ch) {
  if (!ch) return 0;
  int n = 0;
  for (const Character* c : chars) {
    if (c == ch) return n;
    if (c->team == ch->team && !c->hasPlayerController()) ++n;
  }
  return n;
}

void Character::deleteTheOldestDeadBody() {
  Character* oldest = nullptr;
  // The strict comparison keeps the body registered first when two share the same time of death.
  for (Character* ch : chars)
    if (!ch->isAlive() && (!oldest || ch->timeOfDeath < oldest->timeOfDeath)) oldest = ch;
  if (oldest) oldest->object()->engine().destroy(oldest->object());
}

void Character::removeAllAIs() {
  // Runs from the back because removeBody erases the current entry: only entries already visited
  // move, and the indices still to come stay valid.
  for (size_t i = chars.size(); i-- > 0;) {
    Character* ch = chars[i];
    // The test is for the local player, not for bots, so bodies of other players are removed as
    // well.
    if (!ch->bLocalPlayer) removeBody(*ch);
  }
}

void Character::removeAllCharactersExceptTeam(AITeam team) {
  for (size_t i = chars.size(); i-- > 0;) {
    Character* ch = chars[i];
    if (ch->team != team) removeBody(*ch);
  }
}

Character* IPlayerCharacter::ownBody() const {
  // The kept body is used only while it is not destroyed and still sits on this same object.
  // Otherwise the component is looked up again and kept for the next call; a failed lookup stores
  // null, so the next call searches again.
  if (Character* kept = ownBody_->get(); kept && !kept->isDestroyed() && kept->object() == object()) return kept;
  Character* found = getComponent<Character>();
  *ownBody_ = found;
  return found;
}
