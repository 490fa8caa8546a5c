// The physics objects the game server spawns: spawning from a template, the
// two lists, the block this client sends about the objects it simulates and
// the server's block of who simulates what and where everything should be.
// Ids travel as 16 bits; they are read and compared unsigned everywhere, so
// an id above 32,767 names the same object in spawn events and blocks.
#include "engine/engine.h"
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/net_phys_models_manager.h"

#include <algorithm>

namespace net {
namespace {

// A lambda, so that the erase_if calls below inline it.
constexpr auto gone = [](const eng::Handle<NetPhysObj>& h) {
  const NetPhysObj* obj = h.get();
  return !obj || obj->isDestroyed();
};

void writeVec(ByteWriter& out, const eng::Vec3& v) { BinaryUtils::writeHalfVec(out, v.x, v.y, v.z); }

}  // namespace

void NetGame::netSpawnPhys(int netPhysID, int modelID, float x, float y, float z, float pitch, float yaw, float roll) {
  eng::Object* prefab = NetPhysModelsManager::getPrefabSave(modelID);
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!prefab || !engine) {
    eng::logError("netSpawnPhys: failed to instantiate model {}!", modelID);
    return;
  }
  const eng::Vec3 position{x, y, z};
  const eng::Quat rotation = eng::quatFromEuler(pitch, yaw, roll);
  eng::Object* copy = engine->instantiate(prefab, position, rotation);
  if (!copy) {
    eng::logError("netSpawnPhys: failed to instantiate model {}!", modelID);
    return;
  }
  copy->setActive(true);
  auto* phys = copy->addComponent<NetPhysObj>();
  phys->netPhysID = netPhysID;
  phys->tgPos = position;
  phys->tgQuat = rotation;
  allPhysObjs.emplace_back(phys);
  eng::logInfo("Physics object {} spawned from template {} at ({:.1f}, {:.1f}, {:.1f})", netPhysID, modelID, x, y, z);
}

NetPhysObj* NetGame::findNetPhysObj(int netPhysID) {
  for (const eng::Handle<NetPhysObj>& h : allPhysObjs)
    if (!gone(h) && h->netPhysID == netPhysID) return h.get();
  return nullptr;
}

void NetGame::onNetPhysDestroyed(NetPhysObj* obj) {
  std::erase_if(syncedByMe, [obj](const eng::Handle<NetPhysObj>& h) { return h.get() == obj; });
  std::erase_if(allPhysObjs, [obj](const eng::Handle<NetPhysObj>& h) { return h.get() == obj; });
}

void NetGame::removeNullObjsForSafety() {
  std::erase_if(syncedByMe, gone);
  std::erase_if(allPhysObjs, gone);
}

void NetGame::sendPhysState(ByteWriter& writer) {
  removeNullObjsForSafety();
  const size_t count = syncedByMe.size() & 0xff;
  writer.writeU8(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) {
    NetPhysObj& obj = *syncedByMe[i];
    const eng::Object* o = obj.object();
    const eng::Rigidbody* rb = obj.rb.get();
    writer.writeU16(static_cast<uint16_t>(obj.netPhysID));
    writeVec(writer, o->position());
    writeVec(writer, o->eulerAngles());
    writeVec(writer, rb ? rb->velocity() : eng::Vec3(0.0f));
    writeVec(writer, rb ? rb->angularVelocity() : eng::Vec3(0.0f));
  }
}

void NetGame::parsePhysState(ByteReader& reader) {
  // The block says anew which objects this client simulates.
  syncedByMe.clear();
  const int simulated = reader.readU8();
  // The live objects by id (the first spawned first), for the block's lookups;
  // the gone ones leave the list as removeNullObjsForSafety drops them.
  physIndex_.clear();
  size_t kept = 0;
  for (size_t i = 0; i < allPhysObjs.size(); ++i) {
    NetPhysObj* obj = allPhysObjs[i].get();
    if (!obj || obj->isDestroyed()) continue;
    if (kept != i) allPhysObjs[kept] = allPhysObjs[i];
    ++kept;
    obj->bPrevSyncedByMe = obj->bSyncedByMe;
    obj->bSyncedByMe = false;
    physIndex_.emplace_back(obj->netPhysID, obj);
  }
  allPhysObjs.resize(kept);
  const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Objects are mostly spawned in id order: the list is then sorted already.
  if (!std::is_sorted(physIndex_.begin(), physIndex_.end(), byId))
    std::stable_sort(physIndex_.begin(), physIndex_.end(), byId);
  // The first entry of the id. Blocks mostly list ids in rising order, so
  // the entry after the last one found is tried before a search.
  size_t next = 0;
  auto find = [this, &next](int id) -> NetPhysObj* {
    const size_t n = physIndex_.size();
    if (next < n && physIndex_[next].first == id && (next == 0 || physIndex_[next - 1].first < id))
      return physIndex_[next++].second;
    const auto at = std::lower_bound(physIndex_.begin(), physIndex_.end(), id,
                                     [](const auto& entry, int wanted) { return entry.first < wanted; });
    if (at == physIndex_.end() || at->first != id) return nullptr;
    next = static_cast<size_t>(at - physIndex_.begin()) + 1;
    return at->second;
  };
  for (int i = 0; i < simulated; ++i) {
    const int id = reader.readU16();
    if (reader.failed()) break;
    NetPhysObj* obj = find(id);
    if (!obj) continue;
    // Taken over: the local simulation goes on with the server's last motion.
    if (!obj->bPrevSyncedByMe && obj->rb.alive()) {
      obj->rb->setKinematic(false);
      obj->rb->setVelocity(obj->velocity);
      obj->rb->setAngularVelocity(obj->angularVelocity);
    }
    obj->bSyncedByMe = true;
    syncedByMe.emplace_back(obj);
  }
  const int records = reader.readU8();
  for (int i = 0; i < records && !reader.failed(); ++i) {
    const int id = reader.readU16();
    const eng::Vec3 position = BinaryUtils::readHalfVec(reader);
    const eng::Vec3 angles = BinaryUtils::readHalfVec(reader);
    const eng::Vec3 velocity = BinaryUtils::readHalfVec(reader);
    const eng::Vec3 angularVelocity = BinaryUtils::readHalfVec(reader);
    if (reader.failed()) break;
    NetPhysObj* obj = find(id);
    if (!obj) continue;
    obj->setTargetPos(position.x, position.y, position.z);
    obj->setTargetEU(angles.x, angles.y, angles.z);
    obj->velocity = velocity;
    obj->angularVelocity = angularVelocity;
  }
  if (reader.failed())
    throw NetGameError("[parsePhysState] End of data at pos " + std::to_string(reader.position()) + " of " +
                       std::to_string(reader.size()));
}

}  // namespace net
