#pragma once
// Random nicknames for bots: a first or last name, "Last First", or a name
// run together with a year or a number ("ivan1987").

#include <array>
#include <span>
#include <string>

struct CharacterNames {
  static const std::array<const char*, 13> firstNames;
  static const std::array<const char*, 26> lastNames;

  static std::string getRandomString(std::span<const char* const> s);
  static std::string getRandomWord();
  static std::string getRandomNameNickStyle();
  static std::string getRandomNameOfficialStyle();
  static std::string getRandomNameAnyStyle();
};
