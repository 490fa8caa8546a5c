// Replays the inputs the catalogue fuzzer found (fuzz/regressions/) and runs
// a bounded, seeded mutation of the sample catalogues (fuzz/seeds/) through
// the same body as the fuzzer: nothing may crash, hang or leak.

#include "catalogue_fuzz_body.h"
#include "support/fuzz_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const char* folder) {
  return testing_support::readFilesIn(std::filesystem::path(GAME_TESTS_DIR) / "content" / "fuzz" / "catalogue" / folder);
}

TEST(CatalogueFuzz, KnownCrashInputsStayFixed) {
  const std::vector<std::string> inputs = filesIn("regressions");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) content_test::fuzzCatalogueText(input);
}

TEST(CatalogueFuzz, MutatedSamplesAreHarmless) {
  const std::vector<std::string> seeds = filesIn("seeds");
  ASSERT_FALSE(seeds.empty());
  testing_support::mutateSamples(seeds, "<>/=\"'&;#![]-?CDATAmapsceneNamealiasenabled,01 \n", 1500, 20261227,
                                 [](const std::string& text) { content_test::fuzzCatalogueText(text); });
}

}  // namespace
