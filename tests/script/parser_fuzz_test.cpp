// Replays the inputs the parser fuzzer found (regressions/) and runs a
// bounded, seeded mutation of the sample scripts (seeds/) through the same
// body as the fuzzer: nothing may crash, hang or leak.

#include "parser_fuzz_body.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const char* folder) {
  const auto dir = std::filesystem::path(GAME_TESTS_DIR) / "script" / "fuzz" / folder;
  std::vector<std::string> out;
  if (!std::filesystem::is_directory(dir)) return out;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out.push_back(text.str());
  }
  return out;
}

TEST(ScriptParserFuzz, KnownCrashInputsStayFixed) {
  for (const std::string& input : filesIn("regressions")) script_test::fuzzScriptText(input);
}

TEST(ScriptParserFuzz, MutatedSamplesAreHarmless) {
  const std::vector<std::string> seeds = filesIn("seeds");
  ASSERT_FALSE(seeds.empty());
  std::mt19937 random(20240611);
  const std::string alphabet = "{}();:#\"/*=+-<>!&|,.$_ \n\tabcfiwelsrtu0123456789";
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 1500; ++round) {
    std::string text = seeds[pick(seeds.size())];
    const int edits = 1 + static_cast<int>(pick(8));
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = pick(text.size());
      switch (pick(4)) {
        case 0: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
        case 1: text.erase(at, 1 + pick(8)); break;
        case 2: text.insert(at, text.substr(pick(text.size()), 1 + pick(16))); break;
        default: text[at] = alphabet[pick(alphabet.size())]; break;
      }
    }
    script_test::fuzzScriptText(text);
  }
}

}  // namespace
