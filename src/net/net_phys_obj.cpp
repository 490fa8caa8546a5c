// A server physics object: kinematic and eased toward the server's target
// unless this client simulates it; the game client hears of its destruction.
#include "net/net_phys_obj.h"

#include "net/net_game.h"

namespace net {

void NetPhysObj::setTargetEU(float pitch, float yaw, float roll) { tgQuat = eng::quatFromEuler(pitch, yaw, roll); }

void NetPhysObj::onCreate() { rb = object()->getComponent<eng::Rigidbody>(); }

void NetPhysObj::update() {
  if (rb.alive() && rb->isKinematic() == bSyncedByMe) rb->setKinematic(!bSyncedByMe);
  if (bSyncedByMe) return;
  eng::Object* o = object();
  o->setPositionAndRotation(glm::mix(o->position(), tgPos, 0.1f), eng::slerp(o->rotation(), tgQuat, 0.1f));
}

void NetPhysObj::onDestroy() {
  if (NetGame::exists()) NetGame::Singleton().onNetPhysDestroyed(this);
}

}  // namespace net
