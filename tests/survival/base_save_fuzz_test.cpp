// Replays the inputs the base-save fuzzer found (fuzz/regressions/) and runs
// a bounded, seeded mutation of the sample saves (fuzz/seeds/) through the
// same body as the fuzzer: nothing may crash, and what parses round-trips.

#include "base_save_fuzz_body.h"
#include "support/fuzz_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const char* folder) {
  return testing_support::readFilesIn(std::filesystem::path(GAME_TESTS_DIR) / "survival" / "fuzz" / "base_save" / folder);
}

void run(const std::string& input) {
  survival_test::fuzzBaseSave(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(BaseSaveFuzz, KnownInputsStayHarmless) {
  for (const std::string& input : filesIn("regressions")) run(input);
}

TEST(BaseSaveFuzz, MutatedSavesAreHarmless) {
  const std::vector<std::string> seeds = filesIn("seeds");
  ASSERT_GE(seeds.size(), 3u);
  testing_support::mutateSamples(seeds, std::string("\x00\x01\x02\x04\x7f\x80\xc8\xff", 8), 3000, 20261228, run);
}

}  // namespace
