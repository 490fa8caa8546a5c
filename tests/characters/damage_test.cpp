// Health, damage and death: the one offline damage entry with its team and
// difficulty rules, infection, death into a ragdoll, dead bodies hidden or
// removed, burning, zone and kill-plane damage, the run-over, regeneration
// and the script callback list.
#include "body_fixture.h"

#include "characters/body/character_damage_rules.h"
#include "characters/body/character_hide_after_time.h"
#include "characters/weapons/weapon_manager.h"

#include "core/game_hooks.h"
#include "core/simply_data.h"
#include "core/timed_components.h"

#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"

#include <cmath>
#include <functional>

namespace {

using namespace body_test;

// Sends hits, fire, zones, water and vehicles against bodies and checks their health, who gets the
// credit and what follows a death. Direct hits go through `applyDamage_offline`, which returns
// true when the hit kills or infects and false when the body survives or the hit is refused. The
// slower causes are set up as state, such as a burning time or a water level, and take effect as
// frames pass. Mode, network state and hooks are shared statics, so a test that needs several
// settings changes them between its steps.
class CharacterDamage : public BodyTest {
 protected:
  // A started player body with exactly `hp` health.
  Character* playerWith(float hp) {
    floor();
    Character* p = player({0, 0, 0});
    // The start sets a body's health, so these frames have to come before the value is written or
    // it would be overwritten.
    frames(2);
    p->health = hp;
    return p;
  }
};

constexpr float kBurnTick = 0.5f / 60.0f;  // a burning frame at 60 frames a second
constexpr float kDrownTick = 1.0f / 60.0f;

// difficulty x cause -> what a player body loses. The floors (1 and 0.125)
// hold only for damage at or above them, so per-frame ticks keep scaling.
TEST_F(CharacterDamage, TheDifficultyScalesThePlayersDamageByCause) {
  struct Case {
    Difficulty difficulty;
    ItemType cause;
    float dmg;
    bool zombiePlayer;
    float taken;
  };
  // The factors multiply. A bazooka hit of 40 is halved to 20 on Easy and Medium, then becomes 20
  // x 1/4 = 5 or 20 x 3/4 = 15. Flames take 1/8, 1/6 and 1/3 on Easy, Medium and Hard, so 12
  // becomes 1.5 on Easy and 4 on Hard. A rifle hit of 1 would be halved to 0.5, but the floor
  // holds it at 1.
  const Case cases[] = {
      {Difficulty::Easy, ItemType::WP_Ak47, 1, false, 1},           // halved, then the floor of 1
      {Difficulty::Easy, ItemType::WP_Ak47, 30, false, 15},
      {Difficulty::Medium, ItemType::WP_Ak47, 30, false, 15},
      {Difficulty::Medium, ItemType::WP_Ak47, 30, true, 30},        // a zombie player on Medium: not halved
      {Difficulty::Hard, ItemType::WP_Ak47, 30, false, 30},
      {Difficulty::Easy, ItemType::WP_Bazooka, 40, false, 5},       // halved, then a quarter
      {Difficulty::Medium, ItemType::WP_Bazooka, 40, false, 15},
      {Difficulty::Hard, ItemType::WP_Bazooka, 40, false, 40},
      {Difficulty::Easy, ItemType::WP_Flamer, 12, false, 1.5f},
      {Difficulty::Hard, ItemType::WP_Flamer, 12, false, 4},
      {Difficulty::Easy, ItemType::WP_Flamer, kBurnTick, false, kBurnTick / 8},  // no jump to a floor
      {Difficulty::Medium, ItemType::WP_Flamer, kBurnTick, false, kBurnTick / 6},
      {Difficulty::Hard, ItemType::WP_Flamer, kBurnTick, false, kBurnTick / 3},
      {Difficulty::Easy, ItemType::Drowning, kDrownTick, false, kDrownTick / 2},
      {Difficulty::Hard, ItemType::Drowning, kDrownTick, false, kDrownTick},
      {Difficulty::Easy, ItemType::Thirst, 10, false, 10},          // thirst and hunger are never halved
      {Difficulty::Medium, ItemType::Hunger, 3, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(itemTypeName(c.cause) + " on difficulty " + std::to_string(static_cast<int>(c.difficulty)));
    // The tolerance grows with the value, since the burning ticks are near 0.001 and a fixed one
    // that suits 30 would let them pass with large errors.
    EXPECT_NEAR(scaleDamageForDifficulty(c.dmg, c.cause, c.difficulty, c.zombiePlayer), c.taken, c.taken * 1e-5);
  }
  // Through the entry, Easy burning scales down instead of taking 0.25 a frame.
  Character* p = playerWith(60);
  CharacterBotHooks::difficulty = [] { return Difficulty::Easy; };
  p->applyDamage_offline(nullptr, kBurnTick, ItemType::WP_Flamer);
  // The expected loss is about 0.001. A tick raised to a floor such as 0.125 would be more than a
  // hundred times that and is easily told apart.
  EXPECT_NEAR(60 - p->health, kBurnTick / 8, 1e-5);
  // Bots take their damage as it comes.
  Character* b = bot({3, 0, 0});
  // Easy is still set at this point, and yet the bot loses the full 30.
  b->applyDamage_offline(nullptr, 30, ItemType::WP_Ak47);
  EXPECT_FLOAT_EQ(b->health, 70);
}

// A hit that would kill a player above 80 health takes 78 instead: 120 - 78 = 42. At 42 the rule
// no longer applies and the next hit kills. A large hit that is not deadly is not reduced.
TEST_F(CharacterDamage, OneHitNeverKillsAPlayerWithMoreThanEightyHealth) {
  Character* p = playerWith(120);
  Character* shooter = bot({5, 0, 0}, AITeam::Reds);
  std::vector<std::pair<glm::vec3, DamageSource>> reports;
  CharacterPlayerHooks::onLocalPlayerDamage = [&](const glm::vec3& at, DamageSource s) { reports.emplace_back(at, s); };
  EXPECT_FALSE(p->applyDamage_offline(shooter, 500, ItemType::WP_Ak47));
  EXPECT_FLOAT_EQ(p->health, 42);
  EXPECT_TRUE(p->applyDamage_offline(shooter, 500, ItemType::WP_Ak47)) << "the second such hit kills";
  EXPECT_FLOAT_EQ(p->health, 0);
  EXPECT_EQ(playerOf(p)->deaths, 1);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].second, DamageSource::Character);
  // The reported place is where the shooter stands, not where the player was hit.
  EXPECT_EQ(reports[0].first, shooter->object()->position());
  EXPECT_EQ(System_Main::GetStat(StatCode::Deaths), 1);
  // The statistic adds up the damage as applied: 78 from the reduced hit and the full 500 from the
  // second, although only 42 health was left.
  EXPECT_EQ(System_Main::GetStat(StatCode::TotalDamageTaken), 78 + 500);
}

