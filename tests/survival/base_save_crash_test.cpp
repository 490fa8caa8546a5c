// A save killed at any moment leaves the old base or a new one, whole: a
// child process saves a large base over and over, each time with another
// health, and is killed with SIGKILL at random points of its loop; after
// each kill the file must parse and be exactly one of the bases saved. A
// save that finds the disk full fails and keeps the old base as it was.

#include "base_save_fixture.h"

#include "core/game_hooks.h"

#include <csignal>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace survival_test {
namespace {

class BaseSaveCrash : public BaseSaveTest {};

// The health of save number i (the first, the parent's own, is 100).
float healthOfSave(int i) { return 1.0f + static_cast<float>(i % 97); }

TEST_F(BaseSaveCrash, AKilledSaveLeavesAWholeFile) {
  for (int x = 0; x < 45; ++x)
    for (int z = 0; z < 45 && manager().placedPieces().size() < 2000; ++z)
      ASSERT_FALSE(manager().spawnOnGrid(BuildableType::Floor, x, 0, z, 0, false, -1, false));
  body->health = 100;
  ASSERT_FALSE(DataSystem::save("crash"));
  BaseSave expected = parseBaseSave(fileBytes("crash.sv2")).save.value();
  ASSERT_EQ(expected.buildings.size(), 2000u);

  std::mt19937 random(20261228);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves without end; a byte on the pipe after each finished save.
      close(ready[0]);
      for (int i = 0;; ++i) {
        body->health = healthOfSave(i);
        if (DataSystem::save("crash")) _exit(3);
        const char b = 1;
        if (write(ready[1], &b, 1) != 1) _exit(4);
      }
    }
    close(ready[1]);
    // Let it finish 1 to 3 saves, then kill it somewhere inside the next.
    const int waitFor = std::uniform_int_distribution<int>(1, 3)(random);
    for (int k = 0; k < waitFor; ++k) {
      char b = 0;
      ASSERT_EQ(read(ready[0], &b, 1), 1);
    }
    volatile unsigned spin = std::uniform_int_distribution<unsigned>(0, 200000)(random);
    while (spin > 0) spin = spin - 1;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;

    const std::vector<uint8_t> bytes = fileBytes("crash.sv2");
    const BaseSaveParse parsed = parseBaseSave(bytes);
    ASSERT_TRUE(parsed.save) << parsed.error;
    const float health = parsed.save->playerHealth;
    EXPECT_TRUE(health == 100 || (health >= 1 && health <= 97 && std::floor(health) == health)) << health;
    expected.playerHealth = health;
    EXPECT_EQ(bytes, encodeBaseSave(expected));
  }
}

// The disk fills while a larger base is saved (the process may write no file
// past a size the new save needs): the save reports its failure, the player
// is told, no temporary file is left, and the old base loads intact.
TEST_F(BaseSaveCrash, AFullDiskKeepsTheOldBase) {
  for (int x = 0; x < 4; ++x) ASSERT_FALSE(manager().spawnOnGrid(BuildableType::Floor, x, 0, 0, 0, false, -1, false));
  body->health = 80;
  ASSERT_FALSE(DataSystem::save("full"));
  const std::vector<uint8_t> old = fileBytes("full.sv2");
  for (int x = 0; x < 30; ++x)
    for (int z = 1; z < 30; ++z) ASSERT_FALSE(manager().spawnOnGrid(BuildableType::Floor, x, 0, z, 0, false, -1, false));
  body->health = 20;

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit full = before;
  full.rlim_cur = old.size() + 64;  // room for the old base, not for the new one
  std::signal(SIGXFSZ, SIG_IGN);    // a write past the limit fails (EFBIG) instead of ending the process
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  eng::LogCapture log;
  std::vector<std::string> toasts;
  gameHooks.showToast = [&](const std::string& text) { toasts.push_back(text); };
  const bool failed = DataSystem::save("full");
  gameHooks.showToast = nullptr;
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_TRUE(failed) << "the save reports its failure";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "(the old file is kept)"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough disk space to save!"});
  EXPECT_EQ(fileBytes("full.sv2"), old) << "the old base is untouched";
  for (const std::string& name : eng::files::list(dataDir.path()))
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "a temporary file is left: " << name;
  const BaseSaveParse parsed = parseBaseSave(old);
  ASSERT_TRUE(parsed.save) << parsed.error;
  EXPECT_EQ(parsed.save->playerHealth, 80);

  EXPECT_FALSE(DataSystem::save("full")) << "with room again the next save works";
  EXPECT_EQ(parseBaseSave(fileBytes("full.sv2")).save->playerHealth, 20);
}

}  // namespace
}  // namespace survival_test
