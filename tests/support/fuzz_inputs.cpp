/*
 * Loads sample inputs as raw bytes and feeds mutated copies to a callback, drawing every choice
 * from one generator so that the same seed and samples repeat the same run.
 */
#include "support/fuzz_inputs.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

std::vector<std::string> readFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) paths.push_back(entry.path());
  // Directory iteration order is unspecified; sorting keeps each sample's index stable between
  // runs.
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> out;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out.push_back(text.str());
  }
  return out;
}

void mutateSamples(const std::vector<std::string>& seeds, std::string_view alphabet, int rounds,
                   std::uint32_t randomSeed, const std::function<void(const std::string&)>& run) {
  if (seeds.empty() || alphabet.empty()) return;
  std::mt19937 random(randomSeed);
  // n must be at least 1, since n - 1 would wrap around for 0.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < rounds; ++round) {
    std::string text = seeds[pick(seeds.size())];
    const int edits = 1 + static_cast<int>(pick(8));
    // An erase can empty the text, which leaves pick no valid position, so the edits end early.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = pick(text.size());
      switch (pick(4)) {
        case 0: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
        // The count is cut at the end: erasing 8 at position 3 of "abcde" leaves "abc".
        case 1: text.erase(at, 1 + pick(8)); break;
        case 2: text.insert(at, text.substr(pick(text.size()), 1 + pick(16))); break;
        default: text[at] = alphabet[pick(alphabet.size())]; break;
      }
    }
    run(text);
  }
}

}  // namespace testing_support
