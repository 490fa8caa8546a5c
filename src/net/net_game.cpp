// The game client's connection: starting it, the UDP socket, the per-frame
// update with its timers, the connect and disconnect packets, leaving a match,
// reconnecting through the main menu and ending the network game.
#include "net/net_game.h"

#include "characters/body/character.h"
#include "core/core.h"
#include "core/debug_overlays.h"
#include "core/edition.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "core/simply_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/net_game_ext_promo.h"
#include "net/network_settings.h"
#include "net/packet.h"
#include "net/server_info.h"

#include <algorithm>

namespace net {
namespace {

// Seeds the generator from which BeginConnect() draws randomSeed. Without an engine it gives 0, so
// a NetGame can be made before one runs.
uint32_t engineFrameSeed() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  return engine ? static_cast<uint32_t>(engine->time().frameCount) : 0u;
}

}  // namespace

const char* netGameProtocolName(NetGameProtocol protocol) { return protocol == IPV6 ? "IPV6" : "IPV4"; }

const char* netGameStateName(NetGameState state) {
  switch (state) {
    case NetGameState::Offline: return "Offline";
    case NetGameState::Connecting: return "Connecting";
    case NetGameState::Spawning: return "Spawning";
    case NetGameState::Playing: return "Playing";
  }
  // Reached when the value is outside the enum, which is possible because state() casts a plain
  // int.
  return "Offline";
}

void NetGame::writeLocalUserInfo(ByteWriter& writer) {
  // The machine is read once, on the first call. Each call works on a copy, so the gold is asked
  // for anew.
  static const DeviceInfo machine = readLocalDeviceInfo();
  DeviceInfo info = machine;
  info.gold = goldSource ? goldSource() : 0;
  writeDeviceInfo(writer, info);
}

NetGame::NetGame() : ra(engineFrameSeed()), receiveBuffer_(kMaxPacketSize) {}

NetGame& NetGame::Singleton() {
  // The constructor is private, so std::make_unique cannot be used here.
  if (!instance_) instance_.reset(new NetGame());
  return *instance_;
}

NetGameState NetGame::state() { return static_cast<NetGameState>(RunningGame::netState); }

void NetGame::setState(NetGameState next) {
  if (state() == next) return;
  RunningGame::netState = static_cast<int>(next);
  eng::logInfo("NetGame state: {}", netGameStateName(next));
}

void NetGame::resetForTests() {
  instance_.reset();
  RunningGame::netState = 0;
  RunningGame::netGameType = MultiGameType::ERROR;
  gameType = MultiGameType::ERROR;
  serverState = ServerState::SS_Unused;
  chosenServer.reset();
  bVehiclesEnabled = true;
}

// Only the port, game type and map come from `si`; the address is the configured one for the IP
// version in lastPositiveTcpProtocol. These fields are set before the bind, so after a failed bind
// they name the new server while the state is unchanged.
void NetGame::BeginConnect(const std::shared_ptr<ServerInfo>& si) {
  if (!si) return;
  targetPort = si->port;
  chosenServer = si;
  gameType = si->netGameType;
  RunningGame::netGameType = gameType;
  const bool bound = lastPositiveTcpProtocol == IPV6 ? TryBindUDP6(NetworkSettings::MASTER_IP_6, targetPort)
                                                     : TryBindUDP4(NetworkSettings::MASTER_IP, targetPort);
  if (!bound) {
    eng::logError("BeginConnect: the game server's address \"{}\" cannot be used; not connecting",
                  lastPositiveTcpProtocol == IPV6 ? NetworkSettings::MASTER_IP_6 : NetworkSettings::MASTER_IP);
    return;
  }
  // Events queued while offline (a heal, a box opened) belong to no server.
  eventsQueue.Clear();
  warnedStrayDatagram_ = false;
  // The silence of this server counts from now, not from the last one's packets.
  timeSinceLastServerPacket = 0;
  setState(NetGameState::Connecting);
  // The mask clears the top bit, so the number is never negative. The connect and disconnect
  // packets both carry it, so it must not change during a connection.
  randomSeed = static_cast<int32_t>(ra.nextUInt() & 0x7fffffffu);
  eng::logInfo("Connecting to the game server at {} (map {})", link.remoteEndPoint()->toString(), si->map);
}

bool NetGame::TryBindUDP4(const std::string& address, int port) {
  // The range is checked before the cast, which would otherwise turn 65537 into port 1.
  return port >= 0 && port <= 65535 && link.TryBindUDP4(address, static_cast<uint16_t>(port));
}

bool NetGame::TryBindUDP6(const std::string& address, int port) {
  return port >= 0 && port <= 65535 && link.TryBindUDP6(address, static_cast<uint16_t>(port));
}

void NetGame::updateNetGame(float dt) {
  // Stands before the state check because these packets are taken while offline too.
  NetGameExtPromo::receivePacketsPromo();
  if (state() == NetGameState::Offline) return;
  try {
    step(dt);
  } catch (const NetGameError& e) {
    // An error while receiving also skips this frame's send. The state is not touched here, so the
    // next frame carries on.
    eng::logError("{}", e.what());
  }
}

