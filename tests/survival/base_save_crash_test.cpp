// A save killed at any moment leaves the old base or a new one, whole: a
// child process saves a large base over and over, each time with another
// health, and is killed with SIGKILL at random points of its loop; after
// each kill the file must parse and be exactly one of the bases saved.

#include "base_save_fixture.h"

#include <csignal>
#include <random>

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

}  // namespace
}  // namespace survival_test
