// The character, player, team and bot built-ins on a play scene with the
// local player and a bot: what they answer, what they change on the bodies
// and brains, and the one message each refused call logs.

#include "game_fixture.h"

#include "case_table.h"
#include "core/running_game.h"
#include "engine/math.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;
using Characters = GameScriptTest;

TEST_F(Characters, AnswerForThePlayerTheBotAndPlainObjects) {
  // The tests that use the bot stop here if it was not spawned, before its pointer is followed.
  ASSERT_TRUE(bot);
  // A plain object such as g gets an ordinary answer, 0 or an empty text, and not NULL.
  // isLocalPlayer(p) is expected to give 0 even though p equals getLocalPlayerCharacter(), so the
  // two are not interchangeable in scripts.
  const ExpressionCase cases[] = {
      {"isNULL(p)", "0"},
      {"p == getLocalPlayerCharacter()", "1"},
      {"isPlayer(p)", "1"},
      {"isPlayer(b)", "0"},
      {"isAlive(p)", "1"},
      {"isAlive(b)", "1"},
      {"isAlive(g)", "0"},
      {"isLocalPlayer(p)", "0"},
      {"isFriendlyToLocalPlayer(b)", "0"},
      {"getTeam(b)", "Reds"},
      {"getTeam(g)", ""},
      {"countFriendlies(p)", "0"},
      {"counEnemies(p, 1)", "0"},
      {"findFirstCharacterGODNameHumanoidAbleToCarryWeapons()", ""},
      {"isLocalPlayerTeam(\"Blues\")", "0"},
  };
  // The rows take p and b from the kBot prelude; g is added after it as an object that is no
  // character.
  expectPrinted(*this, cases, std::string(kBot) + "g = createGameObject(\"G\"); ");
}

TEST_F(Characters, TeamsAndNicknamesChangeOnTheBody) {
  ASSERT_TRUE(bot);
  // The team is given as "blues" and read back as "Blues": the lower-case name is accepted, and
  // the answer is the team's own spelling.
  EXPECT_EQ(run(std::string(kBot) + "setTeam(b, \"blues\"); setNickName(b, \"Rex\"); printf(getTeam(b));"),
            (std::vector<std::string>{"Blues"}));
  EXPECT_EQ(bot->body()->team, AITeam::Blues);
  EXPECT_EQ(bot->nickName, "Rex");
}

TEST_F(Characters, DeadCharactersCountAsNotAliveAndLeaveArrays) {
  ASSERT_TRUE(bot);
  // Health is set directly on the body, so the script meets a character that is already dead but
  // still in the scene.
  bot->body()->health = 0;
  // Of p, b, g, 5 and an absent value, only p and g stay, now at 0 and 1. The dead bot goes
  // although its object still exists, while g stays because an object that is no character does
  // not count as dead, even though isAlive gives 0 for it.
  EXPECT_EQ(run(std::string(kBot) + "g = createGameObject(\"G\"); a = makeArray(p, b, g, 5, abs()); "
                                    "removeDeadOrNullGameObjectsFromArray(a); printf(isAlive(b)); printf(getArraySize(a)); "
                                    "printf(getArrayElement(a, 0) == p); printf(getArrayElement(a, 1) == g);"),
            (std::vector<std::string>{"0", "2", "1", "1"}));
  run("printf(isAlive());");
  EXPECT_TRUE(log.contains(L::Warning, "Function_isAlive: requires one argument"));
}