// mode x who hits whom -> whether the hit counts.
TEST_F(CharacterDamage, TheModesTeamRulesDecideWhoMayHurtWhom) {
  struct Case {
    const char* what;
    AIGameMode mode;
    AITeam victimTeam, attackerTeam;
    ItemType cause;
    bool accepted;
    // Defaults to an ordinary figure, so only the escort's row has to name a type.
    CharacterType attackerType = CharacterType::BopBop;
  };
  // Inside one team the cause can decide: a rifle hit is refused in team deathmatch while a tank's
  // counts. In the arena even bots of different teams cannot hurt each other, unless the attacker
  // is of the type `Queen`.
  const Case cases[] = {
      {"team mates in team deathmatch", AIGameMode::TeamDeathMatch, AITeam::Reds, AITeam::Reds, ItemType::WP_Ak47, false},
      {"a team mate's tank", AIGameMode::TeamDeathMatch, AITeam::Reds, AITeam::Reds, ItemType::Tank, true},
      {"enemies in team deathmatch", AIGameMode::TeamDeathMatch, AITeam::Reds, AITeam::Blues, ItemType::WP_Ak47, true},
      {"team mates in deathmatch", AIGameMode::Deathmatch, AITeam::Reds, AITeam::Reds, ItemType::WP_Ak47, true},
      {"team mates in beach defence", AIGameMode::DefendBeach, AITeam::Blues, AITeam::Blues, ItemType::Axe, false},
      {"zombie on zombie", AIGameMode::Deathmatch, AITeam::Zombies, AITeam::Zombies, ItemType::Fists, false},
      {"survivors in a zombie game", AIGameMode::ZombieTDM, AITeam::Survivors, AITeam::Survivors, ItemType::WP_Ak47, false},
      {"team mates dropping out", AIGameMode::DropOutGame, AITeam::Reds, AITeam::Reds, ItemType::Fists, false},
      {"bot on bot in the arena", AIGameMode::Arena, AITeam::Reds, AITeam::Blues, ItemType::WP_Ak47, false},
      {"the escort in the arena", AIGameMode::Arena, AITeam::Reds, AITeam::Blues, ItemType::WP_Ak47, true,
       CharacterType::Queen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningGame::aiGameMode = c.mode;
    Character* victim = bot({0, 0, 0}, c.victimTeam);
    Character* attacker = bot({2, 0, 0}, c.attackerTeam);
    attacker->characterType = c.attackerType;
    victim->applyDamage_offline(attacker, 10, c.cause);
    EXPECT_EQ(victim->health < 100, c.accepted);
    // Both bodies go before the next round, so each row starts with a full-health victim and no
    // bystanders.
    engine.destroy(victim->object());
    engine.destroy(attacker->object());
    frame();
  }
}

// Each row switches on one reason for refusal, hits once and switches it off again, so a refusal
// has a single cause. The function must return false and also leave the health alone.
TEST_F(CharacterDamage, HitsThatNeverCountChangeNothing) {
  Character* b = bot({0, 0, 0});
  frame();
  struct Case {
    const char* what;
    std::function<void()> set, unset;
    Character* attacker;
    float dmg;
  };
  Character* leader = bot({3, 0, 0});
  Character* driverBody = CharacterFigure::assembleFigureBody(engine, {9, 0, 0}, false);
  driverBody->myAIVeh = driverBody->object()->addComponent<FakeVehicleAI>();
  const Case cases[] = {
      {"a network game", [] { RunningGame::netState = 3; }, [] { RunningGame::netState = 0; }, nullptr, 10},
      {"world loading", [] { TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Loading; },
       [] { TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off; }, nullptr, 10},
      {"spawn immunity", [&] { b->spawnImmunityTimeLeft = 1; }, [&] { b->spawnImmunityTimeLeft = 0; }, nullptr, 10},
      {"a self-hit", [] {}, [] {}, b, 10},
      {"the leader's hit", [&] { aiOf(b)->myLeader = leader; }, [&] { aiOf(b)->myLeader.reset(); }, leader, 10},
      {"negative damage", [] {}, [] {}, nullptr, -5},
      {"damage that is not a number", [] {}, [] {}, nullptr, NAN},
  };
  // The NaN row needs a check of its own in the code: comparisons with NaN are false, so a plain
  // test for negative damage would let it through and spoil the health for good.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_FALSE(b->applyDamage_offline(c.attacker, c.dmg, ItemType::WP_Ak47));
    EXPECT_FLOAT_EQ(b->health, 100);
    c.unset();
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "is refused"));
  driverBody->applyDamage_offline(nullptr, 50, ItemType::WP_Bazooka);
  EXPECT_FLOAT_EQ(driverBody->health, 100) << "an autopilot's driver body never takes damage";
}

