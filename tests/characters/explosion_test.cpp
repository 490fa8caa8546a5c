// Explosions: the 12 m blast over bodies and vehicles (the case table of
// distances), credits and pushes; pooled rockets in flight; culled effects,
// their return to the pool; the blood stream's ring and the shell pool.
#include "weapons_fixture.h"

#include "characters/weapons/depool_after_time.h"
#include "characters/weapons/shell_pool.h"

#include "core/running_game.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene_data/object_pool.h"
#include "engine/scene_data/particles.h"

namespace {

using namespace weapons_test;

// Each test starts with a floor and the built-in weapon table, then calls the WeaponManager
// directly and steps time by hand with frame, frames or seconds, because rockets, pushes and
// time-outs only progress while frames run.
class Explosion : public WeaponTest {
 protected:
  Explosion() {
    floor();
    builtInTable();
  }
  WeaponManager& table() { return *WeaponManager::Singleton; }
  // The active copies of a template's name in the scene.
  int active(const std::string& name) const { return countObjectsNamed(name + "(Clone)"); }
};

// Damage falls in a straight line, 250 * (1 - distance / 12), and loses its fraction: at 6 m it is
// 125, leaving 175 of 300, and at 2 m it is 208.33, applied as 208.
TEST_F(Explosion, TheBlastFallsFrom250AtTheCentreToNothingAt12Metres) {
  struct Case {
    float distance;
    float health;  // after the blast, of 300
  };
  // The last two cases pin the edge from both sides. Both leave health at 300, so the hit counters
  // checked below are what tells them apart.
  const Case cases[] = {{0, 50}, {6, 175}, {2, 300 - 208}, {12, 300}, {12.01f, 300}};
  Character* owner = bot({0, 0, -30}, AITeam::Blues, "Owner");
  std::vector<Character*> bodies;
  for (const Case& c : cases) {
    Character* b = bot({c.distance, 0, 0}, AITeam::Reds);
    b->health = b->maxHealth = 300;
    bodies.push_back(b);
  }
  frame();
  // Health is set again after the first frame, so every case is measured from exactly 300.
  for (Character* b : bodies) b->health = 300;
  // The first flag asks for damage and the second for the push, so this call hurts without moving
  // anyone.
  table().doExplosion_Interaction({0, 0, 0}, owner, true, false, ItemType::WP_Bazooka);
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_FLOAT_EQ(bodies[i]->health, cases[i].health) << cases[i].distance << " m";
  }
  EXPECT_EQ(aiOf(bodies[3])->hits, 1) << "12 m is inside: a hit of 0";
  EXPECT_EQ(aiOf(bodies[4])->hits, 0) << "12.01 m is outside";
  EXPECT_TRUE(log.contains("bodies within 12 m"));

  // A kill is the owner's; the shooter takes nothing from his own blast (the damage entry refuses it).
  for (Character* b : bodies) b->health = 300;
  bodies[0]->health = 10;
  // At 2 m another body would lose 208, so the owner's unchanged 100 shows that he is exempt and
  // not merely out of range.
  owner->object()->setPosition({0, 0, 2});
  table().doExplosion_Interaction({0, 0, 0}, owner, true, false, ItemType::WP_Bazooka);
  EXPECT_EQ(owner->kills, 1);
  EXPECT_FLOAT_EQ(owner->health, 100);
  // Online the hits are reported and nothing is applied.
  RunningGame::netState = 3;
  std::vector<int> reported;
  CharacterNetHooks::onRocketHitCharacter = [&](Character*, Character*, int d) { reported.push_back(d); };
  const float before = bodies[1]->health;
  table().doExplosion_Interaction({0, 0, 0}, owner, true, false, ItemType::WP_Bazooka);
  EXPECT_FLOAT_EQ(bodies[1]->health, before);
  // The five are the bodies at 0, 6, 2 and 12 m, the first of them already dead, plus the owner at
  // 2 m. The body at 12.01 m is not reported.
  EXPECT_EQ(reported.size(), 5u) << "every body within 12 m, the dead and the owner included";
}

