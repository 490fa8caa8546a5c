// A bot's death: the loot rules over modes, killers and the escort (weighed
// on many seeded deaths without a world), the pickups a real death lays out
// with fresh ids and lifetimes, and the ragdoll that goes only once it rests.
#include "bots_fixture.h"

#include "bots/death_loot.h"

#include "core/timed_components.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/pickup_templates.h"

#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/random.h"

#include <map>
#include <set>

namespace {

using bots_test::BotsTest;

int countOf(const DeathLoot& l, ItemType t) {
  int n = 0;
  for (const LootDrop& d : l.drops) n += d.type == t ? 1 : 0;
  return n;
}

int medicalOf(const DeathLoot& l) {
  return countOf(l, ItemType::FirstAidKit) + countOf(l, ItemType::Bandage) + countOf(l, ItemType::Pills);
}

TEST(DeathLootPlan, TheModeTheKillerAndTheCameraDecideWhatIsLeft) {
  eng::Random rnd(99);
  DeathLoot loot;
  DeathLootContext ctx;
  ctx.weapon = ItemType::WP_Ak47;
  ctx.weaponClip = 30;

  // Nothing at all in the drop-out game, and the weapon leaves the hands.
  ctx.mode = AIGameMode::DropOutGame;
  planDeathLoot(ctx, rnd, loot);
  EXPECT_TRUE(loot.drops.empty());
  EXPECT_TRUE(loot.removeWeapon);
  EXPECT_FALSE(loot.freeHelmet);

  // On the beach 40 m from the camera: the loaded weapon at the eyes, kept in the hands.
  ctx.mode = AIGameMode::DefendBeach;
  ctx.cameraDistance = 40;
  ctx.killedByPlayerFoe = true;
  for (int i = 0; i < 50; ++i) {
    planDeathLoot(ctx, rnd, loot);
    ASSERT_EQ(loot.drops.size(), 1u);
    EXPECT_EQ(loot.drops[0].type, ItemType::WP_Ak47);
    EXPECT_EQ(loot.drops[0].count, 30);
    EXPECT_TRUE(loot.drops[0].atEyes);
    EXPECT_FALSE(loot.removeWeapon);
  }
  // 10 m away everything the draws give; between 20 and 31.6 m four in ten go on.
  ctx.cameraDistance = 10;
  planDeathLoot(ctx, rnd, loot);
  EXPECT_TRUE(loot.removeWeapon);
  int goOn = 0;
  ctx.cameraDistance = 25;
  for (int i = 0; i < 2000; ++i) {
    planDeathLoot(ctx, rnd, loot);
    goOn += loot.removeWeapon ? 1 : 0;
  }
  EXPECT_NEAR(goOn / 2000.0, 0.6, 0.04);

  // A kill by another bot never earns gold; the player's kill of a foe often does.
  ctx.cameraDistance.reset();
  ctx.mode = AIGameMode::Deathmatch;
  for (const bool byPlayer : {false, true}) {
    ctx.killedByPlayerFoe = byPlayer;
    ctx.playerHealth = 20;
    int gold = 0, medical = 0;
    for (int i = 0; i < 2000; ++i) {
      planDeathLoot(ctx, rnd, loot);
      gold += countOf(loot, ItemType::GoldBar);
      medical += medicalOf(loot) > 0 ? 1 : 0;
    }
    // The extra drops bring medicine in about one death of eight either way;
    // a badly hurt player's own kills add it in three of four.
    if (byPlayer) {
      EXPECT_NEAR(gold / 2000.0, 0.75, 0.04);
      EXPECT_GT(medical / 2000.0, 0.75);
    } else {
      EXPECT_EQ(gold, 0);
      EXPECT_LT(medical / 2000.0, 0.26);
    }
  }
}

TEST(DeathLootPlan, LifetimesAndTheEscortsLoot) {
  eng::Random rnd(5);
  DeathLoot loot;
  DeathLootContext ctx;
  struct Case {
    AIGameMode mode;
    bool escort;
    float lifetime;
  };
  const Case cases[] = {
      {AIGameMode::DefendBeach, false, 30},  {AIGameMode::TankAttack, false, 30}, {AIGameMode::Deathmatch, false, 300},
      {AIGameMode::DefendBeach, true, 1030}, {AIGameMode::Arena, true, 1300},
  };
  for (const Case& c : cases) {
    ctx.mode = c.mode;
    ctx.escort = c.escort;
    planDeathLoot(ctx, rnd, loot);
    EXPECT_EQ(loot.lifetime, c.lifetime) << gameModeName(c.mode) << (c.escort ? " escort" : "");
  }
  // The escort always drops ammunition (even in a bazooka-only game), two gold
  // bars and three medical items.
  ctx.mode = AIGameMode::Arena;
  ctx.escort = true;
  ctx.onlyBazookaOrFlamer = true;
  for (int i = 0; i < 100; ++i) {
    planDeathLoot(ctx, rnd, loot);
    EXPECT_GE(countOf(loot, ItemType::Ammo_9mm), 1);
    EXPECT_EQ(countOf(loot, ItemType::GoldBar), 2);
    EXPECT_GE(countOf(loot, ItemType::FirstAidKit) + countOf(loot, ItemType::Bandage), 3);
  }
  // Anyone else in a bazooka-only game drops no ammunition outside the extras.
  ctx.escort = false;
  for (int i = 0; i < 200; ++i) {
    planDeathLoot(ctx, rnd, loot);
    for (const LootDrop& d : loot.drops)
      if (d.type == ItemType::Ammo_9mm) {
        EXPECT_EQ(d.count % 30, 0) << d.count;
      }
  }
}

TEST(DeathLootPlan, FewTankAttackDeathsReachTheExtraDrops) {
  eng::Random rnd(1234);
  DeathLoot loot;
  DeathLootContext ctx;
  ctx.mode = AIGameMode::TankAttack;
  int extras = 0;
  for (int i = 0; i < 10000; ++i) {
    planDeathLoot(ctx, rnd, loot);
    // Without the player's kill and outside the arena only the extras bring
    // medicine or ammunition by thirties.
    bool extra = medicalOf(loot) > 0;
    for (const LootDrop& d : loot.drops)
      extra = extra || (d.type == ItemType::Ammo_9mm && (d.count == 60 || d.count == 90 || d.count == 120));
    extras += extra ? 1 : 0;
  }
  // 11 in 100 reach them, and of those 24 in 100 drop something: 2.64 in 100.
  EXPECT_NEAR(extras / 10000.0, 0.0264, 0.006);
}

class BotDeath : public BotsTest {
 protected:
  BotDeath() {
    navFloor();
    buildRaftItemsScene(engine);
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
  }
  // The pickups in the world with an id from `first` on.
  static std::vector<ItemPickup*> pickups(int first) {
    std::vector<ItemPickup*> out;
    for (ItemPickup* p : ItemPickup::netItems)
      if (p->netPickupID >= first) out.push_back(p);
    return out;
  }
};

TEST_F(BotDeath, ADeathLaysOutItsLootWithFreshIdsAndFreesItsSpot) {
  ASSERT_TRUE(builtInTable());
  camera();
  CharacterAI* ai = spawn({0, 0, 5});
  auto* spot = engine.createObject("Spot")->addComponent<AI_CampSpot>();
  spot->owner = ai;
  ai->target_campSpot = spot;
  for (int i = 0; i < 60; ++i) frame();  // the gun comes into the hands
  ASSERT_EQ(bodyOf(ai)->getCurWeaponItemType(), ItemType::WP_Ak47);
  const int firstId = ItemPickup::netPickupIDCounter;
  Character* c = bodyOf(ai);
  c->applyDamage_offline(nullptr, 1000, ItemType::WP_Ak47, c->object()->position());
  frame();
  EXPECT_FALSE(c->isAlive());
  EXPECT_FALSE(spot->owner.get());
  EXPECT_FALSE(ai->agent.get());
  const std::vector<ItemPickup*> now = pickups(firstId);
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(static_cast<int>(now.size()), AIManager::stats.lootPickups);
  std::set<int> ids;
  bool weapon = false;
  for (ItemPickup* p : now) {
    ids.insert(p->netPickupID);
    weapon = weapon || p->itemType == ItemType::WP_Ak47;
    const auto* timer = p->object()->getComponent<RemoveAfterTime>();
    ASSERT_TRUE(timer);
    EXPECT_NEAR(timer->timeout, 300, 0.1f);
  }
  EXPECT_TRUE(weapon);
  EXPECT_EQ(ids.size(), now.size()) << "every pickup has its own network id";
  EXPECT_EQ(c->getCurWeaponItemType(), ItemType::None) << "the weapon left the hands";
}

TEST_F(BotDeath, TheRagdollGoesOnlyOnceEveryPartRests) {
  CharacterAI* ai = spawn({0, 0, 0});
  Character* c = bodyOf(ai);
  c->applyDamage_offline(nullptr, 1000, ItemType::WP_Ak47, c->object()->position());
  frame();
  ASSERT_FALSE(c->ragdollBodies.empty());
  eng::Rigidbody* first = c->ragdollBodies[0].get();
  ASSERT_TRUE(first);
  // Kept sliding: the first check (after 5 s) finds it moving and keeps the ragdoll.
  const float drag0 = first->drag();
  for (int i = 0; i < 60 * 8; ++i) {
    first->setVelocity({1, 0, 0});
    frame();
  }
  EXPECT_FALSE(c->ragdollBodies.empty());
  EXPECT_EQ(first->drag(), drag0) << "a moving first part is not made heavier";
  // Left alone it settles, grows heavier check by check and goes.
  for (int i = 0; i < 60 * 30 && !c->ragdollBodies.empty(); ++i) frame();
  EXPECT_TRUE(c->ragdollBodies.empty());
}

// On a hillside the limbs that go limp inside the slope come back out of the
// ground, the ragdoll settles and the check removes it, as on flat ground.
TEST_F(BotDeath, ARagdollOnAHillsideRestsAndGoes) {
  auto hill = std::make_shared<eng::TerrainData>();
  hill->setHeightmapResolution(33);
  hill->setSize({64, 12, 64});
  eng::Grid<float> g(33, 33);
  for (int z = 0; z < 33; ++z)
    for (int x = 0; x < 33; ++x) g.at(z, x) = x / 32.0f;  // 12 m up over 64 m along X
  hill->setHeights(0, 0, g);
  eng::Object* t = engine.createObject("Hill");
  t->setPosition({-32, 0, -32});
  t->addComponent<eng::Terrain>()->setTerrainData(hill);
  t->addComponent<eng::TerrainCollider>()->setTerrainData(hill);
  CharacterAI* ai = spawn({0, 6.05f, 0});
  Character* c = bodyOf(ai);
  ASSERT_TRUE(c);
  c->applyDamage_offline(nullptr, 1000, ItemType::WP_Ak47, c->object()->position());
  frame();
  ASSERT_FALSE(c->ragdollBodies.empty());
  std::vector<eng::Rigidbody*> parts;
  for (const auto& h : c->ragdollBodies)
    if (eng::Rigidbody* rb = h.get()) parts.push_back(rb);
  for (int i = 0; i < 60 * 3; ++i) frame();
  for (eng::Rigidbody* rb : parts) {
    const glm::vec3 p = rb->worldCenterOfMass();
    EXPECT_GT(p.y, t->getComponent<eng::Terrain>()->sampleHeight(p) - 0.05f) << rb->object()->name() << " is out of the ground";
  }
  for (int i = 0; i < 60 * 40 && !c->ragdollBodies.empty(); ++i) frame();
  EXPECT_TRUE(c->ragdollBodies.empty()) << "the ragdoll came to rest and went";
}

}  // namespace
