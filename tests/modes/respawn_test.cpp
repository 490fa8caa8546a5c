// Creating and placing the local player: where each mode puts it, parachute
// zones first, network games by their spawn side, the menu's background match
// left alone, and the body made from the stored model.
#include "modes_fixture.h"

#include "characters/looks/looks_keys.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/characters_manager.h"
#include "core/simply_data.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

namespace modes_test {
namespace {

// Lays out nine spawn points in three rows, one row for each of three teams, so the z where the
// player lands tells which rule chose the place. Most tests set the mode and side in statics, call
// respawnPlayer() and compare the row or position. The later ones go through
// doCharacterSpawnIfNeeded(), which makes the body and has it placed, and playerModel(), which
// picks the model. The navigation mesh is built before the points because placing a point moves it
// onto the mesh.
class RespawnTest : public ModesTest {
 protected:
  RespawnTest() {
    floor();
    navFloor();
    for (int i = 0; i < 3; ++i) {
      SpawnPoint::place(engine, {-20.0f + 20 * i, 0, 20}, AITeam::None);
      SpawnPoint::place(engine, {-20.0f + 20 * i, 0, -20}, AITeam::Reds);
      SpawnPoint::place(engine, {-20.0f + 20 * i, 0, 0}, AITeam::Blues);
    }
  }
  // Places the player and answers the z row it came to (20 None, -20 Reds, 0 Blues).
  float respawnRow() {
    // Each call moves the player again, so this is an action and not a mere query. The player must
    // already exist, since the singleton is used unchecked.
    System_GameMode_BR::respawnPlayer();
    return PlayerCharacter::Singleton()->object()->position().z;
  }
};

TEST_F(RespawnTest, EachModePlacesThePlayerByItsRule) {
  struct Case {
    AIGameMode mode;
    AITeam playerTeam;
    float row;
  };
  const Case cases[] = {
      {AIGameMode::Arena, AITeam::Reds, 20},                  // anybody's points
      {AIGameMode::SinglePlayerMode2025, AITeam::Reds, 0},    // the Blues' points
      {AIGameMode::TankAttack, AITeam::Blues, -20},           // no checkpoint, no death yet: a Reds point
      {AIGameMode::DefendBeach, AITeam::Blues, 0},            // the player's side
      {AIGameMode::TeamDeathMatch, AITeam::Reds, -20},        // far from others, on its side's points
      {AIGameMode::Deathmatch, AITeam::None, 20},
  };
  // One body serves all the cases and is moved from row to row, so it has to keep its name through
  // every respawn.
  spawn();
  for (const Case& c : cases) {
    RunningGame::aiGameMode = c.mode;
    GameMode_Base::playerTeam = c.playerTeam;
    // The rows lie 20 m apart, so half a metre allows for the shift onto the mesh without
    // confusing two teams.
    EXPECT_NEAR(respawnRow(), c.row, 0.5f) << gameModeName(c.mode);
    EXPECT_EQ(PlayerCharacter::Singleton()->object()->name(), "LocalPlayer");
  }
  EXPECT_EQ(logLines("DEFENDBEACH: player team is Blues").size(), 1u);
  EXPECT_EQ(logLines("respawnPlayer: LocalPlayer at (").size(), std::size(cases));
}

TEST_F(RespawnTest, TankBattlesRespawnAtTheCheckpointElseNearTheLastDeath) {
  PlayerCharacter* pc = spawn();
  RunningGame::aiGameMode = AIGameMode::TankAttack;
  // The Reds point at (20, -20) is about 5 m from this death, the next one at (0, -20) almost 20
  // m, so the nearest is unmistakable.
  PlayerCharacter::lastDeathPosition = {19, 0, -25};
  for (int i = 0; i < 5; ++i) EXPECT_LT(glm::distance(glm::vec2(pc->object()->position().x, respawnRow()), glm::vec2(20, -20)), 0.6f);
  eng::Object* o = engine.createObject("Checkpoint");
  o->setPosition({7, 0, 7});
  // The checkpoint is made active directly, without the player having to reach it. The last death
  // is still set, so landing at (7, 7), where no spawn point stands, shows that the checkpoint
  // goes first.
  SmartPlayerRespawnPoint::currentlyActive = o->addComponent<SmartPlayerRespawnPoint>();
  System_GameMode_BR::respawnPlayer();
  EXPECT_LT(glm::distance(pc->object()->position(), glm::vec3(7, 0, 7)), 0.5f);
}

TEST_F(RespawnTest, ParachuteZonesComeFirst) {
  PlayerCharacter* pc = spawn();
  // Without a zone this mode would put the player on the None row at ground level, so the height
  // alone tells which rule won.
  RunningGame::aiGameMode = AIGameMode::Arena;
  eng::Object* zone = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "ParaZone");
  zone->setPosition({0, 80, 0});
  zone->addComponent<ParachutingSpawnZone>();
  System_GameMode_BR::respawnPlayer();
  // The unit cube is centred at 80, so its top face lies at 80 + 0.5, and that is where the jump
  // starts.
  EXPECT_NEAR(pc->object()->position().y, 80.5f, 0.1f);
  EXPECT_TRUE(pc->ch->parachute.alive());
}

TEST_F(RespawnTest, NetworkGamesUseTheOverrideSideElseThePlayersSide) {
  PlayerCharacter* pc = spawn();
  std::vector<glm::vec3> asked;
  // The hook keeps a reference to a local vector, so it must not run after this test ends.
  ModesNetHooks::requestRespawnAtPos = [&](const glm::vec3& p) { asked.push_back(p); };
  RunningGame::aiGameMode = AIGameMode::TeamDeathMatch;
  GameMode_Base::playerTeam = AITeam::Blues;
  // In state 2 the player is placed by its side but no request is sent. State 3 below places it
  // the same way and sends exactly one.
  RunningGame::netState = 2;
  // The override disagrees with the player's own side on purpose: Reds gives row -20, Blues would
  // give row 0.
  System_GameMode_BR::setSpawnOverrideTeam(AITeam::Reds);
  EXPECT_NEAR(respawnRow(), -20, 0.5f);
  EXPECT_EQ(logLines("spawnOverrideTeam is set - using Reds").size(), 1u);
  EXPECT_TRUE(asked.empty());  // only while playing
  // SkipTeam stands for no override, so the choice falls back to playerTeam.
  System_GameMode_BR::setSpawnOverrideTeam(AITeam::SkipTeam);
  RunningGame::netState = 3;
  EXPECT_NEAR(respawnRow(), 0, 0.5f);
  EXPECT_EQ(logLines("spawnOverrideTeam is not set - using Blues").size(), 1u);
  ASSERT_EQ(asked.size(), 1u);
  // The comparison is exact, so the position requested must be the one the player finally stands
  // on, not the chosen point before any adjustment.
  EXPECT_EQ(asked[0], pc->object()->position());
}

TEST_F(RespawnTest, TheMenuBackgroundMatchMakesAndPlacesNoPlayer) {
  // With the manager present, the missing player can only be due to the menu mode. The test below
  // covers the case without a manager.
  builtin_characters::ensureManager(engine);
  RunningGame::aiGameMode = AIGameMode::MainMenu;
  System_GameMode_BR::doCharacterSpawnIfNeeded();
  System_GameMode_BR::respawnPlayer();
  EXPECT_EQ(PlayerCharacter::Singleton(), nullptr);
  EXPECT_TRUE(logLines("respawnPlayer").empty());
}

TEST_F(RespawnTest, ThePlayersBodyIsMadeFromTheStoredModelOncePlaced) {
  // No characters manager: nothing is made.
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  // This call has to come before ensureManager(), or the case without a manager would not be
  // tested.
  System_GameMode_BR::doCharacterSpawnIfNeeded();
  EXPECT_EQ(PlayerCharacter::Singleton(), nullptr);
  ASSERT_NE(builtin_characters::ensureManager(engine), nullptr);
  Character* handedToNet = nullptr;
  ModesNetHooks::setLocalPlayer = [&](Character* ch) { handedToNet = ch; };
  System_GameMode_BR::doCharacterSpawnIfNeeded();
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(handedToNet, pc->ch.get());
  EXPECT_EQ(pc->object()->name(), "LocalPlayer");
  EXPECT_NEAR(pc->object()->position().z, 20, 0.5f);  // placed on a None point, far from others
  // The test never calls respawnPlayer() itself, so this one line shows that making the body also
  // places it, once.
  EXPECT_EQ(logLines("respawnPlayer: LocalPlayer at (").size(), 1u);
  // A second call finds the player there.
  System_GameMode_BR::doCharacterSpawnIfNeeded();
  EXPECT_EQ(PlayerCharacter::Singleton(), pc);
}

TEST_F(RespawnTest, TheModelIsTheStoredPlayableOneElseTheDefault) {
  struct Case {
    int stored;
    AIGameMode mode;
    CharacterType model;
  };
  const Case cases[] = {
      {0, AIGameMode::Deathmatch, CharacterType::BopBop},  // missing
      {6, AIGameMode::Deathmatch, CharacterType::BopBop},  // not playable in this game
      {24, AIGameMode::Deathmatch, CharacterType::Velisa},
      {24, AIGameMode::NextBotChase, CharacterType::Blocky},
  };
  for (const Case& c : cases) {
    // The stored number and the mode decide together: 24 gives Velisa in Deathmatch, but
    // NextBotChase sets it aside and gives Blocky.
    System_SimplyData::SetInt(looks_keys::kModelId, c.stored);
    RunningGame::aiGameMode = c.mode;
    EXPECT_EQ(System_GameMode_BR::playerModel(), c.model) << c.stored;
  }
  // Only the last case runs in that mode and asks once, so one line is expected. Another
  // playerModel() call there would change the count.
  EXPECT_EQ(logLines("NextBotChase - human model").size(), 1u);
}

}  // namespace
}  // namespace modes_test
