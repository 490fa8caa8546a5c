// The wave modes: arena waves through the gates (only once the last wave is
// dead, the gates, bots, sides and weapons by wave, more with vehicles),
// paratrooper waves by wave and difficulty, the paratrooper and base-building
// rhythms, the co-op zombies' caps and waits, and the co-op mission target.
#include "supply_fixture.h"

#include "vehicles/vehicle.h"
#include "world/world_preparation.h"

#include <gtest/gtest.h>

#include <map>

namespace modes_test {
namespace {

class WavesTest : public SupplyTest {
 protected:
  struct Spawned {
    eng::Object* gate;
    AITeam team;
    int count;
    WeaponClass wc;
  };

  WavesTest() {
    floor();
    navFloor();
    spawn();
    br = referee();
    // The rules are driven by hand, one call a frame, without the rest of the referee.
    br->setEnabled(false);
    RefereeRegistries::getClosedArenaDoors = [this] { return gates; };
    RefereeRegistries::startArenaSpawn = [this](eng::Object* g, AITeam t, int c, WeaponClass wc) {
      spawned.push_back({g, t, c, wc});
    };
  }
  void addGates(int n) {
    for (int i = 0; i < n; ++i) gates.push_back(engine.createObject("Gate" + std::to_string(i)));
  }
  // One wave at once: no rest left.
  void arenaWave(int wave) {
    br->arenaWaveCounter = wave - 1;
    br->arenaRestTimeLeft = 0;
    spawned.clear();
    br->updateArenaGame();
  }
  template <class Step>
  void run(float secs, Step step) {
    for (int i = 0; i < static_cast<int>(secs * 60 + 0.5f); ++i) {
      frame();
      step();
    }
  }
  std::vector<AirDropPlane*> planes() const { return engine.findObjectsOfType<AirDropPlane>(); }

  GameMode_BR* br = nullptr;
  std::vector<eng::Object*> gates;
  std::vector<Spawned> spawned;
};

TEST_F(WavesTest, AnArenaWaveComesOnlyOnceTheLastOneIsDeadAndThePlayerLives) {
  RunningGame::aiGameMode = AIGameMode::Arena;
  addGates(3);
  bots();
  Character* enemy =
      System_AI::aiMgr->spawnAI({10, 0, 10}, AITeam::Reds, ItemType::WP_Ak47, CharacterType::BopBop, false)->body();
  frame();
  // A living enemy holds the rest.
  run(10, [&] { br->updateArenaGame(); });
  EXPECT_FLOAT_EQ(br->arenaRestTimeLeft, 5);
  EXPECT_EQ(br->arenaWaveCounter, 0);
  enemy->applyDamage_offline(nullptr, 10000, ItemType::WP_Ak47);
  // The first rest of 5 s, then wave 1 from one gate with pistols.
  run(4.9f, [&] { br->updateArenaGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 0);
  run(0.2f, [&] { br->updateArenaGame(); });
  ASSERT_EQ(br->arenaWaveCounter, 1);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].gate, gates[0]);
  EXPECT_EQ(spawned[0].count, 1);
  EXPECT_EQ(spawned[0].wc, WeaponClass::WP_Pistol);
  EXPECT_NE(spawned[0].team, AITeam::None);
  EXPECT_GE(br->arenaRestTimeLeft, 1);
  EXPECT_LE(br->arenaRestTimeLeft, 9);
  EXPECT_EQ(logLines("arena wave 1: gates=1 bots=1").size(), 1u);
  // A dead player sees no wave.
  Character* player = PlayerCharacter::Singleton()->ch.get();
  player->health = 0;
  br->arenaRestTimeLeft = 0;
  run(1, [&] { br->updateArenaGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 1);
}

TEST_F(WavesTest, ArenaWavesOpenMoreGatesWithMoreBotsAndBetterGuns) {
  RunningGame::aiGameMode = AIGameMode::Arena;
  addGates(5);
  RefereeRegistries::perArenaStartEnemyCount = [] { return 2; };
  struct Case {
    int wave, minGates, maxGates;
  };
  const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 2}, {5, 2, 3}, {7, 2, 3}, {8, 3, 4}, {12, 3, 4}};
  for (const Case& c : cases) {
    std::map<AITeam, int> sides;
    std::map<WeaponClass, int> weapons;
    for (int round = 0; round < 40; ++round) {
      arenaWave(c.wave);
      ASSERT_GE(spawned.size(), static_cast<size_t>(c.minGates)) << c.wave;
      ASSERT_LE(spawned.size(), static_cast<size_t>(c.maxGates)) << c.wave;
      for (size_t i = 0; i < spawned.size(); ++i) {
        EXPECT_EQ(spawned[i].gate, gates[i]);
        EXPECT_EQ(spawned[i].count, c.wave + 2);
        ++sides[spawned[i].team];
        ++weapons[spawned[i].wc];
      }
    }
    EXPECT_EQ(sides.size(), 3u) << c.wave;  // Reds, Blues and Zombies
    if (c.wave == 1) {
      EXPECT_EQ(weapons.size(), 1u);
      EXPECT_EQ(weapons.count(WeaponClass::WP_Pistol), 1u);
    } else if (c.wave <= 3) {
      EXPECT_EQ(weapons.count(WeaponClass::Rifle), weapons.size()) << c.wave;
    } else {
      EXPECT_GT(weapons[WeaponClass::RandomWeaponClass], 0) << c.wave;
      EXPECT_GT(weapons[WeaponClass::Rifle], 0) << c.wave;
    }
  }
  // With two closed gates a wave of four uses the two.
  gates.resize(2);
  arenaWave(9);
  EXPECT_EQ(spawned.size(), 2u);
}

