// The weapons on the real inventory: the local player's shots spend the
// active weapon slot's clip, a reload takes rounds from the backpack, a
// broken helmet leaves the head slot, a harvest adds its item, and the
// inventory keeps an emptied gun's place because the weapon table knows it.
#include "survival_fixture.h"

#include "characters/weapons/fixed_muzzle_position.h"
#include "characters/weapons/weapon_content.h"
#include "characters/weapons/weapon_manager.h"

#include "engine/scene_data/camera.h"
#include "engine/scene_file/scene_file.h"

namespace {

using namespace survival_test;
using T = ItemType;

class WeaponBridge : public SurvivalTest {
 protected:
  WeaponBridge() {
    weaponWorld();
    // The characters service keeps the active slot; it is not built yet.
    CharacterPlayerHooks::activeItemSlot = [] { return SlotType::Weapon1; };
    me = player({2, 0, 0});
    frames(2);
  }
  Character* me = nullptr;
};

TEST_F(WeaponBridge, ShotsSpendTheClipAndAReloadTakesRounds) {
  inventory().addItem(T::WP_Ak47, 2);
  inventory().addItem(T::Ammo_9mm, 10);
  me->setWeaponNow(T::WP_Ak47);
  for (int i = 0; i < 3; ++i) {
    me->timeUntilNextAttack = 0;
    me->doFiring();
  }
  EXPECT_EQ(slotTexts(), (std::vector<std::string>{"0 WP_Ak47 Weapon1", "10 Ammo_9mm Backpack"}))
      << "an emptied gun keeps its place: the weapon table knows it";
  EXPECT_EQ(static_cast<body_test::FakePlayer*>(me->myPC.get())->reloadRequests, 1) << "the third pull finds the clip empty";
  me->startReload();
  seconds(1.05f);
  EXPECT_EQ(slotTexts(), (std::vector<std::string>{"10 WP_Ak47 Weapon1"}));
}

TEST_F(WeaponBridge, HarvestsFillTheInventoryAndABrokenHelmetLeavesIt) {
  eng::random().seed(3);
  for (int i = 0; i < 20; ++i) me->handleHandHitTree(nullptr);
  EXPECT_GT(inventory().getItemCount(T::Leaves) + inventory().getItemCount(T::Plank), 0);
  EXPECT_EQ(inventory().getItemCount(T::Leaves) + inventory().getItemCount(T::Plank), me->nAxeHits);

  inventory().addItem(T::Helmet_M88, 1);
  auto* anim = me->object()->addComponent<body_test::FakeAnimator>();
  me->ca = anim;
  anim->bone_head = me->object()->findDeepChild("Head");
  anim->curHelmet = engine.createObject("Helmet", anim->bone_head.get());
  anim->helmetHp = 10;
  Character* shooter = CharacterFigure::assembleFigureBody(engine, {2, 0, -5}, false);
  frames(2);
  shooter->setWeaponNow(T::WP_Ak47);
  const glm::vec3 head = anim->bone_head->position();
  shooter->refreshMuzzleRef();
  auto* fixed = shooter->curWeaponMuzzle->addComponent<FixedMuzzlePosition>();
  fixed->savedPosition = {head.x, head.y + 0.05f, -3};
  fixed->savedRight = {0, 0, 1};
  shooter->doFiring();
  EXPECT_EQ(inventory().getItemCount(T::Helmet_M88), 0);
}

}  // namespace
