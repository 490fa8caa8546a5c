// Puts the game client where the rest of the game calls it (the multiplayer
// service's connect and per-frame calls, leaving a match, the doors', boxes',
// chat's, stations' and body's reports, the world's network questions) and
// fills its calls into the HUD, the kill feed, the water, the match summary,
// the server's dialogs and settings; the local player's and the world's
// things have files of their own.
#include "net/game_client_install.h"

#include "characters/body/character_hooks.h"
#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/character_events.h"
#include "characters/service/service_hooks.h"
#include "core/dev_tools.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"
#include "engine/text.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "survival/box_of_items.h"
#include "survival/fishing_rod.h"
#include "survival/constructing_system.h"
#include "survival/inventory.h"
#include "survival/item_pickup.h"
#include "survival/survival_hooks.h"
#include "ui/hud/system_hud.h"
#include "ui/ui_hooks.h"
#include "ui/windows/action_chooser.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/simply_touch_button.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"
#include "world/doors.h"
#include "world/water.h"
#include "world/world_preparation.h"
#include "modes/modes_hooks.h"
#include "modes/referee_registries.h"
#include "modes/system_game_summary.h"
#include "modes/ui_game_summary.h"
#include "net/download_loading_ui.h"
#include "net/net_element_model_setter.h"
#include "net/net_game.h"
#include "net/net_hooks.h"
#include "net/net_phys_models_manager.h"
#include "net/net_player_bodies.h"
#include "net/net_vehicle.h"
#include "net/server_info.h"

#include <algorithm>

namespace net {
namespace {

constexpr float kDebugLineWidth = 0.05f;  // metres
constexpr float kDebugLineLongestSeconds = 600;

// The main menu's connect-on-start request (a reconnect order, or a map the
// server named that this game lacked): joined once the menu is ready.
void joinPendingServer() {
  if (!Scene_MainMenu::bOnStartConnectTo || !isMainSceneReady("MainMenu")) return;
  Scene_MainMenu::bOnStartConnectTo = false;
  if (auto server = std::move(Scene_MainMenu::onStartConnectTo)) server->beginConnecting("");
}

// The network play scene's helpers: the physics-object templates and the
// download label, made once the play scene is up while online.
void ensureNetworkPlaySceneHelpers() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine || NetGame::state() == NetGameState::Offline || !isMainSceneReady("Play")) return;
  if (!NetPhysModelsManager::Singleton) NetPhysModelsManager::createWithStandIns(*engine);
  if (!UIMyDownloadLoading::Singleton) UIMyDownloadLoading::create(*engine);
}

// The server's elements, models and vehicles as the layers below ask for them.
void installNetworkedThingsCalls() {
  ModesNetHooks::addElementModelSetter = [](eng::Object* element, int modelIndex) {
    if (element) element->addComponent<NetElementModelSetter>()->modelIndex = modelIndex;
  };
  // The player's requests to the server: a respawn at a point, a disguise prop.
  ModesNetHooks::requestRespawnAtPos = [](const glm::vec3& pos) {
    if (NetGame::exists()) NetGame::Singleton().requestRespawnAtPos(pos);
  };
  ModesNetHooks::sendPlayerTryToGetIntoProp = [](int propID) {
    if (NetGame::exists()) NetGame::Singleton().sendPlayerTryToGetIntoProp(propID);
  };
  VehicleNetHooks::estimateDownloadProgress = [] {
    return NetGame::exists() ? NetGame::Singleton().estimateDownloadProgress() : 1.0f;
  };
  VehicleNetHooks::timeSinceHasNoDriver = [](const Vehicle& v) {
    const NetVehicle* nv = v.object()->getComponent<NetVehicle>();
    return nv ? nv->timeSinceHasNoDriver : -1.0f;
  };
}

