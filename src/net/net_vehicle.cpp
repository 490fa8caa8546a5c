// The network vehicle's physics step: the local driver's vehicle stays
// dynamic; any other is kinematic and eased toward the server's pose.
#include "net/net_vehicle.h"

#include "characters/body/character.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "vehicles/vehicle.h"

namespace net {

void NetVehicle::fixedUpdate() {
  Vehicle* v = veh.get();
  if (!v) return;
  eng::Rigidbody* body = v->rb.get();
  if (v->isLocalPlayerInside()) {
    if (body) body->setKinematic(false);
    return;
  }
  if (body) body->setKinematic(true);
  eng::Object* o = v->object();
  o->setPositionAndRotation(glm::mix(o->position(), tgPos, 0.1f), eng::slerp(o->rotation(), tgRot, 0.1f));
  timeSinceHasNoDriver += eng::Engine::current().time().fixedDeltaTime;
}

}  // namespace net