TEST_F(Characters, SpawnedBotsStandAtTheirPlaceWithOnlyAMarkersYaw) {
  eng::Object* marker = engine.createObject("Marker");
  marker->setPosition({-6, 0, 2});
  // Pitch 30 and roll 10 are there to be dropped; a bot that copied the whole rotation would stand
  // tilted.
  marker->setEulerAngles({30, 90, 10});
  // The place can be an object, a vector or left out, one form for each call. The unknown model
  // name still gives a character, and so does spawnItemAt, since isAlive(e) is 1.
  EXPECT_EQ(run("m = findGameObjectByName(\"Marker\"); c = spawnCharacterAt(\"no such model\", m); "
                "d = createElement(\"x\", makeVec3(3, 0, -5)); e = spawnItemAt(\"WP_Ak47\"); "
                "printf(isNULL(c)); printf(isNULL(d)); printf(isNULL(e)); printf(getTeam(c)); printf(isAlive(e));"),
            (std::vector<std::string>{"0", "0", "0", "None", "1"}));
  const auto bodies = Character::chars;
  const Character* atMarker = nullptr;
  const Character* atVector = nullptr;
  for (const Character* ch : bodies) {
    const glm::vec3 p = ch->object()->position();
    // Only x and z are compared, so the marker at (-6, 0, 2) is matched as (-6, 2) and height
    // plays no part. The half unit of slack allows for small movement while the script's frames
    // run.
    if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(-6, 2)) < 0.5f) atMarker = ch;
    if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(3, -5)) < 0.5f) atVector = ch;
  }
  ASSERT_TRUE(atMarker);
  ASSERT_TRUE(atVector);
  const glm::vec3 angles = atMarker->object()->eulerAngles();
  EXPECT_NEAR(angles.y, 90, 0.5f);
  // Brings an angle into the range around zero before comparing, since a slight negative tilt can
  // read as nearly 360: 359.8 + 180 = 539.8, modulo 360 is 179.8, minus 180 is -0.2.
  EXPECT_NEAR(std::fmod(angles.x + 180, 360) - 180, 0, 0.5f);
  EXPECT_NEAR(std::fmod(angles.z + 180, 360) - 180, 0, 0.5f);
  EXPECT_TRUE(atMarker->object()->activeSelf());
}

TEST_F(Characters, NoBotIsSpawnedDuringANetworkGame) {
  // Static state shared with the other tests, so it has to be put back at the end. The checks in
  // between are EXPECT and not ASSERT, so a failure still reaches that line.
  RunningGame::netState = 3;
  const std::size_t before = Character::chars.size();
  EXPECT_EQ(run("printf(isNULL(spawnCharacterAt(\"x\")));"), (std::vector<std::string>{"1"}));
  // The NULL answer alone would not show that no body was created, so the character count is
  // compared too.
  EXPECT_EQ(Character::chars.size(), before);
  RunningGame::netState = 0;
}

// In these rows abs() without arguments supplies an absent value, and 5 a value that is present
// but stands for no object; many built-ins word the two differently. The texts must match what is
// logged to the letter, odd spellings and double spaces included: countFriendlies has one space
// after the colon for an absent value and two for 5. createElement reports under the name
// Function_spawnCharacterAt.
const CallMessage kCharacterMessages[] = {
    {"isPlayer(5)", L::Warning, "Function_isPlayer: requires NON-null object"},
    {"isLocalPlayer()", L::Warning, "Function_isLocalPlayer: requires 1 arguments - object"},
    {"kill(abs())", L::Warning, "Function_kill: function requires one arugment, gameobject"},
    {"kill(5)", L::Warning, "Function_kill: function requires NON-null gameobject"},
    {"setHealth(p)", L::Warning, "Function_setHealth: requires 2 args"},
    {"setHealth(p, abs())", L::Warning, "Function_setHealth: requires NON-null heatlh value"},
    {"setHealth(5, 10)", L::Warning, "Function_setHealth: requires NON-null object"},
    {"destroyPlayerCharacter()", L::Warning, "destroyPlayerCharacter: NULL object given"},
    {"spawnCharacterAt()", L::Warning, "Function_spawnCharacterAt: arguments given NULL !"},
    {"createElement(abs())", L::Warning, "Function_spawnCharacterAt: [first argument] requires string, given NULL !"},
    {"setNickName(b)", L::Warning, "Function_setNickName: requires two arguments!"},
    {"getAvailableTorsoCount()", L::Warning, "getAvailableTorsoCount: NULL args given"},
    {"selectPlayerCharacter(p, abs())", L::Warning,
     "Function_selectPlayerCharacter: [second argument] requires gameobject, given NULL !"},
    {"selectPlayerCharacter(p, 5)", L::Warning, "Function_selectPlayerCharacter: given gameobject is null!"},
    {"addCustomInteraction(p, \"f\", abs())", L::Warning, "Function_addCustomInteraction: requires NON-null arg [2]"},
    {"setMoveType(abs(), 1)", L::Warning, "Function_setMoveType: NULL object given"},
    {"setMoveType(p)", L::Warning, "Function_setMoveType: requires two arguments"},
    {"setTeam(p)", L::Warning, "setTeam require 2 arguments"},
    {"setTeam(abs(), \"Reds\")", L::Warning, "You can't set team on NULL obj"},
    {"countFriendlies(abs())", L::Warning, "Function_countFriendlies: first arg must be object"},
    {"countFriendlies(5)", L::Warning, "Function_countFriendlies:  first arg must be object"},
    {"counEnemies(5)", L::Warning, "Function_counEnemies:  first arg must be object"},
    {"killAllCharactersFromTeam()", L::Warning, "Function_killAllCharactersFromTeam: Requires one argument."},
};