// Follows one death through its stages: the hit, the fall as a ragdoll, the hiding of the parts
// and the clearing away of the ragdoll. The object itself and its place in the registry outlast
// the death.
TEST_F(CharacterDamage, ADeadBotFallsIntoARagdollAndIsHiddenAfterSixtySecondsOfGameTime) {
  floor();
  Character* killer = bot({5, 0, 0}, AITeam::Reds, "Killer");
  Character* b = bot({0, 0, 0}, AITeam::Blues, "Victim");
  // A bystander that gives the rank something to count: with the killer, two bodies are alive
  // after the death, so the victim's rank is 2.
  bot({10, 0, 0}, AITeam::Reds);
  frames(2);
  std::vector<std::string> deaths;
  CharacterPlayerHooks::onPlayerDeath = [&](const std::string& v, const std::string& k, ItemType w) {
    deaths.push_back(v + " by " + k + " with " + itemTypeName(w));
  };
  EXPECT_TRUE(b->applyDamage_offline(killer, 150, ItemType::WP_Ak47));
  EXPECT_EQ(b->rank, 2) << "two bodies still alive";
  EXPECT_EQ(aiOf(b)->deaths, 1);
  EXPECT_EQ(deaths, (std::vector<std::string>{"Victim by Killer with WP_Ak47"}));
  EXPECT_EQ(Character::countDeads(), 1) << "a dead body stays in the registry";
  // The switch to the ragdoll happens in the body's own update, one frame after the deadly hit.
  // That update then disables the body.
  frame();
  EXPECT_FALSE(b->enabled()) << "the ragdoll stops the body's updates";
  for (const auto& rb : b->ragdollBodies) {
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(rb->object()->layer(), eng::Layers::fromName("Character"));
  }
  const float pelvisY = b->ragdollBodies.front()->object()->position().y;
  b->applyRagdollForce({0, 0, 500});
  seconds(1);
  EXPECT_LT(b->ragdollBodies.front()->object()->position().y, pelvisY) << "the limbs fall";
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "died: Killer with WP_Ak47"));

  // Hidden after 60 s of game time: 1 s has passed; at half speed the other
  // 59 s take 118 s of frames.
  ASSERT_NE(b->getComponent<CharacterHideAftertime>(), nullptr);
  // The parts are collected while they are still visible. The pointers stay valid afterwards
  // because hiding only deactivates the objects.
  std::vector<eng::SkinnedMeshRenderer*> parts;
  b->object()->getComponentsInChildren(parts);
  ASSERT_FALSE(parts.empty());
  System_Main::gameSpeed = 0.5f;
  // At half speed 116 s of frames are 58 s of game time, 59 with the second before, so the parts
  // still show. The next 3 s add 1.5 and pass the 60.
  seconds(116);
  EXPECT_TRUE(parts.front()->object()->activeInHierarchy());
  seconds(3);
  for (auto* r : parts) EXPECT_FALSE(r->object()->activeInHierarchy());
  EXPECT_EQ(b->getComponent<CharacterHideAftertime>(), nullptr);
  EXPECT_TRUE(b->object()->activeSelf()) << "the body object stays";
  // Stopping only makes the limbs kinematic again and keeps them. `removeRagdoll` is what takes
  // bodies and colliders away, and that is checked one frame later.
  b->stopRagdollMode();
  for (const auto& rb : b->ragdollBodies) EXPECT_TRUE(rb->isKinematic());
  b->removeRagdoll();
  frame();
  EXPECT_TRUE(b->ragdollBodies.empty());
  std::vector<eng::Collider*> colliders;
  b->object()->getComponentsInChildren(colliders, true);
  EXPECT_TRUE(colliders.empty());
}

