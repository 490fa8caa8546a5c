// Spawning a bot: the body below its "Agent", the mode's weapon and team
// rules, the snap onto the mesh, the refusals; and the hostility rule.
#include "bots_fixture.h"

#include "characters/body/character_input.h"
#include "characters/player/player_extras.h"
#include "characters/spawn/characters_manager.h"

namespace {

using bots_test::BotsTest;

// Makes bots through the manager in a world with a navigation floor and reads back the body, its
// agent and its brain, then puts pairs of characters to the hostility rule. The game mode, the net
// state and the switches are globals, so a test sets those it depends on before it spawns or asks.
// Table rows share one world: bots of earlier rows are still there when later ones are made.
class BotSpawn : public BotsTest {};

TEST_F(BotSpawn, TheModeDecidesTheWeaponAndTheTeam) {
  navFloor();
  ASSERT_TRUE(builtInTable());
  camera();
  struct Case {
    AIGameMode mode;
    ItemType asked;
    AITeam team;
    // The wish and the weapon in hand are separate. In the drop-out row the wish stays the AK that
    // was asked for, while the zombie's hands stay empty.
    ItemType wanted;  // the bot's wanted weapon
    ItemType weapon;  // what it holds once started (None: bare hands)
    AITeam bodyTeam;
  };
  const Case cases[] = {
      {AIGameMode::Deathmatch, ItemType::WP_Ak47, AITeam::Reds, ItemType::WP_Ak47, ItemType::WP_Ak47, AITeam::Reds},
      {AIGameMode::NextBotChase, ItemType::WP_Ak47, AITeam::Reds, ItemType::Fists, ItemType::None, AITeam::Reds},
      {AIGameMode::SnipersAllVsPlayer, ItemType::WP_Ak47, AITeam::Blues, ItemType::WP_Sniper, ItemType::WP_Sniper,
       AITeam::Blues},
      // Every drop-out bot is a zombie, and zombies go bare-handed.
      {AIGameMode::DropOutGame, ItemType::WP_Ak47, AITeam::Blues, ItemType::WP_Ak47, ItemType::None, AITeam::Zombies},
  };
  for (const Case& c : cases) {
    // Names the mode in the message of a failed check, since the rows run the same checks.
    SCOPED_TRACE(gameModeName(c.mode));
    RunningGame::aiGameMode = c.mode;
    CharacterAI* ai = spawn({3, 0, 3}, c.team, c.asked);
    ASSERT_NE(ai, nullptr);
    Character* body = bodyOf(ai);
    eng::Object* root = body->object()->parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Agent");
    EXPECT_EQ(ai->agent.get(), root->getComponent<eng::NavMeshAgent>());
    // The navigation agent sits on the parent and the body rests at its origin, so the body goes
    // where the agent goes.
    EXPECT_EQ(body->object()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(body->myAI.get(), ai);
    EXPECT_EQ(body->team, c.bodyTeam);
    EXPECT_EQ(ai->wantedWeapon, c.wanted);
    // The name carries the team the body ended up in, not the one asked for: the drop-out row asks
    // for Blues and is named after Zombies.
    EXPECT_EQ(body->object()->name(), "AI_" + teamName(c.bodyTeam) + "_" + ai->nickName);
    EXPECT_EQ(body->object()->layer(), eng::Layers::fromName("Character")) << "bodies stay on the characters' layer";
    seconds(2);  // the weapon is raised
    // Bare hands leave curWeapon empty, so it is tested before the item type is asked for.
    const ItemType held = body->curWeapon ? body->getCurWeaponItemType() : ItemType::None;
    EXPECT_EQ(held, c.weapon);
  }
  EXPECT_EQ(AIManager::stats.spawned, 4);
}

TEST_F(BotSpawn, TanksBotsSeeAllAround) {
  navFloor();
  struct Case {
    AIGameMode mode;
    float fov;
  };
  const Case cases[] = {{AIGameMode::TankAttack, 360}, {AIGameMode::Deathmatch, 180}, {AIGameMode::TeamDeathMatch, 180}};
  for (const Case& c : cases) {
    RunningGame::aiGameMode = c.mode;
    CharacterAI* ai = spawn({0, 0, 0});
    EXPECT_FLOAT_EQ(ai->fieldOfView, c.fov) << gameModeName(c.mode);
    // The stored value is the cosine of half the angle: 360 degrees gives cos 180 = -1, 180
    // degrees gives cos 90 = 0.
    EXPECT_NEAR(ai->fieldOfViewDot, std::cos(c.fov * 0.5f * eng::kDegToRad), 1e-6f);
  }
}

TEST_F(BotSpawn, ThePlaceSnapsOntoTheMeshWithin64MetresUnlessByParachute) {
  navFloor();
  struct Case {
    glm::vec3 asked;
    bool para;
    glm::vec3 placed;
  };
  const Case cases[] = {
      {{10, 30, 10}, false, {10, 0, 10}},    // 30 m above the floor: onto it
      {{10, 80, 10}, false, {10, 80, 10}},   // beyond 64 m: as asked
      {{-5, 20, 4}, true, {-5, 20, 4}},      // a parachute never moves it
  };
  for (const Case& c : cases) {
    // Goes to the manager directly in order to pass the parachute flag.
    CharacterAI* ai = manager->spawnAI(c.asked, AITeam::Blues, ItemType::Fists, CharacterType::BopBop, c.para);
    ASSERT_NE(ai, nullptr);
    // Read before a frame has run, so this is the place the spawn chose, with no walking or
    // falling mixed in.
    const glm::vec3 at = bodyOf(ai)->object()->position();
    EXPECT_NEAR(at.x, c.placed.x, 0.3f);
    EXPECT_NEAR(at.y, c.placed.y, 0.3f);
    EXPECT_NEAR(at.z, c.placed.z, 0.3f);
  }
}

// One cause of refusal at a time: the net state and the switch are put back before the next is
// tried, or the next null would prove nothing. The characters manager goes last because it is not
// restored.
TEST_F(BotSpawn, NothingSpawnsOnlineWithoutACharactersManagerOrWhenSwitchedOff) {
  navFloor();
  RunningGame::netState = 3;
  EXPECT_EQ(manager->spawnAI({0, 0, 0}, AITeam::Reds, ItemType::None, CharacterType::BopBop, false), nullptr);
  RunningGame::netState = 0;
  AIManagerSettings::bNeverSpawnAIs = true;
  EXPECT_EQ(manager->spawnAI({0, 0, 0}, AITeam::Reds, ItemType::None, CharacterType::BopBop, false), nullptr);
  AIManagerSettings::bNeverSpawnAIs = false;
  CharactersManager::instance.reset();
  EXPECT_EQ(manager->spawnAI({0, 0, 0}, AITeam::Reds, ItemType::None, CharacterType::BopBop, false), nullptr);
  EXPECT_EQ(AIManager::stats.spawned, 0);
  // A refused spawn must leave no half-made body behind in the list of characters.
  EXPECT_TRUE(Character::chars.empty());
}

TEST_F(BotSpawn, HostilityFollowsTheMode) {
  Character* blue = bot({0, 0, 0}, AITeam::Blues);
  Character* blue2 = bot({2, 0, 0}, AITeam::Blues);
  Character* red = bot({4, 0, 0}, AITeam::Reds);
  Character* zombie = bot({6, 0, 0}, AITeam::Zombies);
  Character* zombie2 = bot({8, 0, 0}, AITeam::Zombies);
  Character* me = player({10, 0, 0}, AITeam::Blues);
  struct Case {
    AIGameMode mode;
    Character* a;
    Character* b;
    bool hostile;
  };
  // Pairs are ordered, attacker first. Deathmatch sets even two Blues against each other, yet two
  // zombies in the same mode spare one another, so the zombie rule comes before the free-for-all.
  const Case cases[] = {
      {AIGameMode::Deathmatch, blue, blue2, true},
      {AIGameMode::Deathmatch, blue, blue, false},  // never oneself
      {AIGameMode::TeamDeathMatch, blue, blue2, false},
      {AIGameMode::TeamDeathMatch, blue, red, true},
      {AIGameMode::DefendBeach, red, me, true},
      {AIGameMode::Deathmatch, zombie, zombie2, false},
      {AIGameMode::Deathmatch, zombie, blue, true},
      {AIGameMode::AllVsPlayer, red, blue, false},  // only the player is fought
      {AIGameMode::AllVsPlayer, red, me, true},
      {AIGameMode::MazeGame, blue, red, false},
      {AIGameMode::OceanSurvival, blue, blue2, false},
      {AIGameMode::SinglePlayerMode2025, blue, me, false},  // the player's own side
      {AIGameMode::SinglePlayerMode2025, blue, blue2, false},
      {AIGameMode::SinglePlayerMode2025, red, me, true},
  };
  for (const Case& c : cases) {
    RunningGame::aiGameMode = c.mode;
    // The rule is static and takes two characters, so the table needs no brains.
    EXPECT_EQ(CharacterAI::shouldAttackOtherRule(c.a, c.b), c.hostile)
        << gameModeName(c.mode) << ": " << c.a->logName() << " against " << c.b->logName();
  }
}

TEST_F(BotSpawn, ABotNeverTurnsOnALeaderItOnceHadAndUnitedModesFightOnlyThePlayer) {
  navFloor();
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  Character* me = player({10, 0, 0}, AITeam::Blues);
  CharacterAI* follower = spawn({0, 0, 0}, AITeam::Blues);
  CharacterAI* other = spawn({3, 0, 0}, AITeam::Reds);
  follower->setLeader(me);
  // Clearing the leader does not wipe the past: the old leader stays recorded and, as checked
  // below, the follower stays in the player's list. That memory is what spares the player in
  // Deathmatch.
  follower->setLeader(nullptr);
  EXPECT_FALSE(follower->shouldAttackOther(me));
  EXPECT_EQ(follower->oldLeader.get(), me);
  ASSERT_EQ(me->followers.size(), 1u);
  // From here on the united rule is in force, and having once had a leader decides the side a bot
  // is on.
  BotModeHooks::isEveryoneUnitedAgainstPlayer = [] { return true; };
  EXPECT_TRUE(follower->shouldAttackOther(bodyOf(other))) << "a former follower fights everyone but players";
  EXPECT_TRUE(other->shouldAttackOther(bodyOf(follower)));
  EXPECT_FALSE(CharacterAI::shouldAttackOtherRule(me, bodyOf(follower))) << "its old leader spares it";
  EXPECT_TRUE(other->shouldAttackOther(me));
  CharacterAI* third = spawn({6, 0, 0}, AITeam::Reds);
  // Deathmatch alone would make these two fight; the united rule overrides it.
  EXPECT_FALSE(other->shouldAttackOther(bodyOf(third))) << "bots without leaders spare each other";
}

// A bot bought in the extras shop is made by the bot manager and follows its buyer.
TEST_F(BotSpawn, ABoughtBotComesFromTheManagerAndFollowsItsBuyer) {
  navFloor();
  Character* me = player({10, 0, 0}, AITeam::Blues);
  // Both hooks must be filled before the test calls them, so a missing one ends the test here.
  ASSERT_TRUE(PlayerExtrasHooks::spawnAI && PlayerExtrasHooks::setLeader);
  Character* bot =
      PlayerExtrasHooks::spawnAI({0, 0, 0}, AITeam::Blues, ItemType::WP_Ak47, CharacterType::BopBop, false);
  ASSERT_NE(bot, nullptr);
  EXPECT_TRUE(bot->isBot());
  EXPECT_EQ(AIManager::stats.spawned, 1);
  PlayerExtrasHooks::setLeader(bot, me);
  frame();
  EXPECT_EQ(me->followers.size(), 1u);
  // The roles are swapped: the player has no AI to take a leader, so the bot must gain no
  // follower.
  PlayerExtrasHooks::setLeader(me, bot);  // a body without a brain is left alone
  EXPECT_EQ(bot->followers.size(), 0u);
}

}  // namespace
