// The weapon table: lookups over a list with gaps, random choice under the
// play settings, package weapons bound at their index, turret templates, and
// the built-in weapons of assets/characters/weapons.xml.
#include "weapons_fixture.h"

#include "characters/weapons/register_weapon.h"

#include "core/deep_child.h"
#include "core/scene_play.h"

#include "engine/scene_data/object_pool.h"
#include "engine/scene_data/particles.h"

#include <set>

namespace {

using namespace weapons_test;

// Builds small weapon tables by hand, and the built-in one from its scene, then compares what
// WeaponManager answers with fixed expectations. A test adds its templates, lets a frame run so
// that the start writes each weapon's index, and only then looks up, draws or binds. Refusals are
// read back from the log, so the place of a log check among the calls matters. The play settings
// are statics of Scene_Play shared by the tests, and the destructor puts them back to 0.
class WeaponTable : public WeaponTest {
 protected:
  ~WeaponTable() override {
    // The random-choice test ends with bazookas still at 2. Resetting here rather than in the test
    // also covers one that a failed ASSERT ends early.
    Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = 0;
    Scene_Play::prefs_singleplayer_gamemode_allow_flamers = 0;
    Scene_Play::prefs_singleplayer_gamemode_allow_plasmas = 0;
  }
  // Every id the draws give (and the item types behind them) over many seeds.
  template <class Draw>
  std::set<int> idsOver(Draw draw, int n = 400) {
    // Comparing the whole set checks two things at once: no unexpected id turns up, and each
    // expected one turns up at least once. With 400 even draws, an id with a chance of 1 in 9 is
    // missed about once in 10^20 runs.
    std::set<int> ids;
    for (int i = 0; i < n; ++i) ids.insert(draw());
    return ids;
  }
};

TEST_F(WeaponTable, LookupsOverATableWithAGapAnswerTheirBadIndexValues) {
  Weapon* ak = weaponTemplate(ItemType::WP_Ak47, WeaponClass::Rifle, "AK47");
  Weapon* rev = weaponTemplate(ItemType::WP_Revolver, WeaponClass::WP_Pistol, "Revolver");
  ak->maxClip = 30;
  // Differs from the 9mm that weaponTemplate gives by default, so the ammo lookup below has to
  // read this very template.
  rev->ammoType = ItemType::Ammo_Shotgun;
  auto* m = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
  // Filled before frame(), because the start goes through this list to write the ids. The null
  // entry still takes up index 1, which is why the revolver gets 2 and not 1.
  m->weapons = {ak, nullptr, rev};
  EXPECT_EQ(WeaponManager::Singleton.get(), m) << "the table is there from its creation";
  frame();
  EXPECT_EQ(rev->weaponId, 2) << "the start writes each template's index";
  EXPECT_TRUE(m->shellsParent && m->shellsParent->name() == "shellsParent");

  EXPECT_EQ(m->getIndexForitemType(ItemType::WP_Revolver), 2);
  // A type that is not in the table gives -1, while the lookups that return a weapon give null for
  // a gap or a negative index. None of these may log an error, which the count further down relies
  // on.
  EXPECT_EQ(m->getIndexForitemType(ItemType::Axe), -1);
  EXPECT_EQ(m->getWeaponDefForId(1), nullptr);
  EXPECT_EQ(m->getWeaponByIndexSafe(-1), nullptr);
  EXPECT_EQ(m->getWeaponDefForItemType(ItemType::WP_Ak47), ak);
  EXPECT_EQ(m->getItemTypeForWeaponIndex(2), ItemType::WP_Revolver);
  EXPECT_EQ(m->getItemTypeForWeaponIndex(1), ItemType::None);
  EXPECT_TRUE(m->isWeapon(ItemType::WP_Ak47));
  EXPECT_FALSE(m->isWeapon(ItemType::Plank));
  EXPECT_EQ(m->getMaxClipSizeForItemType(ItemType::WP_Ak47), 30);
  EXPECT_EQ(m->getMaxClipSizeForItemType(ItemType::Plank), 0);
  EXPECT_EQ(m->getAmmoTypeForItemType(ItemType::WP_Revolver), ItemType::Ammo_Shotgun);
  EXPECT_EQ(m->getAmmoTypeForItemType(ItemType::Plank), ItemType::None);
  EXPECT_EQ(m->getNameForId(0), "AK47");
  EXPECT_EQ(m->getNameForId(1), "NULL weapon");
  // The list has three entries, so 3 is the first index past the end. Gap, overflow and negative
  // index each have their own text.
  EXPECT_EQ(m->getNameForId(3), "index overflow");
  EXPECT_EQ(m->getNameForId(-1), "negative index");

  // Instances: inactive copies that keep the id; a gap is the one loud lookup.
  Weapon* copy = m->instanceWeaponForId(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, rev);
  EXPECT_FALSE(copy->object()->activeSelf());
  EXPECT_FALSE(copy->object()->isTemplate());
  EXPECT_EQ(copy->weaponId, 2);
  EXPECT_EQ(m->instanceWeaponForitemType(ItemType::WP_Ak47)->weaponId, 0);
  EXPECT_EQ(m->instanceWeaponForId(3), nullptr);
  EXPECT_EQ(m->instanceWeaponForitemType(ItemType::Axe), nullptr);
  // Has to stand before the lookup of the gap: it shows that an index past the end and an unknown
  // item type stay silent, so the error found next can only come from index 1.
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  EXPECT_EQ(m->instanceWeaponForId(1), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "indx 1 corresponds to NULL weapon"));
}

