// The HUD count line and the end of an offline match: the texts of each mode,
// the time as m:ss, the end test with the title it leads to, and the summary
// window's table, experience, countdown and its way to the next game.
#include "referee_fixture.h"

#include "core/scene_main_menu.h"
#include "core/simply_data.h"
#include "ui/hud/system_hud.h"

#include <gtest/gtest.h>

namespace modes_test {
namespace {

// Every test drives the same statics of GameMode_BR and RunningGame (mode, elapsed time, time
// left, winning team), so each one sets those its result depends on. The two helpers hide the
// delay between a positive end test and the window that shows it.
class MatchEnd : public RefereeTest {
 protected:
  // Runs the referee's end test now and, when it says yes, the title 3 s later.
  void refreshAndWait(GameMode_BR* r) {
    // A positive test only schedules the summary, so the window is still closed when this call
    // returns; the 0.1 s beyond the 3 s lets the delayed call run.
    r->refreshPlayerCounts();
    play(3.1f);
  }
  // A missing or hidden window gives "<closed>", so a title left in usedTitle by an earlier match
  // is never taken for a new one.
  std::string title() const { return gameWindow() && gameWindow()->isVisible() ? gameWindow()->usedTitle : "<closed>"; }
};

// 754 s is 12 * 60 + 34. Fractions are cut off, not rounded (59.9 gives 0:59), and only the
// seconds are padded to two digits.
TEST_F(MatchEnd, TimeIsWrittenAsMinutesAndSeconds) {
  EXPECT_EQ(GameMode_BR::formatTime(754), "12:34");
  EXPECT_EQ(GameMode_BR::formatTime(65), "1:05");
  EXPECT_EQ(GameMode_BR::formatTime(59.9f), "0:59");
  EXPECT_EQ(GameMode_BR::formatTime(0), "0:00");
}

// The same five bots serve every row: two Reds, one Blue and one Zombie alive, and one dead Blue.
// The dead one counts under DEAD alone, so the team line reads 1 BLUE, not 2, and the arena's four
// alive enemies are the 2 + 1 + 1 still standing.
TEST_F(MatchEnd, EachModeWritesItsCountLine) {
  struct Case {
    AIGameMode mode;
    bool specialNames;
    // An empty string and no value are different answers, and the comparison keeps them apart:
    // SurvivalPeaceNoEnemies gives a line with no text, Deathmatch gives no line at all.
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {AIGameMode::TeamDeathMatch, false, "2 RED   1 BLUE   1 DEAD"},
      {AIGameMode::TeamDeathMatch, true, "2 ATTACKERS   1 SOLDIERS   1 DEAD"},
      {AIGameMode::DefendBeach, false, "2 RED   1 BLUE   1 DEAD    1/3 FLAGS   12:34 TIMELEFT"},
      {AIGameMode::TankAttack, false, "    0/0 FLAGS   12:34 TIMELEFT"},
      {AIGameMode::ZombieTDM, false, "0 SURVIVORS   1 ZOMBIES   1 DEAD"},
      {AIGameMode::OceanSurvival, false, "2 TEAM   1 ENEMIES   1 ZOMBIES   1 DEAD"},
      {AIGameMode::Arena, false, "STAGE 4     KILLS 0    ALIVE ENEMIES 4   TIME 1:05"},
      {AIGameMode::SurvivalPeaceNoEnemies, false, ""},
      {AIGameMode::Deathmatch, false, std::nullopt},
  };
  botOf(AITeam::Reds);
  botOf(AITeam::Reds);
  botOf(AITeam::Blues);
  botOf(AITeam::Zombies);
  kill(botOf(AITeam::Blues));
  // These give the 1/3 of the DefendBeach line. TankAttack still reads 0/0, so its flags are not
  // counted through these two hooks.
  RefereeRegistries::targetZones.getTriggeredCount = [] { return 1; };
  RefereeRegistries::targetZones.getTotalCounter = [] { return 3; };
  GameMode_BR* r = referee(AIGameMode::Deathmatch);
  r->arenaWaveCounter = 4;
  for (const Case& c : cases) {
    // countLine reads the mode when it is called, which is why one referee made for Deathmatch can
    // write the line of every mode.
    RunningGame::aiGameMode = c.mode;
    AIManager::UseSpecialTeamNames = c.specialNames;
    // Both times carry a fraction to show that it is dropped: 754.5 is written 12:34 and 65.2 is
    // written 1:05.
    GameMode_BR::timeLeft = 754.5f;
    GameMode_BR::elapsedGameTime = 65.2f;
    EXPECT_EQ(r->countLine(), c.line) << gameModeName(c.mode);
  }
}

// Each row builds a small match from nothing, runs the end test at 6 s with no time left, and
// compares the window's title and the stored winner.
TEST_F(MatchEnd, TheEndTestAndItsTitles) {
  struct Case {
    const char* name;
    AIGameMode mode;
    AITeam player;         // the local player's team; SkipTeam: no local player
    bool playerDead;
    std::vector<std::pair<AITeam, bool>> bots;  // team, alive
    std::string title;     // "<closed>": the match goes on
    // The winner is stored only where a team wins by elimination or infection. The DefendBeach
    // rows expect None even though their titles name the attackers or the defenders.
    AITeam winner;
  };
  const Case cases[] = {
      {"the last Reds bot killed", AIGameMode::TeamDeathMatch, AITeam::Blues, false,
       {{AITeam::Reds, false}, {AITeam::Blues, true}}, "MATCH FINISHED  - BLUE WIN", AITeam::Blues},
      {"both teams standing", AIGameMode::TeamDeathMatch, AITeam::Blues, false,
       {{AITeam::Reds, true}, {AITeam::Blues, true}}, "<closed>", AITeam::None},
      {"the arena after the player's death", AIGameMode::Arena, AITeam::None, true,
       {{AITeam::None, true}}, "MATCH FINISHED ", AITeam::None},
      {"time up with an attacker alive", AIGameMode::DefendBeach, AITeam::Blues, false,
       {{AITeam::Reds, true}}, "<closed>", AITeam::None},
      {"time up, the attackers gone", AIGameMode::DefendBeach, AITeam::Blues, false,
       {{AITeam::Reds, false}}, "MATCH FINISHED  - DEFENDERS WON", AITeam::None},
      // Nobody respawns after the time and bots capture no zone: the attackers
      // who outlived the defenders have won (the match went on for ever).
      {"time up, the defenders gone", AIGameMode::DefendBeach, AITeam::Reds, true,
       {{AITeam::Blues, false}, {AITeam::Reds, true}}, "MATCH FINISHED  - ATTACKERS WON", AITeam::None},
      {"the deathmatch won", AIGameMode::Deathmatch, AITeam::None, false,
       {{AITeam::None, false}, {AITeam::None, false}}, "MATCH FINISHED  - YOU WON", AITeam::None},
      {"the deathmatch lost", AIGameMode::Deathmatch, AITeam::None, true,
       {{AITeam::None, true}}, "MATCH FINISHED ", AITeam::None},
      {"zombies infected everyone", AIGameMode::ZombieTDM, AITeam::Zombies, false,
       {{AITeam::Survivors, false}}, "MATCH FINISHED  - ZOMBIES WINS", AITeam::Zombies},
      {"the co-op game never ends by counts", AIGameMode::CoopZombies, AITeam::Reds, true,
       {{AITeam::Reds, false}}, "<closed>", AITeam::None},
  };
  // The three flags of the defend match stand uncaptured.
  RefereeRegistries::targetZones.isThereAnyTrigger = [] { return true; };
  // With no full capture to decide it, a DefendBeach row can end only through the time being up
  // and one side having nobody alive.
  RefereeRegistries::targetZones.areAllTriggered = [] { return false; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loop walks a copy, so it stays valid even if destroying a character changes the list.
    // The clear and the frame then make sure that no character of the last row is counted in this
    // one.
    for (Character* ch : std::vector<Character*>(Character::chars)) engine.destroy(ch->object());
    Character::chars.clear();
    frame();
    // The winner is static and outlives a match: the first row leaves Blues here, which would fail
    // the second row's None.
    GameMode_BR::winningTeam = AITeam::None;
    // The window is shared by all rows. An open one refuses a new title, and StartRoundEndTimer
    // keeps a timer that already exists, so the window, its timer and the pointer to it all have
    // to go.
    if (UI_GameSummary* w = gameWindow()) {
      w->Hide();
      timers.DeleteTimer(w, 0);
      w->roundEndTimer.reset();
    }
    GameMode_Base::playerTeam = c.player;
    PlayerCharacter* pc = spawn();
    // Written on the character as well, so that the row's team is the one counted whatever the
    // spawn assigned.
    pc->ch->team = c.player;
    if (c.playerDead) kill(pc->ch.get());
    for (const auto& [team, alive] : c.bots)
      if (Character* b = botOf(team); !alive) kill(b);
    GameMode_BR* r = referee(c.mode);
    // 6 s is past the five in which no match ends. Time left is 0 in every row, yet "both teams
    // standing" goes on: in a team deathmatch the clock alone ends nothing.
    GameMode_BR::elapsedGameTime = 6;
    GameMode_BR::timeLeft = 0;
    refreshAndWait(r);
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(GameMode_BR::winningTeam, c.winner);
    // Without this the old referee would keep running beside the one of the next row.
    engine.destroy(r->object());
  }
}

// The conditions are lifted one at a time, so each refusal has a single cause: first one character
// only, then 4.9 s, then the switch, until the same match is accepted.
TEST_F(MatchEnd, NoEndInTheFirstFiveSecondsWithOneCharacterOrWhenScriptsSwitchedItOff) {
  PlayerCharacter* pc = spawn();
  GameMode_BR* r = referee(AIGameMode::Deathmatch);
  GameMode_BR::elapsedGameTime = 6;
  EXPECT_FALSE(r->checkEndGameCondition()) << "fewer than 2 characters";
  kill(botOf(AITeam::None));
  GameMode_BR::elapsedGameTime = 4.9f;
  EXPECT_FALSE(r->checkEndGameCondition()) << "the first 5 s";
  GameMode_BR::elapsedGameTime = 6;
  // Switched off before the player dies, because a death runs the end test itself and would
  // otherwise schedule the summary that the online check below expects not to be pending.
  r->bEnabledAutoGameEnd = false;
  kill(pc->ch.get());
  EXPECT_FALSE(r->checkEndGameCondition()) << "switched off";
  r->bEnabledAutoGameEnd = true;
  EXPECT_TRUE(r->checkEndGameCondition());
  // The end condition still holds here, so only the online state can keep the summary from being
  // scheduled.
  RunningGame::netState = 3;
  r->refreshPlayerCounts();
  EXPECT_FALSE(r->isInvoking("finishRoundAndShowSummary")) << "online the server ends the match";
}

// No one dies after the early kill, so the referee has to repeat the test by itself or the match
// would never end.
TEST_F(MatchEnd, APlayerKilledInTheFirstFiveSecondsEndsTheMatchOnceTheyHavePassed) {
  for (AIGameMode mode : {AIGameMode::AllVsPlayer, AIGameMode::SnipersAllVsPlayer}) {
    SCOPED_TRACE(gameModeName(mode));
    if (UI_GameSummary* w = gameWindow()) w->Hide();
    PlayerCharacter* pc = spawn();
    botOf(AITeam::Reds);
    GameMode_BR* r = referee(mode);
    GameMode_BR::elapsedGameTime = 2;
    kill(pc->ch.get());
    r->refreshPlayerCounts();  // as the death calls it: too early
    // 2 s + 2.5 s is 4.5 s, still too early. The next 4 s reach 8.5 s, past the repeated test at 5
    // s and the title 3 s after it.
    play(2.5f);
    EXPECT_EQ(title(), "<closed>") << "still within the first 5 s";
    play(4);
    EXPECT_EQ(title(), "MATCH FINISHED ") << "the test ran again at 5 s";
    for (Character* ch : std::vector<Character*>(Character::chars)) engine.destroy(ch->object());
    engine.destroy(r->object());
    frame();
  }
}

// The team match leaves Blues in the static winner. The deathmatch must still name the player,
// both in its title and in its log line.
TEST_F(MatchEnd, ADeathmatchAfterATeamMatchShowsNoTeamWinner) {
  spawn();
  kill(botOf(AITeam::Reds));
  botOf(AITeam::Blues);
  GameMode_BR* tdm = referee(AIGameMode::TeamDeathMatch);
  GameMode_BR::elapsedGameTime = 6;
  EXPECT_TRUE(tdm->checkEndGameCondition());
  EXPECT_EQ(GameMode_BR::winningTeam, AITeam::Blues);
  engine.destroy(tdm->object());
  frame();
  for (Character* ch : Character::chars)
    if (ch->isBot()) kill(ch);
  GameMode_BR* dm = referee(AIGameMode::Deathmatch);
  GameMode_BR::elapsedGameTime = 6;
  refreshAndWait(dm);
  EXPECT_EQ(title(), "MATCH FINISHED  - YOU WON");
  EXPECT_EQ(logLines("Match finished: \"MATCH FINISHED  - YOU WON\" winner=player time=").size(), 1u);
}

// The bots' ranks are set by hand and start at 0. The player's rank of 2 does not reach the table,
// since whoever is alive at the end is shown as #1.
TEST_F(MatchEnd, TheTableSortsTheLocalPlayerFirstAndGrantsExperience) {
  PlayerCharacter* pc = spawn();
  pc->ch->kills = 3;
  pc->ch->rank = 2;
  Character* a = botOf(AITeam::None, "Alice");
  a->kills = 5;
  a->rank = 0;
  Character* b = botOf(AITeam::None, "Bob");
  b->kills = 4;
  b->rank = 1;
  kill(a);
  kill(b);
  System_SimplyData::SetInt(DialogViewProfile::kExpKey, 0);
  GameMode_BR* r = referee(AIGameMode::Deathmatch);
  GameMode_BR::elapsedGameTime = 6;
  refreshAndWait(r);
  ASSERT_TRUE(gameWindow() && gameWindow()->isVisible());
  const auto& rows = gameWindow()->playerListItems;
  // The header is a row of the list too: one header and three characters.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(textOf(rows[0]->nickname), "NICKNAME");
  EXPECT_EQ(textOf(rows[0]->rank), "#RANK");
  EXPECT_EQ(rows[0]->background->color(), (eng::Color{1, 0.18431373f, 0, 1}));
  EXPECT_EQ(textOf(rows[1]->kills), "3") << "the local player on top";
  EXPECT_EQ(textOf(rows[1]->rank), "#1") << "alive at the end: the first place";
  EXPECT_EQ(textOf(rows[2]->nickname), "Alice");
  EXPECT_EQ(textOf(rows[3]->nickname), "Bob");
  EXPECT_EQ(textOf(gameWindow()->txt_exp), "+50 EXP");
  EXPECT_EQ(System_SimplyData::GetInt(DialogViewProfile::kExpKey), 50);
  // Only the start of the text is compared, up to the first digit of a countdown from 15, so a
  // second that has already passed does not matter.
  EXPECT_EQ(textOf(gameWindow()->txt_nextRound).rfind("NEXT GAME STARTS IN 1", 0), 0u);

  // Later positive tests find the window open: one countdown, one table.
  refreshAndWait(r);
  // A second positive test must not fill the table again or pay again: still 4 rows and 50 points,
  // not 100.
  EXPECT_EQ(gameWindow()->playerListItems.size(), 4u);
  EXPECT_EQ(System_SimplyData::GetInt(DialogViewProfile::kExpKey), 50);
  EXPECT_EQ(logLines("Match finished: ").size(), 1u);
}

// A placing is the number still alive after the death plus one. First falls with three left and is
// #4, the player is #3, Second is #2, and Winner, never killed, is #1. The table puts the player
// on top and the others by placing.
TEST_F(MatchEnd, TheTablesRanksArePlacingsAsTheDeathSummaryGivesThemAndTheLastBotStandingWins) {
  System_SimplyData::SetString("playername", "Me");
  PlayerCharacter* pc = spawn();
  Character* first = botOf(AITeam::None, "First");
  Character* second = botOf(AITeam::None, "Second");
  botOf(AITeam::None, "Winner");
  // The referee is not called by hand in this test: the third death leaves one character alive,
  // and that death alone has to set off the end.
  referee(AIGameMode::Deathmatch);
  GameMode_BR::elapsedGameTime = 6;
  auto dies = [](Character* c) {
    c->health = 50;  // below the one-hit protection of the player
    c->applyDamage_offline(nullptr, 10000, ItemType::WP_Bazooka);
  };
  dies(first);
  dies(pc->ch.get());
  dies(second);
  play(3.1f);
  ASSERT_TRUE(gameWindow() && gameWindow()->isVisible());
  std::vector<std::string> rows;
  for (const auto& row : gameWindow()->playerListItems) rows.push_back(textOf(row->nickname) + " " + textOf(row->rank));
  EXPECT_EQ(rows, (std::vector<std::string>{"NICKNAME #RANK", "Me #3", "Winner #1", "Second #2", "First #4"}));
  EXPECT_EQ(logLines("Local player: summary, rank 3 of 4").size(), 1u) << "the death summary said the same";
  EXPECT_EQ(logLines("Match finished: \"MATCH FINISHED \" winner=\"Winner\" time=").size(), 1u);
}

TEST_F(MatchEnd, LostAndDropOutTitlesGrantNoExperience) {
  struct Case {
    const char* title;
    eng::Color colour;
  };
  const Case cases[] = {{"MATCH FINISHED  - YOU LOST", eng::Color{1, 0, 0, 1}}, {"DropOut finished", eng::Color::white}};
  for (const Case& c : cases) {
    UI_GameSummary* w = gameWindow();
    ASSERT_TRUE(w);
    // Show refuses while the window is open, so the second title needs it closed first.
    w->Hide();
    System_SimplyData::SetInt(DialogViewProfile::kExpKey, 0);
    ASSERT_TRUE(w->Show(c.title));
    // The local player has 7 kills and the best rank, so it is the title alone that withholds the
    // experience.
    w->OnGameSummaryPlayerListReceived({{"me", 7, 0, true}, {"bad kills", 0, 1, false}});
    EXPECT_EQ(textOf(w->txt_exp), "");
    EXPECT_EQ(w->txt_title->color(), c.colour) << c.title;
    EXPECT_EQ(System_SimplyData::GetInt(DialogViewProfile::kExpKey), 0);
    EXPECT_EQ(w->localPlayerKills, 7);
  }
  // A kills text that is no number counts 0.
  gameWindow()->AddPlayerListItem("me", "seven", "0", true);
  EXPECT_EQ(gameWindow()->localPlayerKills, 0);
}

// When the countdown runs out the requested map is looked up, and an unknown one leads to the menu
// instead of a new game.
TEST_F(MatchEnd, TheCountdownOnAnUnknownMapReturnsToTheMenuWithItsMessage) {
  UI_GameSummary* w = gameWindow();
  ASSERT_TRUE(w);
  Scene_Play::requestedMapName = "NoSuchMap";
  ASSERT_TRUE(w->Show("MATCH FINISHED "));
  EXPECT_FALSE(w->Show("MATCH FINISHED  - YOU WON")) << "a second call changes nothing";
  EXPECT_EQ(w->usedTitle, "MATCH FINISHED ");
  w->StartRoundEndTimer(GameMode_BR::kRoundEndCountdown);
  // Holding the first timer keeps its address in use, so the equality below proves that the second
  // call kept it.
  const std::shared_ptr<FastTimer> first = w->roundEndTimer;
  w->StartRoundEndTimer(GameMode_BR::kRoundEndCountdown);
  EXPECT_EQ(w->roundEndTimer, first);
  bool wentToMenu = false;
  gameHooks.resetBundlesManagerAndGoToMainMenu = [&] { wentToMenu = true; };
  play(15.1f);
  // The hook refers to a local variable, so it is removed before that variable goes out of scope.
  gameHooks.resetBundlesManagerAndGoToMainMenu = nullptr;
  EXPECT_TRUE(wentToMenu);
  EXPECT_EQ(Scene_MainMenu::startingMessage, "You don't have this map.");
  EXPECT_FALSE(engine.sceneByName("Play")) << "no missing map is loaded";
  // The message is static and would otherwise still be there for a later test.
  Scene_MainMenu::startingMessage.clear();
}

TEST_F(MatchEnd, TheDeathSummaryNeverCoversTheEndOfMatchWindow) {
  UI_PlayerSummary* d = deathWindow();
  ASSERT_TRUE(d);
  // The button's text is chosen by the mode at the time of Show: RESPAWN in OceanSurvival, RESTART
  // ROUND in Deathmatch.
  RunningGame::aiGameMode = AIGameMode::OceanSurvival;
  d->Show(2, 5, 3, "You were killed!", "");
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(textOf(d->txt_rank), "2/5");
  EXPECT_EQ(textOf(d->txt_kills), "3");
  EXPECT_EQ(d->bt_restarRound->child(0)->getComponent<eng::ui::Text>()->text(), "RESPAWN");
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  ASSERT_TRUE(gameWindow()->Show("MATCH FINISHED "));
  EXPECT_FALSE(d->isVisible()) << "the end window closes the other windows";
  d->Show(1, 5, 0, "You were killed!", "");
  EXPECT_FALSE(d->isVisible());
  // Hiding the end window lifts the block, so the same call that was ignored above now opens the
  // death summary.
  gameWindow()->Hide();
  d->Show(1, 5, 0, "You were killed!", "");
  EXPECT_EQ(d->bt_restarRound->child(0)->getComponent<eng::ui::Text>()->text(), "RESTART ROUND");
}

}  // namespace
}  // namespace modes_test