// A dead body and a live one stand 6 m either side of the centre and get a push-only blast with no
// owner. The dead one must move up and outward, and the live one must keep its health.
TEST_F(Explosion, ThePushComesOnTheDeadMostlyUpward) {
  Character* dead = bot({6, 0, 0}, AITeam::Reds);
  Character* alive = bot({-6, 0, 0}, AITeam::Reds);
  frame();
  dead->health = 0;
  dead->startRagdollMode();
  // The ragdoll gets two frames to settle into its new mode before the blast, and three more
  // afterwards so that the push shows up as limb velocity.
  frames(2);
  table().doExplosion_Interaction({0, 0, 0}, nullptr, false, true, ItemType::WP_Bazooka);
  frames(3);
  std::vector<eng::Rigidbody*> limbs;
  dead->object()->getComponentsInChildren(limbs);
  ASSERT_FALSE(limbs.empty());
  const glm::vec3 v = limbs.front()->velocity();
  EXPECT_GT(v.y, 0);
  EXPECT_GT(v.x, 0) << "away from the centre";
  EXPECT_GT(v.y, v.x) << "six up for one across, less what gravity took since";
  EXPECT_FLOAT_EQ(alive->health, 100) << "the push alone hurts nobody";
}

TEST_F(Explosion, VehiclesTakeTheBlastExceptTheOwnersOwn) {
  Character* owner = bot({0, 0, 0});
  frame();
  // Vehicles reach the blast through the allVehicles hook set below, so creating one here is not
  // enough: it must also be in that list.
  auto vehicleAt = [&](float x) {
    eng::Object* o = engine.createObject("Car");
    o->setPosition({x, 0, 0});
    return o->addComponent<FakeVehicle>();
  };
  // At 1 m this vehicle is well inside the blast, so only its owner being the shooter can explain
  // its zero hits.
  FakeVehicle* driven = vehicleAt(1);
  driven->owner = owner;
  FakeVehicle* near = vehicleAt(6);
  FakeVehicle* far = vehicleAt(13);
  FakeVehicle* autopiloted = vehicleAt(3);
  auto* ai = autopiloted->object()->addComponent<FakeVehicleAI>();
  CharacterVehicleHooks::allVehicles = [&] {
    return std::vector<IVehicle*>{driven, near, far, autopiloted};
  };
  table().doExplosion_Interaction({0, 0, 0}, owner, true, false, ItemType::WP_Bazooka);
  EXPECT_EQ(driven->hits, 0);
  EXPECT_EQ(near->hits, 1);
  EXPECT_EQ(far->hits, 0);
  EXPECT_EQ(autopiloted->hits, 0) << "an autopilot's vehicle is hurt through it";
  // At 3 m the damage is 250 * 9 / 12 = 187.5, cut to 187. It goes to the autopilot component, and
  // the vehicle's own hit count stays at 0.
  EXPECT_EQ(ai->lastDamage, 187);
  table().doExplosion_Interaction({0, 0, 0}, owner, false, true, ItemType::WP_Bazooka);
  EXPECT_EQ(near->hits, 1) << "the push does not hurt vehicles";
}