TEST_F(CharacterDamage, DeadBodiesAreRemovedAfterTenOrFifteenSecondsWhereTheModeSaysSo) {
  std::vector<std::string> toasts;
  gameHooks.showToast = [&](const std::string& t) { toasts.push_back(t); };
  RunningGame::aiGameMode = AIGameMode::DefendBeach;
  Character* soldier = bot({0, 0, 0});
  Character* escort = bot({4, 0, 0});
  Character* leader = bot({8, 0, 0});
  escort->characterType = CharacterType::Queen;
  aiOf(escort)->myLeader = leader;
  // The bond has two sides, the follower's `myLeader` and the leader's list, and the test sets
  // both by hand. The death has to clear the entry on the leader's side.
  leader->followers.emplace_back(escort);
  frames(2);
  soldier->applyDamage_offline(nullptr, 200, ItemType::Zone);
  escort->applyDamage_offline(nullptr, 200, ItemType::Zone);
  EXPECT_EQ(soldier->getComponent<RemoveAfterTime>()->timeout, 10);
  EXPECT_EQ(escort->getComponent<RemoveAfterTime>()->timeout, 15);
  EXPECT_TRUE(leader->followers.empty()) << "the escort leaves its leader";
  EXPECT_EQ(toasts, (std::vector<std::string>{
                        "Support has been defeated! Don't worry, you can respawn her again in Extras Menu!"}));
  // After 10.2 s the soldier's 10 are over while the escort has 4.8 s left. Five more seconds end
  // its 15 as well. Removal also takes both out of the registry.
  seconds(10.2f);
  EXPECT_EQ(Character::chars, (std::vector<Character*>{escort, leader}));
  seconds(5);
  EXPECT_EQ(Character::chars, (std::vector<Character*>{leader}));
  // Drops the hook that refers to the local `toasts` before that vector is destroyed.
  gameHooks = {};
}

