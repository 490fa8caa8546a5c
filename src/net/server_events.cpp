// The server-event block at the end of every game state: each event is read
// by its type (no length travels), applied once when its number is above the
// last one applied, and acknowledged in the next player-state packet. The
// effects reach the local player, other players, the HUD, items, doors,
// boxes, buildings, stations, turrets, vehicles and dialogs.
#include "core/game_hooks.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "modes/net_element.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/net_player.h"
#include "net/networked_game_settings.h"

#include <algorithm>
#include <array>

namespace net {
namespace {

// Names three type numbers that readServerEvent has no case for, so they end in its default branch
// and the name goes into the exception text. Another number comes back as its digits, 99 as "99".
std::string unknownEventName(uint8_t type) {
  switch (type) {
    case 0: return "None";
    case 46: return "SE_CreateEffect";
    case 49: return "SE_RemovePhys";
    default: return std::to_string(type);
  }
}

// Separate statements fix the read order as x, y, z; as arguments of one function call the three
// reads could run in any order. A cut vector is noticed later, when the caller's ready() tests
// failed().
eng::Vec3 readVec(ByteReader& r) {
  const float x = r.readF32();
  const float y = r.readF32();
  const float z = r.readF32();
  return {x, y, z};
}

// An item-type byte that names an item, or none (logged).
std::optional<ItemType> itemOf(int value, const char* event) {
  // The cast comes after the range test, so callers get a valid ItemType or nothing. They ask
  // after ready() has accepted the event, which keeps a repeated event from logging the warning
  // again.
  if (isValidItemType(value)) return static_cast<ItemType>(value);
  eng::logWarning("{}: item type {} names no item; the event changes nothing", event, value);
  return std::nullopt;
}

// An unset hook makes the effect a no-op, while the event still counts as applied. The arguments
// are evaluated either way. A hook whose result matters, such as the teleport or the vehicle
// spawn, is tested and called directly instead.
template <typename F, typename... Args>
void call(const F& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

void chat(const std::string& text, const eng::Color& colour) { call(gameClientHooks.chatOutput, text, colour, 900.0f); }

// Modes 1 to 4 run once, SM_All runs the four modes in the order listed, and another number runs
// nothing.
void eachSpecialMode(uint8_t mode, const std::function<void(SpecialMode)>& run) {
  if (mode >= 1 && mode <= 4) {
    run(static_cast<SpecialMode>(mode));
  } else if (mode == static_cast<uint8_t>(SpecialMode::SM_All)) {
    for (SpecialMode m : {SpecialMode::SM_Flying, SpecialMode::SM_Speed, SpecialMode::SM_Jumping, SpecialMode::SM_Invis})
      run(m);
  }
}

}  // namespace

// readStrCut reports the length through its second argument, which is how a cut is noticed here.
// The shortened text is still returned and the event goes on normally.
std::string NetGame::readText(ByteReader& reader) {
  size_t length = 0;
  std::string text = BinaryUtils::readStrCut(reader, length);
  if (length > BinaryUtils::kMaxStringChars)
    eng::logWarning("A text of {} characters from the game server is cut to {}", length, BinaryUtils::kMaxStringChars);
  return text;
}

// Reads the count, then the number of the first event, then the events back to back. When a read
// runs past the end the exception leaves the block, but events applied before it stay applied and
// lastAckedServerEvent keeps their progress.
void NetGame::parsePendingServerEvents(ByteReader& reader) {
  const int count = reader.readU8();
  if (reader.failed())
    throw NetGameError("[parsePendingServerEvents] End of data at pos " + std::to_string(reader.position()) + " of " +
                       std::to_string(reader.size()) + playersInfoStr);
  // An empty block is the count byte alone; no first number follows it.
  if (count == 0) return;
  // With 65535 applied and 0 on the wire, the difference is -65535, which is 1 as an int16_t, so
  // first becomes 65536. With 10 applied and 8 on the wire it is -2, so first is 8 and events 8, 9
  // and 10 are passed over.
  const uint16_t wireFirst = reader.readU16();
  // The wire carries the low 16 bits of the first number: it is the number
  // with those bits nearest to the last one applied, so a match goes on past
  // 32,767 events while a stale window (FF FF after 0) still applies nothing.
  const int32_t first = lastAckedServerEvent + static_cast<int16_t>(wireFirst - static_cast<uint16_t>(lastAckedServerEvent));
  for (int i = 0; i < count; ++i) {
    // Events carry no number of their own: the position in the block gives it, so with first 8 the
    // third event is 10.
    const int32_t index = first + i;
    const uint8_t type = reader.readU8();
    // Events applied earlier are parsed as well, because reading their payload is the one way to
    // find where the next type byte lies.
    readServerEvent(reader, type, index);
  }
}

// A case reads its whole payload, asks ready() once, then acts. A new case must keep that order:
// asking before the last read could record an event whose data is cut, and skipping reads for a
// repeat would leave the reader in the middle of it.
void NetGame::readServerEvent(ByteReader& r, uint8_t type, int32_t index) {
  // The type byte has just been read, so the event starts one byte back; the default branch
  // reports this position.
  const size_t typePos = r.position() - 1;
  if (r.failed())
    throw NetGameError("[parsePendingServerEvents] End of data at pos " + std::to_string(r.position()) + " of " +
                       std::to_string(r.size()) + playersInfoStr);
  // The payload has been read whole: a cut one is an error before anything
  // applies; a new event is recorded as applied before its effect runs.
  auto ready = [&] {
    if (r.failed())
      throw NetGameError("[parsePendingServerEvents] End of data in event " + std::to_string(type) + " at pos " +
                         std::to_string(r.position()) + " of " + std::to_string(r.size()) + playersInfoStr);
    // A repeat is normal when the server resends a window. With 9 applied, event 8 returns false
    // here after its bytes were consumed, and its effect does not run twice.
    if (index <= lastAckedServerEvent) return false;
    // A gap is accepted: event 12 after 9 makes 12 the last one applied, and 10 or 11 arriving
    // later count as old.
    lastAckedServerEvent = index;
    return true;
  };

  // A network player an event names; an absent one is logged.
  auto knownPlayer = [this](int id, const char* event) {
    if (findNetPlayer(id)) return true;
    eng::logWarning("{}: no network player {}", event, id);
    return false;
  };

  switch (type) {
    case 1: {  // SE_Teleport
      const eng::Vec3 pos = readVec(r);
      const uint8_t flags = r.readU8();
      if (!ready()) break;
      std::optional<AITeam> team;
      if (flags & 4) team = AITeam::Blues;
      // Tested after Blues, so Reds wins when both bits are set: flags 6 gives Reds, 4 gives
      // Blues, and 1 leaves the team empty.
      if (flags & 2) team = AITeam::Reds;
      // The value is flipped, not set, and only when the hook reports success.
      // buildPlayerStatePacket sends it as PF_Respawned, so a completed teleport shows as a change
      // of that bit, whatever its value was before.
      if (gameClientHooks.teleportLocalPlayer && gameClientHooks.teleportLocalPlayer(pos, flags & 1, flags & 8, team))
        bRespawnPingPong = !bRespawnPingPong;
      break;
    }
    case 2: {  // SE_RemoveItem
      const int id = r.readU16();
      if (ready()) call(gameClientHooks.removeItem, id);
      break;
    }
    case 3: {  // SE_DropItem
      const int id = r.readU16();
      const eng::Vec3 pos = readVec(r);
      if (ready()) call(gameClientHooks.dropItem, id, pos);
      break;
    }
    case 4:
    case 5: {  // SE_Door_Open, SE_Door_Close
      const int id = r.readU16();
      if (ready()) call(type == 4 ? gameClientHooks.doorOpen : gameClientHooks.doorClose, id);
      break;
    }
    case 6: {  // SE_SpawnItem
      const int netIndex = r.readU16();
      const int item = r.readU8();
      const int itemCount = r.readU16();
      const eng::Vec3 pos = readVec(r);
      if (!ready()) break;
      // The event is already recorded by now, so an item number that names nothing is dropped for
      // good, with a warning.
      const auto it = itemOf(item, "SE_SpawnItem");
      if (!it) break;
      // A vehicle whose spawn returns false does not end the case: it goes on to the tests below
      // and, if it is neither a turret nor a constructible, is placed as a plain world item.
      if (gameClientHooks.isVehicle && gameClientHooks.isVehicle(*it) && netSpawnVehicle(netIndex, *it, pos, 0, 0))
        break;
      if (gameClientHooks.isTurret && gameClientHooks.isTurret(*it)) {
        call(gameClientHooks.spawnTurret, netIndex, *it, pos);
      } else if (gameClientHooks.isConstructible && gameClientHooks.isConstructible(*it)) {
        call(gameClientHooks.spawnConstructible, netIndex, *it, pos);
      } else {
        call(gameClientHooks.spawnWorldItem, *it, pos, itemCount, netIndex);
      }
      break;
    }
    case 7: {  // SE_StartSupplyDrop
      const int box = r.readU16();
      const int32_t startTime = r.readI32();
      const eng::Vec3 pos = readVec(r);
      if (ready()) call(gameClientHooks.startSupplyDrop, pos, box, startTime);
      break;
    }
    case 8: {  // SE_NotifDeath
      const std::string attacker = readText(r);
      const std::string victim = readText(r);
      const int alive = r.readU8();
      const int weapon = r.readU16();
      if (!ready()) break;
      // This event carries the living but no total, so the last known total is reused. Team and
      // zombie matches keep separate counts, which events 22 and 28 bring, and must not be
      // overwritten with this one.
      if (!isTeamGame() && !isZombieGame()) updateAliveNumber(alive, lastTotalPlayers);
      ItemType weaponType = ItemType::None;
      // The weapon number is one-based, with 0 for none: 5 looks up index 4. An index the hook
      // does not know also ends as ItemType::None.
      if (weapon > 0 && gameClientHooks.weaponItemTypeAt)
        weaponType = gameClientHooks.weaponItemTypeAt(weapon - 1).value_or(ItemType::None);
      call(gameClientHooks.playerDeath, victim, attacker, weaponType);
      break;
    }
    case 9: {  // SE_NotifDamage_IDNamePos
      // The id and the name are read only to move past them; the effect needs just the position,
      // as in event 10.
      r.readU16();
      readText(r);
      const eng::Vec3 pos = readVec(r);
      if (ready()) call(gameClientHooks.localPlayerDamagedFrom, pos);
      break;
    }
    case 10: {  // SE_NotifDamage_Pos
      const eng::Vec3 pos = readVec(r);
      if (ready()) call(gameClientHooks.localPlayerDamagedFrom, pos);
      break;
    }
    case 11: {  // SE_AlivePlayersCount
      const int alive = r.readU8();
      const int total = r.readU8();
      if (ready()) updateAliveNumber(alive, total);
      break;
    }
    case 12: {  // SE_BoxContents
      const int box = r.readU16();
      const int n = r.readU8();
      std::vector<InventorySlotCount> slots;
      // The failed() test ends the loop early on cut data, so a large count does not keep adding
      // slots; ready() then throws before the box is touched.
      for (int i = 0; i < n && !r.failed(); ++i) {
        InventorySlotCount slot;
        slot.count = r.readU16();
        slot.itemType = static_cast<ItemType>(r.readU16());
        // Slots with an invalid type are left out, but their four bytes are consumed, so the slots
        // after them still line up.
        if (isValidItemType(static_cast<int>(slot.itemType))) slots.push_back(slot);
      }
      if (ready()) call(gameClientHooks.setBoxContents, box, slots);
      break;
    }
    case 13: {  // SE_AddItem
      const int item = r.readU8();
      const int itemCount = r.readU16();
      // ready() stays outermost: an event with a bad item number is still acknowledged, and a
      // repeat of it logs nothing.
      if (ready())
        if (const auto it = itemOf(item, "SE_AddItem")) call(gameClientHooks.addInventoryItem, *it, itemCount);
      break;
    }
    case 14: {  // SE_ServerEnding
      const int n = r.readU8();
      std::vector<PlayerSummary> rows;
      for (int i = 0; i < n && !r.failed(); ++i) {
        PlayerSummary row;
        row.nickname = readText(r);
        row.kills = r.readU8();
        rows.push_back(row);
      }
      const size_t local = r.readU8();
      // The local row is marked by its place in the server's order, so this must happen before
      // applyServerEnding sorts the rows. An index past the end marks nobody.
      if (local < rows.size()) rows[local].bLocalPlayer = true;
      if (ready()) applyServerEnding(rows);
      break;
    }
    case 15: {  // SE_SetPlayerSkinZPL
      const int id = r.readU16();
      // Declarators in one declaration are evaluated left to right, so the four bytes are taken in
      // the order written.
      const uint8_t legs = r.readU8(), shirt = r.readU8(), shoes = r.readU8(), colours = r.readU8();
      // The order of the two tests matters: the event is acknowledged even if the player is
      // absent, and the warning appears once, not for each resend.
      if (ready() && knownPlayer(id, "SE_SetPlayerSkinZPL")) call(gameClientHooks.setPlayerSkinZPL, id, legs, shirt, shoes, colours);
      break;
    }
    case 16: {  // SE_GlobalMessage_Notification
      const std::string text = readText(r);
      if (!ready()) break;
      // The client's own toast hook comes first, and the core's is used only when that one is
      // unset. With neither, the text is dropped.
      if (gameClientHooks.showToast) {
        gameClientHooks.showToast(text);
      } else if (gameHooks.showToast) {
        gameHooks.showToast(text);
      }
      break;
    }
    case 17:  // SE_ForceSpectator
      if (ready()) call(gameClientHooks.startSpectator);
      break;
    case 18: {  // SE_NotifyAboutClientName
      const int id = r.readU16();
      const std::string name = readText(r);
      if (!ready()) break;
      if (!knownPlayer(id, "SE_NotifyAboutClientName")) break;
      if (NetPlayerEntry* player = findNetPlayer(id)) {
        player->playerName = name;
        // The name is kept in two places. The entry lasts without a body, while the component
        // exists only when a body could be made, so it is tested before the copy.
        if (player->np.alive()) player->np->playerName = name;
        eng::logInfo("Network player {} is {}", id, name);
      }
      break;
    }
    case 19: {  // SE_SetPlayerSkinQX
      const int id = r.readU16();
      std::array<uint8_t, 4> addons{}, colours{};
      // The four addon bytes come first, then the four colours, then the skin; the separate loops
      // keep that wire order.
      for (uint8_t& a : addons) a = r.readU8();
      for (uint8_t& c : colours) c = r.readU8();
      const uint8_t skin = r.readU8();
      if (ready() && knownPlayer(id, "SE_SetPlayerSkinQX")) call(gameClientHooks.setPlayerSkinQX, id, addons, colours, skin);
      break;
    }
    case 20:
    case 21: {  // SE_ChatTextWhite, SE_ChatTextGreen
      const std::string text = readText(r);
      if (ready()) chat(text, type == 20 ? eng::Color{1, 1, 1, 1} : eng::Color{0, 1, 0, 1});
      break;
    }
    case 22: {  // SE_AlivePlayersCountTeamGame
      const int ra1 = r.readU8(), rt = r.readU8(), ba = r.readU8(), bt = r.readU8();
      if (!ready()) break;
      // The four counts are stored first because the refresh below takes no arguments.
      last_redsAlive = ra1;
      last_redsTot = rt;
      last_bluesAlive = ba;
      last_bluesTot = bt;
      force_updateAliveNumberTeam();
      break;
    }
    case 23: {  // SE_RequestRespawnPosForTeam
      const int code = r.readU8();
      if (ready()) call(gameClientHooks.respawnPlayerForTeam, getGameTeamForNetTeam(code));
      break;
    }
    case 24:
    case 25:
    case 83: {  // killed for inactivity, suicide, killed by the zone
      const std::string name = readText(r);
      if (!ready()) break;
      // The three events share one payload and differ only in this ending, so a fourth type added
      // to the case labels would get the zone text.
      const char* tail = type == 24 ? " has been killed by System for inactivity."
                         : type == 25 ? " commited suicide."
                                      : " was killed by ZONE.";
      call(gameClientHooks.killNotification, "Player " + name + tail);
      break;
    }
    case 26: {  // SE_VehicleShoot
      const int id = r.readU16();
      if (ready()) call(gameClientHooks.vehicleShoot, id);
      break;
    }
    case 27:  // SE_YouHaveBeenZombified
      if (ready()) call(gameClientHooks.zombify);
      break;
    case 28: {  // SE_AlivePlayersCountZombieGame
      const int za = r.readU8(), zt = r.readU8(), sa = r.readU8(), st = r.readU8();
      if (ready()) updateAliveNumberZombie(za, zt, sa, st);
      break;
    }
    case 29: {  // SE_ChatTextColorRGB
      const std::string text = readText(r);
      // A colour byte of 0 to 255 becomes 0 to 1: 51 gives 0.2. Alpha does not travel and is fixed
      // at 1.
      const float red = r.readU8() / 255.0f, green = r.readU8() / 255.0f, blue = r.readU8() / 255.0f;
      if (ready()) chat(text, eng::Color{red, green, blue, 1});
      break;
    }
    case 30:
    case 31:  // SE_DisableVehiclesInThisGame, SE_EnableVehiclesInThisGame
      // Types 30 and 31 have no payload; the type itself is the switch, with 31 turning vehicles
      // on.
      if (ready()) setMultiplayerVehiclesEnabled(type == 31);
      break;
    case 32: {  // SE_CenterPrint
      const std::string text = readText(r);
      if (ready()) call(gameClientHooks.fastNotification, text, std::string(), 10.0f);
      break;
    }
    case 33: {  // SE_SpawnBuild
      // This local hides the event number of the same name. ready() still compares the event
      // number, since the lambda captured the parameter before this scope began.
      const int index = r.readU16();
      const int buildable = r.readU8(), rotation = r.readU8();
      const int x = r.readI16(), y = r.readI16(), z = r.readI16();
      if (ready()) call(gameClientHooks.spawnBuild, index, buildable, rotation, x, y, z);
      break;
    }
    case 34: {  // SE_RemoveBuild
      const int index = r.readU16();
      if (ready()) call(gameClientHooks.removeBuild, index);
      break;
    }
    case 35: {  // SE_WarpTo
      const eng::Vec3 pos = readVec(r);
      if (ready()) call(gameClientHooks.setLocalPlayerPosition, pos);
      break;
    }
    case 36: {  // SE_SpawnTurret
      const int id = r.readU16();
      const int item = r.readU8();
      // The byte is not used, but it must be read or the position after it would start one byte
      // too early.
      r.readI8();
      const eng::Vec3 pos = readVec(r);
      if (!ready()) break;
      const auto it = itemOf(item, "SE_SpawnTurret");
      if (!it) break;
      // A constructible can arrive through this event as well and takes the same hook as in event
      // 6.
      if (gameClientHooks.isConstructible && gameClientHooks.isConstructible(*it)) {
        call(gameClientHooks.spawnConstructible, id, *it, pos);
      } else {
        call(gameClientHooks.spawnTurret, id, *it, pos);
      }
      break;
    }
    case 37: {  // SE_RemoveTurret
      const int id = r.readU16();
      if (ready()) call(gameClientHooks.removeTurret, id);
      break;
    }
    case 38: {  // SE_SpawnVehicle
      const int id = r.readU16();
      const int item = r.readU8();
      const float yaw = BinaryUtils::readAngle360AsByte(r);
      // Both angles stand before the position on the wire, although netSpawnVehicle takes the
      // position first.
      const float turretYaw = BinaryUtils::readAngle360AsByte(r);
      const eng::Vec3 pos = readVec(r);
      if (ready())
        if (const auto it = itemOf(item, "SE_SpawnVehicle")) netSpawnVehicle(id, *it, pos, yaw, turretYaw);
      break;
    }
    case 39:
    case 51: {  // SE_RemoveVehicle, SE_VehicleShowDestroyedModel
      const int id = r.readU16();
      if (ready()) call(type == 39 ? gameClientHooks.removeVehicle : gameClientHooks.vehicleShowDestroyed, id);
      break;
    }
    case 40: {  // SE_EnableSpecialMode
      const uint8_t mode = r.readU8();
      const float duration = r.readF32();
      // ready() is evaluated before the hook test, so the event is acknowledged even when no hook
      // is installed.
      if (ready() && gameClientHooks.enableSpecialMode)
        eachSpecialMode(mode, [&](SpecialMode m) { gameClientHooks.enableSpecialMode(m, duration); });
      break;
    }
    case 41: {  // SE_StopSpecialMode
      const uint8_t mode = r.readU8();
      if (ready() && gameClientHooks.stopSpecialMode)
        eachSpecialMode(mode, [&](SpecialMode m) { gameClientHooks.stopSpecialMode(m); });
      break;
    }
    case 42:  // SE_SpawnElement: read, no effect
      r.readU16();
      r.readU16();
      readVec(r);
      r.readI8();
      r.readI8();
      r.readI8();
      // The result is ignored, but the call is needed: it throws on cut data and records the
      // number, so the event is acknowledged.
      ready();
      break;
    case 43:  // SE_RemoveElement: read, no effect
      r.readU16();
      ready();
      break;
    case 44: {  // SE_SetElementParm
      const int id = r.readU16();
      const int command = r.readU8();
      if (!ready()) break;
      // The lookup does not create an element: a command for an unknown id is logged and dropped,
      // unlike events 68 to 71, which register the id.
      if (NetElement* element = NetElement::getNetElementByID(id)) {
        element->onNetCommand(static_cast<ElementParm>(command));
      } else {
        eng::logWarning("SE_SetElementParm: no element with id {}", id);
      }
      break;
    }
    case 45:  // SE_TakeAll
      if (ready()) call(gameClientHooks.takeAllItems);
      break;
    case 47: {  // SE_SetPlayerSkinBlocky
      const int id = r.readU16();
      const uint8_t model = r.readU8(), colour = r.readU8();
      if (ready() && knownPlayer(id, "SE_SetPlayerSkinBlocky")) call(gameClientHooks.setPlayerSkinBlocky, id, model, colour);
      break;
    }
    case 48:
    case 50: {  // SE_SpawnPhys, SE_SpawnPhysWithRot
      eng::logInfo("PHYS SPAWN RECEIVED");
      const int id = r.readU16();
      const int model = r.readU8();
      const eng::Vec3 pos = BinaryUtils::readHalfVec(r);
      // Type 48 sends no angles, so they are zero and no bytes are read for them; type 50 has a
      // second vector after the position.
      const eng::Vec3 angles = type == 50 ? BinaryUtils::readHalfVec(r) : eng::Vec3(0.0f);
      if (ready()) netSpawnPhys(id, model, pos.x, pos.y, pos.z, angles.x, angles.y, angles.z);
      break;
    }
    case 52:
    case 53:
    case 56:
    case 57: {  // purifier started / ready, food taken, water taken
      const int id = r.readU16();
      // The wire type is cast straight to StationEvent, here and in the next group, so those
      // enumerators must keep the protocol's numbers. The two zeros fill the slot and time that
      // these events lack.
      if (ready()) call(gameClientHooks.stationEvent, static_cast<StationEvent>(type), id, 0, 0.0f);
      break;
    }
    case 54:
    case 55:
    case 58:
    case 60:
    case 61: {  // cooker started / ready, seed-box slot finished / taken, torch
      const int id = r.readU16();
      const int arg = r.readU8();
      // The extra byte is passed on as it came; its meaning depends on the event type.
      if (ready()) call(gameClientHooks.stationEvent, static_cast<StationEvent>(type), id, arg, 0.0f);
      break;
    }
    case 59: {  // SE_SeedboxSlotStarted
      const int id = r.readU16();
      const int slot = r.readU8();
      const float time = r.readF32();
      if (ready()) call(gameClientHooks.stationEvent, StationEvent::SeedboxSlotStarted, id, slot, time);
      break;
    }
    case 62: {  // SE_StuffText
      const std::string text = readText(r);
      // The text takes the same path as a line typed by the player: outside the Offline state it
      // is queued as a client event for the next player-state packet, unless it is blank.
      if (ready()) OnLocalPlayerChatSay(text);
      break;
    }
    case 63: {  // SE_SetWaterLevel
      const float level = r.readF32();
      if (ready()) call(gameClientHooks.setWaterLevel, level);
      break;
    }
    case 64: {  // SE_TakeAllItemsOfTypeFromPlayer
      const int item = r.readU8();
      if (ready())
        if (const auto it = itemOf(item, "SE_TakeAllItemsOfTypeFromPlayer")) call(gameClientHooks.takeAllItemsOfType, *it);
      break;
    }
    case 65: {  // SE_SpawnOverrideTeam: an AITeam number as it is
      const int team = r.readU8();
      if (!ready()) break;
      // The byte cannot be negative, so testing the upper end is enough. A larger number is logged
      // and changes nothing, but remains acknowledged.
      if (team <= static_cast<int>(AITeam::SkipTeam)) {
        call(gameClientHooks.setSpawnOverrideTeam, team);
      } else {
        eng::logWarning("SE_SpawnOverrideTeam: {} names no team", team);
      }
      break;
    }
    case 66: {  // SE_DebugLine
      const eng::Vec3 from = readVec(r);
      const eng::Vec3 to = readVec(r);
      const float red = r.readU8() / 255.0f, green = r.readU8() / 255.0f, blue = r.readU8() / 255.0f;
      const float seconds = r.readF32();
      if (ready()) call(gameClientHooks.debugLine, from, to, eng::Color{red, green, blue, 1}, seconds);
      break;
    }
    case 67: {  // SE_RegisterModel
      const int id = r.readU16();
      const std::string path = readText(r);
      std::array<uint8_t, 16> md5{};
      // The digest is 16 raw bytes with no length before it, so the array's size sets how far the
      // reader moves.
      r.readBytes(md5.data(), md5.size());
      if (ready()) registerModel(id, path, md5);
      break;
    }
    case 68:
    case 69:
    case 70:
    case 71: {  // SE_SetElementPos, Model, Angles, Scale
      const int id = r.readU16();
      eng::Vec3 value(0.0f);
      if (type == 69) {
        // The model number borrows the vector's x to share the code below. A float holds every
        // 16-bit integer exactly, so the cast back to int loses nothing.
        value.x = static_cast<float>(r.readU16());
      } else {
        value = readVec(r);
      }
      // ready() must stand first: the event is then recorded even when no engine is running, and
      // the element registry is not touched in that case.
      if (!ready() || !eng::Engine::currentOrNull()) break;
      NetElement* element = NetElement::registerNetElementByID(id);
      // Registration can yield no element, and the event then has no effect.
      if (!element) break;
      if (type == 68) element->setElementPosition(value.x, value.y, value.z);
      if (type == 69) element->setElementModel(static_cast<int>(value.x));
      if (type == 70) element->setElementAngles(value.x, value.y, value.z);
      if (type == 71) element->setElementScale(value.x, value.y, value.z);
      break;
    }
    case 72:
    case 73: {  // SE_GUI_MessageBox, SE_GUI_YesNo
      const std::string title = readText(r);
      const std::string text = readText(r);
      if (ready())
        call(type == 72 ? gameClientHooks.showServerMessageBox : gameClientHooks.showServerYesNo, title, text);
      break;
    }
    case 74: {  // SE_GUI_Choose
      const std::string title = readText(r);
      readText(r);  // the text is not shown
      const int n = r.readU8();
      std::vector<std::pair<std::string, std::string>> choices;
      // Each choice pairs its label with its zero-based position as text, so the third one is
      // paired with "2". Only one of the two arguments reads from the packet, so their evaluation
      // order does not matter.
      for (int i = 0; i < n && !r.failed(); ++i) choices.emplace_back(readText(r), std::to_string(i));
      if (ready()) call(gameClientHooks.showActionChooser, title, choices);
      break;
    }
    case 75: {  // SE_LocalPlayer_WearProp
      const int id = r.readU16();
      if (ready()) call(gameClientHooks.wearProp, id);
      break;
    }
    case 76:  // SE_ForceLocalPlayerLeaveHisProp
      if (ready()) call(gameClientHooks.leaveProp);
      break;
    case 77:
    case 78:
    case 79: {  // raft items, crafting button, life functions
      // Exactly 1 means on for these three switches; 2 would be off, whereas event 81 takes any
      // nonzero byte as on.
      const bool on = r.readU8() == 1;
      if (!ready()) break;
      if (type == 77) NetworkedGameSettings::onNetworkPacketRaftItems(on);
      if (type == 78) NetworkedGameSettings::onNetworkPacketCraftingButton(on);
      if (type == 79) NetworkedGameSettings::onNetworkPacketLifeFunctions(on);
      break;
    }
    case 80: {  // SE_SetGameZonePos
      const eng::Vec3 pos = BinaryUtils::readHalfVec(r);
      if (ready()) gameZone_setGameZonePos(pos.x, pos.y, pos.z);
      break;
    }
    case 81: {  // SE_SetGameZone
      const bool on = r.readU8() != 0;
      if (ready()) gameZone_setGameZone(on);
      break;
    }
    case 82: {  // SE_SetGameZoneRadius
      // The radius comes before the speed, both as half-precision numbers.
      const float radius = BinaryUtils::readHalf(r);
      const float speed = BinaryUtils::readHalf(r);
      if (ready()) gameZone_setGameZoneRadius(radius, speed);
      break;
    }
    case 84: {  // SE_LinkBoxIDToChest
      const int construction = r.readU16();
      const int box = r.readU16();
      if (ready()) call(gameClientHooks.linkBoxToChest, construction, box);
      break;
    }
    case 85: {  // SE_SetTeam
      const int code = r.readU8();
      if (ready()) call(gameClientHooks.setLocalPlayerTeam, getGameTeamForNetTeam(code));
      break;
    }
    // With no length on the wire, an unknown event cannot be skipped: the start of the next one is
    // not known. The exception therefore gives up the rest of the block, while events before this
    // one stay applied.
    default:
      throw NetGameError("[parsePendingServerEvents] Unknown Event type " + unknownEventName(type) + " (" +
                         std::to_string(type) + ") at pos " + std::to_string(typePos) + " of " +
                         std::to_string(r.size()) + playersInfoStr);
  }
}

void NetGame::applyServerEnding(std::vector<PlayerSummary>& rows) {
  // Highest kills first. The sort is stable, so players with equal kills keep the order in which
  // the server listed them.
  std::stable_sort(rows.begin(), rows.end(), [](const PlayerSummary& a, const PlayerSummary& b) { return a.kills > b.kills; });
  // Ranks follow position and ties do not share one: kills of 2, 5 and 5 become 5, 5 and 2 with
  // ranks 1, 2 and 3.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int>(i) + 1;
  eng::logInfo("The match ended: {} players in the summary", rows.size());
  call(gameClientHooks.showGameSummary, rows);
}

// False means that no hook is set or that the hook made no vehicle. Event 6 uses this to fall back
// to another kind of spawn; event 38 ignores it.
bool NetGame::netSpawnVehicle(int netItemIndex, ItemType it, const eng::Vec3& pos, float yaw, float turretYaw) {
  return gameClientHooks.spawnVehicle && gameClientHooks.spawnVehicle(netItemIndex, it, pos, yaw, turretYaw);
}

void NetGame::OnActionChoosed(int /*id*/, const std::string& /*codeName*/, const std::string& /*label*/) {
  call(gameClientHooks.hideActionChooser);
}

}  // namespace net