// For each combination of settings the full set of ids that can be drawn is compared. A value of 0
// keeps a kind out and 1 adds it to the others; 2 for bazookas or flamers leaves only that kind.
TEST_F(WeaponTable, RandomChoiceFollowsThePlaySettings) {
  // 0 AK, 1 hammer, 2 grenade, 3 bazooka, 4 flamer, 5 plasma gun, 6 wrench, 7 axe, 8 gap.
  auto* m = table({weaponTemplate(ItemType::WP_Ak47), weaponTemplate(ItemType::Hammer, WeaponClass::Melee),
                   weaponTemplate(ItemType::Grenade, WeaponClass::Grenade),
                   weaponTemplate(ItemType::WP_Bazooka, WeaponClass::Rifle, "Bazooka", ItemType::Ammo_Rocket),
                   weaponTemplate(ItemType::WP_Flamer, WeaponClass::Rifle, "Flamer", ItemType::Ammo_Flamer),
                   weaponTemplate(ItemType::WP_PlasmaGun, WeaponClass::Rifle, "Plasma", ItemType::Ammo_PlasmaGun),
                   weaponTemplate(ItemType::WP_Wrench, WeaponClass::Melee),
                   weaponTemplate(ItemType::Axe, WeaponClass::Melee), nullptr});
  struct Case {
    int bazookas, flamers, plasmas;
    // What getRandomWeaponId and getRandomGunId may give under these settings, as indices into the
    // table above.
    std::set<int> weapons, guns;
  };
  // Row {0, 1, 1} lets in flamer 4 and plasma gun 5: weapons become AK 0, grenade 2, 4, 5 and axe
  // 7, guns only 0, 4 and 5. With bazookas and flamers both at 2 the bazooka wins, giving 3. The
  // gap at 8 is in no set.
  const Case cases[] = {
      // Hammer and wrench are never "any weapon"; grenades and melee never guns.
      {0, 0, 0, {0, 2, 7}, {0}},
      {1, 0, 0, {0, 2, 3, 7}, {0, 3}},
      {0, 1, 1, {0, 2, 4, 5, 7}, {0, 4, 5}},
      // A game with only one weapon answers that weapon's index whatever the draw.
      {2, 0, 0, {3}, {3}},
      {0, 2, 0, {4}, {4}},
      {2, 2, 0, {3}, {3}},
  };
  for (const Case& c : cases) {
    Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = c.bazookas;
    Scene_Play::prefs_singleplayer_gamemode_allow_flamers = c.flamers;
    Scene_Play::prefs_singleplayer_gamemode_allow_plasmas = c.plasmas;
    // Names the failing row by its settings, for example "011".
    const std::string label = std::to_string(c.bazookas) + std::to_string(c.flamers) + std::to_string(c.plasmas);
    EXPECT_EQ(idsOver([&] { return m->getRandomWeaponId(); }), c.weapons) << label;
    EXPECT_EQ(idsOver([&] { return m->getRandomGunId(); }), c.guns) << label;
  }
  // The last row left both at 2. With bazookas at 0 the class lookup below still finds the
  // bazooka, so asking for a class is not filtered by that setting.
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = Scene_Play::prefs_singleplayer_gamemode_allow_flamers = 0;
  EXPECT_EQ(WeaponManager::getRandomItemOfClass(WeaponClass::Bazooka), ItemType::WP_Bazooka)
      << "the bazooka answers for its own kind though its class is Rifle";
  EXPECT_EQ(WeaponManager::getRandomItemOfClass(WeaponClass::WP_Pistol), ItemType::None) << "no pistol in the table";
  // Hammer and wrench count here, though they are left out of the draw for any weapon.
  const std::set<ItemType> melee{ItemType::Hammer, ItemType::WP_Wrench, ItemType::Axe};
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(melee.contains(WeaponManager::getRandomItemOfClass(WeaponClass::Melee)));
  EXPECT_EQ(WeaponManager::getFirstItemOfClass(WeaponClass::Grenade), ItemType::Grenade);

  // Any weapon looks first at s + 1, a gun at s itself: over a table of two
  // guns the same draw gives the two different ids.
  auto* two = table({weaponTemplate(ItemType::WP_Ak47), weaponTemplate(ItemType::WP_G36)});
  // Both calls must start from the same generator state, hence the second seed: the first call has
  // already moved the generator on. If the draw is 1, the gun is 1 and the weapon is (1 + 1) % 2 =
  // 0.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    eng::random().seed(seed);
    const int gun = two->getRandomGunId();
    eng::random().seed(seed);
    EXPECT_EQ(two->getRandomWeaponId(), (gun + 1) % 2) << "seed " << seed;
  }
  // A list of which every slot is skipped gives 0; an only-bazooka game without one -1.
  auto* tools = table({weaponTemplate(ItemType::Hammer, WeaponClass::Melee), nullptr});
  // Here 0 is the hammer's own index although the hammer is skipped, so a result of 0 does not
  // prove that a suitable weapon was found.
  EXPECT_EQ(tools->getRandomWeaponId(), 0);
  EXPECT_EQ(tools->getRandomGunId(), 0);
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = 2;
  EXPECT_EQ(tools->getRandomWeaponId(), -1);
  // The -1 from the draw passes through the item type lookup and comes out as None.
  EXPECT_EQ(tools->getRandomWeaponItemType(), ItemType::None);
}