// A hit that would kill a survivor changes its team instead. The test checks what must follow,
// such as full zombie health and an emptied inventory, and equally what must not: no death counted
// and no body lost from the living.
TEST_F(CharacterDamage, InAZombieGameAKilledSurvivorRisesAsAZombie) {
  RunningGame::aiGameMode = AIGameMode::ZombieTDM;
  std::vector<std::string> feed, notes;
  CharacterHudHooks::killNotificationCustom = [&](const std::string& t) { feed.push_back(t); };
  CharacterHudHooks::fastNotification = [&](const std::string& a, const std::string& b) { notes.push_back(a + "|" + b); };
  int emptied = 0;
  CharacterSurvivalHooks::deleteAllInventorySlots = [&] { ++emptied; };
  System_SimplyData::SetString("playername", "Ann");

  Character* p = playerWith(40);
  p->team = AITeam::Survivors;
  Character* follower = bot({3, 0, 0}, AITeam::Survivors);
  p->followers.emplace_back(follower);
  Character* zombie = bot({5, 0, 0}, AITeam::Zombies, "Bob");
  frame();
  // Taken before the hit, so the later comparison shows that the infected player never left the
  // number of the living.
  const int alive = Character::countAlives();
  // The default model's eyes show the zombie look.
  auto* eye = p->object()->findDeepChild("Eye_R")->getComponent<eng::MeshRenderer>();
  auto eyeColour = [eye] { return eye->propertyBlock().findVector("_SkinColor"); };
  ASSERT_TRUE(eyeColour());
  EXPECT_EQ(*eyeColour(), eng::Color::white.toVec4());
  // A blow of 60 against 40 health would be deadly, which is what sets off the infection.
  EXPECT_TRUE(p->applyDamage_offline(zombie, 60, ItemType::Fists)) << "an infection counts as a kill";
  EXPECT_EQ(p->team, AITeam::Zombies);
  // The zombie's 150 plus the local player's 30, instead of the 0 that a death would leave.
  EXPECT_FLOAT_EQ(p->health, 150 + 30);
  EXPECT_EQ(Character::countAlives(), alive) << "no death";
  EXPECT_EQ(playerOf(p)->deaths, 0);
  EXPECT_EQ(feed, (std::vector<std::string>{"ZOMBIE BOB INFECTED ANN"}));
  EXPECT_EQ(notes, (std::vector<std::string>{"You have been infected. Now you're zombie!|"}));
  EXPECT_EQ(follower->team, AITeam::Zombies) << "the player's followers turn too";
  EXPECT_EQ(emptied, 1);
  EXPECT_EQ(*eyeColour(), eng::Color::red.toVec4());
  EXPECT_EQ(System_Main::GetStat(StatCode::ZombifiedTimes), 1);

  // A bot is infected the same way and forgets its enemy.
  Character* survivor = bot({7, 0, 0}, AITeam::Survivors, "Cid");
  frame();
  // Even 500 damage, five times the bot's health, leads to infection and not to death.
  EXPECT_TRUE(survivor->applyDamage_offline(zombie, 500, ItemType::Fists));
  EXPECT_TRUE(survivor->isZombie());
  // The brain is reset exactly once, so the new zombie does not go on with its plans as a
  // survivor.
  EXPECT_EQ(aiOf(survivor)->resets, 1);
  EXPECT_EQ(feed.back(), "ZOMBIE BOB INFECTED CID");
}

TEST_F(CharacterDamage, BurningHurtsEachFrameUntilItRunsOutOrTheBodyIsInWater) {
  floor();
  Character* flamer = bot({5, 0, 0}, AITeam::Reds);
  Character* b = bot({0, 0, 0}, AITeam::Blues);
  frames(2);
  // Fire is two fields, who set it and how long it lasts. Writing them directly starts the burning
  // without a weapon.
  b->burningDamage_inflictor = flamer;
  b->burningDamage_timeLeft = 2;
  seconds(1);
  EXPECT_NEAR(100 - b->health, 0.5f, 0.02f) << "half a point a second";
  EXPECT_TRUE(b->isStunnedBurning());
  // Brings the total to 2.2 s, past the 2 s of burning. The half second that follows shows that
  // the loss really stops.
  seconds(1.2f);
  EXPECT_FALSE(b->isBurning());
  const float after = b->health;
  seconds(0.5f);
  EXPECT_FLOAT_EQ(b->health, after);

  // Water puts it out; a body that burns itself (just respawned) takes nothing.
  addWater(5);
  b->burningDamage_timeLeft = 2;
  frame();
  EXPECT_FALSE(b->isBurning());
  removeWater();
  // The fire still burns here, but its damage counts as a hit on oneself and is refused.
  b->burningDamage_inflictor = b;
  b->burningDamage_timeLeft = 2;
  const float before = b->health;
  seconds(0.5f);
  EXPECT_FLOAT_EQ(b->health, before);

  // The fire effect comes from the weapon table's template, once.
  eng::Object* fireTemplate = engine.createTemplate("Fire");
  engine.createObject("Weapons")->addComponent<WeaponManager>()->pfb_fire1 = fireTemplate;
  b->allocBurningFire();
  // The second call must keep the effect that is already there, or a burning body would collect
  // one fire after another.
  b->allocBurningFire();
  ASSERT_TRUE(b->burning_fire);
  EXPECT_EQ(b->burning_fire->parent(), b->object());
  EXPECT_TRUE(b->burning_fire->activeSelf());
  // A burning kill is the inflictor's.
  b->health = 0.001f;
  b->burningDamage_inflictor = flamer;
  frame();
  EXPECT_EQ(flamer->kills, 1);
}

