// The object pool: reuse, give back, timed give back, foreign objects.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/object_pool.h"
#include "engine/scene_data/particles.h"

#include <gtest/gtest.h>

namespace {

// Takes objects from a pool, gives them back at once or after a delay, and checks that they are
// reused instead of made anew. The component below counts creations and activations, which tells a
// reused object from a fresh copy: reuse raises the second count and not the first. The fixture's
// template serves as the key for taking objects and for counting free ones.
struct Counter : eng::Component {
  ENG_TYPE(Counter, eng::Component)
 public:
  int created = 0, enabled = 0;
  void onCreate() override { ++created; }
  void onEnable() override { ++enabled; }
};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rocket = engine.createTemplate("Rocket");
    rocket->addComponent<Counter>();
  }
  eng::Engine engine;
  // Bound to the engine's own pool, so the engine has to be declared above it.
  eng::ObjectPool& pool = eng::ObjectPool::of(engine);
  eng::Object* rocket = nullptr;
};

TEST_F(PoolTest, GivenBackObjectsAreReused) {
  pool.preCreate(rocket, 20);
  EXPECT_EQ(pool.freeCount(rocket), 20);
  // Counted after the 20 copies exist, so that later growth can only come from the parent or from
  // a failed reuse.
  const size_t objectsBefore = engine.objectCount();

  eng::Object* parent = engine.createObject("Cell");
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  eng::Object* a = pool.take(rocket, {1, 2, 3}, turn, parent);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->parent(), parent);
  EXPECT_NEAR(glm::distance(a->position(), glm::vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_EQ(a->getComponent<Counter>()->created, 1) << "created on its first activation";
  EXPECT_EQ(pool.freeCount(rocket), 19);

  pool.giveBack(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->parent(), nullptr) << "given back objects leave their parent";
  // 20 objects are free here, and the one given back last is handed out first.
  eng::Object* b = pool.take(rocket, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(b, a) << "the same object comes back";
  EXPECT_EQ(b->getComponent<Counter>()->created, 1);
  EXPECT_EQ(b->getComponent<Counter>()->enabled, 2);
  EXPECT_EQ(engine.objectCount(), objectsBefore + 1) << "only the parent was made";

  // 19 objects are free, so 25 takes use them up and need 6 new copies.
  for (int i = 0; i < 25; ++i) pool.take(rocket, {}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(pool.freeCount(rocket), 0) << "an empty pool makes new copies";
}

TEST_F(PoolTest, TimedGiveBackAndForeignObjects) {
  eng::Object* fx = pool.take(rocket, {}, glm::quat(1, 0, 0, 0));
  pool.giveBackAfter(fx, 2.0f);
  // 119 steps are 1.983 s, just short of the delay; two more reach 2.017 s.
  for (int i = 0; i < 119; ++i) engine.step(1.0f / 60);
  EXPECT_TRUE(fx->activeSelf());
  for (int i = 0; i < 2; ++i) engine.step(1.0f / 60);
  EXPECT_FALSE(fx->activeSelf()) << "back after 2 s of game time";

  // A timed give-back of an earlier hand-out does not take back the next one.
  eng::Object* again = pool.take(rocket, {}, glm::quat(1, 0, 0, 0));
  ASSERT_EQ(again, fx);
  pool.giveBackAfter(again, 0.5f);
  // The object goes back before its 0.5 s are over and is handed out again. The 60 steps below run
  // past that old deadline, which must not end the new use.
  pool.giveBack(again);
  again = pool.take(rocket, {}, glm::quat(1, 0, 0, 0));
  for (int i = 0; i < 60; ++i) engine.step(1.0f / 60);
  EXPECT_TRUE(again->activeSelf());

  pool.giveBack(again);
  pool.giveBack(again);  // twice is harmless
  // A count of 2 would mean one object listed twice, and two takers could then hold it at once.
  EXPECT_EQ(pool.freeCount(rocket), 1);

  eng::LogCapture log;
  eng::Object* stranger = engine.createObject("stranger");
  eng::Handle<eng::Object> h(stranger);
  // An object the pool didn't hand out is destroyed with a warning instead of being stored; the
  // handle shows this after a step.
  pool.giveBack(stranger);
  engine.step(1.0f / 60);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "not handed out"));
  EXPECT_FALSE(h.alive());
}

TEST_F(PoolTest, PooledEffectsReplayWhenTakenAgain) {
  eng::Object* blood = engine.createTemplate("Blood");
  auto* ps = blood->addComponent<eng::ParticleSystem>();
  ps->looping = false;
  ps->duration = 0.5f;
  ps->startLifetime = 0.5f;
  ps->emissionRate = 0;
  eng::Object* fx = pool.take(blood, {}, glm::quat(1, 0, 0, 0));
  auto* sys = fx->getComponent<eng::ParticleSystem>();
  EXPECT_TRUE(sys->isPlaying());
  sys->emit(3);
  // 40 steps are 0.667 s, past both the 0.5 s run and the 0.5 s life of the three particles.
  for (int i = 0; i < 40; ++i) engine.step(1.0f / 60);
  EXPECT_FALSE(sys->isPlaying()) << "a run without loop ends once its particles are gone";
  EXPECT_TRUE(sys->isStopped());
  pool.giveBack(fx);
  EXPECT_EQ(pool.take(blood, {}, glm::quat(1, 0, 0, 0)), fx);
  // sys is still valid because the take returned the same object.
  EXPECT_TRUE(sys->isPlaying()) << "play-on-create runs on every activation";
}

}  // namespace
