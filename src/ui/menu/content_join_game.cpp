/*
 * Turns the room list fetched from the master server into clickable rows and starts connections to
 * the rooms. OnShow asks for the list through uiHooks, and the answer arrives later in
 * OnMultiplayerServerListFetched, which sorts it, remembers it and rebuilds the rows. The page is
 * registered with MultiplayerMenu::eventHandlers from onEnable to onDisable. A click on a row runs
 * through OnClick into TryConnect, which hands the room to uiHooks.beginConnecting or opens the
 * password dialog. FAST_PLAY skips the rows and chooses from the remembered list.
 */
#include "ui/menu/content_join_game.h"

#include "core/engine_systems.h"
#include "core/maps_queries.h"
#include "ui/menu/system_main_menu.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <algorithm>

const eng::Color UI_ServerItem::kOpenColor{116 / 255.0f, 1.0f, 116 / 255.0f, 1.0f};
const eng::Color UI_ServerItem::kFullColor{189 / 255.0f, 89 / 255.0f, 89 / 255.0f, 1.0f};

// --- row ---------------------------------------------------------------------------------------

void UI_ServerItem::describe(eng::TypeBuilder<UI_ServerItem>& b) {
  eng::handleField(b, "column_name", &UI_ServerItem::column_name);
  eng::handleField(b, "column_mapName", &UI_ServerItem::column_mapName);
  eng::handleField(b, "column_gamemode", &UI_ServerItem::column_gamemode);
  eng::handleField(b, "column_players", &UI_ServerItem::column_players);
  eng::handleField(b, "joinBtn", &UI_ServerItem::joinBtn);
  b.method("OnClick", &UI_ServerItem::OnClick);
}

// The listener keeps a handle and looks the row up at the moment of the click, because a new list
// destroys the old rows. A row without a button gets no listener.
void UI_ServerItem::onCreate() {
  if (eng::ui::Button* b = joinBtn.get()) {
    const eng::Handle<UI_ServerItem> self(this);
    b->onClick.addListener([self] {
      if (UI_ServerItem* row = self.get()) row->OnClick();
    });
  }
}

// Covers the same five handles as describe; a new handle field of the row belongs in both places.
void UI_ServerItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(column_name, map);
  eng::remapHandle(column_mapName, map);
  eng::remapHandle(column_gamemode, map);
  eng::remapHandle(column_players, map);
  eng::remapHandle(joinBtn, map);
}

// Two modes have fixed texts; for the others the enum name is shown with spaces for underscores,
// so A_B reads A B.
std::string UI_ServerItem::GET_NICE_NETGAMETYPE(MultiGameType gtype) {
  if (gtype == MultiGameType::ERROR) return "CUSTOM";
  if (gtype == MultiGameType::NOFIGHTING) return "CHAT ONLY";
  return eng::replaceAll(multiGameTypeName(gtype), "_", " ");
}

// Storing the room is what makes the row joinable: TryConnect returns at once while serverInfo is
// empty.
void UI_ServerItem::UpdateInfo(const RoomInfo& info) {
  serverInfo = info;
  // Map names pass the name censor unchanged.
  std::string mapText = maps_queries::labelNameForSceneName(info.map);
  // A map without a label is shown under its scene name, so the cell is not left blank.
  if (mapText.empty()) mapText = info.map;
  const std::string type = info.netGameType == MultiGameType::CUSTOM_GAME ? info.customGameTypeString
                                                                           : GET_NICE_NETGAMETYPE(info.netGameType);
  const std::string players = std::to_string(info.players) + "/" + std::to_string(info.maxPlayers);
  // The same test as in TryConnect: 7 of 8 players gives the open colour, 8 of 8 the full one.
  const eng::Color colour = info.players < info.maxPlayers ? kOpenColor : kFullColor;
  // The table holds pointers to the locals above and to info, so it must not outlive this call.
  const std::pair<const eng::Handle<eng::ui::Text>*, const std::string*> cells[] = {
      {&column_name, &info.name}, {&column_mapName, &mapText}, {&column_gamemode, &type}, {&column_players, &players}};
  for (const auto& [cell, text] : cells) {
    eng::ui::Text* t = cell->get();
    if (!t) continue;
    // Formatting tags in a room's name would otherwise restyle the row, and a long name would run
    // over the neighbouring cells.
    t->supportRichText = false;
    t->horizontalOverflow = eng::ui::HorizontalWrapMode::Wrap;
    t->verticalOverflow = eng::ui::VerticalWrapMode::Truncate;
    t->setText(*text);
    t->setColor(colour);
  }
}

void UI_ServerItem::OnClick() { TryConnect(""); }

// A full room is refused before any password is asked for. A locked room with an empty password
// opens the dialog, which calls back here with the entered text; entering nothing therefore leads
// to the dialog again.
void UI_ServerItem::TryConnect(const std::string& passwrd) {
  if (!serverInfo) return;
  // The counts date from the last fetched list, so they can lag behind the room itself.
  if (serverInfo->players >= serverInfo->maxPlayers) {
    System_UINotification::SafeShow("Server is full. Try to choose another one!");
    return;
  }
  if (!serverInfo->isPassword || !passwrd.empty()) {
    eng::logInfo("join page: joining the room \"{}\"", eng::escapeForLog(serverInfo->name));
    if (uiHooks.beginConnecting) uiHooks.beginConnecting(*serverInfo, passwrd);
    return;
  }
  if (uiHooks.showPasswordDialog) uiHooks.showPasswordDialog(*this);
}

