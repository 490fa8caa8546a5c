// Shots: pellets, bot snipers, the helmet rule, the local player's clip,
// rockets near and far, the flame thrower, what each collision layer does
// with a bullet offline and online, effects by distance, and the flash,
// recoil, sound and noise after every shot.
#include "weapons_fixture.h"

#include "core/deep_child.h"
#include "core/running_game.h"
#include "core/timed_components.h"


namespace {

using namespace weapons_test;

class Firing : public WeaponTest {
 protected:
  Firing() {
    floor();
    camera({0, 1.6f, -6});
    builtInTable();
  }
  // A target body whose front is a wide hit box on "Hitboxes", so every
  // pellet finds it (the figure's own boxes are narrow).
  Character* shield(const glm::vec3& at, AITeam team = AITeam::Reds) {
    Character* t = bot(at, team, "Target");
    eng::Object* box = engine.createObject("Shield", t->object());
    box->setLayer(eng::Layers::fromName("Hitboxes"));
    box->setLocalPosition({0, 1, -0.3f});
    box->addComponent<eng::BoxCollider>()->setSize({4, 3, 0.1f});
    return t;
  }
  // One shot of a body along a ray (its weapon's cooldown cleared first).
  void shoot(Character* ch, const glm::vec3& from, const glm::vec3& dir) {
    aim(ch, from, dir);
    ch->timeUntilNextAttack = 0;
    ch->doFiring();
  }
};

TEST_F(Firing, AShotgunShotIsTwelvePelletsEachWithTheFullDamage) {
  Character* target = shield({0, 0, 3});
  Character* shooter = armedBot({0, 0, 0}, ItemType::WP_Shotgun);
  frame();
  shoot(shooter, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(aiOf(target)->hits, 12);
  EXPECT_FLOAT_EQ(target->health, 100 - 12 * 8);
  EXPECT_FLOAT_EQ(shooter->timeUntilNextAttack, 0.8f) << "the cooldown is the weapon's fire rate";
  // A turret's gun is two pellets, anything else one.
  target->health = 100;
  Character* gunner = bot({1, 0, 0});
  gunner->setWeaponNow(WeaponManager::Singleton->instanceWeaponForitemType(ItemType::WP_Ak47));
  gunner->curWeapon->itemType = ItemType::WP_Turret1;
  shoot(gunner, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(aiOf(target)->hits, 14);
  gunner->curWeapon->itemType = ItemType::WP_Ak47;
  shoot(gunner, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(aiOf(target)->hits, 15);
}

TEST_F(Firing, ABotsSniperDealsAHalfOrAQuarterAndAtLeastOne) {
  Character* target = shield({0, 0, 5});
  Character* sniper = armedBot({0, 0, 0}, ItemType::WP_Sniper);
  frame();
  struct Case {
    AIGameMode mode;
    int damage, dealt;
  };
  for (const Case& c : {Case{AIGameMode::Deathmatch, 7, 1}, Case{AIGameMode::SnipersAllVsPlayer, 7, 3},
                        Case{AIGameMode::Deathmatch, 80, 20}, Case{AIGameMode::SnipersAllVsPlayer, 1, 1}}) {
    RunningGame::aiGameMode = c.mode;
    sniper->curWeapon->damage = c.damage;
    target->health = 100;
    shoot(sniper, {0, 1, 0}, {0, 0, 1});
    EXPECT_FLOAT_EQ(target->health, 100 - c.dealt) << gameModeName(c.mode) << " " << c.damage;
  }
  // The same rifle in a body without a brain deals it all.
  Character* walkerWithSniper = walker({2, 0, 0});
  walkerWithSniper->setWeaponNow(ItemType::WP_Sniper);
  target->health = 100;
  shoot(walkerWithSniper, {0, 1, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(target->health, 100 - 80);
}

TEST_F(Firing, AHelmetTakesRifleBulletsUntilTheTenthBreaksIt) {
  Character* target = bot({0, 0, 5}, AITeam::Reds);
  auto* anim = target->object()->addComponent<FakeAnimator>();
  auto* audio = target->object()->addComponent<FakeAudio>();
  target->chrAudio = audio;
  anim->bone_head = TransformDeepChildExtension::FindDeepChild(target->object(), "Head");
  anim->curHelmet = engine.createObject("Helmet", anim->bone_head.get());
  Character* shooter = armedBot({0, 0, 0}, ItemType::WP_Ak47);
  frame();
  const glm::vec3 head = anim->bone_head->position();
  for (int i = 1; i <= 9; ++i) {
    shoot(shooter, {head.x, head.y + 0.05f, 0}, {0, 0, 1});
    EXPECT_FLOAT_EQ(target->health, 100) << "hit " << i;
  }
  EXPECT_FLOAT_EQ(anim->helmetHp, 10);
  EXPECT_TRUE(anim->helmets.empty());
  shoot(shooter, {head.x, head.y + 0.05f, 0}, {0, 0, 1});
  EXPECT_EQ(anim->helmets, std::vector<ItemType>{ItemType::None}) << "the tenth hit breaks it";
  EXPECT_EQ(audio->helmetHits, 10);
  EXPECT_EQ(audio->fleshHits, 0);
  shoot(shooter, {head.x, head.y + 0.05f, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(target->health, 88) << "no helmet: the full damage";
  EXPECT_EQ(audio->fleshHits, 1);

  // A shotgun ignores helmets; so does a hit below the head.
  anim->curHelmet = engine.createObject("Helmet2", anim->bone_head.get());
  anim->helmetHp = 100;
  target->health = 100;
  shooter->setWeaponNow(ItemType::WP_Shotgun);
  shoot(shooter, {head.x, head.y + 0.05f, 4}, {0, 0, 1});
  EXPECT_LT(target->health, 100);
  EXPECT_FLOAT_EQ(anim->helmetHp, 100);

  // On the local player the broken helmet leaves the inventory.
  inventory.install();
  inventory.slots[SlotType::Head] = 1;
  std::string notice;
  CharacterHudHooks::fastNotification = [&](const std::string& a, const std::string&) { notice = a; };
  target->bLocalPlayer = true;
  anim->helmetHp = 10;
  shooter->setWeaponNow(ItemType::WP_Ak47);
  shoot(shooter, {head.x, head.y + 0.05f, 0}, {0, 0, 1});
  EXPECT_EQ(inventory.deleted, std::vector<SlotType>{SlotType::Head});
  EXPECT_EQ(notice, "Your helmet was destroyed!");
}

TEST_F(Firing, TheLocalPlayerFiresFromTheClipAndAimsThroughTheCamera) {
  inventory.install();
  Character* target = shield({0, 0, 5});
  // Beside the camera's line, so its own body is not in the way.
  Character* p = player({2, 0, 0});
  auto* audio = p->object()->addComponent<FakeAudio>();
  p->chrAudio = audio;
  FakePlayer* pc = playerOf(p);
  frame();
  p->setWeaponNow(ItemType::WP_Ak47);
  inventory.slots[SlotType::Weapon1] = 2;
  // The muzzle points away; the camera's centre ray decides.
  aim(p, {0, 1, 0}, {1, 0, 0});
  for (int i = 0; i < 2; ++i) {
    p->timeUntilNextAttack = 0;
    p->doFiring();
  }
  EXPECT_EQ(inventory.slots[SlotType::Weapon1], 0);
  EXPECT_EQ(inventory.fires, 2);
  EXPECT_EQ(aiOf(target)->hits, 2) << "shot along the camera's view";
  EXPECT_EQ(pc->recoils, 2);
  p->timeUntilNextAttack = 0;
  p->doFiring();
  EXPECT_EQ(pc->reloadRequests, 1);
  EXPECT_EQ(audio->dryFires, 1);
  EXPECT_EQ(audio->shots, 2);
  EXPECT_FLOAT_EQ(p->timeUntilNextAttack, 0) << "an empty clip starts no cooldown";
  EXPECT_EQ(aiOf(target)->hits, 2);
  // Without a clip slot (manning a turret clears the active slot) nothing is spent.
  inventory.active = SlotType::Fists;
  p->doFiring();
  EXPECT_EQ(aiOf(target)->hits, 3);
}

TEST_F(Firing, ARocketAtAWallThreeMetresAwayExplodesAtOnceAndAtSixItFlies) {
  struct Case {
    float wallAt;
    bool atOnce;
  };
  for (const Case& c : {Case{3, true}, Case{6, false}}) {
    SCOPED_TRACE(c.wallAt);
    eng::Object* w = wall(c.wallAt);
    Character* b = armedBot({0, 0, 0}, ItemType::WP_Bazooka);
    frame();
    log.clear();
    shoot(b, {0, 1, 0}, {0, 0, 1});
    std::vector<Rocket*> flying;
    engine.forEachObject([&](eng::Object* o) {
      if (auto* r = o->getComponent<Rocket>(); r && o->activeInHierarchy()) flying.push_back(r);
    }, false);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->bImmediateExplode, c.atOnce);
    EXPECT_FLOAT_EQ(flying[0]->speed, 40);
    EXPECT_LT(glm::distance(flying[0]->object()->position(), glm::vec3(0, 1, -0.2f)), 1e-4f)
        << "launched from just behind the muzzle";
    frame();
    EXPECT_EQ(log.contains("Explosion at (0.0, 1.0, -0.2)"), c.atOnce);
    seconds(0.3f);
    EXPECT_TRUE(log.contains("Explosion at")) << "the far wall is met in flight";
    engine.destroy(w);
    engine.destroy(b->object());
    frame();
  }
}

TEST_F(Firing, AFlameBurstSetsATargetBurningWithFourRays) {
  Character* target = shield({0, 0, 4});
  Character* b = armedBot({0, 0, 0}, ItemType::WP_Flamer);
  frame();
  Weapon* flamer = b->curWeapon.get();
  ASSERT_TRUE(flamer->flamerEmitter);
  shoot(b, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(aiOf(target)->hits, 4);
  EXPECT_FLOAT_EQ(target->health, 100 - 4 * 2);
  EXPECT_FLOAT_EQ(target->burningDamage_timeLeft, 5) << "2 from the first ray, then a second for each";
  EXPECT_EQ(target->burningDamage_inflictor.get(), b);
  EXPECT_TRUE(target->burning_fire) << "the fire template of the table";
  EXPECT_TRUE(flamer->flamerEmitter->activeSelf());
  EXPECT_FALSE(b->curWeaponMuzzle->activeSelf()) << "a flame thrower shows no muzzle flash";
  EXPECT_FLOAT_EQ(b->timeUntilNextAttack, 0.1f);
  for (int i = 0; i < 5; ++i) shoot(b, {0, 1, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(target->burningDamage_timeLeft, 15) << "kept at 15 at most";
  // The flame goes out once the cooldown has run and the attack is not held.
  seconds(0.2f);
  EXPECT_FALSE(flamer->flamerEmitter->activeSelf());

  // Team mates in sea survival and bodies under spawn protection do not burn.
  RunningGame::aiGameMode = AIGameMode::OceanSurvival;
  target->team = b->team;
  const int hits = aiOf(target)->hits;
  shoot(b, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(aiOf(target)->hits, hits);
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  target->spawnImmunityTimeLeft = 3;
  shoot(b, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(aiOf(target)->hits, hits);
}

// A vehicle on its layer, and a piece of the building grid.
class FakeBuildable : public IBuildable {
  ENG_TYPE(FakeBuildable, IBuildable)

 public:
  std::vector<int> damage;
  int axeHits = 0;
  bool applyDamage(int d) override {
    damage.push_back(d);
    return false;
  }
  void onAxeHit(bool) override { ++axeHits; }
};

TEST_F(Firing, EachLayerTakesABulletItsOwnWayOfflineAndOnline) {
  eng::Object* carObject = wall(5, eng::Layers::fromName("Vehicle"), "Car");
  auto* car = carObject->addComponent<FakeVehicle>();
  int vehicleReports = 0, hitReports = 0;
  std::vector<int> buildReports;
  CharacterNetHooks::onLocalPlayerHitVehicle = [&](IVehicle*, int, ItemType) { ++vehicleReports; };
  CharacterNetHooks::onCharacterHitCharacter = [&](Character*, Character*, int) { ++hitReports; };
  CharacterNetHooks::onBuildableHitByLocalPlayer = [&](Character*, int id) { buildReports.push_back(id); };
  // The player shoots along the camera's line (x = 0), the bot along x = -1.
  Character* b = armedBot({-2, 0, 0}, ItemType::WP_Ak47);
  Character* p = player({2, 0, 0});
  frame();
  p->setWeaponNow(ItemType::WP_Ak47);
  const glm::vec3 botMuzzle{-1, 1, 0};
  shoot(b, botMuzzle, {0, 0, 1});
  EXPECT_EQ(car->hits, 1);
  EXPECT_EQ(countObjectsNamed("BulletImpact(Clone)"), 1);
  // Online only the local player's own bullets are reported.
  RunningGame::netState = 3;
  shoot(b, botMuzzle, {0, 0, 1});
  EXPECT_EQ(vehicleReports, 0);
  shoot(p, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(vehicleReports, 1);
  EXPECT_EQ(car->hits, 1) << "nothing is applied online";
  RunningGame::netState = 0;
  engine.destroyImmediate(carObject);

  // Built pieces: the local player's bullet deals 5, a bot's 2, a red bot's nothing.
  eng::Object* pieceObject = wall(5, eng::Layers::fromName("Buildable"), "Piece");
  auto* piece = pieceObject->addComponent<FakeBuildable>();
  piece->netBuildID = 77;
  shoot(p, {0, 1, 0}, {0, 0, 1});
  shoot(b, botMuzzle, {0, 0, 1});
  b->team = AITeam::Reds;
  shoot(b, botMuzzle, {0, 0, 1});
  EXPECT_EQ(piece->damage, (std::vector<int>{5, 2}));
  RunningGame::netState = 3;
  shoot(b, botMuzzle, {0, 0, 1});
  shoot(p, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(buildReports, std::vector<int>{77});
  RunningGame::netState = 0;
  engine.destroyImmediate(pieceObject);

  // Bodies online: reported, blood at any distance; the shooter's own body takes nothing.
  Character* far = shield({0, 0, 60});
  auto* blood = WeaponManager::Singleton->stream_blood.get();
  const int before = blood->lastUsedPooledParticle;
  shoot(b, botMuzzle, {0, 0, 1});
  EXPECT_EQ(aiOf(far)->hits, 1);
  EXPECT_EQ(blood->lastUsedPooledParticle, before) << "offline a bot's hit 60 m from the camera bleeds unseen";
  RunningGame::netState = 3;
  shoot(b, botMuzzle, {0, 0, 1});
  EXPECT_EQ(hitReports, 1);
  EXPECT_EQ(aiOf(far)->hits, 1);
  EXPECT_NE(blood->lastUsedPooledParticle, before);
  RunningGame::netGameType = MultiGameType::NOFIGHTING;
  b->timeUntilNextAttack = 0;
  b->doFiring();
  EXPECT_FLOAT_EQ(b->timeUntilNextAttack, 0) << "no shot at all in a game without fighting";
  RunningGame::netState = 0;
  far->setWeaponNow(ItemType::WP_Ak47);
  shoot(far, {-1, 1, 60}, {0, 0, -1});
  EXPECT_EQ(aiOf(far)->hits, 1) << "a bullet into the shooter's own box does nothing";
}

TEST_F(Firing, EveryShotFlashesSoundsAndIsHeard) {
  // A script on the wall's parent object hears the bullet.
  eng::Object* w = wall(30);
  eng::Object* building = engine.createObject("Building");
  w->setParent(building);
  int scriptHeard = 0;
  listenForBullets(building, scriptHeard);
  std::vector<eng::Ray> heard;
  CharacterBotHooks::aiManagerExists = [] { return true; };
  CharacterBotHooks::onCharacterShoot = [&](Character*, const eng::Ray& r, Weapon*) { heard.push_back(r); };
  Character* b = armedBot({0, 0, 0}, ItemType::WP_Ak47);
  auto* audio = b->object()->addComponent<FakeAudio>();
  b->chrAudio = audio;
  frame();
  shoot(b, {0, 1, 0}, {0, 0, 1});
  eng::Object* flash = b->curWeaponMuzzle.get();
  ASSERT_NE(flash->getComponent<HideAfterTime>(), nullptr);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_EQ(audio->shots, 1);
  EXPECT_EQ(scriptHeard, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].direction, glm::vec3(0, 0, 1));
  seconds(0.2f);
  EXPECT_FALSE(flash->activeSelf()) << "the flash hides after 0.15 s";
  // A muzzle record that is not a number fires nothing.
  aim(b, {0, 1, 0}, {0, 0, 1});
  b->curWeaponMuzzle->getComponent<FixedMuzzlePosition>()->savedPosition.x = std::nanf("");
  b->timeUntilNextAttack = 0;
  b->doFiring();
  EXPECT_EQ(audio->shots, 1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "has no usable ray"));
}

TEST_F(Firing, ABotFiresWhatItHoldsAtWhatItFaces) {
  Character* target = shield({0, 0, 6});
  // The looks' animator raises the gun and holds it in the aim pose, whose
  // muzzle the shots leave from.
  withLooksAnimator = true;
  Character* b = armedBot({0, 0, 0}, ItemType::WP_Ak47);
  seconds(1.5f);
  input(b).bAttack = true;
  seconds(0.5f);
  // 0.1 s between shots: the first at once, then one every 0.1 s.
  EXPECT_GE(aiOf(target)->hits, 4);
  EXPECT_LE(aiOf(target)->hits, 6);
  input(b).bAttack = false;
  input(b).bSprint = true;
  b->bSprintLimitEnabled = false;
  const int hits = aiOf(target)->hits;
  input(b).bAttack = true;
  seconds(0.3f);
  EXPECT_EQ(aiOf(target)->hits, hits) << "no shot while sprinting";
}

}  // namespace
