/*
 * Builds random names from two fixed word lists, drawing from the engine's shared random
 * generator. Everything rests on getRandomString, which picks one entry of a list; the styles
 * combine such picks with a space, a number or a change of case, and getRandomNameAnyStyle chooses
 * among the styles. No state is kept, so the same name can come up twice.
 */
#include "characters/spawn/character_names.h"

#include "engine/random.h"
#include "engine/text.h"

const std::array<const char*, 13> CharacterNames::firstNames{"Sergio", "Daniel", "Carolina", "David", "Reina",
                                                             "Saul",   "Bernard", "Danny",   "Dimas", "Yuri",
                                                             "Ivan",   "Andrei",  "Laura"};
const std::array<const char*, 26> CharacterNames::lastNames{
    "Tapia",  "Gutierrez", "Rueda",  "Galviz", "Yuli",   "Rivera",  "Mamami",   "Saucedo", "Dominguez",
    "Escobar", "Martin",   "Crespo", "Johnson", "Williams", "Jones", "Brown",    "David",   "Miller",
    "Wilson", "Anderson",  "Thomas", "Jackson", "White",  "Robinson", "Marshmallow", "Chomper"};

std::string CharacterNames::getRandomString(std::span<const char* const> s) {
  if (s.empty()) return {};
  // The upper bound is exclusive, so 13 names give indices 0 to 12. The empty list has to be
  // turned away first, as it has no valid index.
  return s[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(s.size())))];
}

std::string CharacterNames::getRandomWord() {
  // The draw is 0 to 99, so 0 to 50 gives a first name (51 in 100) and the rest a last name.
  return eng::random().rangeInt(0, 100) < 51 ? getRandomString(firstNames) : getRandomString(lastNames);
}

std::string CharacterNames::getRandomNameNickStyle() {
  eng::Random& r = eng::random();
  int number = 0;
  // A third each: a full year, a two-digit year, or any number up to 999.
  switch (r.rangeInt(0, 3)) {
    case 0: number = r.rangeIntInclusive(1970, 1999); break;
    case 1: number = r.rangeIntInclusive(70, 98); break;
    default: number = r.rangeIntInclusive(0, 999); break;
  }
  std::string word = getRandomWord();
  // Draws 51 to 99 lower the case, 49 in 100; "Ivan" with 1987 then becomes "ivan1987".
  if (r.rangeInt(0, 100) > 50) word = eng::toLower(word);
  return word + std::to_string(number);
}

std::string CharacterNames::getRandomNameOfficialStyle() { return getRandomString(lastNames) + " " + getRandomString(firstNames); }

std::string CharacterNames::getRandomNameAnyStyle() {
  switch (eng::random().rangeInt(0, 3)) {
    case 2: return getRandomNameNickStyle();
    case 1: return getRandomNameOfficialStyle();
    default: return getRandomWord();
  }
}