void NetGame::step(float dt) {
  if (state() == NetGameState::Playing) {
    System_DbgTxt::AddDbgTxt("Time since last server packet: " + std::to_string(timeSinceLastServerPacket) + "s");
    System_DbgTxt::AddDbgTxt("Last acked S2C " + std::to_string(lastAckedServerEvent) + ", last acked C2S " +
                 std::to_string(eventsQueue.lastAckedIndex()));
  }
  updateNetGameZone(dt);
  timeSinceLastServerPacket += dt;
  timeSinceNextPacket -= dt;
  delayUntilNext_every5seconds -= dt;
  // The timer runs in every online state, but onEvery5Seconds() acts only while playing.
  if (delayUntilNext_every5seconds < 0) {
    onEvery5Seconds();
    delayUntilNext_every5seconds = 5;
  }
  // Spawning is exempt because that state reads no packets, so silence during it says nothing
  // about the server.
  if (timeSinceLastServerPacket > kServerSilenceSeconds && state() != NetGameState::Spawning) {
    giveUpOnSilentServer();
    return;
  }
  switch (state()) {
    case NetGameState::Offline: return;
    case NetGameState::Connecting:
      receivePackets();
      // The state is asked again because the message just handled may have changed it; a connect
      // packet would then be out of place.
      if (state() == NetGameState::Connecting) sendPackets_Connecting();
      return;
    case NetGameState::Playing:
      receivePackets();
      if (state() == NetGameState::Playing) sendPackets_Playing();
      return;
    // Lasts a single step: the body is spawned, the team request is queued, and the first
    // player-state packet can go out in the next update.
    case NetGameState::Spawning:
      bVehiclesEnabled = true;
      lastAckedServerEvent = 0;
      if (gameClientHooks.spawnLocalPlayerIfNeeded) gameClientHooks.spawnLocalPlayerIfNeeded();
      eventsQueue.addEvent_RequestTeamAssign();
      setState(NetGameState::Playing);
      return;
  }
}

void NetGame::giveUpOnSilentServer() {
  eng::logWarning("The game server has not answered for {:.0f} s: leaving the match", kServerSilenceSeconds);
  // It may still hear us, and should free our place.
  forceSendPacketDisconnectMe();
  setState(NetGameState::Offline);
  clearNetGame();
  Scene_MainMenu::startingMessage = kServerSilentMessage;
  // Null clears the menu's reconnect fields. The message above is set first, so that it is there
  // when the menu loads.
  forceGoToMenuAndReconnect(nullptr);
}

void NetGame::receivePackets() {
  eng::UdpSocket& socket = link.socket();
  if (!socket.isOpen()) return;
  // Datagrams that are empty or come from anyone but the server are read and
  // dropped (a waiting empty datagram must not hide the ones behind it); the
  // first datagram of the server is parsed, and it is the only one this update.
  for (int dropped = 0; dropped < kMaxStrayDatagramsPerUpdate; ++dropped) {
    eng::Endpoint from;
    eng::SocketIo io = socket.recvFrom(receiveBuffer_.data(), receiveBuffer_.size(), from);
    if (io.wouldBlock()) return;
    // A failed read is tried once more, since a UDP socket can report an error left by an earlier
    // send, and reading it clears it. If this read fails too, the rest waits for the next update.
    if (!io.ok()) io = socket.recvFrom(receiveBuffer_.data(), receiveBuffer_.size(), from);
    if (!io.ok()) return;
    const bool fromServer = link.remoteEndPoint() && from == *link.remoteEndPoint();
    if (!fromServer || io.count <= 0) {
      // One warning per connection; BeginConnect() arms it again.
      if (!warnedStrayDatagram_) {
        eng::logWarning("Game client: {} datagram from {} is dropped (further ones are dropped silently)",
                        io.count <= 0 ? "an empty" : "a " + std::to_string(io.count) + "-byte", from.toString());
        warnedStrayDatagram_ = true;
      }
      continue;
    }
    // Reset before parsing, so even a datagram that the parser rejects proves the server is alive.
    timeSinceLastServerPacket = 0;
    parseServerMessage(receiveBuffer_.data(), static_cast<size_t>(io.count));
    return;
  }
}

void NetGame::send(const ByteWriter& packet) {
  if (!link.isOpen() || !link.remoteEndPoint()) return;
  const eng::SocketIo io = link.socket().sendTo(packet.data(), packet.position(), *link.remoteEndPoint());
  // A full send buffer counts as a lost packet, which the next timed one makes up for. Other
  // errors go up to updateNetGame(), which logs them.
  if (!io.ok() && !io.wouldBlock())
    throw NetGameError("The packet to the game server could not be sent: " + std::string(socketErrorName(io.error)));
}

