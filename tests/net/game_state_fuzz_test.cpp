// Replays the inputs the game-state fuzzer keeps (fuzz/regressions/ and
// fuzz/seeds/) and runs a bounded, seeded mutation of the seeds through the
// same body as the fuzzer: nothing may crash, hang or leak.

#include "net/master_replies.h"
#include "net/net_fuzz_body.h"
#include "support/fuzz_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const char* folder) {
  return testing_support::readFilesIn(std::filesystem::path(GAME_TESTS_DIR) / "net" / "fuzz" / "game_state" / folder);
}

void run(const std::string& input) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  net_test::fuzzGameState(bytes, input.size());
}

class GameStateFuzz : public ::testing::Test {
 protected:
  GameStateFuzz() { net_test::resetNetworkClient(); }
  ~GameStateFuzz() override { net_test::resetNetworkClient(); }
};

TEST_F(GameStateFuzz, KeptInputsStayHarmless) {
  const std::vector<std::string> seeds = filesIn("seeds");
  ASSERT_GE(seeds.size(), 7u);
  for (const std::string& input : seeds) run(input);
  for (const std::string& input : filesIn("regressions")) run(input);
}

TEST_F(GameStateFuzz, MutatedSeedsAreHarmless) {
  const std::string alphabet("\x00\x01\x02\x03\x04\x06\x0c\x0e\x30\x4a\x80\xff\xfe\x7f", 14);
  testing_support::mutateSamples(filesIn("seeds"), alphabet, 3000, 20261228, run);
}

}  // namespace