TEST_F(Explosion, ARocketFliesFortyMetresASecondAndIsGoneAfterFive) {
  camera();
  Character* shooter = bot({0, 0, 0});
  frame();
  eng::ObjectPool& pool = eng::ObjectPool::of(engine);
  const eng::Object* tmpl = table().pfb_rocket_full.get();
  table().doRocketAttack({{0, 1, 0}, {0, 0, 1}}, shooter, false, ItemType::WP_Bazooka);
  // A launch takes a rocket from the pool instead of creating one, so the free count drops by one
  // until that rocket is returned.
  EXPECT_EQ(pool.freeCount(tmpl), WeaponManager::kPooledRockets - 1);
  Rocket* rocket = nullptr;
  engine.forEachObject([&](eng::Object* o) {
    // Idle pooled rockets carry the same component, so the active check is what singles out the
    // one in flight.
    if (auto* r = o->getComponent<Rocket>(); r && o->activeInHierarchy()) rocket = r;
  }, false);
  ASSERT_NE(rocket, nullptr);
  EXPECT_TRUE(rocket->myFX->activeSelf());
  seconds(1);
  EXPECT_NEAR(rocket->object()->position().z, 40, 0.7f);
  // This brings the flight to 5.1 s, just past the limit. The rocket must expire quietly, with no
  // explosion logged.
  seconds(4.1f);
  EXPECT_FALSE(rocket->object()->activeInHierarchy()) << "nothing met in 5 s: back to the pool";
  EXPECT_EQ(pool.freeCount(tmpl), WeaponManager::kPooledRockets);
  EXPECT_FALSE(log.contains("Explosion at"));

  // Through its own shooter's body it flies on; at a wall it hurts, then pushes 0.2 s later.
  // The wall's own script and barrel hear of it.
  eng::Object* w = wall(10);
  int scriptHeard = 0;
  listenForBullets(w, scriptHeard);
  std::vector<eng::Object*> barrels;
  CharacterModeHooks::explodeBarrel = [&](eng::Object* o, Character*) { barrels.push_back(o); };
  Character* victim = bot({0.5f, 0, 9}, AITeam::Reds);
  frame();
  // The start at z = -2 puts the shooter on the flight path. The wall is 12 m away, which takes
  // 0.3 s at 40 m/s, so the wait below covers the damage but not the later push.
  table().doRocketAttack({{0, 1, -2}, {0, 0, 1}}, shooter, false, ItemType::WP_Bazooka);
  seconds(0.3f);
  EXPECT_TRUE(log.contains("Explosion at (0.0, 1.0, 10.0)"));
  EXPECT_LT(victim->health, 100);
  EXPECT_EQ(active("Explosion"), 1) << "the effect in view of the camera";
  EXPECT_EQ(scriptHeard, 1);
  EXPECT_EQ(barrels, std::vector<eng::Object*>{w});

  // A rocket whose shooter is gone still explodes, crediting nobody.
  log.clear();
  table().doRocketAttack({{0, 1, 0}, {0, 0, 1}}, shooter, false, ItemType::WP_Bazooka);
  // The shooter is destroyed while the rocket is still on its way to the wall, so the rocket must
  // cope with losing him before impact.
  engine.destroy(shooter->object());
  seconds(0.3f);
  EXPECT_TRUE(log.contains("by nobody"));
  // With the immediate flag it explodes where it starts, on its first frame.
  log.clear();
  // Starting at z = 5, short of the wall at 10, lets the logged position prove that the rocket did
  // not travel.
  table().doRocketAttack({{0, 1, 5}, {0, 0, 1}}, nullptr, true, ItemType::WP_Bazooka);
  frame();
  EXPECT_TRUE(log.contains("Explosion at (0.0, 1.0, 5.0)"));
  // A ray that is not a number launches nothing.
  table().doRocketAttack({{0, std::nanf(""), 0}, {0, 0, 1}}, nullptr, false, ItemType::WP_Bazooka);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "not launched"));
}

