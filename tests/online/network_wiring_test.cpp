// The game's own installers, run as the game executable runs them, leave no
// call of the network tables empty: the game client's calls into the game
// (gameClientHooks), the client's lower parts' calls (NetHooks), and the
// calls of the modes and the vehicles into the client.
#include "online/online_match.h"

#include "modes/modes_hooks.h"
#include "net/game_client_hooks.h"
#include "net/net_hooks.h"
#include "vehicles/vehicle_hooks.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using net::GameClientHooks;

// A snapshot of one call: the flag is worked out when the entry is built and does not follow the
// table afterwards. The lists must therefore be built after the installers have run, which the
// fixture's constructor sees to.
struct Entry {
  const char* name;
  bool filled;
};

// Gives back names and not a yes or no, so that a failed comparison with the empty list prints
// which calls were left out.
std::vector<std::string> emptyOf(const std::vector<Entry>& entries) {
  std::vector<std::string> empty;
  for (const Entry& e : entries)
    if (!e.filled) empty.emplace_back(e.name);
  return empty;
}

// A std::function converts to true when it holds a target. The member's own spelling becomes the
// label, so the printed name can be searched for in the code.
#define ENTRY(table, name) Entry{#name, static_cast<bool>(table.name)}
// For tables reached by scope, with the table in the label: NetHooks and beginConnect give
// "NetHooks::beginConnect".
#define STATIC_ENTRY(table, name) Entry{#table "::" #name, static_cast<bool>(table::name)}

using NetworkWiring = online_test::OnlineMatch;

// No match is joined here: the fixture's constructor has already run installGame, and the test
// only looks at whether the calls are filled, without making them.
TEST_F(NetworkWiring, TheGamesInstallersFillEveryNetworkCall) {
  const GameClientHooks& h = net::gameClientHooks;
  // List each call once. The size check below compares only the number of entries with the size of
  // the table, so a call listed twice would make up for another left out. It also needs the table
  // to hold nothing but std::function members.
  const std::vector<Entry> client = {
      ENTRY(h, localPlayer), ENTRY(h, localHealth), ENTRY(h, setLocalHealth), ENTRY(h, spawnLocalPlayerIfNeeded),
      ENTRY(h, teleportLocalPlayer), ENTRY(h, respawnPlayerForTeam), ENTRY(h, setLocalPlayerTeam),
      ENTRY(h, setSpawnOverrideTeam), ENTRY(h, setLocalPlayerPosition), ENTRY(h, startSpectator), ENTRY(h, zombify),
      ENTRY(h, wearProp), ENTRY(h, leaveProp), ENTRY(h, enableSpecialMode), ENTRY(h, stopSpecialMode),
      ENTRY(h, localPlayerDamagedFrom), ENTRY(h, setWaterLevel), ENTRY(h, spawnNetPlayerBody),
      ENTRY(h, destroyNetPlayerBody), ENTRY(h, applyPlayerRecord), ENTRY(h, setPlayerSkinQX),
      ENTRY(h, setPlayerSkinZPL), ENTRY(h, setPlayerSkinBlocky), ENTRY(h, chatOutput), ENTRY(h, killNotification),
      ENTRY(h, fastNotification), ENTRY(h, showToast), ENTRY(h, updatePlayerNum), ENTRY(h, updatePlayerNumTeam),
      ENTRY(h, updatePlayerNumZombie), ENTRY(h, weaponItemTypeAt), ENTRY(h, playerDeath), ENTRY(h, showGameSummary),
      ENTRY(h, debugLine), ENTRY(h, showServerMessageBox), ENTRY(h, showServerYesNo), ENTRY(h, showActionChooser),
      ENTRY(h, hideActionChooser), ENTRY(h, removeItem), ENTRY(h, dropItem), ENTRY(h, doorOpen), ENTRY(h, doorClose),
      ENTRY(h, spawnWorldItem), ENTRY(h, startSupplyDrop), ENTRY(h, setBoxContents), ENTRY(h, addInventoryItem),
      ENTRY(h, takeAllItems), ENTRY(h, takeAllItemsOfType), ENTRY(h, linkBoxToChest), ENTRY(h, isVehicle),
      ENTRY(h, isTurret), ENTRY(h, isConstructible), ENTRY(h, spawnVehicle), ENTRY(h, spawnTurret),
      ENTRY(h, spawnConstructible), ENTRY(h, vehicleShoot), ENTRY(h, removeVehicle), ENTRY(h, vehicleShowDestroyed),
      ENTRY(h, removeTurret), ENTRY(h, spawnBuild), ENTRY(h, removeBuild), ENTRY(h, stationEvent),
      ENTRY(h, takeMapVehiclesToReport),
  };
  // Every member of the table is one of the calls above (a new call must be
  // listed here, and so be filled by an installer).
  EXPECT_EQ(sizeof(GameClientHooks), client.size() * sizeof(std::function<void()>));
  EXPECT_EQ(emptyOf(client), std::vector<std::string>{});

  using net::NetHooks;
  // These calls are reached through their class and not through an object, so they add nothing to
  // a sizeof and no size check can guard this list. A new call of this kind has to be added here
  // by hand.
  const std::vector<Entry> others = {
      STATIC_ENTRY(NetHooks, beginConnect), STATIC_ENTRY(NetHooks, updateNetGame),
      STATIC_ENTRY(NetHooks, censorText), STATIC_ENTRY(NetHooks, setLookingGameVisible),
      STATIC_ENTRY(NetHooks, setLookingGameText), STATIC_ENTRY(NetHooks, showMultiplayerConnectingWindow),
      STATIC_ENTRY(NetHooks, showYesNoDialog), STATIC_ENTRY(NetHooks, setLifeFunctionsVisible),
      STATIC_ENTRY(NetHooks, setCraftingButtonActive), STATIC_ENTRY(NetHooks, showRewardVideo),
      STATIC_ENTRY(NetHooks, promoShowMessage), STATIC_ENTRY(NetHooks, promoDownloadAndShowBanner),
      STATIC_ENTRY(NetHooks, addRaftBuildables), STATIC_ENTRY(NetHooks, addRaftItems),
      STATIC_ENTRY(ModesNetHooks, setLocalPlayer), STATIC_ENTRY(ModesNetHooks, requestRespawnAtPos),
      STATIC_ENTRY(ModesNetHooks, addElementModelSetter), STATIC_ENTRY(ModesNetHooks, sendPlayerTryToGetIntoProp),
      STATIC_ENTRY(VehicleNetHooks, vehiclesEnabled), STATIC_ENTRY(VehicleNetHooks, estimateDownloadProgress),
      STATIC_ENTRY(VehicleNetHooks, timeSinceHasNoDriver), STATIC_ENTRY(VehicleNetHooks, onTankShoot),
  };
  EXPECT_EQ(emptyOf(others), std::vector<std::string>{});
}

}  // namespace