void NetGame::buildConnectPacket(ByteWriter& out) const {
  out.clear();
  NetSecurity::beginPacket(out, C2G_Connect);
  out.writeI32(randomSeed);
  out.writeU8(22);
  out.writeU8(kPlatformCodeLinuxPlayer);
  out.writeU8(systemLanguageCode());
  out.writeU8(static_cast<uint8_t>(CurrentProjectType::type));
  std::string name = System_SimplyData::GetString("playername");
  if (name.empty()) name = "Unnamed";
  BinaryUtils::writeStr(out, name);
  // The values travel without their keys, one byte each, so this order is part of the packet's
  // layout. A stored -1 goes as 255.
  for (const char* key : {"addon_0", "addon_1", "addon_2", "addon_3", "addon_color_0", "addon_color_1",
                          "addon_color_2", "addon_color_3", "skin_id"})
    out.writeU8(static_cast<uint8_t>(System_SimplyData::GetInt(key) & 0xff));
  writeLocalUserInfo(out);
  // Comes last, once all fields are written.
  NetSecurity::Encode(out);
}

void NetGame::sendPackets_Connecting() {
  if (timeSinceNextPacket > 0) return;
  // Despite its name this counts down to the next packet: at most four connect packets a second.
  // It is set before sending, so a send that throws is not repeated every frame.
  timeSinceNextPacket = 0.25f;
  buildConnectPacket(packet_);
  const std::string name = System_SimplyData::GetString("playername");
  eng::logInfo("sendPackets_Connecting: sending next connect packet with name {}", name.empty() ? "Unnamed" : name);
  send(packet_);
  eng::logInfo("Connect packet len: {}", packet_.position());
}

void NetGame::sendPackets_Playing() {
  if (timeSinceNextPacket > 0) return;
  // At most eight packets a second. Set before building, because buildPlayerStatePacket() can
  // throw as well.
  timeSinceNextPacket = 0.125f;
  buildPlayerStatePacket(packet_);
  send(packet_);
}

void NetGame::waitForServer(int microseconds) const {
  // Only the wait matters; the datagram stays in the socket for receivePackets().
  if (state() != NetGameState::Offline && link.isOpen()) link.socket().pollReadable(microseconds);
}

void NetGame::forceSendPacketDisconnectMe() {
  if (!link.isOpen() || !link.remoteEndPoint()) return;
  ByteWriter out;
  NetSecurity::beginPacket(out, C2G_Disconnect);
  out.writeI32(randomSeed);
  NetSecurity::Encode(out);
  // Goes through the link and a writer of its own, so neither packet_ nor the exception of send()
  // is involved.
  link.send(out);
}

void NetGame::onGoToMenu() {
  // Checks the pointer rather than calling Singleton(), which would create an instance just to
  // close it.
  if (!instance_) return;
  // Sent twice because UDP may lose one and no answer is awaited.
  instance_->forceSendPacketDisconnectMe();
  instance_->forceSendPacketDisconnectMe();
  instance_->clearNetGame();
}

void NetGame::clearNetGame() {
  if (Character* body = localPlayer.get()) {
    eng::logInfo("The network game ends: the local player's body goes");
    body->object()->engine().destroy(body->object());
  }
  localPlayer.reset();
  // The hook needs the ids, so the bodies go before the list is cleared.
  for (const NetPlayerEntry& player : netPlayers)
    if (gameClientHooks.destroyNetPlayerBody) gameClientHooks.destroyNetPlayerBody(player.playerID);
  netPlayers.clear();
  eventsQueue.Clear();
  setState(NetGameState::Offline);
}

void NetGame::forceGoToMenuAndReconnect(const std::shared_ptr<ServerInfo>& si) {
  if (si) {
    eng::logInfo("Back to the main menu to join the game server again (map {})", si->map);
  } else {
    eng::logInfo("Back to the main menu");
  }
  Scene_MainMenu::onStartConnectTo = si;
  Scene_MainMenu::bOnStartConnectTo = si != nullptr;
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  // The hook takes precedence. Without it the scene is loaded directly, and without an engine
  // nothing is loaded.
  if (gameHooks.resetBundlesManagerAndGoToMainMenu) {
    gameHooks.resetBundlesManagerAndGoToMainMenu();
  } else if (eng::Engine::currentOrNull()) {
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
}

void NetGame::onEvery5Seconds() {
  if (state() != NetGameState::Playing) return;
  // One name request is pending at a time. If it was acknowledged but the player is still unnamed,
  // the next tick asks again.
  if (NetPlayerEntry* unnamed = findFirstNetPlayerWithoutNameSet();
      unnamed && !eventsQueue.hasPendingEventOfType(CE_RequestClientName))
    eventsQueue.addEvent_RequestClientName(unnamed->playerID);
  // An unset hook ends the tick, so work that does not depend on it belongs above this line.
  if (!gameClientHooks.takeMapVehiclesToReport) return;
  for (const GameClientHooks::MapVehicle& vehicle : gameClientHooks.takeMapVehiclesToReport(kMapVehiclesPerTick))
    eventsQueue.addEvent_MakeSureThatServerIsAwareAboutMapVehicle(vehicle.networkedID, vehicle.position,
                                                                  vehicle.itemType);
}

}  // namespace net
