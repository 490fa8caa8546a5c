// The player-state packet the client sends eight times a second while
// playing (seed, player id, pending client events, the local player's
// position, view, weapon, flags and ride, the server-event acknowledgement,
// the physics block), and the game's reports that queue client events.
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/packet.h"

namespace net {
namespace {

// The bits the local body itself decides.
constexpr uint32_t kBodyFlags =
    PF_InAir | PF_Crouched | PF_Sprinting | PF_Aiming | PF_Attack | PF_Reloading | PF_HasParachute;

void writeVec(ByteWriter& out, const eng::Vec3& v) {
  out.writeF32(v.x);
  out.writeF32(v.y);
  out.writeF32(v.z);
}

}  // namespace

void NetGame::buildPlayerStatePacket(ByteWriter& out) {
  out.clear();
  NetSecurity::beginPacket(out, C2G_PlayerState);
  out.writeI32(randomSeed);
  // The id travels in 16 bits, so it must fit an int16_t.
  out.writeI16(static_cast<int16_t>(clientID));
  eventsQueue.writeTo(out);
  uint32_t flags = 0;
  const std::optional<LocalPlayerSnapshot> local =
      gameClientHooks.localPlayer ? gameClientHooks.localPlayer() : std::nullopt;
  if (local) {
    writeVec(out, local->position);
    BinaryUtils::writeAngle360AsByte(out, local->pitch);
    BinaryUtils::writeAngle360AsByte(out, local->yaw);
    if (local->vehicle) {
      // A driver sends weapon 0, which keeps the byte in its place; the ride itself follows after
      // the flags.
      out.writeU8(0);
      flags |= PF_InVehicle;
      if (local->vehicle->armed) flags |= PF_VehicleHasTurret;
    } else {
      // Weapon numbers 0 to 249 pass. The throw leaves a partial packet in out, which the clear()
      // of the next build discards.
      if (local->weaponNumber >= 250 || local->weaponNumber < 0)
        throw NetGameError("Cur weapon ID must fit into 8 bits. Update protocol or remove some weapons from game.");
      out.writeU8(static_cast<uint8_t>(local->weaponNumber));
      if (local->weaponNumber != 0 && local->weaponTargetPoint) flags |= PF_WeaponHasTargetPos;
    }
    // The mask keeps body bits from setting flags that announce optional blocks, which would
    // promise the receiver data that is not written.
    flags |= static_cast<uint32_t>(local->bodyFlags) & kBodyFlags;
    if (local->turretID) flags |= PF_InTurret;
  } else {
    // Fifteen zeros fill the same space as the fields above: 12 bytes of position, two angle bytes
    // and one weapon byte.
    for (int i = 0; i < 15; ++i) out.writeU8(0);
  }
  if (bRespawnPingPong) flags |= PF_Respawned;
  out.writeU32(flags);
  // Only the low 16 bits travel: event 70000 is sent as 4464.
  out.writeU16(static_cast<uint16_t>(lastAckedServerEvent));
  // The optional blocks follow in a fixed order, chosen by the flags already written. Their bits
  // are set only when local holds a value, so using it here is valid.
  if (flags & PF_WeaponHasTargetPos)
    BinaryUtils::writeHalfVec(out, local->weaponTargetPoint->x, local->weaponTargetPoint->y,
                              local->weaponTargetPoint->z);
  if (flags & PF_InVehicle) {
    out.writeU16(static_cast<uint16_t>(local->vehicle->networkedID));
    BinaryUtils::writeAngle360AsByte(out, local->vehicle->angles.x);
    BinaryUtils::writeAngle360AsByte(out, local->vehicle->angles.y);
    BinaryUtils::writeAngle360AsByte(out, local->vehicle->angles.z);
    if (flags & PF_VehicleHasTurret) BinaryUtils::writeAngle360AsByte(out, local->vehicle->targetTurretRot);
  }
  if (flags & PF_InTurret) out.writeU16(static_cast<uint16_t>(*local->turretID));
  sendPhysState(out);
  // Framing comes last, since the length and checksum cover everything written before.
  NetSecurity::Encode(out);
}

void NetGame::OnLocalPlayerChatSay(const std::string& text) {
  if (state() != NetGameState::Offline) {
    Singleton().onLocalPlayerSay(text);
  } else if (gameClientHooks.chatOutput) {
    gameClientHooks.chatOutput(text, eng::Color{0, 1, 0, 1}, 500.0f);
  }
}

void NetGame::onLocalPlayerSay(const std::string& text) {
  // Empty text and text made only of spaces queue nothing.
  if (text.find_first_not_of(' ') == std::string::npos) return;
  eventsQueue.addEvent_LocalPlayerSay(text);
}

void NetGame::onLocalPlayerZoneDamage() {
  if (exists()) Singleton().eventsQueue.addEvent_LocalPlayerZoneDamage();
}

void NetGame::onLocalPlayerLeavesHisProp(int netElementID) {
  Singleton().eventsQueue.addEvent_LocalPlayerLeavesHisProp(netElementID);
}

}  // namespace net
