// The message box, the yes/no question and the revive dialog, in the dialog
// scene that every main scene loads.
#include "menu_fixture.h"

#include "characters/player/player_hooks.h"
#include "core/engine_systems.h"
#include "ui/dialogs/dialog_revoke_death.h"
#include "ui/dialogs/dialog_simply_dialog.h"
#include "ui/input/input_controller_hooks.h"

namespace {

using namespace ui_test;
using Names = std::vector<std::string>;

// Answers are kept in the order they arrive, so a list comparison catches a doubled call as well
// as a wrong one.
class Recorder : public ISimplyDialogListener {
 public:
  void onPressedYes() override { heard.push_back("yes"); }
  void onPressedNo() override { heard.push_back("no"); }
  Names heard;
};

// bootMenu() has to run before the singleton is read, because the dialog comes from a loaded
// scene. The pointer is copied once and does not follow a later unload.
class Dialogs : public MenuFixture {
 protected:
  Dialogs() {
    bootMenu();
    dialog = Dialog_SimplyDialog::singleton;
  }
  Dialog_SimplyDialog* dialog = nullptr;
};

TEST_F(Dialogs, TheDialogRegistersHiddenAndOpensAsAMessageBoxOrAQuestion) {
  ASSERT_TRUE(dialog);
  EXPECT_EQ(System_SimplyDialog::dialog, dialog);
  EXPECT_FALSE(dialog->IsVisibile());

  System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG("Note", "Saved.", false, nullptr);
  EXPECT_TRUE(dialog->IsVisibile());
  EXPECT_EQ(textOf("DialogsCanvas/SimplyDialog/Panel/Title"), "Note");
  EXPECT_EQ(textOf("DialogsCanvas/SimplyDialog/Panel/Content"), "Saved.");
  EXPECT_FALSE(shown("Btn_Yes"));
  EXPECT_FALSE(shown("Btn_No"));
  EXPECT_TRUE(shown("Btn_Close"));

  // A question over the open box replaces it: no queue.
  System_SimplyDialog::SHOW_YESNO_DIALOG("Unlock map?", "Download it now?", true, nullptr);
  // The title is now the question's, although nobody closed the message box first.
  EXPECT_EQ(textOf("DialogsCanvas/SimplyDialog/Panel/Title"), "Unlock map?");
  EXPECT_TRUE(shown("Btn_Yes"));
  EXPECT_TRUE(shown("Btn_No"));
  EXPECT_TRUE(dialog->bCalledFromServer);

  dialog->setType(SimplyDialogType::Bad);
  EXPECT_TRUE(shown("Btn_Yes")) << "Bad changes nothing";
}

// A server question is answered through uiHooks.answerServerDialog with the number of the result:
// 1 for close, 2 for yes, 3 for no. The listener hears yes and no whether or not the server asked,
// so one click can reach both, one of them or neither.
TEST_F(Dialogs, AnswersGoToTheServerWhenItAskedAndToTheListenerExceptOnClose) {
  struct Case {
    const char* button;
    bool fromServer;
    bool listener;
    bool client;  // the network client still exists
    Names server;
    Names heard;
  };
  const Case cases[] = {
      {"Btn_Yes", true, false, true, {"2"}, {}},
      {"Btn_No", true, false, true, {"3"}, {}},
      {"Btn_Close", true, true, true, {"1"}, {}},  // a close is never heard by the listener
      {"Btn_Yes", true, true, false, {}, {"yes"}},  // the client is gone: only the listener
      {"Btn_Yes", false, true, true, {}, {"yes"}},
      {"Btn_No", false, true, true, {}, {"no"}},
      {"Btn_Yes", false, false, true, {}, {}},      // a local question without listener just hides
      {"Btn_Close", false, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.fromServer ? " from the server" : " local") +
                 (c.listener ? " with listener" : "") + (c.client ? "" : " without client"));
    Names server;
    // Cleared first because a case without a client would otherwise keep the hook of the case
    // before, which refers to a `server` vector that ended with that iteration.
    uiHooks.answerServerDialog = nullptr;
    if (c.client) uiHooks.answerServerDialog = [&](ClientGuiResult r) { server.push_back(std::to_string(int(r))); };
    auto recorder = c.listener ? std::make_shared<Recorder>() : nullptr;
    // The yes/no form is opened for the close cases too, so closing is tested as a way out of a
    // question.
    System_SimplyDialog::SHOW_YESNO_DIALOG("Q", "?", c.fromServer, recorder);
    click(c.button);
    EXPECT_FALSE(dialog->IsVisibile());
    EXPECT_EQ(server, c.server);
    // Without a listener an empty list stands in, so such a case must expect nothing heard.
    EXPECT_EQ(recorder ? recorder->heard : Names{}, c.heard);
  }
}

TEST_F(Dialogs, WithoutItsSceneOpeningTheDialogDoesNothing) {
  engine.unloadScene("Additive_SimplyDialog");
  frame();
  // The service's pointer reads null once the scene is gone, and the next call has to cope with
  // that. The fixture's own `dialog` still holds the old address, so it must not be used from here
  // on.
  EXPECT_EQ(System_SimplyDialog::dialog, nullptr);
  System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG("Note", "Nobody sees this.", false, nullptr);
  EXPECT_FALSE(shown("SimplyDialog"));
}