TEST_F(CharacterDamage, TheZoneTheWaterAndTheKillPlaneHurtWhereTheModeSaysSo) {
  floor();
  // The hook captures this flag by reference, so changing it moves all bodies into or out of the
  // zone at once.
  bool inside = true;
  CharacterModeHooks::gameZoneExists = [] { return true; };
  CharacterModeHooks::isWithinGameZone = [&](const glm::vec3&) { return inside; };
  Character* b = bot({0, 0, 0});
  Character* z = bot({2, 0, 0}, AITeam::Zombies);
  frames(2);
  inside = false;
  // Zone damage comes in whole steps once a second, so 3.05 s hold three steps and the bot is left
  // with 97.
  seconds(3.05f);
  EXPECT_FLOAT_EQ(b->health, 97) << "1 a second outside the zone";
  // 10 a second for a zombie bot, which regenerates 1 a second from its first hit on.
  EXPECT_NEAR(z->health, 150 - 30 + 122 / 60.0f, 0.02f);
  EXPECT_EQ(aiOf(b)->zoneHits, 3) << "the bot heads back into the zone";
  inside = true;

  // Online the local player only reports zone damage.
  Character* p = player({4, 0, 0});
  frames(2);
  int reported = 0;
  CharacterNetHooks::onLocalPlayerZoneDamage = [&] { ++reported; };
  RunningGame::netState = 3;
  inside = false;
  const float hp = p->health;
  // Two whole seconds outside give two reports, while the health stays as it was.
  seconds(2.1f);
  EXPECT_EQ(reported, 2);
  EXPECT_FLOAT_EQ(p->health, hp);
  RunningGame::netState = 0;
  inside = true;

  // The kill plane takes 1000 from the player: the rule that one hit never
  // kills above 80 health leaves it 152, then 74, then it dies.
  CharacterModeHooks::killPlaneY = [] { return std::optional<float>(-20.0f); };
  // Ten metres below the plane. Each of the three frames brings one hit: 230 - 78 = 152, 152 - 78
  // = 74, and the third is no longer reduced.
  p->object()->setPosition({4, -30, 0});
  frames(3);
  EXPECT_FALSE(p->isAlive());
  EXPECT_FLOAT_EQ(b->health, 97) << "bots do not use the kill plane";

  // Deep water is deadly where the map says so.
  addWater(10);
  b->bKillUnderWater = true;
  // Here the damage falls in every frame: ten frames take 97 down to 87.
  frames(10);
  EXPECT_FLOAT_EQ(b->health, 87);
}

// The car is moved away and back between the two attempts, so that the second one is a new
// contact. The only thing that differs is the owner.
TEST_F(CharacterDamage, AVehicleRunsOverWhoItTouchesOnlyWithADriver) {
  floor();
  Character* driver = bot({20, 0, 0}, AITeam::Reds);
  Character* victim = bot({0, 0, 0}, AITeam::Blues);
  frames(2);
  eng::Object* car = engine.createObject("Car");
  auto* vehicle = car->addComponent<FakeVehicle>();
  car->setPosition({0, 0.5f, 10});
  eng::Object* bumper = engine.createObject("Bumper", car);
  // Contact on this layer is what runs a body over. The loose bumper further down has the same
  // layer and size but no vehicle above it, which isolates the need for one.
  bumper->setLayer(17);
  bumper->addComponent<eng::BoxCollider>()->setSize({2, 1, 1});
  auto* rb = car->addComponent<eng::Rigidbody>();
  // A kinematic body stays where it is put, so the car moves only through `setPosition`.
  rb->setKinematic(true);
  // Without a driver the car passes through.
  car->setPosition({0, 0.5f, 0});
  frames(3);
  EXPECT_FLOAT_EQ(victim->health, 100);
  car->setPosition({0, 0.5f, 10});
  frames(3);
  vehicle->owner = driver;
  car->setPosition({0, 0.5f, 0});
  frames(3);
  EXPECT_FALSE(victim->isAlive());
  // The kill belongs to the driver, who is found through the vehicle's owner.
  EXPECT_EQ(driver->kills, 1);
  // A run-over collider that belongs to no vehicle hurts nobody.
  Character* other = bot({0, 0, 30}, AITeam::Blues);
  frames(2);
  eng::Object* loose = engine.createObject("LooseBumper");
  loose->setLayer(17);
  loose->setPosition({0, 0.5f, 40});
  loose->addComponent<eng::BoxCollider>()->setSize({2, 1, 1});
  loose->addComponent<eng::Rigidbody>()->setKinematic(true);
  // It is brought in from 10 m away like the car, so a harmless result cannot be due to a
  // different kind of approach.
  loose->setPosition({0, 0.5f, 30});
  frames(3);
  EXPECT_FLOAT_EQ(other->health, 100);
}