TEST_F(WavesTest, WithAVehicleAboutArenaWavesBringBazookasAndABitMore) {
  RunningGame::aiGameMode = AIGameMode::Arena;
  addGates(1);
  engine.createObject("Jeep")->addComponent<Vehicle>();
  frame();
  ASSERT_FALSE(Vehicle::allVehs.empty());
  int bazookas = 0, rounds = 300;
  std::map<AITeam, int> sides;
  for (int i = 0; i < rounds; ++i) {
    arenaWave(1);
    ASSERT_EQ(spawned.size(), 1u);
    const Spawned& s = spawned[0];
    ++sides[s.team];
    if (s.wc == WeaponClass::Bazooka) {
      ++bazookas;
      EXPECT_GE(s.count, 2);
      EXPECT_LE(s.count, 4);
    } else {
      EXPECT_EQ(s.wc, WeaponClass::WP_Pistol);
      EXPECT_GE(s.count, 1);
      EXPECT_LE(s.count, 3);
    }
  }
  EXPECT_NEAR(bazookas, rounds * 69 / 100, 30);
  // Zombies come only from the rare second draw: about 1 in 30.
  EXPECT_LT(sides[AITeam::Zombies], rounds / 10);
  EXPECT_GT(sides[AITeam::Reds], sides[AITeam::Blues]);
}

