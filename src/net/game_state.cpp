// The game server's messages: the answer to the connect packet, the order to
// disconnect, and the game state (plain or zlib) with its player records, the
// physics block and the server-event block; the team codes, the game-type
// tests and the HUD's player counts.
#include "characters/body/character.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "engine/io/zlib_stream.h"
#include "engine/log.h"
#include "engine/text.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/net_player.h"
#include "net/packet.h"
#include "net/server_info.h"
#include "net/system_multiplayer.h"
#include "ui/menu/room_map.h"

#include <algorithm>

namespace net {
namespace {

// An inflated game state is a few kilobytes; nothing larger is taken.
constexpr size_t kMaxInflatedState = size_t{1} << 20;

// Falls back to the bare number because the checksum error names the kind before the switch in
// parseServerMessage has tested it.
std::string g2cName(uint8_t kind) {
  switch (kind) {
    case G2C_Error: return "G2C_Error";
    case G2C_Connected: return "G2C_Connected";
    case G2C_Disconnect: return "G2C_Disconnect";
    case G2C_GameState: return "G2C_GameState";
    case G2C_GameState_ZLIB: return "G2C_GameState_ZLIB";
    default: return std::to_string(kind);
  }
}

// Turns a short read into an exception. Callers read a group of fields first and then call this
// once, before they act on the values.
void needData(const ByteReader& reader, const std::string& where) {
  if (reader.failed())
    throw NetGameError("[" + where + "] End of data at pos " + std::to_string(reader.position()) + " of " +
                       std::to_string(reader.size()));
}

// Tests the bits in a fixed order, so if several are set the first match wins: survivors, zombies,
// reds, then blues. With none of them set the player has no team.
AITeam teamOfFlags(uint32_t flags) {
  if (flags & PF_Survivors) return AITeam::Survivors;
  if (flags & PF_Zombies) return AITeam::Zombies;
  if (flags & PF_Reds) return AITeam::Reds;
  if (flags & PF_Blues) return AITeam::Blues;
  return AITeam::None;
}

}  // namespace

// --- game types and teams -----------------------------------------------------------------------

bool NetGame::isTeamGame() { return gameType == MultiGameType::ENDLESS_TDM || gameType == MultiGameType::ROUNDS_TDM; }

bool NetGame::isZombieGame() {
  return gameType == MultiGameType::ROUNDS_ZOMBIES || gameType == MultiGameType::ENDLESS_ZOMBIES;
}

// The round-based types and any type not listed give false.
bool NetGame::isAutoRespawnEnabled() {
  return gameType == MultiGameType::ENDLESS_DM || gameType == MultiGameType::ENDLESS_TDM ||
         gameType == MultiGameType::NOFIGHTING || gameType == MultiGameType::ENDLESS_ZOMBIES;
}

std::string NetGame::getGameTypeString() {
  switch (gameType) {
    case MultiGameType::ENDLESS_DM: return "DeathMatch Endless Respawn";
    case MultiGameType::ENDLESS_TDM: return "TeamDeathMatch Endless Respawn";
    case MultiGameType::ROUNDS_DM: return "DeathMatch Rounds";
    case MultiGameType::ROUNDS_TDM: return "TeamDeathMatch Rounds";
    case MultiGameType::NOFIGHTING: return "Peace";
    // The types without a wording of their own, the zombie ones among them, show their plain type
    // name.
    default: return multiGameTypeName(gameType);
  }
}

std::string NetGame::getGameStageString() {
  switch (serverState) {
    case ServerState::SS_Unused: return "SS_Unused";
    case ServerState::SS_Warmup: return "SS_Warmup";
    case ServerState::SS_Game: return "SS_Game";
    case ServerState::SS_Ending: return "SS_Ending";
    case ServerState::SS_ServerClosedAfterGame: return "SS_ServerClosedAfterGame";
  }
  // serverState is cast straight from a byte of the packet, so it can hold a value that matches no
  // enumerator; such a value is shown as its number.
  return std::to_string(static_cast<int>(serverState));
}

// Maps the wire's team codes 1 to 4; 0 and anything above 4 mean no team.
AITeam NetGame::getGameTeamForNetTeam(int code) {
  switch (code) {
    case 1: return AITeam::Reds;
    case 2: return AITeam::Blues;
    case 3: return AITeam::Survivors;
    case 4: return AITeam::Zombies;
    default: return AITeam::None;
  }
}

// --- the HUD's counts -------------------------------------------------------------------------------

void NetGame::force_updateAliveNumberTeam() {
  // Sends the last known red and blue counts again, which also refreshes the zombie counts, since
  // those are taken anew on each call. Outside team games it does nothing.
  if (isTeamGame()) updateAliveNumberTeam(last_redsAlive, last_redsTot, last_bluesAlive, last_bluesTot);
}

void NetGame::updateAliveNumberTeam(int redsAlive, int redsTot, int bluesAlive, int bluesTot) {
  if (!gameClientHooks.updatePlayerNumTeam) return;
  // The caller supplies only reds and blues; the zombie figures are counted from the characters in
  // the local world.
  const int zombiesAlive = Character::countTeamAlive(AITeam::Zombies);
  const int zombiesAll = Character::countTeamLiveOrDead(AITeam::Zombies);
  gameClientHooks.updatePlayerNumTeam(redsAlive, redsTot, bluesAlive, bluesTot, zombiesAlive, zombiesAll);
}

void NetGame::updateAliveNumberZombie(int zombiesAlive, int zombiesTot, int survivorsAlive, int survivorsTot) {
  if (gameClientHooks.updatePlayerNumZombie)
    gameClientHooks.updatePlayerNumZombie(zombiesAlive, zombiesTot, survivorsAlive, survivorsTot);
}

void NetGame::updateAliveNumber(int alive, int tot) {
  // Stored before the hook is tested, so the total is kept even when no HUD hook is installed.
  lastTotalPlayers = tot;
  if (gameClientHooks.updatePlayerNum) gameClientHooks.updatePlayerNum(alive, tot - alive, tot, tot - alive);
}

// --- messages ---------------------------------------------------------------------------------------

void NetGame::parseServerMessage(const uint8_t* bytes, size_t size) {
  ByteReader reader(bytes, size);
  const uint8_t kind = reader.readU8();
  const uint16_t length = reader.readU16();
  // The stated length must equal the size received and cover the whole header. This keeps the
  // checksum range inside the buffer and stops length - kPacketHeaderSize from wrapping below zero
  // when a zlib state is inflated.
  if (reader.failed() || length != size || size < kPacketHeaderSize)
    throw NetGameError("The Len field in message header was invalid");
  // Emptied for each message so that an error text cannot carry the player count of an earlier
  // game state.
  playersInfoStr.clear();
  const uint32_t received = reader.readU32();
  const uint32_t computed =
      NetSecurity::crc.ComputeChecksumFromTo(bytes, static_cast<int>(kPacketHeaderSize), static_cast<int>(length));
  // Compared before the switch, so a damaged packet changes no game state. The sum covers the
  // bytes after the header only.
  if (received != computed)
    throw NetGameError("[" + g2cName(kind) + "] Checksum mismatch! " + std::to_string(received) + " vs " +
                       std::to_string(computed) + "!");
  switch (kind) {
    case G2C_Connected: {
      const std::string map = readText(reader);
      const int id = reader.readU16();
      needData(reader, "G2C_Connected");
      // The map has to be stored somewhere, and the same object is passed on to the menu or to the
      // connection listeners below.
      if (!chosenServer) chosenServer = std::make_shared<ServerInfo>();
      chosenServer->map = map;
      // The disconnect packet goes out before the state turns Offline and the session is cleared.
      // The server object, now carrying the map's name, is handed to the menu for the reconnect.
      if (!ServerInfo::isMapKnown(map)) {
        eng::logWarning("The game server plays map {}, which this game does not have; back to the menu", map);
        forceSendPacketDisconnectMe();
        setState(NetGameState::Offline);
        clearNetGame();
        forceGoToMenuAndReconnect(chosenServer);
        return;
      }
      if (state() == NetGameState::Connecting && !roomMapToPlay(map)) {
        // The menu would not load it: leave at once rather than stay online in the menu.
        eng::logWarning("The game server plays map {}, which the menu cannot load; leaving the game server",
                        eng::escapeForLog(map));
        forceSendPacketDisconnectMe();
        clearNetGame();
        System_UINotification::SafeShow(kRoomMapRefusedToast);
        return;
      }
      // A repeated answer arriving after the state has moved on to Spawning only updates the map
      // name; the player id and the success notice belong to the first one.
      if (state() == NetGameState::Connecting) {
        setState(NetGameState::Spawning);
        clientID = id;
        eng::logInfo("Connected to the game server: map {}, player id {}", map, id);
        System_Multiplayer::Trigger_OnMultiplayerServerConnectionRequestResult(
            MultiplayerConnectionRequestResult::Success, chosenServer);
      }
      break;
    }
    case G2C_Disconnect: {
      const std::string reason = readText(reader);
      needData(reader, "G2C_Disconnect");
      eng::logInfo("The game server disconnected us: {}", reason);
      setState(NetGameState::Offline);
      clearNetGame();
      // This exact text is an order to come back to the same server. Any other reason becomes the
      // menu's starting message, and no server is passed to reconnect to.
      if (reason == "$reconnect$") {
        forceGoToMenuAndReconnect(chosenServer);
      } else {
        Scene_MainMenu::startingMessage = reason;
        forceGoToMenuAndReconnect(nullptr);
      }
      break;
    }
    case G2C_GameState:
    case G2C_GameState_ZLIB: {
      // After a reset the counter runs from 1 to 11, so the team counts are sent again on every
      // eleventh game state, plain or compressed.
      if (++counter_every10PacketsGAMESTATE >= 11) {
        force_updateAliveNumberTeam();
        counter_every10PacketsGAMESTATE = 0;
      }
      if (kind == G2C_GameState) {
        parseGameStateBody(reader);
        break;
      }
      // Only the bytes after the header are compressed. Once inflated they have the same layout as
      // a plain state, so both kinds share parseGameStateBody. Output beyond kMaxInflatedState is
      // not accepted.
      const auto inflated = eng::inflateZlib(bytes + kPacketHeaderSize, length - kPacketHeaderSize, kMaxInflatedState);
      if (!inflated) throw NetGameError("[G2C_GameState_ZLIB] The game state cannot be inflated");
      ByteReader body(*inflated);
      parseGameStateBody(body);
      break;
    }
    default:
      throw NetGameError("[" + g2cName(kind) + "] Unknown message type " + std::to_string(kind) + " with read " +
                         std::to_string(reader.position()) + " bytes of " + std::to_string(size) + playersInfoStr);
  }
  // Reached only when the message was handled without a throw or an early return, so a game state
  // that breaks off halfway removes nobody in this call.
  removePlayersMarkedForDelete();
}

// Expects the reader just past the packet header. The body is a 7-byte head (two 16-bit and three
// 8-bit values), the player records, a physics flag byte, the optional physics block and the
// server events. Nothing marks where a block starts, so each one must be read to its exact end.
void NetGame::parseGameStateBody(ByteReader& reader) {
  // The value is not used, but its two bytes must be consumed for the acknowledgement to be read
  // from the right place.
  reader.readU16();
  const uint16_t ack = reader.readU16();
  const uint8_t stage = reader.readU8();
  const int health = reader.readU8();
  const int count = reader.readU8();
  needData(reader, "G2C_GameState");
  serverState = static_cast<ServerState>(stage);
  eventsQueue.onEventAcked(ack);
  // Set only on a difference, because setting health also fires the health-change and death
  // handling. A body already at 0 that receives 0 again therefore does not die a second time.
  if (gameClientHooks.localHealth && gameClientHooks.setLocalHealth) {
    const std::optional<int> current = gameClientHooks.localHealth();
    if (current && *current != health) gameClientHooks.setLocalHealth(health);
  }
  // Every entry starts out marked and each record clears its own mark. With players 4, 7 and 9
  // known and records for 4 and 9 only, 7 stays marked and is removed at the end of
  // parseServerMessage.
  for (NetPlayerEntry& player : netPlayers) player.bMarkedForDelete = true;
  playersInfoStr = "[" + std::to_string(count) + " players]";
  for (int i = 0; i < count; ++i) applyPlayerRecord(reader);
  // Zero means no physics block follows; the event block is parsed in either case.
  const uint8_t physics = reader.readU8();
  needData(reader, "G2C_GameState");
  if (physics != 0) parsePhysState(reader);
  parsePendingServerEvents(reader);
}

// Reads one record, then updates the player's entry, its body component and finally the body
// through the hook. The flags decide which optional fields are present, so these reads must keep
// their order and conditions or all later records shift.
void NetGame::applyPlayerRecord(ByteReader& reader) {
  PlayerRecord record;
  record.playerID = reader.readU16();
  record.position = BinaryUtils::readHalfVec(reader);
  record.pitch = BinaryUtils::readAngle360AsByte(reader);
  record.yaw = BinaryUtils::readAngle360AsByte(reader);
  record.weaponNumber = reader.readU8();
  record.flags = reader.readU32();
  record.health = reader.readU8();
  if (record.flags & PF_WeaponHasTargetPos) record.weaponTargetPoint = BinaryUtils::readHalfVec(reader);
  if (record.flags & PF_InVehicle) {
    record.vehicleID = reader.readU16();
    const float x = BinaryUtils::readAngle360AsByte(reader);
    const float y = BinaryUtils::readAngle360AsByte(reader);
    const float z = BinaryUtils::readAngle360AsByte(reader);
    record.vehicleAngles = {x, y, z};
    // The turret byte exists only inside the vehicle part; without PF_InVehicle this flag reads
    // nothing.
    if (record.flags & PF_VehicleHasTurret) record.turretRotation = BinaryUtils::readAngle360AsByte(reader);
  }
  if (record.flags & PF_InTurret) record.turretID = reader.readU16();
  if (record.flags & PF_InsideProp) record.propElementID = reader.readU16();
  // Checked before registerNetPlayer, so a truncated record neither creates a player nor alters
  // one.
  needData(reader, "G2C_GameState record" + playersInfoStr);
  record.team = teamOfFlags(record.flags);

  bool created = false;
  NetPlayerEntry& player = registerNetPlayer(record.playerID, created, record.team);
  // PF_Respawned works as a toggle: a change in either direction means a respawn, while 1 followed
  // by 1 does not. It must be compared before tgFlags is overwritten below. A newly created player
  // always counts as respawned.
  const bool respawn = created || ((player.tgFlags ^ record.flags) & PF_Respawned) != 0;
  player.myNetVehicle = record.vehicleID;
  player.team = record.team;
  player.bMarkedForDelete = false;
  player.tgPos = record.position;
  // The wire sends index + 1, so 3 becomes index 2 and 0 becomes -1, no weapon.
  player.tgWeapon = record.weaponNumber - 1;
  player.tgYaw = record.yaw;
  player.tgPitch = record.pitch;
  player.tgFlags = record.flags;
  // Without a target point the old tgWpPos stays in place, so this flag must be tested before the
  // point is used.
  player.bHasTGWpPos = record.weaponTargetPoint.has_value();
  if (record.weaponTargetPoint) player.tgWpPos = *record.weaponTargetPoint;
  player.health = record.health;
  // The entry may have no living body; the targets are then kept in the entry alone.
  if (NetPlayer* np = player.np.get()) {
    np->tgPos = player.tgPos;
    np->tgWeapon = player.tgWeapon;
    np->tgYaw = player.tgYaw;
    np->tgPitch = player.tgPitch;
    np->tgFlags = player.tgFlags;
    np->bHasTGWpPos = player.bHasTGWpPos;
    np->tgWpPos = player.tgWpPos;
  }
  // Called last, so the entry and the body component already hold the new targets when the hook
  // runs.
  if (gameClientHooks.applyPlayerRecord) gameClientHooks.applyPlayerRecord(record, respawn);
}

// --- players ---------------------------------------------------------------------------------------

NetPlayerEntry* NetGame::findNetPlayer(int playerID) {
  // Gives null for an unknown id. The pointer leads into netPlayers, so do not keep it across a
  // join or a removal.
  for (NetPlayerEntry& player : netPlayers)
    if (player.playerID == playerID) return &player;
  return nullptr;
}

// Finds the player's entry or appends a new one, and reports through `created` which happened. The
// returned reference is good only until netPlayers next grows or shrinks.
NetPlayerEntry& NetGame::registerNetPlayer(int playerID, bool& created, AITeam /*newTeam*/) {
  if (NetPlayerEntry* found = findNetPlayer(playerID)) {
    created = false;
    return *found;
  }
  NetPlayerEntry player;
  player.playerID = playerID;
  if (gameClientHooks.spawnNetPlayerBody) player.np = gameClientHooks.spawnNetPlayerBody(playerID);
  // Remembers that a body once existed, which lets removePlayersMarkedForDelete tell a destroyed
  // body from a player who never had one.
  player.bHasBody = player.np.alive();
  netPlayers.push_back(player);
  eng::logInfo("Network player {} joined", playerID);
  created = true;
  force_updateAliveNumberTeam();
  return netPlayers.back();
}

// An empty name means not yet named. New entries are appended, so this finds the earliest joined
// of the unnamed players, or null when all have names.
NetPlayerEntry* NetGame::findFirstNetPlayerWithoutNameSet() {
  for (NetPlayerEntry& player : netPlayers)
    if (player.playerName.empty()) return &player;
  return nullptr;
}

void NetGame::removePlayersMarkedForDelete() {
  // The index moves on only when an entry is kept, because an erase shifts the next entry into the
  // same place.
  for (size_t i = 0; i < netPlayers.size();) {
    NetPlayerEntry& player = netPlayers[i];
    // Copied because the log lines run after the erase, when `player` no longer refers to this
    // entry.
    const int id = player.playerID;
    // A body destroyed by other means takes its entry with it.
    if (player.bHasBody && !player.np.alive()) {
      netPlayers.erase(netPlayers.begin() + static_cast<long>(i));
      eng::logInfo("Network player {} is gone with its body", id);
      continue;
    }
    if (!player.bMarkedForDelete) {
      ++i;
      continue;
    }
    // The body is destroyed by id while the entry still exists; the branch above skips this
    // because its body is already gone.
    if (gameClientHooks.destroyNetPlayerBody) gameClientHooks.destroyNetPlayerBody(id);
    netPlayers.erase(netPlayers.begin() + static_cast<long>(i));
    eng::logInfo("Network player {} left", id);
  }
}

}  // namespace net