// --- page ----------------------------------------------------------------------------------------

void Content_JoinGame::describe(eng::TypeBuilder<Content_JoinGame>& b) {
  eng::handleField(b, "serverItemTemplate", &Content_JoinGame::serverItemTemplate);
  eng::handleField(b, "serverListContent", &Content_JoinGame::serverListContent);
  eng::handleField(b, "stats", &Content_JoinGame::stats);
  b.method("FAST_PLAY", &Content_JoinGame::FAST_PLAY);
  b.method("DoAction", 1, [](Content_JoinGame& p, std::span<const eng::Variant> a) -> eng::Variant {
    // An argument that is not a string becomes the empty name, which matches no action.
    p.DoAction(eng::fromVariant<std::string>(a[0]).value_or(""));
    return {};
  });
}

void Content_JoinGame::onEnable() { MultiplayerMenu::eventHandlers.AddHandler(this); }

void Content_JoinGame::onDisable() { MultiplayerMenu::eventHandlers.RemoveHandler(this); }

void Content_JoinGame::OnShow() { DoAction("refresh"); }

void Content_JoinGame::DoAction(const std::string& name) {
  if (name == "refresh") {
    if (uiHooks.requestServerList) uiHooks.requestServerList();
  } else if (name == "set_playername") {
    if (System_MainMenu::singleton)
      if (UI_MainMenu* menu = System_MainMenu::singleton->ui_mainMenu.get()) menu->ShowDialog("set_playername");
  }
}

void Content_JoinGame::SET_STATS(const std::string& str) {
  if (eng::ui::Text* t = stats.get()) t->setText(str);
}

// Copies the template under the list and records the copy in serverListItems, from which the next
// list clears it. Returns null when the template or the list is missing, so callers test the
// result.
UI_ServerItem* Content_JoinGame::addRow() {
  UI_ServerItem* templ = serverItemTemplate.get();
  eng::Object* parent = serverListContent.get();
  if (!templ || !parent) {
    eng::logError("join page: the row template or the list is missing");
    return nullptr;
  }
  eng::Object* o = object()->engine().instantiate(templ->object(), parent);
  o->setLocalScale(eng::Vec3(1.0f));
  o->setActive(true);
  auto* row = o->getComponent<UI_ServerItem>();
  serverListItems.emplace_back(row);
  return row;
}

void Content_JoinGame::OnMultiplayerServerListFetched(std::vector<RoomInfo>& servers) {
  // Sorts the caller's vector in place. The sort is stable, so rooms with equal counts keep their
  // order of arrival.
  std::stable_sort(servers.begin(), servers.end(),
                   [](const RoomInfo& a, const RoomInfo& b) { return a.players > b.players; });
  // Saved after the sort, so fast play sees the order on screen. An empty list is saved too, which
  // differs from no list received yet.
  lastServersReceived = servers;
  long players = 0;
  for (const RoomInfo& s : servers) players += s.players;
  SET_STATS("ROOMS: " + std::to_string(servers.size()) + "    PLAYERS: " + std::to_string(players));
  eng::Engine& engine = object()->engine();
  // The handle of a row that is already gone gives null, and its entry is just dropped.
  while (!serverListItems.empty()) {
    if (UI_ServerItem* row = serverListItems.back().get()) engine.destroy(row->object());
    serverListItems.pop_back();
  }
  // The header is a template copy that never gets UpdateInfo: it keeps the template's texts and
  // has no room to join.
  if (UI_ServerItem* header = addRow())
    if (eng::ui::Button* join = header->joinBtn.get()) join->object()->setActive(false);
  for (const RoomInfo& room : servers)
    if (UI_ServerItem* row = addRow()) row->UpdateInfo(room);
}

void Content_JoinGame::FAST_PLAY() {
  if (!lastServersReceived) return;
  const RoomInfo best = chooseBestServer(*lastServersReceived);
  // An empty name is the sign that no room qualified.
  if (best.name.empty()) return;
  eng::logInfo("join page: fast play joins the room \"{}\"", eng::escapeForLog(best.name));
  if (uiHooks.beginConnecting) uiHooks.beginConnecting(best, "");
}

RoomInfo Content_JoinGame::chooseBestServer(const std::vector<RoomInfo>& servers) {
  RoomInfo best;
  int bestCount = 0;
  for (const RoomInfo& room : servers) {
    // With >= and a start of 0 an empty room can still be chosen, and of equal rooms the later one
    // wins: for 8/8, 5/8 and 5/8 the first is skipped as full and the third is returned.
    if (maps_queries::isMapKnown(room.map) && room.players < room.maxPlayers && room.players >= bestCount) {
      best = room;
      bestCount = room.players;
    }
  }
  return best;
}