void installGameClientCalls() {
  NetHooks::beginConnect = [](std::shared_ptr<ServerInfo> server) { NetGame::Singleton().BeginConnect(server); };
  NetHooks::updateNetGame = [] {
    joinPendingServer();
    const eng::Engine* engine = eng::Engine::currentOrNull();
    NetGame::Singleton().updateNetGame(engine ? engine->time().deltaTime : 0.0f);
    ensureNetworkPlaySceneHelpers();
  };
  gameHooks.netGoToMenu = [] { NetGame::onGoToMenu(); };

  doorHooks().onDoorStartedOpening = [](std::uint16_t id) { NetGame::Singleton().OnDoorStartedOpening(id); };
  doorHooks().onDoorStartedClosing = [](std::uint16_t id) { NetGame::Singleton().OnDoorStartedClosing(id); };
  survivalHooks().onBoxOpened = [](BoxOfItems& box) { NetGame::Singleton().onBoxOpened(box.netBoxID); };
  survivalHooks().tryTakeItemFromChest = [](BoxOfItems& box, ItemType type, int count) {
    NetGame::Singleton().onLocalPlayerTryTakeItemFromChest(box.netBoxID, type, count);
  };
  survivalHooks().tryAddItemToChest = [](BoxOfItems& box, ItemType type, int count) {
    NetGame::Singleton().onLocalPlayerTryAddItemToChest(box.netBoxID, type, count);
  };
  survivalHooks().onBuildablePlaced = [](int type, int x, int y, int z, int rot) {
    NetGame::Singleton().onBuildablePlaced(type, x, y, z, rot);
  };
  survivalHooks().onConstructablePlaced = [](ItemType type, const glm::vec3& position, const glm::vec3& angles) {
    NetGame::onConstructablePlaced(type, position, angles);
  };
  uiHooks.chatSay = [](const std::string& text) { NetGame::OnLocalPlayerChatSay(text); };

  CharacterNetHooks::onLocalPlayerZoneDamage = [] { NetGame::onLocalPlayerZoneDamage(); };
  CharacterNetHooks::fellBelowKillPlane = [] { NetGame::Singleton().eventsQueue.addEvent_FellBelowKillPlaneY(); };
  CharacterNetHooks::onLocalPlayerLeavesHisProp = [](int id) { NetGame::onLocalPlayerLeavesHisProp(id); };
  CharacterNetHooks::clientExists = [] { return NetGame::exists(); };
  PlayerNetHooks::onAFKTimeReached = [](int seconds) { NetGame::onAFKTimeReached(seconds); };
  // The server makes the pickups the player drops, and hears of its healing.
  CharactersServiceHooks::sendItemSpawn = [](int count, ItemType t, const glm::vec3& p) {
    if (NetGame::exists()) NetGame::Singleton().SendItemSpawn(count, t, p);
  };
  PlayerNetHooks::onItemPickedUp = [](int id) {
    if (NetGame::exists()) NetGame::Singleton().OnItemPickedUp(id);
  };
  PlayerNetHooks::onLocalPlayerDeathDropItems = [](const std::vector<ItemOnList>& items) {
    if (!NetGame::exists()) return;
    std::vector<NetItemCount> list;
    for (const ItemOnList& i : items) list.push_back({i.type, i.count});
    NetGame::Singleton().onLocalPlayerDeathDropItems(list);
  };
  CharactersServiceHooks::sendAddHealth = [](int val) {
    if (NetGame::exists()) NetGame::Singleton().sendAddHealth(val);
  };
  VehicleNetHooks::onTankShoot = [](const Vehicle& v) { NetGame::onTankShoot(v.networkedID); };
  // The local player's hits: a body's network player id, a vehicle's network id.
  static constexpr auto netPlayerIdOf = [](const Character* c) { return c ? c->getNetClientId() : -1; };
  static constexpr auto netVehicleIdOf = [](IVehicle* v) {
    const Vehicle* vehicle = dynamic_cast<Vehicle*>(v);
    return vehicle ? vehicle->networkedID : -1;
  };
  CharacterNetHooks::onCharacterHitCharacter = [](Character* shooter, Character* target, int dmg) {
    if (!NetGame::exists() || !shooter) return;
    NetGame::Singleton().onCharacterHitCharacter(shooter->hasPlayerController(), shooter == target,
                                                 netPlayerIdOf(target), dmg);
  };
  CharacterNetHooks::onRocketHitCharacter = [](Character* owner, Character* victim, int dmg) {
    if (!NetGame::exists() || !owner) return;
    NetGame::Singleton().onRocketHitCharacter(owner->hasPlayerController(), netPlayerIdOf(victim), dmg);
  };
  CharacterNetHooks::onRocketHitVehicle = [](Character* owner, IVehicle* v, int dmg) {
    if (!NetGame::exists() || !owner) return;
    NetGame::Singleton().onRocketHitVehicle(owner->hasPlayerController(), netVehicleIdOf(v), dmg);
  };
  CharacterNetHooks::onLocalPlayerHitVehicle = [](IVehicle* v, int dmg, ItemType item) {
    NetGame::OnLocalPlayerHitVehicle(netVehicleIdOf(v), dmg, item);
  };
  CharacterNetHooks::onBuildableHitByLocalPlayer = [](Character* shooter, int netBuildID) {
    // The weapon being switched to, else the one held.
    std::optional<ItemType> weapon;
    if (shooter) {
      const Weapon* w = shooter->nextWeapon.alive() ? shooter->nextWeapon.get() : shooter->curWeapon.get();
      if (w) weapon = w->itemType;
    }
    NetGame::onBuildableHitByLocalPlayer(weapon, netBuildID);
  };
  CharacterNetHooks::timeSinceLastServerPacket = [] {
    return NetGame::exists() ? NetGame::Singleton().timeSinceLastServerPacket : 0.0f;
  };

  WorldPreparationHooks::isNetworkGame = [] { return RunningGame::isNetworkGame(); };
  WorldPreparationHooks::netGameType = [] {
    switch (NetGame::gameType) {
      case MultiGameType::ENDLESS_TDM: return NetGameTypeForWorld::ENDLESS_TDM;
      case MultiGameType::ROUNDS_TDM: return NetGameTypeForWorld::ROUNDS_TDM;
      default: return NetGameTypeForWorld::Other;
    }
  };
}