TEST_F(Characters, ARefusedCallLogsItsOneMessage) { expectMessages(*this, kCharacterMessages, kBot); }

TEST_F(Characters, CountEnemiesIsOnlyKnownMisspelled) {
  // The message tables call counEnemies, the registered name. Registering the usual spelling as
  // well would make this test fail.
  run("countEnemies(getLocalPlayer());");
  EXPECT_TRUE(log.contains(L::Error, "Function countEnemies not found!"));
}

using Bots = GameScriptTest;

TEST_F(Bots, TasksGoToTheBrain) {
  ASSERT_TRUE(bot);
  // A plain object without a waypoint, so the same target can be refused by beginPatrol and
  // accepted by startWalkPath.
  engine.createObject("Crate")->setPosition({8, 0, 8});
  run(std::string(kBot) + "c = findGameObjectByName(\"Crate\"); beginPatrol(b, c);");
  EXPECT_TRUE(log.contains(L::Error, "Patrol requires waypoint"));
  // The refused patrol must leave the brain on some other task; which one is not fixed here.
  EXPECT_NE(bot->currentTask, AITask::Patrol);

  // Every run is a new script with its own variables, so c is looked up again each time. The bot
  // and its current task carry over from one run to the next, so each step expects a task
  // different from the one before.
  run(std::string(kBot) + "c = findGameObjectByName(\"Crate\"); startWalkPath(b, c);");
  EXPECT_EQ(bot->currentTask, AITask::SimpleGoTo);

  run(std::string(kBot) + "aimAtWithRaycast(b, p);");
  EXPECT_EQ(bot->currentTask, AITask::AimAt);
  // Checks that the task was given the right object, not just that the task changed.
  EXPECT_EQ(bot->target.get(), player->object());

  run(std::string(kBot) + "aimAndFireAt(b, p);");
  EXPECT_EQ(bot->currentTask, AITask::AimAndFireAt);

  run(std::string(kBot) + "c = findGameObjectByName(\"Crate\"); setupBehaviourPickupItem(b, c);");
  EXPECT_EQ(bot->currentTask, AITask::PickUpItem);

  run(std::string(kBot) + "setupBehaviourStayHere(b);");
  EXPECT_EQ(bot->currentTask, AITask::HoldPositionForever);
}

TEST_F(Bots, AlertsMakeThePlayerTheEnemy) {
  ASSERT_TRUE(bot);
  CharacterAI* other = spawn({-4, 0, 4}, AITeam::Reds);
  ASSERT_TRUE(other);
  // Gives the second bot a name of its own, by which the script can find it.
  other->body()->object()->setName("Bot2");
  // Without this starting point the later check could pass on an enemy the bot already had.
  EXPECT_FALSE(bot->enemy.alive());
  // The number and the absent value come first, so the alert must step over them without a message
  // and still reach both bots.
  run(std::string(kBot) + "alertAllArrayMembersAboutPlayer(makeArray(5, abs(), b, findGameObjectByName(\"Bot2\")));");
  EXPECT_EQ(bot->enemy.get(), player->object()->getComponent<Character>());
  EXPECT_EQ(other->enemy.get(), player->object()->getComponent<Character>());
  EXPECT_TRUE(problems().empty());
}

