#pragma once
// NetPhysObj: a physics object the game server spawned. While this client
// simulates it (bSyncedByMe) its rigid body is dynamic and reported to the
// server; otherwise the body is kinematic and eases a tenth of the way to the
// server's target each frame.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/rigidbody.h"

#include <cstdint>

namespace net {

class NetPhysObj : public eng::Component {
  ENG_TYPE(NetPhysObj, eng::Component)

 public:
  int32_t netPhysID = 0;
  bool bSyncedByMe = false;
  bool bPrevSyncedByMe = false;
  eng::Quat tgQuat{1, 0, 0, 0};
  eng::Vec3 tgPos{0.0f};
  eng::Vec3 velocity{0.0f};
  eng::Vec3 angularVelocity{0.0f};
  eng::Handle<eng::Rigidbody> rb;

  void setTargetPos(float x, float y, float z) { tgPos = {x, y, z}; }
  // Euler angles in degrees.
  void setTargetEU(float pitch, float yaw, float roll);

  void onCreate() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace net
