#pragma once
// NetGame: the client of one game server over UDP, one per process. It keeps
// the connection state the whole game consults, receives at most one datagram
// a frame, sends the connect or player-state packet the state calls for, and
// applies the server's game state and events (server_events.cpp).

#include "core/game_types.h"
#include "engine/io/socket.h"
#include "engine/random.h"
#include "net/byte_stream.h"
#include "net/device_info.h"
#include "net/game_client_hooks.h"
#include "net/net_events_queue.h"
#include "net/net_model.h"
#include "net/net_phys_obj.h"
#include "net/net_player_entry.h"
#include "net/side_channel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class Character;

namespace net {

class ServerInfo;

enum NetGameProtocol : uint8_t { IPV4 = 0, IPV6 = 1 };
const char* netGameProtocolName(NetGameProtocol protocol);

enum class NetGameState : int { Offline = 0, Connecting = 1, Spawning = 2, Playing = 3 };
const char* netGameStateName(NetGameState state);

enum class ServerState : uint8_t { SS_Unused = 0, SS_Warmup = 1, SS_Game = 2, SS_Ending = 3, SS_ServerClosedAfterGame = 4 };

// The server's team codes of two events.
enum class ETeamCode : uint8_t { TEAM_Deathmatch = 0, TEAM_Reds = 1, TEAM_Blues = 2, TEAM_Survivors = 3, TEAM_Zombies = 4 };

// A datagram that cannot be taken: wrong length, checksum, kind or event
// type, or a body cut short. The update logs it and skips the rest of its frame.
class NetGameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// PlayerFlags bits of the player-state packet and the game state.
enum PlayerFlags : uint32_t {
  PF_InAir = 1,
  PF_Crouched = 2,
  PF_Sprinting = 4,
  PF_Aiming = 8,
  PF_Attack = 16,
  PF_Respawned = 32,
  PF_Reloading = 64,
  PF_Blues = 128,
  PF_Reds = 256,
  PF_InVehicle = 512,
  PF_VehicleHasTurret = 1024,
  PF_Survivors = 2048,
  PF_Zombies = 4096,
  PF_InTurret = 8192,
  PF_CustomAnim = 16384,
  PF_WeaponHasTargetPos = 32768,
  PF_InsideProp = 65536,
  PF_HasParachute = 131072,
};

class NetGame {
 public:
  // Map vehicles the 5-second tick reports to the server at most, each tick.
  static constexpr size_t kMapVehiclesPerTick = 11;
  // Empty or foreign datagrams one update reads and drops at most before it
  // leaves the rest for the next update.
  static constexpr int kMaxStrayDatagramsPerUpdate = 64;

  // --- process-wide ---------------------------------------------------------------------
  // The IP version by which the latest master-server request connected; the
  // game client and the side channels follow it.
  static inline NetGameProtocol lastPositiveTcpProtocol = IPV4;
  // The player's gold for the device block; empty: 0.
  static inline std::function<int32_t()> goldSource;
  static void writeLocalUserInfo(ByteWriter& writer);
  static bool isExtrasAllowed(int /*extra*/) { return true; }

  // The one instance, made on first use and kept for the process.
  static NetGame& Singleton();
  static bool exists() { return instance_ != nullptr; }

  // The connection state (kept in RunningGame::netState for every layer);
  // each change is logged as "NetGame state: <name>".
  static NetGameState state();
  static void setState(NetGameState next);
  static inline MultiGameType gameType = MultiGameType::ERROR;
  static inline ServerState serverState = ServerState::SS_Unused;
  static inline std::shared_ptr<ServerInfo> chosenServer;
  static inline bool bVehiclesEnabled = true;

  static bool isTeamGame();
  static bool isZombieGame();
  static bool isAutoRespawnEnabled();
  static std::string getGameTypeString();
  static std::string getGameStageString();
  static AITeam getGameTeamForNetTeam(int code);

  // --- the connection -------------------------------------------------------------------------
  void BeginConnect(const std::shared_ptr<ServerInfo>& si);
  bool TryBindUDP4(const std::string& address, int port);
  bool TryBindUDP6(const std::string& address, int port);
  // The per-frame step with the frame's time; an error from parsing or
  // sending is logged and ends this frame's step.
  void updateNetGame(float dt);
  void forceSendPacketDisconnectMe();
  // For fixed-step runs from the command line, whose frames take far less
  // than their time step: waits up to the given time for the server's next
  // datagram while online. The game's own frames never call it.
  void waitForServer(int microseconds) const;
  static void onGoToMenu();
  void forceGoToMenuAndReconnect(const std::shared_ptr<ServerInfo>& si);
  void clearNetGame();