// The server's debug line, in development views only (the developer switch):
// a thin line object that goes after the given time.
void showDebugLine(const eng::Vec3& from, const eng::Vec3& to, const eng::Color& colour, float seconds) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine || !DevTools::enabled() || !(seconds > 0)) return;
  eng::Object* o = engine->createObject("ServerDebugLine");
  auto* line = o->addComponent<eng::LineRenderer>();
  line->positions = {from, to};
  line->startWidth = line->endWidth = kDebugLineWidth;
  line->startColor = line->endColor = glm::vec4(colour.r, colour.g, colour.b, colour.a);
  engine->destroy(o, std::min(seconds, kDebugLineLongestSeconds));
}

void installWorldSideCalls() {
  GameClientHooks& h = gameClientHooks;
  h.chatOutput = [](const std::string& text, const eng::Color& colour, float duration) {
    if (UI_HUD* hud = UI_HUD::current()) hud->CHAT_OUTPUT(text, colour, duration);
  };
  h.killNotification = [](const std::string& text) {
    if (System_HUD::singleton) System_HUD::singleton->TriggerKillNotifcation_Custom(text);
  };
  h.fastNotification = [](const std::string& left, const std::string& right, float seconds) {
    if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation(left, right, seconds);
  };
  h.updatePlayerNum = [](int a, int b, int c, int d) {
    if (UI_HUD* hud = UI_HUD::current()) hud->UpdatePlayerNum(a, b, c, d);
  };
  h.updatePlayerNumTeam = [](int ra, int rt, int ba, int bt, int za, int zt) {
    if (UI_HUD* hud = UI_HUD::current()) hud->UpdatePlayerNumTeam(ra, rt, ba, bt, za, zt);
  };
  h.updatePlayerNumZombie = [](int za, int zt, int sa, int st) {
    if (UI_HUD* hud = UI_HUD::current()) hud->UpdatePlayerNumZombie(za, zt, sa, st);
  };
  h.setWaterLevel = [](float level) { System_Water::SetWaterLevel(level); };
  h.showToast = [](const std::string& text) { System_UINotification::SafeShow(text); };
  h.weaponItemTypeAt = [](int index) -> std::optional<ItemType> {
    const WeaponManager* table = WeaponManager::Singleton.get();
    const Weapon* w = table ? table->getWeaponByIndexSafe(index) : nullptr;
    if (!w) return std::nullopt;
    return w->itemType;
  };
  h.playerDeath = [](const std::string& victim, const std::string& attacker, ItemType weapon) {
    eng::logInfo("Server: {} killed {} ({})", eng::escapeForLog(attacker), eng::escapeForLog(victim),
                 itemTypeName(weapon));
    CharacterEvents::Trigger_OnPlayerDeath(victim, attacker, weapon);
  };
  h.debugLine = showDebugLine;
  // The server's end of the match: the window opens with its title first, so
  // the table that follows shows it, then the wait for the next game.
  h.showGameSummary = [](const std::vector<PlayerSummary>& rows) {
    UI_GameSummary* window = System_GameSummary::gameSummary();
    if (!window) return;
    window->Show("GAME FINISHED");
    window->OnGameSummaryPlayerListReceived(rows);
    window->StartRoundEndTimer(15);
  };
}

// The server's choice window hears the player's pick; the pick only closes
// it, the server is not told.
class ServerChoiceListener : public IListener_ActionChooser {
 public:
  void OnActionChoosed(int id, const std::string& codeName, const std::string& label) override {
    NetGame::Singleton().OnActionChoosed(id, codeName, label);
  }
};