TEST_F(CharacterDamage, ZombiesRegenerateToTheirMaximumAndThePlayerUpToFifty) {
  floor();
  Character* z = bot({0, 0, 0}, AITeam::Zombies);
  frames(2);
  z->health = 148.5f;
  seconds(1);
  EXPECT_NEAR(z->health, 149.5f, 0.02f);
  // Two more seconds would lead to 151.5, so the exact 150 shows the limit.
  seconds(2);
  EXPECT_FLOAT_EQ(z->health, 150);

  Character* p = player({4, 0, 0});
  frames(2);
  // From 230 this is a hit of 190. It is not deadly, so the rule for large hits does not reduce it
  // and the health lands on 40.
  p->applyDamage_offline(nullptr, p->health - 40, ItemType::Zone);
  p->applyDamage_offline(nullptr, 0.5f, ItemType::Zone);
  ASSERT_NEAR(p->health, 39.5f, 1e-4);
  // Just short of the 3 s pause. After another 2.1 s five seconds have passed, two of them with
  // regeneration: 39.5 + 2 = 41.5.
  seconds(2.9f);
  EXPECT_NEAR(p->health, 39.5f, 1e-4) << "nothing for 3 s after a hit";
  seconds(2.1f);
  EXPECT_NEAR(p->health, 41.5f, 0.05f) << "then 1 a second";
  seconds(20);
  EXPECT_NEAR(p->health, 50, 0.05f) << "up to 50";
  // In a survival style the base rate is 0: the next body made sets it.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  bot({8, 0, 0});
  EXPECT_FLOAT_EQ(Character::PLAYER_HEALTH_REGEN_SPEED, 0);
  // The rate is static and shared by all bodies. Resetting the style is not enough: another body
  // has to be made before the rate is 1 again.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
  bot({9, 0, 0});
  EXPECT_FLOAT_EQ(Character::PLAYER_HEALTH_REGEN_SPEED, 1);
}

TEST_F(CharacterDamage, HealthOperationsCapAtTheUpgradedMaximumAndReachTheHud) {
  std::vector<std::pair<float, float>> bars;
  CharacterHudHooks::updateHpBar = [&](float a, float b) { bars.emplace_back(a, b); };
  Character* p = playerWith(50);
  playerOf(p)->upgrade_health = 20;
  // The base of 100 grows by 30 for the local player and 20 from the upgrade to 150, and the body
  // is filled up to that.
  p->setupHealth(100);
  EXPECT_FLOAT_EQ(p->maxHealthIncludingUpgrades, 150) << "30 for the local player, 20 of upgrades";
  EXPECT_FLOAT_EQ(p->health, 150);
  p->burningDamage_timeLeft = 3;
  p->setHealth(400);
  EXPECT_FLOAT_EQ(p->health, 150);
  EXPECT_FALSE(p->isBurning()) << "healing the player puts the fire out";
  p->addHealth(-75);
  EXPECT_FLOAT_EQ(p->health, 75);
  // The bar receives two shares of the same 75 health: 75 / 100 = 0.75 of the base and 75 / 150 =
  // 0.5 of the raised maximum.
  EXPECT_FLOAT_EQ(bars.back().first, 0.75f);
  EXPECT_FLOAT_EQ(bars.back().second, 0.5f);
  // A value that is not a number is ignored and the last good health stays.
  p->setHealth(NAN);
  EXPECT_FLOAT_EQ(p->health, 75);
  p->addKill();
  EXPECT_EQ(p->kills, 1);
  EXPECT_EQ(System_Main::GetStat(StatCode::Kills), 1);
}

