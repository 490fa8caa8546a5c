// The HUD panel from the HUD's scene: bars redrawn on whole-percent changes,
// the player-count lines, the damage flash and marker, spectator mode and the
// hidables, joysticks by control mode, the camera's field of view, the
// start-of-life prompt and the frame-rate line.
#include "hud_fixture.h"

#include "ui/hud/load_screen.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "core/debug_overlays.h"
#include "core/engine_systems.h"
#include "core/simply_data.h"

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace ui_test {
namespace {

class Hud : public HudFixture {
 protected:
  // The panel pointer is copied once. A test that unloads System_HUD has to fetch the new panel
  // from the service, since this one belongs to the old scene.
  Hud() {
    load<System_UINotification>();
    load<System_HUD>();
    panel = System_HUD::singleton->uiHud.get();
  }
  // An empty handle counts as hidden. The object's own switch is read, so an element under a
  // hidden parent can still count as shown.
  static bool shown(const eng::Handle<eng::Object>& e) { return e.get() && e->activeSelf(); }
  std::string text(const eng::Handle<eng::ui::Text>& t) const { return t->text(); }
  UI_HUD* panel = nullptr;
};

TEST_F(Hud, ThePanelStartsAsLaidOut) {
  ASSERT_NE(panel, nullptr) << "the panel of Additive_HUD registered with the service";
  EXPECT_EQ(text(panel->hp), "100%");
  EXPECT_EQ(text(panel->stamina), "100%");
  EXPECT_EQ(text(panel->weaponName), "Fists");
  EXPECT_EQ(text(panel->txt_ammo), "-");
  EXPECT_FALSE(shown(panel->img_crosshair));
  EXPECT_FALSE(panel->button_use->object()->activeSelf());
  EXPECT_FALSE(shown(panel->keyValueBar));
  EXPECT_FALSE(shown(panel->scope_zoom_slider));
  EXPECT_FALSE(shown(panel->buildableWindow)) << "building mode on and off again leaves weapon mode";
  for (const auto& b : panel->buttonsForWeaponMode) EXPECT_TRUE(shown(b)) << b->name();
  for (const auto& b : panel->buttonsForBuildMode) EXPECT_FALSE(shown(b)) << b->name();
  EXPECT_FALSE(shown(panel->el_chat)) << "offline there is no chat";
  EXPECT_TRUE(panel->isVisible());
  // These bars are hidden by the panel's update and not by the layout, so the check needs a frame
  // first.
  frame();  // the first frame: outside a survival style the food and water bars go
  EXPECT_FALSE(shown(panel->bar_food));
  EXPECT_FALSE(shown(panel->bar_water));
  EXPECT_TRUE(shown(panel->alterBigTouchJumpButton));
}

TEST_F(Hud, TheChatAndTheLifeBarsFollowTheNetworkGame) {
  // The fixture has already loaded the HUD offline. It is unloaded, the network state and the
  // server's switch are set, and it is loaded again, so that the new panel starts under them.
  // `panel` is stale after this, hence `online`.
  Core::UnloadSystem<System_HUD>();
  RunningGame::netState = 3;
  NetworkedGameSettings::bLifeFunctionsOverrideSet = true;
  NetworkedGameSettings::bLifeFunctionsEnabled = true;
  load<System_HUD>();
  UI_HUD* online = System_HUD::singleton->uiHud.get();
  EXPECT_TRUE(shown(online->el_chat));
  EXPECT_TRUE(shown(online->bar_food)) << "the server's switch shows the food and water bars";
  EXPECT_TRUE(shown(online->bar_water));
}

// An update passes two fractions: the plain one, which may leave 0 to 1, and the clamped one. Text
// and fill show the clamped one, and the percent is cut off, not rounded: 0.999 reads 99%.
TEST_F(Hud, BarsRedrawOnlyWhenTheirWholePercentChanges) {
  struct Step {
    float frac, clamped;
    const char* text;  // "" : unchanged from the step before
    float fill;
  };
  const Step steps[] = {
      {0.5f, 0.5f, "50%", 0.5f},
      {0.504f, 0.504f, "", 0.5f},   // under one whole percent: not drawn
      {1.25f, 1.0f, "100%", 1.0f},  // past its base maximum (the bonus): a full bar reads 100 %
      {1.25f, 0.999f, "99%", 0.999f},  // the clamped percent changed: drawn, truncated
      {-0.019f, 0.0f, "0%", 0.0f},
  };
  // A fill that no step expects, so the 0.5 after the first step must have been written by the
  // update.
  panel->hpFracBar->setFillAmount(0.123f);
  for (const Step& s : steps) {
    // Read before the update, since a step with an empty text expects exactly this to remain.
    const std::string before = text(panel->hp);
    panel->UpdateHpBar(s.frac, s.clamped);
    EXPECT_EQ(text(panel->hp), *s.text ? std::string(s.text) : before) << s.frac;
    EXPECT_NEAR(panel->hpFracBar->fillAmount(), s.fill, 1e-6f) << s.frac;
  }
  panel->UpdateStaminaBar(0.3f, 0.3f);
  // 0.309 cuts to 30 percent as 0.3 did, so nothing is drawn although the clamped value jumps to
  // 0.9. Stamina goes by the plain fraction here, while the health bar above redrew for a changed
  // clamped one.
  panel->UpdateStaminaBar(0.309f, 0.9f);
  EXPECT_EQ(text(panel->stamina), "30%");
  EXPECT_NEAR(panel->staminaFracBar->fillAmount(), 0.3f, 1e-6f);
  panel->UpdateFoodBar(0.25f, 0.25f);
  // The same rule for food: 0.2549 is still 25 percent, so the 0.9 does not reach the fill.
  panel->UpdateFoodBar(0.2549f, 0.9f);
  EXPECT_NEAR(panel->bar_frac_food->fillAmount(), 0.25f, 1e-6f);
  // Through the service, as the character body sends them.
  System_HUD::singleton->UpdateHpBar(0.75f, 0.75f);
  EXPECT_EQ(text(panel->hp), "75%");
}

TEST_F(Hud, PlayerCountLines) {
  struct Case {
    // Empty means there is no local player, and then no side is marked with (YOU).
    std::optional<AITeam> local;
    int form;  // 0 free for all, 1 teams, 2 zombies
    // Handed over in this order; forms 0 and 2 take the first four. The free-for-all line prints
    // the first and third: {7, 2, 12, 1} reads ALIVE 7 and TOTAL 12. The team forms print pairs,
    // and the teams line adds its zombie pair for 1/4 but leaves it out for 0/0.
    std::array<int, 6> n;
    const char* line;
  };
  const Case cases[] = {
      {std::nullopt, 0, {7, 2, 12, 1, 0, 0}, "ALIVE 7\tTOTAL 12"},
      {AITeam::Blues, 1, {3, 5, 2, 5, 0, 0}, "REDS 3/5 \t BLUES (YOU) 2/5"},
      {AITeam::Reds, 1, {3, 5, 2, 5, 1, 4}, "REDS (YOU) 3/5 \t BLUES 2/5   ZOMBIES 1/4"},
      {std::nullopt, 1, {3, 5, 2, 5, 0, 0}, "REDS 3/5 \t BLUES 2/5"},
      {AITeam::Zombies, 2, {4, 6, 1, 3, 0, 0}, "ZOMBIES (YOU) 4/6 \t SURVIVORS 1/3"},
      {AITeam::Survivors, 2, {4, 6, 1, 3, 0, 0}, "ZOMBIES 4/6 \t SURVIVORS (YOU) 1/3"},
  };
  for (const Case& c : cases) {
    // The player of the case before has to go first, or its team would still be marked in a case
    // without one.
    removePlayer();
    if (c.local) addPlayer(glm::vec3(0.0f), *c.local);
    const auto& n = c.n;
    if (c.form == 0) panel->UpdatePlayerNum(n[0], n[1], n[2], n[3]);
    if (c.form == 1) panel->UpdatePlayerNumTeam(n[0], n[1], n[2], n[3], n[4], n[5]);
    if (c.form == 2) panel->UpdatePlayerNumZombie(n[0], n[1], n[2], n[3]);
    EXPECT_EQ(text(panel->txt_playerCountTitle), c.line);
  }
  System_HUD::SetPlayerNum("ROUND 2");
  EXPECT_EQ(text(panel->txt_playerCountTitle), "ROUND 2");
  // The style is looked up when the text is set: ROUND 2 was shown before the change, and ROUND 3
  // after it is replaced by an empty line.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  System_HUD::SetPlayerNum("ROUND 3");
  EXPECT_EQ(text(panel->txt_playerCountTitle), "") << "emptied in a survival style";
}

TEST_F(Hud, DamageFlashesAndPointsAtItsSource) {
  struct Case {
    DamageSource source;
    bool flash, marker;
  };
  const Case cases[] = {
      {DamageSource::Character, true, true}, {DamageSource::Fall, true, true},
      {DamageSource::Zone, true, false},     {DamageSource::Thirst, false, false},
      {DamageSource::Hunger, false, false},  {DamageSource::Drowned, false, false},
  };
  addMainCamera({0, 1, 0});
  for (const Case& c : cases) {
    // Both images start each case invisible, because a zero-length fade applies at once. Otherwise
    // the full opacity left by the case before would pass for a new flash.
    panel->img_blood->crossFadeAlpha(0, 0, true);
    panel->img_damageIndicator->crossFadeAlpha(0, 0, true);
    // The source is level with the camera at (0, 1, 0) and 10 units to its right, so the direction
    // has no forward or upward part.
    panel->OnLocalPlayerDamage({10, 1, 0}, c.source);
    EXPECT_EQ(panel->img_blood->fadeAlpha(), c.flash ? 1.0f : 0.0f) << static_cast<int>(c.source);
    EXPECT_EQ(panel->img_damageIndicator->fadeAlpha(), c.marker ? 1.0f : 0.0f) << static_cast<int>(c.source);
  }
  // A source to the right of a camera looking along +z: the marker sits 100
  // pixels right of the centre, turned -90 degrees.
  const glm::vec3 p = panel->img_damageIndicator->object()->position();
  // The centre of the 1280x720 screen is (640, 360), and the marker keeps a distance of 100 pixels
  // from it.
  EXPECT_NEAR(p.x, 640 + 100, 0.01f);
  EXPECT_NEAR(p.y, 360, 0.01f);
  // Both fades run in real time: 0.25 s for the flash, 0.5 s for the marker.
  engine.setTimeScale(0);
  // Scaled time stands still now, so fades that used it would not move. After 0.3 s the flash has
  // passed its 0.25 s, and the marker has 1 - 0.3 / 0.5 = 0.4 left.
  panel->OnLocalPlayerDamage({0, 1, -10}, DamageSource::Character);
  frames(15, 0.02f);  // 0.3 s
  EXPECT_EQ(panel->img_blood->fadeAlpha(), 0.0f);
  EXPECT_NEAR(panel->img_damageIndicator->fadeAlpha(), 0.4f, 1e-3f);
  EXPECT_NEAR(panel->img_damageIndicator->object()->position().y, 360 - 100, 0.01f) << "behind the camera: below";
}

// Hiding and spectator mode both switch elements on and off. While the HUD is hidden, the mode
// opens its own window but leaves the other elements alone, and ShowHUDHidables() then applies it.
// Leaving the mode brings those elements back.
TEST_F(Hud, SpectatorModeLeavesHiddenHidablesAlone) {
  panel->HideHUDHidables();
  panel->SetSpecMode(true);
  EXPECT_TRUE(shown(panel->window_spec));
  for (const auto& e : panel->specmode_hidables) EXPECT_TRUE(shown(e)) << e->name() << " untouched while hidden";
  for (const auto& e : panel->hidables) EXPECT_FALSE(shown(e)) << e->name();
  panel->ShowHUDHidables();
  for (const auto& e : panel->specmode_hidables) EXPECT_FALSE(shown(e)) << e->name() << " hidden by spectator mode";
  panel->SetSpecMode(false);
  for (const auto& e : panel->specmode_hidables) EXPECT_TRUE(shown(e)) << e->name();
  EXPECT_FALSE(shown(panel->window_spec));
}

TEST_F(Hud, TheJoysticksOfTheControlMode) {
  struct Case {
    int mode;
    bool padLeft, arrows, padRight;
  };
  // The cases run in order on one panel, so going from 3 to 4 also checks that both pads are
  // switched off again.
  const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                        {3, true, false, true},   {4, false, false, false}};
  for (const Case& c : cases) {
    System_SimplyData::SetInt("controll_mode", c.mode);
    panel->OnSettingsChanged("sensivity");  // other settings change nothing
    // The call carries just the setting's key. The panel reads the new value from the stored
    // settings, so SetInt has to come first.
    panel->OnSettingsChanged("controll_mode");
    EXPECT_EQ(shown(panel->joystickPadLeft), c.padLeft) << c.mode;
    EXPECT_EQ(shown(panel->joystickArrowsLeft), c.arrows) << c.mode;
    EXPECT_EQ(shown(panel->joystickPadRight), c.padRight) << c.mode;
  }
}

// A frame closes a fifth of the gap whatever its length: from 100 towards 60 the first gives 100 -
// 40 * 0.2 = 92. Four fifths of the gap remain after each, so even the 80 degrees to the scope's
// 20 drop below 0.01 in about 41 frames, and 60 are enough.
TEST_F(Hud, TheFieldOfViewEasesAFifthOfTheWayToItsTarget) {
  eng::Camera* cam = addMainCamera();
  struct Case {
    const char* what;
    bool hasPlayer, aim, scope, sprint, collides;
    float target;
  };
  // The order is the priority: a row leaves the flags of lower rules on where it can, so its
  // target shows that it wins over them. Without a player the flags count for nothing and the
  // target is 75.
  const Case cases[] = {
      {"no player", false, true, true, true, true, 75},
      {"aiming first-person wins over everything", true, true, true, true, true, 70},
      {"the scope's view", true, false, true, true, true, 20},
      {"sprinting", true, false, false, true, true, 75},
      {"a camera that collides", true, false, false, false, true, 50},
      {"otherwise", true, false, false, false, false, 60},
  };
  for (const Case& c : cases) {
    removePlayer();
    // The hooks read these answers through a pointer to `player`, so they can be set before the
    // body exists.
    player.aimingInFpp = c.aim;
    player.usingScope = c.scope;
    player.cameraCollides = c.collides;
    if (c.hasPlayer) {
      Character* ch = addPlayer({0, -50, 0});
      frame();  // the body starts
      ch->bSprintLimitEnabled = false;
      // The body may come without an input component, and the sprint flag lives there.
      if (!ch->inp) ch->inp = ch->object()->addComponent<CharacterInput>();
      ch->inp->bSprint = c.sprint;
    }
    // Set after the body's first frame, because that frame has already moved the view. The next
    // one then starts from exactly 100.
    cam->fieldOfView = 100;
    frame();
    EXPECT_NEAR(cam->fieldOfView, 100 + (c.target - 100) * 0.2f, 1e-3f) << c.what;
    frames(60);
    EXPECT_EQ(cam->fieldOfView, c.target) << c.what << ": set to the target once within 0.01";
  }
}

TEST_F(Hud, TheStartOfLifePromptWaitsForTheLoadingScreen) {
  int freeGun = 0, betterStart = 0;
  uiHooks.showFreeGunDialog = [&] { ++freeGun; };
  uiHooks.betterStartDialogExists = [] { return true; };
  uiHooks.showBetterStartDialog = [&] { ++betterStart; };
  load<System_LoadScreen>();
  System_LoadScreen::Show();
  // Starts a timer that keeps checking. The 120 frames that follow are two seconds, so the prompt
  // is held back by the loading screen and not by a short wait.
  panel->WaitAndShowDialogFreeGunAfterWhile();
  frames(120);
  EXPECT_EQ(freeGun, 0) << "nothing while the loading screen is up";
  System_LoadScreen::Hide();
  frames(40);
  // The test needs the prompt to have come at least once within these 40 frames. The exact count
  // is fixed afterwards, by checking that two more seconds add nothing.
  EXPECT_GE(freeGun, 1);
  const int after = freeGun;
  frames(120);
  EXPECT_EQ(freeGun, after) << "the timer stopped";

  // These cases call the prompt directly, without the timer, so the counts are exact. The mode and
  // style choose between no offer, the free gun and the better start, which also needs a base
  // played for the first time.
  struct Case {
    AIGameMode mode;
    RaftGameStyle style;
    bool firstTime;
    int freeGun, betterStart;
  };
  const Case cases[] = {
      {AIGameMode::NextBotChase, RaftGameStyle::None, false, 0, 0},
      {AIGameMode::Deathmatch, RaftGameStyle::None, false, 1, 0},
      {AIGameMode::OceanSurvival, RaftGameStyle::Survival, true, 0, 1},
      {AIGameMode::OceanSurvival, RaftGameStyle::Survival, false, 0, 0},  // a loaded base gets no offer
  };
  for (const Case& c : cases) {
    // Both counters start again, so a case cannot pass on an offer made by the one before.
    freeGun = betterStart = 0;
    RunningGame::aiGameMode = c.mode;
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    uiHooks.isFirstTimePlayingInCurBase = [&c] { return c.firstTime; };
    panel->ShowDialogFreeGunAfterWhile();
    EXPECT_EQ(freeGun, c.freeGun) << gameModeName(c.mode);
    EXPECT_EQ(betterStart, c.betterStart) << gameModeName(c.mode);
  }
  // The chase mode gives no prompt and says so in the log, which tells a deliberate skip from a
  // call that did nothing.
  EXPECT_TRUE(log.contains("NextBotChase - no starting items message"));
}

// Calls the panel's frame-rate line from its update, as a developer's build would.
class FpsCaller : public eng::Component {
  ENG_TYPE(FpsCaller, eng::Component)
 public:
  UI_HUD* panel = nullptr;
  void update() override { panel->UpdateFPS(); }
};

TEST_F(Hud, TheFrameRateGoesToTheDebugOverlay) {
  ASSERT_NE(load<System_DbgTxt>(), nullptr);
  UI_DbgTxt* overlay = System_DbgTxt::singleton->ui_dbgTxt;
  ASSERT_NE(overlay, nullptr);
  // The panel is set right after the component is added and before a frame runs, since update()
  // uses it without a check.
  engine.createObject("caller")->addComponent<FpsCaller>()->panel = panel;
  // Half a second at 1/60 s a frame, enough for several windows: six frames in 0.1 s make 60.
  frames(30);
  EXPECT_EQ(static_cast<int>(panel->m_lastFramerate), 60) << "frames counted over 0.1 s windows";
  EXPECT_EQ(overlay->txt_dbg->text(), "FPS: 60\n");
}

TEST_F(Hud, LabelsKeyValueBarExitButtonAndUse) {
  panel->UpdateLeftScreenLabel("INVISIBLE 10s");
  EXPECT_EQ(text(panel->leftScreenLabels), "INVISIBLE 10s");
  panel->SetKeyValueBarVisible(true, "WAVE", "3");
  EXPECT_TRUE(shown(panel->keyValueBar));
  EXPECT_EQ(text(panel->keyValueBar_value), "3");
  // The same texts are passed as before, so the empty key comes from hiding the bar and not from
  // the arguments.
  panel->SetKeyValueBarVisible(false, "WAVE", "3");
  EXPECT_EQ(text(panel->keyValueBar_key), "") << "emptied when hidden";
  panel->UpdateExitVehTouchButtonVis();
  EXPECT_FALSE(shown(panel->exitVehButton)) << "no player: hidden";
  seat(addPlayer(), true);
  // Seating the player does not refresh the button by itself here; the test asks for it again.
  panel->UpdateExitVehTouchButtonVis();
  EXPECT_TRUE(shown(panel->exitVehButton));
  System_HUD::singleton->SetUse(true, nullptr);
  EXPECT_TRUE(panel->button_use->object()->activeSelf());
  System_HUD::singleton->setGrappleButtonVisible(true);
  EXPECT_TRUE(panel->button_grapple->object()->activeSelf());
  panel->SetScopeVisibility(true);
  EXPECT_TRUE(shown(panel->scope_background));
  EXPECT_TRUE(shown(panel->scope_zoom_slider));
  // The zoom slider has its own switch and can go while the scope is in use.
  panel->SetScopeZoomSloderEnabled(false);
  EXPECT_FALSE(shown(panel->scope_zoom_slider));
}

TEST_F(Hud, ServiceCallsWithoutThePanelDoNothing) {
  // With the service gone, the static SetPlayerNum has no instance to work on and has to return
  // quietly.
  Core::UnloadSystem<System_HUD>();
  System_HUD::SetPlayerNum("nobody");
  Core::LoadSystem<System_HUD>();  // its scene has not come in yet
  System_HUD* service = System_HUD::singleton;
  // There is no settle() after the load, so the service exists while its panel does not. These
  // calls are dropped and not saved up: the 50% sent here must not show once the panel arrives.
  service->UpdateHpBar(0.5f, 0.5f);
  service->ToggleCrosshair(true);
  service->TriggerFastNotifcation("a", "b", 8);
  service->TriggerKillNotifcation("a", "b", "c");
  service->setGrappleButtonVisible(true);
  System_HUD::SetPlayerNum("nobody");
  settle();
  EXPECT_EQ(service->uiHud->hp->text(), "100%") << "the panel starts from its own first values";
}

}  // namespace
}  // namespace ui_test