// Both player hooks write into the one list `player`, so a test can check the order of the respawn
// and the offers that follow it, not just that they happened.
class ReviveDialogs : public Dialogs {
 protected:
  ReviveDialogs() {
    revive = Dialog_RevokeDeath::singleton;
    uiHooks.revokeDeathRevoke = [this] { player.push_back("revoked"); };
    uiHooks.revokeDeathNo = [this] { player.push_back("dead"); };
  }
  // The style is a static setting that outlives the fixture. Left at Survival or Sandbox, it would
  // change which offer a later test gets.
  ~ReviveDialogs() override { Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None; }
  void open() {
    // Toasts of an earlier opening are dropped, so toasts.back() and comparisons of the whole list
    // speak about this opening.
    toasts.clear();
    revive->Show("Killed by a shark");
  }
  Dialog_RevokeDeath* revive = nullptr;
  Names player;
  int gold = 0;
};

TEST_F(ReviveDialogs, OpensWithItsToastAndTheReason) {
  ASSERT_TRUE(revive);
  EXPECT_FALSE(revive->IsVisible());
  open();
  EXPECT_TRUE(revive->IsVisible());
  EXPECT_EQ(toasts, Names{"You're dead. You can revoke your death, otherwise you'll lose your entire inventory!"});
  EXPECT_EQ(textOf("DeathReason"), "Killed by a shark");
}

// The player's death opens the offer through the player's hook, and the open
// offer holds the game's input.
TEST_F(ReviveDialogs, ThePlayersDeathOpensTheOfferWhichHoldsTheInput) {
  // Both hooks are called below, so an unset one has to end the test here.
  ASSERT_TRUE(revive && PlayerHudHooks::showReviveDialog && inputControllerHooks().reviveDialogOpen);
  EXPECT_FALSE(inputControllerHooks().reviveDialogOpen());
  PlayerHudHooks::showReviveDialog("Drowned");
  EXPECT_TRUE(revive->IsVisible());
  EXPECT_EQ(textOf("DeathReason"), "Drowned");
  EXPECT_TRUE(inputControllerHooks().reviveDialogOpen());
}

TEST_F(ReviveDialogs, TenGoldOrAVideoTakesTheDeathBack) {
  // Plays the gold service: the amount is taken when the balance stays at zero or above, and the
  // result tells the dialog whether it was paid. With 9 gold, 9 - 10 = -1 is refused and nothing
  // is taken; with 10 gold, 10 - 10 = 0 is accepted.
  uiHooks.tryTakeGold = [this](int amount) {
    if (gold - amount < 0) {
      toasts.push_back("Not enough gold!");
      return false;
    }
    gold -= amount;
    return true;
  };
  gold = 9;
  open();
  click("Btn_RevokeForGold");
  EXPECT_TRUE(revive->IsVisible()) << "too little gold leaves the dialog open";
  EXPECT_EQ(toasts.back(), "Not enough gold!");
  EXPECT_TRUE(player.empty());

  gold = 10;
  // The refused attempt left the dialog open, so the second click needs no new open().
  click("Btn_RevokeForGold");
  EXPECT_FALSE(revive->IsVisible());
  EXPECT_EQ(gold, 0);
  EXPECT_EQ(player, Names{"revoked"});
  EXPECT_EQ(toasts.back(), "You revoked your death!");

  open();
  // The balance is zero by now, so a video that asked for gold would be refused and the dialog
  // would stay open.
  click("Btn_RevokeForVideo");
  EXPECT_FALSE(revive->IsVisible());
  EXPECT_EQ(player, (Names{"revoked", "revoked"})) << "the video is granted at once and costs no gold";
  EXPECT_EQ(gold, 0);
}

TEST_F(ReviveDialogs, WithoutTheGoldServiceTheBalanceReadsZero) {
  open();
  // This test sets no tryTakeGold, so the request has to be refused by the fallback and not crash
  // on the unset hook.
  revive->ReqRevokeDeathForGold();
  EXPECT_TRUE(revive->IsVisible());
  EXPECT_EQ(toasts.back(), "Not enough gold!");
}

// The respawn comes before the offer, so "dead" leads each expected list. The style picks the
// offer: None gives the free gun, the other two styles go to the starter pack.
TEST_F(ReviveDialogs, AcceptingTheDeathOffersTheStartingWeaponOrTheStarterPack) {
  struct Case {
    RaftGameStyle style;
    bool starterPackDialog;
    Names expected;
  };
  const Case cases[] = {
      {RaftGameStyle::None, true, {"dead", "free gun"}},
      {RaftGameStyle::Survival, true, {"dead", "starter pack"}},
      {RaftGameStyle::Sandbox, false, {"dead"}},  // no base-start dialog: only the respawn
  };
  for (const Case& c : cases) {
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    player.clear();
    uiHooks.showFreeGunDialog = [this] { player.push_back("free gun"); };
    // Cleared for each case, or Sandbox would inherit the hook set for Survival. The free gun hook
    // stays set there, which shows that a missing starter pack does not fall back to the gun.
    uiHooks.showBetterStartDialog = nullptr;
    if (c.starterPackDialog) uiHooks.showBetterStartDialog = [this] { player.push_back("starter pack"); };
    open();
    click("Btn_AcceptDeath");
    EXPECT_FALSE(revive->IsVisible());
    EXPECT_EQ(toasts.back(), "You didn't revoke your death!");
    EXPECT_EQ(player, c.expected);
  }
}

}  // namespace