TEST_F(WavesTest, ParatrooperWavesGrowByWaveAndDifficulty) {
  loadAirDrops();
  const glm::vec3 player = PlayerCharacter::Singleton()->object()->position();
  struct Case {
    Difficulty difficulty;
    int wave;
    float rest;
    int minPlanes, maxPlanes;
    int minEach, maxEach;
  };
  const Case cases[] = {
      {Difficulty::Easy, 1, 30, 1, 1, 3, 3},     {Difficulty::Medium, 1, 30, 1, 1, 5, 5},
      {Difficulty::Hard, 1, 30, 1, 1, 8, 8},     {Difficulty::Easy, 3, 45, 1, 1, 6, 7},
      {Difficulty::Hard, 2, 45, 2, 3, 3, 4},     {Difficulty::Easy, 5, 60, 1, 2, 4, 9},
      {Difficulty::Easy, 9, 60, 3, 5, 3, 9},     {Difficulty::Hard, 9, 60, 4, 7, 3, 10},
  };
  for (const Case& c : cases) {
    DifficultyManager::difficulty = c.difficulty;
    for (int round = 0; round < 10; ++round) {
      for (AirDropPlane* p : planes()) engine.destroyImmediate(p->object());
      br->arenaWaveCounter = c.wave - 1;
      br->doNextParasAttack();
      EXPECT_EQ(br->arenaWaveCounter, c.wave);
      EXPECT_FLOAT_EQ(br->arenaRestTimeLeft, c.rest);
      EXPECT_FLOAT_EQ(br->extraTimeOfFightForParas, 0);
      const std::vector<AirDropPlane*> ps = planes();
      ASSERT_GE(ps.size(), static_cast<size_t>(c.minPlanes)) << c.wave;
      ASSERT_LE(ps.size(), static_cast<size_t>(c.maxPlanes)) << c.wave;
      for (const AirDropPlane* p : ps) {
        EXPECT_EQ(p->mode, AirDropMode::Enemies);
        EXPECT_GE(p->modeRepeats, c.minEach) << c.wave;
        EXPECT_LE(p->modeRepeats, c.maxEach) << c.wave;
        EXPECT_LE(std::abs(p->target.x - player.x), 10);
        EXPECT_LE(std::abs(p->target.z - player.z), 10);
      }
    }
  }
  EXPECT_EQ(logLines("paratrooper wave 1: planes=1 paratroopers=3").size(), 10u);
  EXPECT_EQ(logLines("paratrooper wave 1: planes=1 paratroopers=8").size(), 10u);
}