TEST_F(Explosion, EffectsFarAwayOutOfViewAreNotMadeAndPooledOnesReturnAfterTwoSeconds) {
  // This check has to come before the camera is created, since it relies on there being none.
  EXPECT_EQ(table().doFX_DefaultExplosionWithCulling({0, 0, 0}, eng::kUp), nullptr) << "no camera: culled";
  EXPECT_NE(table().doFX_DefaultExplosionInternal({0, 0, 0}, eng::kUp), nullptr) << "the unculled form still shows";
  camera({0, 1, 0}, {0, 1, 10});  // looking along +z
  struct Case {
    glm::vec3 at;
    bool shown;
  };
  // An effect is made when it is either near or in view: 10 m behind the camera is near enough, 20
  // m behind is not, 50 m ahead is in view, and 40 m to the side is neither.
  for (const Case& c : {Case{{0, 1, -20}, false}, Case{{0, 1, -10}, true}, Case{{0, 1, 50}, true},
                        Case{{40, 1, 1}, false}}) {
    EXPECT_EQ(table().doFX_DefaultExplosionWithCulling(c.at, eng::kUp) != nullptr, c.shown)
        << c.at.x << " " << c.at.z;
  }
  eng::Object* fx = table().doFX_DefaultExplosionWithCulling({0, 1, 10}, eng::kUp);
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->getComponent<DePoolAfterTime>(), nullptr);
  // The two waits straddle the 2 s limit, at 1.9 s and 2.1 s. The effect is switched off rather
  // than destroyed, so the pointer can still be read afterwards.
  seconds(1.9f);
  EXPECT_TRUE(fx->activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_TRUE(eng::ObjectPool::of(engine).isFromPool(fx));
  // A pooled template that carries the time-out itself, unset, stays 10 s.
  eng::Object* smoke = engine.createTemplate("Smoke");
  smoke->addComponent<DePoolAfterTime>();
  eng::Object* puff = eng::ObjectPool::of(engine).take(smoke, {0, 1, 10}, eng::identityQuat());
  ASSERT_NE(puff, nullptr);
  seconds(9.9f);
  EXPECT_TRUE(puff->activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(puff->activeSelf());
  // Bullet impacts are new copies that remove themselves.
  table().doFX_BulletHit({0, 0, 5}, {0, 0, -1}, false);
  table().doFX_BulletHit({0, 0, 5}, {0, 0, -1}, true);
  frame();
  // The clone suffix keeps the two names apart, as neither full name is the start of the other.
  EXPECT_EQ(active("BulletImpact"), 1);
  EXPECT_EQ(active("BulletImpactDecal"), 1);
  seconds(1.1f);
  EXPECT_EQ(active("BulletImpact"), 0);
}

// The stream is a ring of five particle systems that moves on before it plays. Bursts 0 to 5
// therefore use slots 1, 2, 3, 4, 0 and 1 again, and the oldest burst is cut short when all are
// busy.
TEST_F(Explosion, SixBloodBurstsInOneFrameLeaveFivePlaying) {
  ParticleStream* blood = table().stream_blood.get();
  ASSERT_EQ(blood->particlePool.size(), 5u);
  for (const auto& ps : blood->particlePool) EXPECT_FALSE(ps->isPlaying());
  for (int i = 0; i < 6; ++i) blood->StreamParticleAt({static_cast<float>(i), 0, 0}, eng::identityQuat());
  int playing = 0;
  for (const auto& ps : blood->particlePool) playing += ps->isPlaying();
  EXPECT_EQ(playing, 5);
  // The sixth restarted the one the first burst took.
  EXPECT_FLOAT_EQ(blood->particlePool[1]->object()->position().x, 5);
  EXPECT_FLOAT_EQ(blood->particlePool[2]->object()->position().x, 1);
}

// All the shells are made up front, inactive and under one shared parent. The caller switches on
// the shell it receives and sets its timeout, after which the shell switches itself off.
TEST_F(Explosion, TheShellPoolMakesAHundredShellsThatHideThemselves) {
  MyShellPooler pooler;
  ASSERT_EQ(pooler.shells.size(), 100u);
  EXPECT_EQ(pooler.shells[0]->object()->parent(), table().shellsParent.get());
  EXPECT_FALSE(pooler.shells[0]->object()->activeSelf());
  EXPECT_TRUE(pooler.shells[0]->rb);
  MyShell* s = pooler.getNextShell();
  // Being active is what marks a shell as in use, so this must happen before the next shell is
  // requested.
  s->object()->setActive(true);
  s->timeout = 0.5f;
  EXPECT_NE(pooler.getNextShell(), s) << "a shell in use is not handed out again";
  seconds(0.6f);
  EXPECT_FALSE(s->object()->activeSelf());
}

}  // namespace
