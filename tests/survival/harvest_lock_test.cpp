// The harvest lock-out on game time, and the salt-water spot that turns an
// empty mug into a mug of salt water.
#include "survival_fixture.h"

#include "survival/harvest_lock.h"
#include "survival/item_pickup.h"
#include "survival/salt_water.h"

namespace {

using survival_test::SurvivalTest;

// Hits one tree through the same check-then-record steps as the melee code and watches the counter
// that the first hit adds to it. The counter keeps the times of recent hits in a fixed set of
// slots and locks the tree once eight fall within a minute. Slots with stale or very early times
// count as free. Tests therefore move game time, or write the slot times directly, to reach each
// case.
class HarvestLock : public SurvivalTest {
 protected:
  // Hits in the game's first tenth of a second count as empty slots.
  HarvestLock() { seconds(1); }
  // One hit of the melee code: checked first, recorded after it took effect.
  bool hit() {
    float cooldown = 0;
    // The check also works on a tree without a counter, which is how the first hit gets through;
    // recordHit then adds one.
    if (!HarvestableObjectCounter::canBeHitAgainWrapper(tree, cooldown)) {
      toasts.push_back(HarvestableObjectCounter::cooldownMessage(cooldown));
      return false;
    }
    HarvestableObjectCounter::recordHit(tree);
    return true;
  }
  eng::Object* tree = engine.createObject("PineTall");
};

TEST_F(HarvestLock, TheEighthHitWithinAMinuteHarvestsThenLocks) {
  EXPECT_EQ(tree->getComponent<HarvestableObjectCounter>(), nullptr) << "no counter before the first hit";
  // Hits at 0 to 6 s and the eighth at 7 s all fall within one minute.
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(hit()) << i;
    seconds(1);
  }
  ASSERT_NE(tree->getComponent<HarvestableObjectCounter>(), nullptr);
  EXPECT_TRUE(hit()) << "the eighth still harvests";
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Harvest lock: PineTall is locked for 60 s"));
  // After one frame slightly less than 60 s remain, and the message drops the fraction: 59. Later,
  // with under half a second left, it says 0 although the lock still holds.
  frame();
  EXPECT_FALSE(hit());
  EXPECT_EQ(toasts.back(), "Harvestable cooldown: 59 seconds left! Wait or try to harvest something else.");
  seconds(59.5f);
  EXPECT_FALSE(hit());
  EXPECT_EQ(toasts.back(), "Harvestable cooldown: 0 seconds left! Wait or try to harvest something else.");
  seconds(1);
  EXPECT_TRUE(hit()) << "the lock is over";
}

TEST_F(HarvestLock, OldHitsMakeRoomAndDoNotCount) {
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(hit());
  seconds(61);
  // The seven are a minute old: their slots are reused and they lock nothing.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(hit()) << i;
  const auto& hits = tree->getComponent<HarvestableObjectCounter>()->hits;
  // The clock stood at about 1 s for the first seven hits and at about 62 s for these, so a time
  // above 60 means the slot was overwritten.
  EXPECT_GT(hits[0].time, 60.0f) << "the first slot was the first to go stale";
  EXPECT_LT(hits[7].time, 0.1f) << "the eighth slot was never needed";
  EXPECT_TRUE(hit()) << "the eighth recent hit harvests";
  EXPECT_FALSE(hit());
}

TEST_F(HarvestLock, AHitInTheFirstTenthOfASecondCountsAsEmpty) {
  auto* counter = tree->addComponent<HarvestableObjectCounter>();
  const auto now = static_cast<float>(engine.time().time);
  // 0.05 s is below the tenth of a second that marks an empty slot. With slots 1 to 6 set to now,
  // six hits count, and onNextHit writes the seventh into slot 0.
  counter->hits[0].time = 0.05f;
  for (size_t i = 1; i < 7; ++i) counter->hits[i].time = now;
  counter->onNextHit();
  float cooldown = 0;
  EXPECT_TRUE(counter->canBeHitAgain(cooldown)) << "six earlier hits count, the early one does not";
  EXPECT_EQ(counter->hits[0].time, now) << "the early hit's slot is reused";
  // This is the eighth recorded hit, and from here on the tree is locked.
  counter->onNextHit();
  EXPECT_FALSE(counter->canBeHitAgain(cooldown)) << "now seven earlier hits count";
}

class SaltWater : public SurvivalTest {
 protected:
  FakeWaterInteraction* spot = engine.createObject("FakeWaterInteraction")->addComponent<FakeWaterInteraction>();
};

TEST_F(SaltWater, AnEmptyMugBecomesSaltWater) {
  spot->OnLocalPlayerInteraction();
  EXPECT_TRUE(toasts.empty()) << "without a mug nothing happens";
  EXPECT_TRUE(inventory().slots.empty());

  inventory().addItem(ItemType::EmptyMug, 2);
  spot->OnLocalPlayerInteraction();
  EXPECT_TRUE(toasted("You have filled empty mug with salt water. Now you have 1 empty mugs and 1 salt water mugs."));
  EXPECT_EQ(inventory().getItemCount(ItemType::SaltWaterMug), 1);
}

TEST_F(SaltWater, AMugFilledWithAFullBackpackLiesInTheWorld) {
  itemManager();
  // Both mugs share a slot, so filling one leaves the other in it and frees no room for the salt
  // water.
  inventory().addItem(ItemType::EmptyMug, 2);
  fillBackpack();
  spot->object()->setPosition({3, 1, 0});
  spot->OnLocalPlayerInteraction();
  frame();
  EXPECT_EQ(inventory().getItemCount(ItemType::EmptyMug), 1);
  EXPECT_EQ(inventory().getItemCount(ItemType::SaltWaterMug), 0);
  std::vector<ItemPickup*> lying;
  // Pickup templates are found by this search too and must not be counted as lying in the world.
  for (ItemPickup* p : engine.findObjectsOfType<ItemPickup>())
    if (p->itemType == ItemType::SaltWaterMug && !p->object()->isTemplate()) lying.push_back(p);
  ASSERT_EQ(lying.size(), 1u) << "the filled mug is not lost";
  EXPECT_EQ(lying[0]->count, 1);
}

TEST_F(SaltWater, TheSpotGlidesToTheWaterAheadAndRestsBetweenUses) {
  frame();
  EXPECT_FALSE(spot->GetState()) << "no water found ahead yet";
  // Set by hand in place of a search that found water, so the glide has a known goal.
  spot->accessible = true;
  spot->targetPos = {10, 0, 0};
  EXPECT_TRUE(spot->GetState());
  // The player has no mug, yet the use still starts the rest.
  spot->OnLocalPlayerInteraction();
  EXPECT_FALSE(spot->GetState()) << "resting 0.25 s";
  seconds(1);
  EXPECT_TRUE(spot->GetState());
  EXPECT_NEAR(spot->object()->position().x, 4.0f, 0.1f) << "4 m/s";
  // At 4 m/s the 10 m take 2.5 s. After about 3 s the spot has arrived, and the exact comparison
  // shows that it neither overshoots nor stops just short.
  seconds(2);
  EXPECT_EQ(spot->object()->position(), glm::vec3(10, 0, 0)) << "exactly there once close";
}

}  // namespace
