// Replays the inputs the parser fuzzer found (regressions/) and runs a
// bounded, seeded mutation of the sample scripts (seeds/) through the same
// body as the fuzzer: nothing may crash, hang or leak.

#include "parser_fuzz_body.h"
#include "support/fuzz_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const char* folder) {
  return testing_support::readFilesIn(std::filesystem::path(GAME_TESTS_DIR) / "script" / "fuzz" / "script_source" / folder);
}

TEST(ScriptParserFuzz, KnownCrashInputsStayFixed) {
  for (const std::string& input : filesIn("regressions")) script_test::fuzzScriptText(input);
}

TEST(ScriptParserFuzz, MutatedSamplesAreHarmless) {
  const std::vector<std::string> seeds = filesIn("seeds");
  ASSERT_FALSE(seeds.empty());
  testing_support::mutateSamples(seeds, "{}();:#\"/*=+-<>!&|,.$_ \n\tabcfiwelsrtu0123456789", 1500, 20240611,
                                 [](const std::string& text) { script_test::fuzzScriptText(text); });
}

}  // namespace