TEST_F(WavesTest, TheParatrooperModeRestsInRealTimeThenSendsTheNextWaveWhenTheSkyIsClear) {
  loadAirDrops();
  bots();
  DifficultyManager::difficulty = Difficulty::Easy;
  RunningGame::aiGameMode = AIGameMode::ParachutesAttack;
  br->arenaRestTimeLeft = 15;
  // The rest runs on real time, even with the game paused.
  System_Main::gameSpeed = 0;
  run(14.9f, [&] { br->updateParachutesAttackGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 0);
  System_Main::gameSpeed = 1;
  run(0.2f, [&] { br->updateParachutesAttackGame(); });
  ASSERT_EQ(br->arenaWaveCounter, 1);
  EXPECT_GT(br->arenaRestTimeLeft, 29.8f);
  // Two enemies near the player: the next wave waits for the 180 s of fight.
  for (float x : {20.0f, -20.0f})
    System_AI::aiMgr->spawnAI({x, 0, 0}, AITeam::Reds, ItemType::WP_Ak47, CharacterType::BopBop, false);
  br->arenaRestTimeLeft = 0;
  run(1, [&] { br->updateParachutesAttackGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 1);
  EXPECT_NEAR(br->extraTimeOfFightForParas, 1, 0.05f);
  br->extraTimeOfFightForParas = 179.9f;
  run(0.2f, [&] { br->updateParachutesAttackGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 2);
}

TEST_F(WavesTest, BaseBuildingWavesComeEvery15SecondsOnceTheEnemiesAreDown) {
  loadAirDrops();
  DifficultyManager::difficulty = Difficulty::Medium;
  RunningGame::aiGameMode = AIGameMode::BaseBuilding;
  run(4.9f, [&] { br->updateBaseBuildingGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 0);
  run(0.2f, [&] { br->updateBaseBuildingGame(); });
  // The stage grows by two a wave.
  EXPECT_EQ(br->arenaWaveCounter, 2);
  EXPECT_GT(br->arenaRestTimeLeft, 14.8f);
  run(14.9f, [&] { br->updateBaseBuildingGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 2);
  run(0.2f, [&] { br->updateBaseBuildingGame(); });
  EXPECT_EQ(br->arenaWaveCounter, 4);
  EXPECT_EQ(logLines("paratrooper wave 3: planes=").size(), 1u);
}

TEST_F(WavesTest, CoopZombiesComeFromFarSpawnPointsUpToTheCap) {
  bots();
  RunningGame::aiGameMode = AIGameMode::CoopZombies;
  DifficultyManager::difficulty = Difficulty::Easy;
  // The points lie on the navigation floor around the origin; the player 100 m south of it.
  PlayerCharacter::Singleton()->object()->setPosition({0, 0.1f, -100});
  // Only near points: none to spawn from, a 0.5 s wait.
  SpawnPoint::place(engine, {0, 0, -25}, AITeam::None);
  br->updateCoopZombiesGame();
  EXPECT_FLOAT_EQ(br->coopZombiesSpawnDelay, 0.5f);
  EXPECT_TRUE(botsOf(AITeam::Zombies).empty());
  // A far point: one, two or four zombies with a wait of 5, 15 or 20 s.
  SpawnPoint::place(engine, {0, 0, 25}, AITeam::None);
  std::map<float, int> waits;
  for (int i = 0; i < 12; ++i) {
    const size_t before = botsOf(AITeam::Zombies).size();
    br->coopZombiesSpawnDelay = 0;
    for (int tries = 0; tries < 40 && br->coopZombiesSpawnDelay < 1; ++tries) {
      br->coopZombiesSpawnDelay = 0;
      br->updateCoopZombiesGame();
    }
    frame();  // the bodies count from their first frame
    const size_t made = botsOf(AITeam::Zombies).size() - before;
    ++waits[br->coopZombiesSpawnDelay];
    const std::map<float, size_t> madeForWait = {{5.0f, 1u}, {15.0f, 2u}, {20.0f, 4u}};
    ASSERT_EQ(madeForWait.count(br->coopZombiesSpawnDelay), 1u) << br->coopZombiesSpawnDelay;
    EXPECT_EQ(made, madeForWait.at(br->coopZombiesSpawnDelay));
    if (botsOf(AITeam::Zombies).size() > 16) break;
  }
  for (Character* z : botsOf(AITeam::Zombies)) EXPECT_GT(z->object()->position().z, 20);
  // Over the cap of 16 at easy: a 1.5 s wait and no more.
  while (botsOf(AITeam::Zombies).size() <= 16) {
    System_AI::aiMgr->spawnAI({0, 0, 25}, AITeam::Zombies, ItemType::None, CharacterType::BopBop, false);
    frame();
  }
  const size_t capped = botsOf(AITeam::Zombies).size();
  br->coopZombiesSpawnDelay = 0;
  br->updateCoopZombiesGame();
  EXPECT_FLOAT_EQ(br->coopZombiesSpawnDelay, 1.5f);
  EXPECT_EQ(botsOf(AITeam::Zombies).size(), capped);
  // The wait runs in real time; nothing while the world loads.
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Loading;
  run(2, [&] { br->updateCoopZombiesGame(); });
  EXPECT_FLOAT_EQ(br->coopZombiesSpawnDelay, 1.5f);
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Ready;
  System_Main::gameSpeed = 0;
  run(1, [&] { br->updateCoopZombiesGame(); });
  EXPECT_NEAR(br->coopZombiesSpawnDelay, 0.5f, 0.02f);
}

TEST_F(WavesTest, WorldPreparationPlacesTheCoopTargetOnlyWhereThereIsGround) {
  ASSERT_TRUE(WorldPreparationHooks::startCoopZombieGame);
  WorldPreparationHooks::startCoopZombieGame();
  EXPECT_EQ(engine.find("CelMisji"), nullptr);
  EXPECT_EQ(logLines("co-op zombies: no mission target").size(), 1u);
}

}  // namespace
}  // namespace modes_test