  // --- messages ---------------------------------------------------------------------------------
  // One datagram from the server; throws NetGameError.
  void parseServerMessage(const uint8_t* bytes, size_t size);
  // The server-event block at the reader; throws NetGameError.
  void parsePendingServerEvents(ByteReader& reader);
  // Builds the player-state packet into `out` (header to physics block);
  // throws NetGameError for a weapon number of 250 or more.
  void buildPlayerStatePacket(ByteWriter& out);
  void buildConnectPacket(ByteWriter& out) const;

  // --- players ----------------------------------------------------------------------------------
  NetPlayerEntry& registerNetPlayer(int playerID, bool& created, AITeam newTeam);
  NetPlayerEntry* findNetPlayer(int playerID);
  NetPlayerEntry* findFirstNetPlayerWithoutNameSet();
  void removePlayersMarkedForDelete();
  const std::vector<NetPlayerEntry>& players() const { return netPlayers; }

  // --- what the game reports (client events) --------------------------------------------
  static void OnLocalPlayerChatSay(const std::string& text);
  void onLocalPlayerSay(const std::string& text);
  void OnDoorStartedOpening(int doorID) { eventsQueue.addEvent_DoorStartedOpening(doorID); }
  void OnDoorStartedClosing(int doorID) { eventsQueue.addEvent_DoorStartedClosing(doorID); }
  void onBoxOpened(int netBoxID) { eventsQueue.addEvent_GetBoxContents(netBoxID); }
  void onLocalPlayerTryTakeItemFromChest(int box, ItemType t, int count) {
    eventsQueue.addEvent_TryToTakeItemFromChest(box, t, count);
  }
  void onLocalPlayerTryAddItemToChest(int box, ItemType t, int count) {
    eventsQueue.addEvent_TryToAddItemToChest(box, t, count);
  }
  static void onLocalPlayerZoneDamage();
  static void onLocalPlayerLeavesHisProp(int netElementID);
  // The rest of the game's reports (client_event_triggers.cpp). Bodies are
  // named by their network player ids, stations by their construction ids
  // (0: none, nothing is sent).
  void onCharacterHitCharacter(bool shooterIsLocalPlayer, bool sameBody, int otherNetId, int dmg);
  void onRocketHitCharacter(bool ownerIsLocalPlayer, int otherNetId, int dam);
  void onRocketHitVehicle(bool ownerIsLocalPlayer, int vehicleNetId, int dam);
  static void OnLocalPlayerHitVehicle(int vehicleNetId, int dmg, ItemType itemType);
  static void onBuildableHitByLocalPlayer(std::optional<ItemType> weapon, int netBuildID);
  static void onTankShoot(int vehicleNetId);
  void OnItemPickedUp(int netPickupID) { eventsQueue.addEvent_ItemPickedUp(netPickupID); }
  void SendItemSpawn(int count, ItemType itemType, const eng::Vec3& position) {
    eventsQueue.addEvent_ItemSpawn(count, itemType, position);
  }
  void onLocalPlayerDeathDropItems(std::span<const NetItemCount> items);
  void sendAddHealth(int healthToAdd) { eventsQueue.addEvent_Heal(healthToAdd); }
  void requestRespawnAtPos(const eng::Vec3& pos) { eventsQueue.addEvent_RequestRespawnAtPos(pos); }
  void onBuildablePlaced(int type, int x, int y, int z, int rotation) {
    eventsQueue.addEvent_PlacedBuildable(type, x, y, z, rotation);
  }
  static void onConstructablePlaced(ItemType type, const eng::Vec3& position, const eng::Vec3& eulerAngles);
  static void onLocalPlayerStartedCooker(int constructionId, ItemType food);
  static void onLocalPlayerTakenFoodFromCooker(int constructionId);
  static void onLocalPlayerStartedPurifier(int constructionId);
  static void onWaterTakenFromPuri(int constructionId);
  static void onLocalPlayerAddedSeed(int constructionId, ItemType seed, int slotIdx);
  static void onLocalPlayerTakenPlantsFromSeedBox(int constructionId, bool slot0, bool slot1, bool slot2);
  static void onLocalPlayerToggledTorch(int constructionId, bool active);
  void sendPlayerTryToGetIntoProp(int propID) { eventsQueue.addEvent_LocalPlayerTryGetIntoProp(propID); }
  static void onAFKTimeReached(int seconds);
  // Answers to the dialogs the server opened.
  void onNetSimpleDialogYES() { eventsQueue.addEvent_ClientGUIResult(CGR_Yes); }
  void onNetSimpleDialogNO() { eventsQueue.addEvent_ClientGUIResult(CGR_No); }
  void onNetSimpleDialogCLOSE() { eventsQueue.addEvent_ClientGUIResult(CGR_Closed); }
  void OnActionChoosed(int id, const std::string& codeName, const std::string& label);

  // --- the HUD's counts -----------------------------------------------------------------------
  void force_updateAliveNumberTeam();
  void updateAliveNumberTeam(int redsAlive, int redsTot, int bluesAlive, int bluesTot);
  void updateAliveNumberZombie(int zombiesAlive, int zombiesTot, int survivorsAlive, int survivorsTot);
  void updateAliveNumber(int alive, int tot);

