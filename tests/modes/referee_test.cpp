// The referee's frame driver on the test clock: the zone's shrink at half
// speed, the supply-drop countdown (ever rarer drops, none on "B77"), a paused
// game standing still, the respawn waves of the timed modes held while the
// player has just died, the tank battle's timeout and the menu's background match.
#include "referee_fixture.h"

#include <gtest/gtest.h>

namespace modes_test {
namespace {

// Builds a referee for one mode, advances it with play() and reads back its countdowns, the zone
// radius, the planes counted by a fake manager, the living characters and the log. Hooks in
// RefereeRegistries answer the referee's questions about drops and flags, so a test installs them
// before the frames that need them. Several tests write a timer or clock after referee() to bring
// an event within a few frames. Mode, map, speed, match clock and team counts are statics shared
// with the driver, so changing one takes effect on a referee already running.
class RefereeDriver : public RefereeTest {
 protected:
  // A safe zone of the zone scene's kind, published as the live one.
  GameZone* zone() {
    // No radius or duration is set here, so the 300 m, 30 m and 120 s the shrink test expects are
    // the component's own starting values.
    GameZone* z = engine.createObject("GameZone")->addComponent<GameZone>();
    System_GameZone::gameZone = z;
    return z;
  }
  // A fake airdrop manager that counts the planes it launched.
  int* fakeAirDrops() {
    RefereeRegistries::airDropManagerExists = [] { return true; };
    // The hook captures this to reach planes and lastTarget, so it must not be called once the
    // fixture is gone.
    RefereeRegistries::doAirDrop = [this](const glm::vec3& target, int box, int start, AirDropMode mode, int repeats) {
      EXPECT_EQ(box, 0);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(mode, AirDropMode::Items);
      EXPECT_EQ(repeats, 1);
      lastTarget = target;
      ++planes;
      return true;
    };
    return &planes;
  }
  // The defend match's three flags, none captured yet (the waves stop once all are).
  static void uncapturedFlags() {
    RefereeRegistries::targetZones.isThereAnyTrigger = [] { return true; };
    RefereeRegistries::targetZones.areAllTriggered = [] { return false; };
  }
  int planes = 0;
  glm::vec3 lastTarget{0.0f};
};

TEST_F(RefereeDriver, TheZoneShrinksAtHalfSpeedAndStandsStillWhilePaused) {
  GameZone* z = zone();
  GameMode_BR* r = referee(AIGameMode::Deathmatch);
  // This is one frame short of 60 s. A frame is worth about 0.008 zone seconds or 0.02 m of
  // radius, well inside the tolerances around 30 s and 232.5 m.
  play(60 - 1.0f / 60);
  // 60 s of play are 30 zone seconds of 120: a quarter of the way from 300 to 30 m.
  EXPECT_NEAR(z->radius, 300 - 270 * 0.25f, 0.5f);
  EXPECT_NEAR(r->zone_shrinkCurTime, 30, 0.05f);
  System_Main::gameSpeed = 0;
  const float clock = GameMode_BR::elapsedGameTime;
  play(10);
  EXPECT_NEAR(z->radius, 300 - 270 * 0.25f, 0.5f);
  EXPECT_FLOAT_EQ(GameMode_BR::elapsedGameTime, clock);
  System_Main::gameSpeed = 1;
  // Another 300 s add 150 zone seconds to the 30 already spent, far past the 120 of the whole
  // shrink, so the radius has to stop at its end value.
  play(300);
  EXPECT_FLOAT_EQ(z->radius, 30) << "the final radius is kept once reached";
}

TEST_F(RefereeDriver, SupplyDropsComeEverMoreRarelyAndNeverOnB77) {
  spawn();
  fakeAirDrops();
  GameMode_BR* r = referee(AIGameMode::Deathmatch);
  play(31);
  EXPECT_EQ(r->doneAirDrops, 1);
  EXPECT_EQ(planes, 1);
  EXPECT_GE(lastTarget.x, 400);
  EXPECT_LE(lastTarget.x, 599);
  EXPECT_EQ(lastTarget.y, 0);
  EXPECT_TRUE(logLines("supply drop 1 on the way to (").size() == 1);
  // The third drop comes 20..60 x 3 s after the second.
  r->doneAirDrops = 2;
  // One millisecond is less than a single 1/60 s frame, so the next frame brings the drop. The
  // countdown checked below is the one drawn once the count is 3: 20 x 3 = 60 up to 60 x 3 = 180.
  r->timeUntilNextAirDrop = 0.001f;
  play(1.0f / 60);
  EXPECT_EQ(r->doneAirDrops, 3);
  EXPECT_GE(r->timeUntilNextAirDrop, 60);
  EXPECT_LE(r->timeUntilNextAirDrop, 180);

  // Modes without drops still count them; the paused game does not.
  RunningGame::aiGameMode = AIGameMode::SurvivalPeaceNoEnemies;
  r->timeUntilNextAirDrop = 0.001f;
  play(1.0f / 60);
  EXPECT_EQ(r->doneAirDrops, 4);
  // Two planes against a count of 4: the first drop and the forced third one flew, the second was
  // only written into the counter, and the fourth fell in a mode without drops.
  EXPECT_EQ(planes, 2);
  System_Main::gameSpeed = 0;
  r->timeUntilNextAirDrop = 0.001f;
  play(1);
  EXPECT_EQ(r->doneAirDrops, 4);
}

TEST_F(RefereeDriver, B77AndAMapWithoutAnAirdropManagerLaunchNoPlane) {
  spawn();
  fakeAirDrops();
  GameMode_BR* r = referee(AIGameMode::Deathmatch, "B77");
  // Far longer than the 31 s within which another map gets its first drop, so the zero comes from
  // the map name.
  play(200);
  EXPECT_EQ(r->doneAirDrops, 0);
  EXPECT_EQ(planes, 0);
  // The reset takes the fake manager away. The same referee then carries on under the new map
  // name, which it reads while running.
  RefereeRegistries::reset();
  Scene_Play::requestedMapName = "TestMap";
  play(31);
  EXPECT_EQ(r->doneAirDrops, 1) << "the counter advances without a manager";
  EXPECT_EQ(planes, 0);
}

TEST_F(RefereeDriver, DefendBeachRespawnWavesWaitWhileThePlayerHasJustDied) {
  uncapturedFlags();
  PlayerCharacter* pc = spawn();
  GameMode_BR* r = referee(AIGameMode::DefendBeach);
  GameMode_BR::timeLeft = 900;
  // A timer already below zero makes a wave due at once, so only the delay after the death can
  // hold it back. The two plays reach 2.9 s and 3.2 s, either side of the 3 s limit.
  r->respawnWaveTimer = -1;
  kill(pc->ch.get());
  play(2.9f);
  EXPECT_FALSE(pc->ch->isAlive()) << "no wave within 3 s of the death";
  play(0.3f);
  EXPECT_TRUE(pc->ch->isAlive()) << "the wave after 3 s brings the player back";
  EXPECT_EQ(GameMode_BR::timeSincePlayerIsDead, 0);
  EXPECT_GE(r->respawnWaveTimer, 0);
  EXPECT_LE(r->respawnWaveTimer, 9);
}

TEST_F(RefereeDriver, TimedModesRefillTheirTeamsAndRunOutOnce) {
  uncapturedFlags();
  spawn()->ch->team = AITeam::Blues;
  GameMode_BR* r = referee(AIGameMode::DefendBeach);
  SpawnPoint::place(engine, {10, 0, 10}, AITeam::Reds);
  SpawnPoint::place(engine, {-10, 0, -10}, AITeam::Blues);
  GameMode_BR::startCount_Reds = 2;
  GameMode_BR::startCount_Blues = 1;
  // Long enough for the wave in the first 0.1 s, and short enough to run out during the 2 s after
  // it. The clock must then stay at exactly 0 and the message must not repeat in the frames that
  // follow.
  GameMode_BR::timeLeft = 1.5f;
  r->respawnWaveTimer = -1;
  play(0.1f);
  EXPECT_EQ(Character::countTeamAlive(AITeam::Reds), 2);
  EXPECT_EQ(Character::countTeamAlive(AITeam::Blues), 1);
  EXPECT_EQ(AIManager::stats.spawned, 2) << "the living player counts for the Blues";
  play(2);
  EXPECT_EQ(GameMode_BR::timeLeft, 0);
  EXPECT_EQ(logLines("DefendBeach: time is up").size(), 1u);
}

TEST_F(RefereeDriver, TankAttackEndsAtTimeoutEvenWithFlagsLeft) {
  PlayerCharacter* pc = spawn();
  // Flags exist and are not all captured, so the clock is the one thing left here that can end the
  // match with a timeout.
  RefereeRegistries::flags.areAllTriggered = [] { return false; };
  RefereeRegistries::flags.isThereAnyTrigger = [] { return true; };
  referee(AIGameMode::TankAttack);
  GameMode_BR::timeLeft = 1;
  play(1.5f);
  ASSERT_TRUE(gameWindow());
  EXPECT_TRUE(gameWindow()->isVisible());
  EXPECT_EQ(gameWindow()->usedTitle, "MATCH FINISHED  - TIMEOUT");
  // The winner follows from whether the player still lives at the timeout, so the expected log
  // line is built from the actual state.
  const char* winner = pc->ch->isAlive() ? "player" : "none";
  EXPECT_EQ(logLines(std::string("Match finished: \"MATCH FINISHED  - TIMEOUT\" winner=") + winner + " time=1.0 frame=").size(), 1u);
}

TEST_F(RefereeDriver, TheMenuMatchKeepsOneBotASideAndClearsOldBodies) {
  // The points have to stand before referee() is called, because both sides are counted right
  // after it without a frame played by the test.
  SpawnPoint::place(engine, {10, 0, 10}, AITeam::Reds);
  SpawnPoint::place(engine, {-10, 0, -10}, AITeam::Blues);
  referee(AIGameMode::MainMenu);
  EXPECT_EQ(Character::countTeamAlive(AITeam::Reds), 1);
  EXPECT_EQ(Character::countTeamAlive(AITeam::Blues), 1);
  std::vector<Character*> bodies;
  // The bodies belong to no team, so they leave the count of either side alone. With the two side
  // bots they make 12.
  for (int i = 0; i < 10; ++i) bodies.push_back(bot({0, 0, 0}, AITeam::None));
  frame();
  for (Character* b : bodies) kill(b);
  ASSERT_EQ(Character::chars.size(), 12u);
  // This relies on registration order: the Reds bot is the first entry. Its replacement raises the
  // list to 13, and the four frames played below leave room for the three removals that bring it
  // to 10.
  kill(Character::chars[0]);
  play(1.0f / 60);
  EXPECT_EQ(Character::countTeamAlive(AITeam::Reds), 1) << "the dead Reds bot was replaced";
  play(3.0f / 60);
  EXPECT_LE(Character::chars.size(), 10u) << "one old body goes each frame while more than 10 are registered";
  EXPECT_EQ(GameMode_BR::elapsedGameTime, 0) << "the menu's match has no clock";
}

TEST_F(RefereeDriver, StartMessagesAndSurvivalHints) {
  struct Case {
    AIGameMode mode;
    AITeam team;
    const char* text;
  };
  const Case cases[] = {
      {AIGameMode::DefendBeach, AITeam::Blues, "Defend flags! Kill all attackers!"},
      {AIGameMode::DefendBeach, AITeam::Reds, "Capture all flags!"},
      {AIGameMode::Zombie1vsAll, AITeam::Zombies, "You are the only zombie! Try to infect the others!"},
      {AIGameMode::ZombieTDM, AITeam::Survivors, "Kill all zombies!"},
      {AIGameMode::CoopZombiesSurvival, AITeam::None, "Survive as long as you can!"},
      {AIGameMode::SinglePlayerMode2025, AITeam::None, "SinglePlayerMode2025"},
  };
  for (const Case& c : cases) {
    // startMessageFor() is given only the mode and takes the side from this static, which is how
    // DefendBeach yields two different texts.
    GameMode_Base::playerTeam = c.team;
    EXPECT_EQ(GameMode_BR::startMessageFor(c.mode), c.text) << gameModeName(c.mode);
  }
  GameMode_Base::playerTeam = AITeam::None;
  GameMode_BR* r = referee(AIGameMode::Deathmatch, "RandomIsland-77");
  // Enough time for the referee to schedule its hints but not for them to fire, since isInvoking()
  // is true only while a call is pending.
  play(0.2f);
  EXPECT_TRUE(r->isInvoking("doHintAboutWood"));
  EXPECT_TRUE(r->isInvoking("doHintAboutWater"));
  GameMode_BR* plain = referee(AIGameMode::Deathmatch, "FirstIsland");
  play(0.2f);
  EXPECT_FALSE(plain->isInvoking("doHintAboutWood"));
}

}  // namespace
}  // namespace modes_test