TEST_F(CharacterDamage, ARespawnCanMakeAnInvisibleSpectatorAndGivesOnlineKits) {
  floor();
  Character* p = player({0, 0, 0});
  frames(2);
  // The player's body came with a camera of its own, the scene having none.
  ASSERT_NE(eng::Camera::main(engine), nullptr);
  eng::Object* cam = eng::Camera::main(engine)->object();
  EXPECT_EQ(cam->name(), "MyCharacterManagerCam");
  p->object()->setPosition({5, 0, 5});
  // The second argument asks for a spectator: the body and its controller are switched off, and
  // the camera goes to the body's position at once, before any frame runs.
  p->handleRespawn(false, true);
  EXPECT_EQ(playerOf(p)->spectatorStarts, 1);
  EXPECT_FALSE(p->enabled());
  EXPECT_FALSE(p->controller->enabled());
  EXPECT_EQ(cam->position(), p->object()->position());
  // The skinned parts are looked for only after a frame, when their removal has taken effect.
  frame();
  std::vector<eng::SkinnedMeshRenderer*> parts;
  p->object()->getComponentsInChildren(parts, true);
  EXPECT_TRUE(parts.empty()) << "an invisible observer";

  // Online each respawn empties the inventory and hands out the game type's kit.
  int emptied = 0;
  CharacterSurvivalHooks::deleteAllInventorySlots = [&] { ++emptied; };
  RunningGame::netState = 3;
  struct Kit {
    MultiGameType type;
    int anyWeapon, pistol, either;  // kits handed out; `either`: one of the two at random
  };
  for (const Kit k : {Kit{MultiGameType::ENDLESS_DM, 1, 0, 0}, Kit{MultiGameType::ENDLESS_TDM, 1, 0, 0},
                      Kit{MultiGameType::NOFIGHTING, 0, 0, 0}, Kit{MultiGameType::ROUNDS_DM, 0, 0, 1}}) {
    SCOPED_TRACE(multiGameTypeName(k.type));
    RunningGame::netGameType = k.type;
    FakePlayer* pc = playerOf(p);
    // The counters grow over all four rounds, so each round compares with the values from before
    // its own respawn.
    const int any = pc->anyWeaponKits, pistol = pc->pistolKits;
    p->handleRespawn(false, false);
    const int gotAny = pc->anyWeaponKits - any, gotPistol = pc->pistolKits - pistol;
    // Which of the two kits comes is left to chance, so only their sum can be checked.
    if (k.either) {
      EXPECT_EQ(gotAny + gotPistol, 1);
    } else {
      EXPECT_EQ(gotAny, k.anyWeapon);
      EXPECT_EQ(gotPistol, k.pistol);
    }
  }
  // One for each of the four rounds, including the type that hands out no kit. The spectator
  // respawn took place before the hook was set and is not counted.
  EXPECT_EQ(emptied, 4);
}

// A bare body (no model: no bones, ragdoll or animator) goes through a whole
// life without harm; what it lacks is only logged.
TEST_F(CharacterDamage, ABodyWithoutAModelLivesDiesAndRespawns) {
  eng::Object* bare = engine.createObject("Bare");
  bare->addComponent<CharacterInput>();
  Character* ch = bare->addComponent<Character>();
  frames(2);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "character had NULL Animator!"));
  EXPECT_TRUE(ch->ragdollBodies.empty());
  EXPECT_TRUE(ch->applyDamage_offline(nullptr, 500, ItemType::WP_Bazooka));
  frame();  // without a controller or bot brain its own update does not start the ragdoll
  // With no limbs to work on, these three calls must simply return. The respawn afterwards still
  // has to bring the body back to life.
  ch->startRagdollMode();
  ch->applyRagdollForce({0, 100, 0});
  ch->removeRagdoll();
  ch->setEnabled(true);
  ch->handleRespawn(false, false);
  EXPECT_TRUE(ch->isAlive());
  frames(2);
}

TEST_F(CharacterDamage, TheScriptDamageCallbackKeepsOneFunction) {
  Character* b = bot({0, 0, 0});
  b->callOnDamageTakenCallbacks(nullptr);  // no list yet: nothing
  b->setOnDamageTaken("a.txt::first");
  b->setOnDamageTaken("a.txt::onHit");
  // The list can hold several names, yet the second registration has to replace the first, so
  // exactly one remains. The check before use matters because the list is made only when a
  // function is registered.
  ASSERT_NE(b->svm_onDamageTaken->get(), nullptr);
  EXPECT_EQ((*b->svm_onDamageTaken)->toCall, (std::vector<std::string>{"a.txt::onHit"}));
}

}  // namespace