// Two ways into the table: bindWeaponIfNeeded asks for a fixed index, registerNewWeapons takes
// whichever slot is free.
TEST_F(WeaponTable, PackageWeaponsClaimTheirIndexOrAreRefused) {
  auto* m = table({weaponTemplate(ItemType::WP_Ak47), weaponTemplate(ItemType::WP_G36), nullptr});
  Weapon* plasma = weaponTemplate(ItemType::WP_PlasmaGun, WeaponClass::Rifle, "Plasma");
  // The table has three slots, so index 7 makes it grow to eight. Slot 2 was already a gap and 3
  // to 6 are added empty.
  m->bindWeaponIfNeeded(plasma, 7);
  ASSERT_EQ(m->weapons.size(), 8u);
  for (int i = 2; i < 7; ++i) EXPECT_FALSE(m->weapons[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(m->getWeaponDefForId(7), plasma);
  EXPECT_EQ(plasma->weaponId, 7);
  EXPECT_TRUE(log.contains("weapon Plasma has been bound to index 7!"));
  // Another template with the same item type counts as the same weapon: the first one keeps the
  // slot and no error is logged.
  m->bindWeaponIfNeeded(weaponTemplate(ItemType::WP_PlasmaGun), 7);
  EXPECT_EQ(m->getWeaponDefForId(7), plasma) << "the same item type again changes nothing";
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  // A different item type on a taken index is a conflict. The weapon already there stays, so
  // indices handed out earlier keep their meaning.
  m->bindWeaponIfNeeded(weaponTemplate(ItemType::WP_LightBlaster), 7);
  EXPECT_EQ(m->getWeaponDefForId(7), plasma);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "bindWeaponIfNeeded: - ID conflict"));
  // An index outside 0..1023 would grow the list without bound.
  for (int index : {-1, 1024, 2147483647}) {
    m->bindWeaponIfNeeded(weaponTemplate(ItemType::WP_CustomWeapon2), index);
    EXPECT_EQ(m->weapons.size(), 8u) << index;
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "claims index 1024, outside 0..1023"));

  // registerNewWeapons fills the first gap, then appends, and writes the id it gets.
  Weapon* blaster = weaponTemplate(ItemType::WP_LightBlaster);
  Weapon* custom = weaponTemplate(ItemType::WP_CustomWeapon3);
  m->registerNewWeapons({plasma, blaster});
  EXPECT_EQ(m->getWeaponDefForId(2), blaster);
  EXPECT_EQ(blaster->weaponId, 2);
  EXPECT_EQ(plasma->weaponId, 7) << "a weapon already listed stays where it is";
  // Four separate templates of one item type fill gaps 3, 4, 5 and 6, so registering tells weapons
  // apart by template and not by type. No gap is left, and the next weapon is appended at 8.
  for (int i = 0; i < 4; ++i) m->registerNewWeapons({weaponTemplate(ItemType::WP_CustomWeapon4)});
  m->registerNewWeapons({custom});
  EXPECT_EQ(m->weapons.size(), 9u);
  EXPECT_EQ(custom->weaponId, 8);
}

