#include "ui/menu/censorship.h"

#include "core/main_objective_state.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view kReplacement = "Bopo Bopo";

// Words and short phrase forms that become "Bopo Bopo", in this order: a
// longer word goes before the shorter one it contains.
constexpr std::array<std::string_view, 10> kReplaced = {
    "big wobbert", "wobbert",   "vestran",  "vestra",   "wobba",
    "wobb",        "boom bada", "bum bada", "boom bida", "bum bida",
};

// Longer forms of the same phrase, removed one after the other. The first is
// first rewritten into the fifth, which the fifth step then removes.
struct Removal {
  std::string_view form;
  std::string_view rewrittenTo;  // empty: removed
};
constexpr std::array<Removal, 8> kRemoved = {{
    {"bada bada boom", "bada bada bum"},
    {"badda badda boom", ""},
    {"bada-bada-boom", ""},
    {"badabadaboom", ""},
    {"bada bada bum", ""},
    {"badda bada boom", ""},
    {"bada badda boom", ""},
    {"bada bada booom", ""},
}};

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

// ASCII letters only: the bytes of other UTF-8 characters stay as they are.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::string Censorship::censorText(const std::string& text) { return text; }

std::string Censorship::censorTextForUsernamesAndTexts(const std::string& text) {
  return MainObjectiveState::bMissionComplete ? text : filterUserText(text);
}

std::string Censorship::filterUserText(const std::string& text) {
  std::string s = lowerAscii(text);
  for (std::string_view word : kReplaced) replaceAll(s, word, kReplacement);
  for (const Removal& r : kRemoved) replaceAll(s, r.form, r.rewrittenTo);
  return s;
}
