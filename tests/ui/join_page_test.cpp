// The menu's page for online play: the rooms as the master server lists
// them, joining one, and fast play.
#include "menu_fixture.h"

#include "ui/menu/content_join_game.h"

namespace {

using namespace ui_test;
using Names = std::vector<std::string>;

// Works the menu's online page through its buttons, with two hooks in place of the network: one
// counts requests for the list, the other notes which room is joined. A test hands a list of rooms
// to the menu, the page turns it into rows, and a row's join button or fast play ends in the
// second hook. Row 0 is the header, so the first room is at index 1. The defaults here describe an
// ordinary room, so a test names only what matters to it.
RoomInfo room(std::string name, int players, int maxPlayers, std::string map = "Vestran",
              MultiGameType type = MultiGameType::ENDLESS_DM) {
  RoomInfo r;
  r.name = std::move(name);
  r.players = players;
  r.maxPlayers = maxPlayers;
  r.map = std::move(map);
  r.netGameType = type;
  return r;
}

// The hooks must be in place before the menu starts and the page opens, because opening the page
// already asks for the list.
class JoinPage : public MenuFixture {
 protected:
  JoinPage() {
    uiHooks.requestServerList = [this] { ++listRequests; };
    uiHooks.beginConnecting = [this](const RoomInfo& r, const std::string& password) {
      // Name and password go into one string, so a single comparison shows both the chosen room
      // and what was passed with it.
      joined.push_back(r.name + (password.empty() ? "" : " with " + password));
    };
    bootMenu();
    frames(5);
    // The join page is reached the way a player reaches it; its button belongs to what the first
    // click opens.
    click("Btn_Play");
    click("Btn_JoinGame");
    page = component<Content_JoinGame>("Content_JoinGame");
  }
  // The rows after the list arrived: each row's name and player cells.
  Names rows() const {
    Names out;
    for (const auto& h : page->serverListItems)
      out.push_back(h->column_name->text() + " " + h->column_players->text());
    return out;
  }
  int listRequests = 0;
  Names joined;
  Content_JoinGame* page = nullptr;
};

TEST_F(JoinPage, ShowingThePageAsksForTheRoomsAndOnlyTheActivePageHearsTheList) {
  ASSERT_TRUE(page);
  EXPECT_EQ(listRequests, 1);
  click("Btn_Refresh");
  EXPECT_EQ(listRequests, 2);
  MultiplayerMenu::Trigger_OnServerListFetched({room("A", 1, 8)});
  // The header and one room.
  EXPECT_EQ(page->serverListItems.size(), 2u);

  click("Btn_Home");
  EXPECT_FALSE(shown("Content_JoinGame"));
  MultiplayerMenu::Trigger_OnServerListFetched({room("A", 1, 8), room("B", 2, 8)});
  // Of the second list's two rooms neither is added while the page is hidden; the count is still
  // the header and one room.
  EXPECT_EQ(page->serverListItems.size(), 2u) << "a hidden page keeps its rows";
}

TEST_F(JoinPage, RoomsAreListedFullestFirstUnderAHeaderWithTheirTotals) {
  // Given out of order, so the sorting by players shows. The totals cover all three rooms: 2 + 5 +
  // 0 = 7 players.
  MultiplayerMenu::Trigger_OnServerListFetched({room("two", 2, 10), room("five", 5, 10), room("none", 0, 10)});
  EXPECT_EQ(rows(), (Names{"ROOM PLAYERS", "five 5/10", "two 2/10", "none 0/10"})) << "the header keeps the captions";
  EXPECT_EQ(textOf("MainMenu/SafeArea/Pages/Content_JoinGame/Stats"), "ROOMS: 3    PLAYERS: 7");
  EXPECT_FALSE(page->serverListItems[0]->joinBtn->object()->activeSelf()) << "the header has no join button";
  EXPECT_TRUE(page->serverListItems[1]->joinBtn->object()->activeSelf());

  MultiplayerMenu::Trigger_OnServerListFetched({});
  // Gives the objects of the old rows a frame to go before the children are counted.
  frame();
  EXPECT_EQ(rows(), Names{"ROOM PLAYERS"});
  EXPECT_EQ(find("RoomsContent")->childCount(), 1) << "the old rows are gone";
  EXPECT_EQ(textOf("MainMenu/SafeArea/Pages/Content_JoinGame/Stats"), "ROOMS: 0    PLAYERS: 0");
}

TEST_F(JoinPage, ARowShowsTheRoomInGreenWithSpaceAndInRedWhenFull) {
  RoomInfo custom = room("Custom <b>bold</b>", 8, 8, "QX_Dust", MultiGameType::CUSTOM_GAME);
  // For a custom game this text is shown in place of the type's own name.
  custom.customGameTypeString = "HIDE AND SEEK";
  MultiplayerMenu::Trigger_OnServerListFetched({custom, room("Open", 7, 8, "Vestran", MultiGameType::ERROR)});
  // The full room has 8 players against 7 and so comes first. Both references hold only until the
  // next list arrives, since the rows are then built anew.
  UI_ServerItem& full = *page->serverListItems[1];
  UI_ServerItem& open = *page->serverListItems[2];
  EXPECT_EQ(full.column_gamemode->text(), "HIDE AND SEEK");
  EXPECT_EQ(full.column_mapName->text(), "QX_Dust");
  EXPECT_EQ(full.column_name->text(), "Custom <b>bold</b>");
  // Room names come from other players, so tags in them have to appear as typed and not change the
  // look of the row.
  EXPECT_FALSE(full.column_name->supportRichText) << "room texts are plain text";
  EXPECT_EQ(open.column_gamemode->text(), "CUSTOM");
  for (const auto* cell : {&full.column_name, &full.column_mapName, &full.column_gamemode, &full.column_players})
    EXPECT_EQ((*cell)->color(), UI_ServerItem::kFullColor);
  for (const auto* cell : {&open.column_name, &open.column_mapName, &open.column_gamemode, &open.column_players})
    EXPECT_EQ((*cell)->color(), UI_ServerItem::kOpenColor);
  EXPECT_EQ(UI_ServerItem::kOpenColor, eng::Color(116 / 255.0f, 1, 116 / 255.0f, 1));

  // The button of a full room can still be pressed; the check for space is made on the press and
  // ends in a message.
  full.joinBtn->press();
  EXPECT_EQ(toasts, Names{"Server is full. Try to choose another one!"});
  EXPECT_TRUE(joined.empty());
  open.joinBtn->press();
  EXPECT_EQ(joined, Names{"Open"});
}

TEST_F(JoinPage, GameTypeNames) {
  // One entry for each type, compared without a custom text. ERROR reads "CUSTOM", which differs
  // from "CUSTOM GAME".
  const std::pair<MultiGameType, const char*> cases[] = {
      {MultiGameType::ERROR, "CUSTOM"},           {MultiGameType::ENDLESS_DM, "ENDLESS DM"},
      {MultiGameType::ENDLESS_TDM, "ENDLESS TDM"}, {MultiGameType::ROUNDS_DM, "ROUNDS DM"},
      {MultiGameType::ROUNDS_TDM, "ROUNDS TDM"},   {MultiGameType::NOFIGHTING, "CHAT ONLY"},
      {MultiGameType::ROUNDS_ZOMBIES, "ROUNDS ZOMBIES"}, {MultiGameType::CUSTOM_GAME, "CUSTOM GAME"},
      {MultiGameType::ENDLESS_ZOMBIES, "ENDLESS ZOMBIES"}, {MultiGameType::BATTLEROYALE, "BATTLEROYALE"},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(UI_ServerItem::GET_NICE_NETGAMETYPE(type), name);
}

TEST_F(JoinPage, APasswordRoomAsksForThePasswordAndPassesItOn) {
  RoomInfo locked = room("Locked", 1, 8);
  locked.isPassword = true;
  MultiplayerMenu::Trigger_OnServerListFetched({locked});
  UI_ServerItem& row = *page->serverListItems[1];
  int asked = 0;
  // The dialog receives the row itself, so that it can hand the typed password back through
  // TryConnect.
  uiHooks.showPasswordDialog = [&](UI_ServerItem& r) {
    EXPECT_EQ(&r, &row);
    ++asked;
  };
  row.joinBtn->press();
  EXPECT_EQ(asked, 1);
  // An empty password never starts a connection to a locked room; the dialog is opened again
  // instead.
  row.TryConnect("");  // confirmed empty: asked again
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(joined.empty());
  row.TryConnect("secret");
  EXPECT_EQ(joined, Names{"Locked with secret"});
}

TEST_F(JoinPage, FastPlayJoinsTheFullestKnownRoomWithSpace) {
  click("Btn_FastPlay");
  // Before any list has arrived there is nothing to choose from, and the button must do nothing.
  EXPECT_TRUE(joined.empty()) << "no list yet";
  gameHooks.isMapKnown = [](const std::string& map) { return map != "Unknown"; };
  struct Case {
    std::vector<RoomInfo> rooms;
    Names want;
  };
  // Full rooms and unknown maps are left out before the player counts are compared: "u" leads with
  // 6 but loses. On equal counts the later room wins, so k2 beats k1. A room with nobody in it is
  // still a valid choice.
  const Case cases[] = {
      {{room("k1", 3, 10), room("k2", 3, 10), room("u", 6, 10, "Unknown")}, {"k2"}},
      {{room("full", 10, 10), room("empty", 0, 10)}, {"empty"}},
      {{room("full", 10, 10), room("u", 2, 10, "Unknown")}, {}},
      {{room("", 4, 10)}, {}},  // a room without a name is none
  };
  for (const Case& c : cases) {
    // Cleared for each case, so an expected empty result cannot be hidden by the join before it.
    joined.clear();
    MultiplayerMenu::Trigger_OnServerListFetched(c.rooms);
    click("Btn_FastPlay");
    EXPECT_EQ(joined, c.want);
  }
  // An empty name is how the choice says "no room", which is why a room without a name can never
  // be joined this way.
  EXPECT_EQ(Content_JoinGame::chooseBestServer({}).name, "");
}

TEST_F(JoinPage, TheNicknameButtonOpensTheNameDialog) {
  click("Btn_JoinNickname");
  EXPECT_TRUE(shown("Dialog_SetPlayername"));
}

}  // namespace