// The server's message box, question and choice window, and the player's
// answers to the server's own dialogs.
void installServerDialogCalls() {
  GameClientHooks& h = gameClientHooks;
  h.showServerMessageBox = [](const std::string& title, const std::string& text) {
    System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG(title, text, true, nullptr);
  };
  h.showServerYesNo = [](const std::string& title, const std::string& text) {
    System_SimplyDialog::SHOW_YESNO_DIALOG(title, text, true, nullptr);
  };
  h.showActionChooser = [](const std::string& title, const std::vector<std::pair<std::string, std::string>>& choices) {
    static ServerChoiceListener listener;
    UI_ActionChooser* chooser = UI_ActionChooser::singleton.get();
    if (!chooser) return;
    std::vector<UIActionDef> actions;
    for (const auto& [label, name] : choices) actions.emplace_back(label, name);
    chooser->SetTitle(title);
    chooser->ShowActions(actions, &listener);
  };
  h.hideActionChooser = [] {
    if (UI_ActionChooser* chooser = UI_ActionChooser::singleton.get()) chooser->HideActions();
  };
  uiHooks.answerServerDialog = [](ClientGuiResult answer) {
    if (!NetGame::exists()) return;
    NetGame& game = NetGame::Singleton();
    switch (answer) {
      case ClientGuiResult::Yes: game.onNetSimpleDialogYES(); break;
      case ClientGuiResult::No: game.onNetSimpleDialogNO(); break;
      case ClientGuiResult::Closed: game.onNetSimpleDialogCLOSE(); break;
    }
  };
}

// The server's switches of the life-function bars and the crafting button
// change the HUD at once (the HUD reads them itself when it opens).
void installServerSettingCalls() {
  NetHooks::setLifeFunctionsVisible = [](bool b) {
    if (UI_HUD* hud = UI_HUD::current()) hud->setLifeFunctionsVisible(b);
  };
  NetHooks::setCraftingButtonActive = [](bool b) {
    if (SimplyTouchButton* button = SimplyTouchButton::SingletonCrafting.get()) button->object()->setActive(b);
  };
}

// The survival stations: the local player's notices go to the server by the
// construction's network id, and the server's station events reach the
// construction with that id; an unknown id or food type is refused.
void installStationCalls() {
  SurvivalHooks& s = survivalHooks();
  s.startedCooker = [](int id, ItemType food) { NetGame::onLocalPlayerStartedCooker(id, food); };
  s.takenFoodFromCooker = [](int id) { NetGame::onLocalPlayerTakenFoodFromCooker(id); };
  s.startedPurifier = [](int id) { NetGame::onLocalPlayerStartedPurifier(id); };
  s.takenWaterFromPurifier = [](int id) { NetGame::onWaterTakenFromPuri(id); };
  s.addedSeed = [](int id, ItemType seed, int slot) { NetGame::onLocalPlayerAddedSeed(id, seed, slot); };
  s.takenPlantsFromSeedBox = [](int id, bool a, bool b, bool c) {
    NetGame::onLocalPlayerTakenPlantsFromSeedBox(id, a, b, c);
  };
  s.toggledTorch = [](int id, bool on) { NetGame::onLocalPlayerToggledTorch(id, on); };

  gameClientHooks.stationEvent = [](StationEvent kind, int id, int arg, float time) {
    ConstructingSystem* cs = ConstructingSystem::Singleton;
    Constructable* c = cs ? cs->findConstructibleByNetID(id) : nullptr;
    if (!c) {
      eng::logWarning("Station event {} for construction {} refused: no such construction", static_cast<int>(kind), id);
      return;
    }
    const bool food = kind == StationEvent::StartCooker || kind == StationEvent::CookerReady;
    if (food && (!isValidItemType(arg) || arg == 0)) {
      eng::logWarning("Station event {} for construction {} refused: unknown item type {}", static_cast<int>(kind), id,
                      arg);
      return;
    }
    switch (kind) {
      case StationEvent::PurifierStarted: c->netEventPurifierStarted(); break;
      case StationEvent::PurifierReady: c->netEventPurifierReady(); break;
      case StationEvent::StartCooker: c->netEventStartCooker(static_cast<ItemType>(arg)); break;
      case StationEvent::CookerReady: c->netEventCookerReadey(static_cast<ItemType>(arg)); break;
      case StationEvent::FoodTakenFromCooker: c->netEventFoodTakenFromCooker(); break;
      case StationEvent::WaterTakenFromPurifier: c->netEventWaterTakenFromPurifier(); break;
      case StationEvent::SeedboxSlotFinished: c->netEventSeedboxSlotFinished(arg); break;
      case StationEvent::SeedboxSlotStarted: c->netEventSeedboxSlotStarted(arg, time); break;
      case StationEvent::SetTorchState: c->netEventSetTorchState(arg != 0); break;
      case StationEvent::SeedboxSlotTaken: c->netEventSeedboxSlotTaken(arg); break;
    }
  };
}

}  // namespace

void installGameClient() {
  installStationCalls();
  installLocalPlayerCalls();
  installWorldThingsCalls();
  installGameClientCalls();
  installNetworkedThingsCalls();
  installNetPlayerBodies();
  installWorldSideCalls();
  installServerDialogCalls();
  installServerSettingCalls();
}

}  // namespace net
