// The game server's dialogs in the real menu scenes: its message box and
// question open the game's one dialog marked as the server's, the player's
// answer goes back as a client event, and its choice window shows the
// server's choices and closes on a pick without telling the server.
#include "ui/menu_fixture.h"

#include "core/engine_systems.h"
#include "net/game_client_install.h"
#include "net/master_replies.h"
#include "net/net_game.h"
#include "ui/dialogs/dialog_simply_dialog.h"
#include "ui/windows/action_chooser.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace {

class ServerDialogs : public ui_test::MenuFixture {
 protected:
  ServerDialogs() {
    net_test::resetNetworkClient();
    net::installGameClient();
    net::NetGame::Singleton();  // a server's dialog comes from a running client
    bootMenu();
  }
  ~ServerDialogs() override { net_test::resetNetworkClient(); }
  // The answers queued for the server, as their result codes.
  std::vector<int> answers() const {
    std::vector<int> out;
    const net::NetEventsQueue& q = net::NetGame::Singleton().eventsQueue;
    for (size_t i = 0; i < q.pendingCount(); ++i) {
      const net::NetEventData e = q.pendingAt(i);
      if (e.type == net::CE_ClientGUIResult && e.data.size() == 1) out.push_back(e.data[0]);
    }
    return out;
  }
};

TEST_F(ServerDialogs, TheServersQuestionAndMessageBoxSendTheAnswerBack) {
  ASSERT_TRUE(net::gameClientHooks.showServerYesNo && net::gameClientHooks.showServerMessageBox);
  Dialog_SimplyDialog* dialog = Dialog_SimplyDialog::singleton;
  ASSERT_NE(dialog, nullptr);

  net::gameClientHooks.showServerYesNo("Vote", "Next map?");
  EXPECT_TRUE(dialog->IsVisibile());
  EXPECT_EQ(textOf("DialogsCanvas/SimplyDialog/Panel/Title"), "Vote");
  EXPECT_EQ(textOf("DialogsCanvas/SimplyDialog/Panel/Content"), "Next map?");
  click("Btn_No");
  EXPECT_FALSE(dialog->IsVisibile());
  EXPECT_EQ(answers(), std::vector<int>{3});

  net::gameClientHooks.showServerYesNo("Vote", "Again?");
  click("Btn_Yes");
  net::gameClientHooks.showServerMessageBox("Rules", "No camping.");
  EXPECT_FALSE(shown("Btn_Yes")) << "a message box has no answer buttons";
  click("Btn_Close");
  EXPECT_EQ(answers(), (std::vector<int>{3, 2, 1}));

  // The game's own dialogs never reach the server.
  System_SimplyDialog::SHOW_YESNO_DIALOG("Unlock map?", "Download it now?", false, nullptr);
  click("Btn_Yes");
  EXPECT_EQ(answers(), (std::vector<int>{3, 2, 1}));
}

TEST_F(ServerDialogs, TheServersChoicesAreShownAndAPickOnlyClosesThem) {
  UI_ActionChooser* chooser = UI_ActionChooser::singleton.get();
  ASSERT_NE(chooser, nullptr);
  net::gameClientHooks.showActionChooser("Pick a class", {{"Medic", "0"}, {"Sniper", "1"}});
  ASSERT_TRUE(chooser->AreShownActions());
  ASSERT_EQ(chooser->curItems.size(), 2u);
  EXPECT_EQ(chooser->title->text(), "Pick a class");
  EXPECT_EQ(chooser->curItems[1]->labelTitle->text(), "Sniper");
  chooser->curItems[1]->object()->getComponent<eng::ui::Button>()->press();
  EXPECT_FALSE(chooser->AreShownActions());
  EXPECT_EQ(net::NetGame::Singleton().eventsQueue.pendingCount(), 0u) << "a choice is not reported";

  net::gameClientHooks.showActionChooser("Pick a class", {{"Medic", "0"}});
  net::gameClientHooks.hideActionChooser();
  EXPECT_FALSE(chooser->AreShownActions());
}

}  // namespace
