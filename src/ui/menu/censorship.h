#pragma once
// The two text filters of the game. Map names pass `censorText` unchanged;
// texts that players write or that name players (chat, kill feed, match
// summary, the name over a body) pass `censorTextForUsernamesAndTexts`, which
// filters only while the remote feature switch is off. Neither keeps state.

#include <string>

class Censorship {
 public:
  static std::string censorText(const std::string& text);
  static std::string censorTextForUsernamesAndTexts(const std::string& text);
  // The filter itself, whatever the switch says: lower case, the listed
  // words replaced by "Bopo Bopo", the listed phrases removed.
  static std::string filterUserText(const std::string& text);
};