TEST_F(Bots, FlagsOfTheBrainFollowTheScript) {
  ASSERT_TRUE(bot);
  run(std::string(kBot) + "disableAI(b); setCanTakeOrdersFromPlayer(b, 0);");
  EXPECT_TRUE(bot->bDisabledAI);
  EXPECT_FALSE(bot->bCanTakeOrdersFromPlayer);
  // Both flags are set back in a second run, so each is seen to change in both directions.
  // disableAI is also called on the player, which must pass without a warning.
  run(std::string(kBot) + "enableAI(b); setCanTakeOrdersFromPlayer(b, 1); disableAI(p);");
  EXPECT_FALSE(bot->bDisabledAI);
  EXPECT_TRUE(bot->bCanTakeOrdersFromPlayer);
  // Each run clears the log, so this covers the second script only.
  EXPECT_TRUE(problems().empty());
}

TEST_F(Bots, WeaponsAreSetByName) {
  ASSERT_TRUE(bot);
  run(std::string(kBot) + "setWeapon(b, \"no such gun\");");
  EXPECT_TRUE(log.contains(L::Warning, "Unknwon weapon no such gun"));
  // An unknown name must not leave a weapon request behind.
  EXPECT_EQ(bot->wantedWeapon, ItemType::None);
  // hasWeapon gives 0 for a plain object as well as for an unarmed bot; only a value with no
  // object, like the 5 in the table below, is refused.
  EXPECT_EQ(run(std::string(kBot) + "g = createGameObject(\"G\"); printf(hasWeapon(b)); printf(hasWeapon(g));"),
            (std::vector<std::string>{"0", "0"}));
}

// Most refusals are warnings, but the alert calls and setAnimalToBuildableDamageMult log errors,
// so the level is part of each case. Bracketed numbers count arguments from zero: in
// forceAIAwareAboutEnemy(b, 5) the 5 is arg [1]. Where a text ends in "given", it names the type
// received, Float for 5 and String for "gun".
const CallMessage kBotMessages[] = {
    {"beginPatrol(b)", L::Warning, "Function_beginPatrol: requires two arguments!"},
    {"aimAt(5, p)", L::Warning, "Function_aimAt: NULL object given!"},
    {"setupBehaviourStayHere(5)", L::Warning, "Function_setupBehaviourStayHere: requires gameobject, given Float!"},
    {"setupBehaviourPickupItem(b, \"gun\")", L::Warning,
     "Function_setupBehaviourPickupItem: requires target wpn/item, given String!"},
    {"setupBehaviourSitting(b, abs())", L::Warning,
     "Function_setupBehaviourSitting: [second argument] requires gameobject, given NULL !"},
    {"alertAboutPlayer(abs())", L::Error, "Function_alertAboutPlayer: first argument is NULL"},
    {"alertAllArrayMembersAboutPlayer(\"bots\")", L::Error,
     "Function_alertAllArrayMembersAboutPlayer: first argument should be an array"},
    {"enableAI(5)", L::Warning, "Function_enableAI: requires NON-null object"},
    {"setStateMachine(abs(), \"m\")", L::Warning, "Function_setStateMachine: [first argument] requires string, given NULL !"},
    {"forceAIAwareAboutEnemy(b, 5)", L::Warning, "Function_forceAIAwareAboutEnemy: requires NON-null arg [1]"},
    {"setWeapon(b)", L::Warning, "Function_setWeapon: at least 2 args needed"},
    {"hasWeapon(5)", L::Warning, "Function_hasWeapon: NULL object given"},
    {"getCarSit()", L::Warning, "Function_getCarSit:  requires argument"},
    {"giveAmmo(b, abs(), 3)", L::Warning, "Function_giveAmmo: NULL arg1 given"},
    {"setAnimalToBuildableDamageMult(abs())", L::Error, "Function_setAnimalToBuildableDamageMult: requires non-nulla rgument"},
};

TEST_F(Bots, ARefusedCallLogsItsOneMessage) { expectMessages(*this, kBotMessages, kBot); }

TEST_F(Bots, AnEmptyArrayAlertsNobodyAndSaysNothing) {
  // An empty array is still an array, so it passes the check that refuses "bots" and there is
  // simply no member to alert.
  run("alertAllArrayMembersAboutPlayer(makeArray());");
  EXPECT_TRUE(problems().empty());
}

}  // namespace
}  // namespace script_api_test