TEST_F(WeaponTable, APackageWeaponWaitsForTheTableEveryTenthOfASecond) {
  eng::Object* pkg = engine.createObject("PackageGun");
  auto* w = pkg->addComponent<Weapon>();
  w->itemType = ItemType::WP_CustomWeapon5;
  w->uiName = "Custom";
  // The first try runs inside addComponent, before the index is assigned. With no table yet it
  // only logs, and later tries use the 4.
  pkg->addComponent<RegisterWeaponOnWeaponsManager>()->forceNetworkedIndex = 4;
  seconds(0.35f);
  int waits = 0;
  // Each entry with the text adds 1. In 0.35 s the timer fires at 0.1, 0.2 and 0.3, which with the
  // tries at creation and at start makes 5.
  for (const auto& e : log.entries()) waits += e.message.find("no Weapon Manager, delaying.") != std::string::npos;
  EXPECT_EQ(waits, 5) << "once when created, once at start, then every 0.1 s";
  auto* m = table({weaponTemplate(ItemType::WP_Ak47)});
  // Long enough for one more try, which now finds the table and grows it from one slot to five.
  seconds(0.1f);
  EXPECT_EQ(m->getWeaponDefForId(4), w);
  EXPECT_EQ(w->weaponId, 4);
  // Drops the earlier waiting messages, so that only tries made after the binding could be found.
  log.clear();
  seconds(0.3f);
  EXPECT_FALSE(log.contains("delaying")) << "no more tries once bound";
  // Called without an index: the weapon keeps slot 4 and the list stays at five.
  m->bindWeaponIfNeeded(w);
  EXPECT_TRUE(log.contains("calling bind, there is Weapon manager.")) << "binding twice is harmless";
  EXPECT_EQ(m->weapons.size(), 5u);
}

TEST_F(WeaponTable, TurretTemplatesAndConstructions) {
  // These two calls must come before the table is made, since they check the answer without one.
  EXPECT_EQ(WeaponManager::findTurretPrefab(ItemType::WP_Turret1), nullptr) << "no table";
  EXPECT_EQ(WeaponManager::instantiateTurret(ItemType::WP_Turret1), nullptr);
  WeaponManager* m = builtInTable();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(WeaponManager::isTurret(ItemType::WP_Turret1));
  EXPECT_FALSE(WeaponManager::isTurret(ItemType::WP_Ak47));
  Turret* t = WeaponManager::instantiateTurret(ItemType::WP_Turret1);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->object()->isTemplate());
  EXPECT_TRUE(t->gunYaw && t->gunPitch && t->gunReal && t->muzzle);
  // If the copy still pointed at the template's parts, moving one turret's gun would move the
  // template's.
  EXPECT_TRUE(t->gunReal->isChildOf(t->object())) << "the copy's parts are its own";
  EXPECT_TRUE(WeaponManager::isConstructible(ItemType::Cn_Bed));
  EXPECT_FALSE(WeaponManager::isConstructible(ItemType::Plank));
}