  // --- physics objects (net_phys_state.cpp) ----------------------------------------------
  // A copy of the template of that index with a NetPhysObj, placed and listed;
  // a missing template is logged.
  void netSpawnPhys(int netPhysID, int modelID, float x, float y, float z, float pitch, float yaw, float roll);
  NetPhysObj* findNetPhysObj(int netPhysID);
  void onNetPhysDestroyed(NetPhysObj* obj);
  void removeNullObjsForSafety();
  // The client's and the server's physics blocks. Ids are compared as
  // unsigned 16-bit numbers in both, as the spawn events carry them.
  void sendPhysState(ByteWriter& writer);
  void parsePhysState(ByteReader& reader);

  // --- server models (net_models.cpp) ------------------------------------------------------
  NetModel* registerModel(int id, const std::string& path, const eng::Md5Digest& md5);
  NetModel* findModelForID(int id);
  void onNetModelDestroy(NetModel* mod);
  // The mean progress of the models still loading (neither ready nor
  // refused or given up); 1 when none is.
  float estimateDownloadProgress() const;

  // --- the network game zone (net_game_zone.cpp) ------------------------------------------
  void gameZone_setGameZone(bool b);
  void gameZone_setGameZonePos(float x, float y, float z);
  void gameZone_setGameZoneRadius(float r, float speed);
  void updateNetGameZone(float dt);
  void loadGZIfNeeded();

  void setMultiplayerVehiclesEnabled(bool newB) { bVehiclesEnabled = newB; }
  bool netSpawnVehicle(int netItemIndex, ItemType it, const eng::Vec3& pos, float yaw, float turretYaw);

  // Back to a fresh process (tests): no instance, offline, statics reset.
  static void resetForTests();

  // --- fields -----------------------------------------------------------------------------------
  // The socket to the game server and its endpoint; kept after a connection ends.
  UdpSideChannel link;
  int32_t targetPort = 0;
  int32_t randomSeed = 0;
  eng::Random ra;
  int32_t clientID = 0;
  // The local player's body, given by the game mode when it spawns the
  // player (also in single-player games); clearing the network game destroys it.
  eng::Handle<Character> localPlayer;
  float timeSinceNextPacket = 0;
  float timeSinceLastServerPacket = 0;
  // A server silent this long while connecting or playing is given up:
  // back to the menu with kServerSilentMessage.
  static constexpr float kServerSilenceSeconds = 15.0f;
  static constexpr const char* kServerSilentMessage = "The game server stopped answering.";
  float delayUntilNext_every5seconds = 5;
  NetEventsQueue eventsQueue;
  int32_t lastAckedServerEvent = 0;
  // Flips at every respawn the server orders; sent as PF_Respawned.
  bool bRespawnPingPong = false;
  std::string playersInfoStr;
  int counter_every10PacketsGAMESTATE = 0;
  int last_redsAlive = 0, last_redsTot = 0, last_bluesAlive = 0, last_bluesTot = 0;
  int lastTotalPlayers = 0;
  // Physics objects in spawn order, those this client simulates in the
  // server's order, and the models in registration order; kept across matches.
  std::vector<eng::Handle<NetPhysObj>> allPhysObjs;
  std::vector<eng::Handle<NetPhysObj>> syncedByMe;
  std::vector<eng::Handle<NetModel>> models;
  eng::Vec3 net_gzPos{0.0f};
  float net_gzRadius = 0;
  float net_gzSpeed = 0;
  bool gameZoneEnabled = false;
  // Set once the zone service has been reloaded for a network game; never cleared.
  bool gameZoneLoadRequested = false;

 private:
  NetGame();
  void step(float dt);
  void receivePackets();
  void giveUpOnSilentServer();
  void sendPackets_Connecting();
  void sendPackets_Playing();
  void send(const ByteWriter& packet);
  void onEvery5Seconds();
  void parseGameStateBody(ByteReader& reader);
  void applyPlayerRecord(ByteReader& reader);
  // Reads one event of the type; applies it when its number is new.
  void readServerEvent(ByteReader& reader, uint8_t type, int32_t index);
  void applyServerEnding(std::vector<PlayerSummary>& rows);
  // A text field of the server, read whole; one longer than the readers'
  // limit is cut to it (and logged) so that the fields after it stay in step.
  static std::string readText(ByteReader& reader);

  static inline std::unique_ptr<NetGame> instance_;
  std::vector<NetPlayerEntry> netPlayers;
  std::vector<std::pair<int32_t, NetPhysObj*>> physIndex_;  // parsePhysState's lookup, kept for its capacity
  ByteWriter packet_;
  std::vector<uint8_t> receiveBuffer_;
  bool warnedStrayDatagram_ = false;
};

}  // namespace net