TEST_F(WeaponTable, TheBuiltInWeaponsAreTheTemplatesTheCodeExpects) {
  registerCharacterScenes(engine);
  engine.loadScene(kCharactersSystemScene, eng::LoadMode::Additive);
  frames(3);
  WeaponManager* m = WeaponManager::Singleton.get();
  ASSERT_NE(m, nullptr);
  // Checked before the lookups below, so that anything logged comes from loading and starting the
  // scene.
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  // The uiName is what the hand placement goes by.
  struct Row {
    ItemType item;
    WeaponClass cls;
    const char* name;
    ItemType ammo;
  };
  // Rows are found by item type, so the order of the weapons in the asset may change. The uiName
  // may differ from the type's name: the heavy machine gun is "M249" and the Enfield is "Rifle".
  const Row rows[] = {
      {ItemType::WP_Ak47, WeaponClass::Rifle, "AK47", ItemType::Ammo_9mm},
      {ItemType::WP_Revolver, WeaponClass::WP_Pistol, "Revolver", ItemType::Ammo_9mm},
      {ItemType::WP_Makarov, WeaponClass::WP_Pistol, "Makarov", ItemType::Ammo_9mm},
      {ItemType::Grenade, WeaponClass::Grenade, "Grenade", ItemType::None},
      {ItemType::WP_HeavyMachineGun, WeaponClass::Rifle, "M249", ItemType::Ammo_9mm},
      {ItemType::WP_G36, WeaponClass::Rifle, "G36", ItemType::Ammo_9mm},
      {ItemType::WP_Bazooka, WeaponClass::Rifle, "Bazooka", ItemType::Ammo_Rocket},
      {ItemType::WP_Flamer, WeaponClass::Rifle, "Flamer", ItemType::Ammo_Flamer},
      {ItemType::WP_Shotgun, WeaponClass::Rifle, "Shotgun", ItemType::Ammo_Shotgun},
      {ItemType::WP_Sniper, WeaponClass::Rifle, "Sniper", ItemType::Ammo_9mm},
      {ItemType::WP_Enfield, WeaponClass::Rifle, "Rifle", ItemType::Ammo_9mm},
  };
  for (const Row& r : rows) {
    const Weapon* w = m->getWeaponDefForItemType(r.item);
    ASSERT_NE(w, nullptr) << itemTypeName(r.item);
    EXPECT_EQ(w->weaponClass, r.cls) << r.name;
    EXPECT_EQ(w->uiName, r.name);
    EXPECT_EQ(w->ammoType, r.ammo) << r.name;
    EXPECT_EQ(w->weaponId, m->getIndexForitemType(r.item));
    // Grenades are not required to have a muzzle. For the others it may sit at any depth below the
    // weapon.
    if (r.cls != WeaponClass::Grenade) {
      const eng::Object* muzzle = TransformDeepChildExtension::FindDeepChild(w->object(), "Muzzle");
      ASSERT_NE(muzzle, nullptr) << r.name;
      EXPECT_FALSE(muzzle->activeSelf()) << "the muzzle is the flash, shown by a shot";
    }
  }
  for (ItemType tool : {ItemType::Axe, ItemType::Crowbar, ItemType::Hammer, ItemType::WP_Wrench, ItemType::Spear,
                        ItemType::FishingRod, ItemType::WP_Harpoon, ItemType::Torch}) {
    const Weapon* w = m->getWeaponDefForItemType(tool);
    ASSERT_NE(w, nullptr) << itemTypeName(tool);
    EXPECT_EQ(w->weaponClass, WeaponClass::Melee) << itemTypeName(tool);
  }
  // Fixes the order of the children as well: the flame has to stay first.
  EXPECT_EQ(m->getWeaponDefForItemType(ItemType::WP_Flamer)->object()->child(0)->name(), "Flame");
  // The effects and pools.
  EXPECT_TRUE(m->pfb_explosion && m->pfb_BImpact_SoftBody && m->pfb_BImpact_SoftBody_noDecal && m->pfb_fire1 &&
              m->pfb_shell);
  ASSERT_TRUE(m->pfb_rocket_full);
  // The start fills the pool in advance and nothing has been fired, so the full number is still
  // free.
  EXPECT_EQ(eng::ObjectPool::of(engine).freeCount(m->pfb_rocket_full.get()), WeaponManager::kPooledRockets);
  const Rocket* rocket = m->pfb_rocket_full->getComponent<Rocket>();
  ASSERT_NE(rocket, nullptr);
  // The rocket must refer to the same explosion template as the table, not to a copy of it.
  EXPECT_EQ(rocket->pfb_explosion.get(), m->pfb_explosion.get());
  ASSERT_TRUE(m->stream_blood);
  EXPECT_EQ(m->stream_blood->particlePool.size(), 5u);
  EXPECT_TRUE(m->stream_blood->particlePool[0]);
  ASSERT_EQ(m->turrets.size(), 1u);
}

}  // namespace
