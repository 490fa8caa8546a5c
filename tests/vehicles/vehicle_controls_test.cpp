// The player's side: doors that seat the local player or explain why not,
// the driver's keys reaching the physics, the autopilot's values left alone,
// and the free camera's angles and distance.
#include "vehicle_fixture.h"

#include "vehicles/vehicle_camera_free.h"
#include "ui/input/input_controller.h"

#include "engine/input/input.h"

namespace {

using vehicle_test::VehicleTest;

// Puts a floor under the player and the car. Input is injected into the engine's own input object,
// so the tests take the same path as real keys.
class VehicleControlsTest : public VehicleTest {
 protected:
  VehicleControlsTest() { floor(); }
  VehicleComponentInteraction* door(Vehicle* v, const char* node) {
    return v->object()->findDeepChild(node)->getComponent<VehicleComponentInteraction>();
  }
  eng::Input& input() { return eng::Input::of(engine); }
};

TEST_F(VehicleControlsTest, DoorsOfferEntryAndSeatThePlayerAtTheirSeat) {
  Character* me = player({0, 0, 6});
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  VehicleComponentInteraction* lf = door(v, "door_lf_ok");
  EXPECT_EQ(lf->GetHint(), "enter the vehicle");
  EXPECT_EQ(lf->GetInteractionIcoType(), static_cast<int>(InteractionIconType::Door));
  EXPECT_EQ(lf->GetTarget(), v->object()->findDeepChild("door_lf_ok"));
  const eng::Object* lfNode = lf->GetTarget();
  // The point to walk to lies 0.75 behind the door node along its forward axis, not at the node
  // itself.
  EXPECT_NEAR(glm::distance(lf->GetInteractionablePosition(), lfNode->position() - 0.75f * lfNode->forward()), 0, 1e-4f);
  EXPECT_TRUE(lf->GetState());

  lf->OnLocalPlayerInteraction();
  ASSERT_TRUE(me->isInVehicle());
  EXPECT_EQ(me->currentVehicleSeat, 0);
  EXPECT_TRUE(v->isOwner(me));
  const glm::vec3 front = v->ped_frontseat->localPosition();
  // ped_frontseat marks the passenger's side. The driver's place is that point mirrored across the
  // car's length (x negated) and raised by 0.5, in the car's own space.
  EXPECT_NEAR(glm::distance(me->object()->localPosition(), glm::vec3(-front.x, front.y + 0.5f, front.z)), 0, 1e-4f);
  EXPECT_FALSE(door(v, "door_rr_ok")->GetState()) << "not offered while the player sits in a vehicle";

  me->onButtonExitVehicle();
  EXPECT_FALSE(me->isInVehicle());
  door(v, "door_rr_ok")->OnLocalPlayerInteraction();
  EXPECT_EQ(me->currentVehicleSeat, 3);
}

// Two refusals that behave differently: a wreck answers with a toast, while a recent network
// driver makes the door inactive and the attempt does nothing.
TEST_F(VehicleControlsTest, ADestroyedVehicleExplainsItselfAndANetworkDriverBlocksForTwoSeconds) {
  Character* me = player({0, 0, 6});
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  VehicleComponentInteraction* lf = door(v, "door_lf_ok");
  v->applyDamage_offline(nullptr, 1000, ItemType::WP_Ak47);
  lf->OnLocalPlayerInteraction();
  EXPECT_FALSE(me->isInVehicle());
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], "This vehicle is destroyed.");
  v->repairTank();

  // The hook reads this variable by reference, so changing it moves the clock without waiting. One
  // second still blocks; exactly two no longer does.
  float sinceDriver = 1;
  VehicleNetHooks::timeSinceHasNoDriver = [&](const Vehicle&) { return sinceDriver; };
  EXPECT_TRUE(lf->isEnterBlockedByOtherNetPlayer());
  EXPECT_FALSE(lf->GetState());
  lf->OnLocalPlayerInteraction();
  EXPECT_FALSE(me->isInVehicle());
  sinceDriver = 2;
  EXPECT_TRUE(lf->GetState());
  lf->OnLocalPlayerInteraction();
  EXPECT_TRUE(me->isInVehicle());
}

TEST_F(VehicleControlsTest, AnArmedWreckAsksForARepairOffline) {
  player({0, 0, 6});
  // A main_gun node under the template is what makes the jeep armed. It has to be there before the
  // spawn, because the spawned car is a copy of the template.
  engine.createTemplate("main_gun", jeep);
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  v->applyDamage_offline(nullptr, 5000, ItemType::Tank);
  door(v, "door_lf_ok")->OnLocalPlayerInteraction();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0],
            "This tank is destroyed. You should repair it before using. Go to Extras menu (GREEN ICON at the bottom of "
            "the screen)");
}

// Keys stay down across frames until they are let go, so W, D and Space pressed beforehand act in
// the first frame with a driver. Opposite keys then cancel out: W with S and A with D both give 0.
TEST_F(VehicleControlsTest, TheDriversKeysReachThePhysicsAndALetGoVehicleRollsFree) {
  Character* me = player({0, 0, 6});
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  VehiclePhysics& vp = physicsOf(v);
  input().injectKeyDown(eng::KeyCode::W);
  input().injectKeyDown(eng::KeyCode::D);
  input().injectKeyDown(eng::KeyCode::Space);
  frame();
  EXPECT_EQ(vp.controlVertical, 0) << "nobody drives";
  me->warpToVehicle(v, 0);
  frame();
  EXPECT_EQ(vp.controlVertical, 1);
  EXPECT_EQ(vp.controlHorizontal, 1);
  EXPECT_EQ(vp.controlHandbrake, 1);
  input().injectKeyDown(eng::KeyCode::S);
  input().injectKeyDown(eng::KeyCode::A);
  input().injectKeyUp(eng::KeyCode::Space);
  frame();
  EXPECT_EQ(vp.controlVertical, 0);
  EXPECT_EQ(vp.controlHorizontal, 0);
  EXPECT_EQ(vp.controlHandbrake, 0);

  // The input controller's move actions take the keys' place when it exists.
  InputAction moveX("MoveX"), moveY("MoveY");
  moveX.value = -0.5f;
  moveY.value = 0.25f;
  System_InputController::actionMoveX = &moveX;
  System_InputController::actionMoveY = &moveY;
  System_InputController controller;
  // The singleton and the actions point at locals of this test, so they are all cleared below
  // before those go out of scope.
  System_InputController::singleton = &controller;
  frame();
  EXPECT_EQ(vp.controlVertical, 0.25f);
  EXPECT_EQ(vp.controlHorizontal, -0.5f);
  System_InputController::singleton = nullptr;
  System_InputController::actionMoveX = System_InputController::actionMoveY = nullptr;

  // A bot drives while the local player is on foot: nothing of the player's input reaches it.
  me->removeFromVehicle();
  Character* other = bot({3, 0, 3});
  other->warpToVehicle(v, 0);
  // Set by hand so that the 0 below shows an active write: with a driver who isn't the local
  // player, the handbrake is released too.
  vp.controlHandbrake = 1;
  frame();
  EXPECT_EQ(vp.controlVertical, 0);
  EXPECT_EQ(vp.controlHorizontal, 0);
  EXPECT_EQ(vp.controlHandbrake, 0);
}

// An empty car loses its throttle but keeps its handbrake, so a parked one stays parked. With an
// autopilot set, the throttle is left alone as well, or its own values would be wiped each frame.
TEST_F(VehicleControlsTest, WithoutADriverOnlyAnAutopilotsValuesAreKept) {
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  VehiclePhysics& vp = physicsOf(v);
  vp.controlVertical = 0.4f;
  vp.controlHandbrake = 1;
  frame();
  EXPECT_EQ(vp.controlVertical, 0);
  EXPECT_EQ(vp.controlHandbrake, 1) << "the handbrake is left";
  // Any non-null marker stands for the autopilot of a later layer.
  v->vehAI = reinterpret_cast<VehicleAI*>(v);
  vp.controlVertical = 0.4f;
  frame();
  EXPECT_EQ(vp.controlVertical, 0.4f);
  EXPECT_FALSE(door(v, "door_lf_ok")->GetState()) << "an autopilot's doors are never offered";
  // Taken off again before the fixture removes the car, since it points at no real autopilot.
  v->vehAI = nullptr;
}

// Yaw wraps into 0 to 360 (-30 becomes 330, 400 becomes 40), while pitch stops at 89 either way,
// just short of looking straight up or down.
TEST_F(VehicleControlsTest, TheFreeCameraWrapsYawClampsPitchAndKeepsItsDistance) {
  Vehicle* v = spawnJeep({0, 0.5f, 0});
  auto* cam = v->object()->addComponent<VehicleCameraFree>();
  frame();
  cam->setYaw(-30);
  EXPECT_FLOAT_EQ(cam->Yaw(), 330);
  cam->setYaw(400);
  EXPECT_FLOAT_EQ(cam->Yaw(), 40);
  cam->setPitch(120);
  EXPECT_FLOAT_EQ(cam->Pitch(), 89);
  cam->setPitch(-120);
  EXPECT_FLOAT_EQ(cam->Pitch(), -89);
  // Scrolling up brings the camera closer and down takes it away. The -100 overshoots by far and
  // ends at the far limit of 32, as the +100 later does at the near limit of 2.
  for (float scroll : {10.0f, 10.0f, -100.0f}) {
    input().injectScroll({0, scroll});
    frame();
  }
  EXPECT_FLOAT_EQ(cam->CarCameraDistance, 32);
  input().injectScroll({0, 100});
  frame();
  EXPECT_FLOAT_EQ(cam->CarCameraDistance, 2);
  // The camera stands the distance back along its view from the vehicle.
  const eng::Object* camObj = eng::Camera::main(engine)->object();
  // Going the current distance of 2 forward from the camera has to arrive at the car, which checks
  // position and direction together.
  EXPECT_NEAR(glm::distance(camObj->position() + camObj->forward() * 2.0f, v->object()->position()), 0, 1e-3f);

  // A click captures the mouse; its moves then turn the camera; Escape frees it.
  input().injectMouseButton(0, true);
  frame();
  EXPECT_TRUE(cam->_lockedCursor);
  EXPECT_EQ(input().cursorLockState(), eng::CursorLockMode::Locked);
  // The button is let go first, so Escape is the only input left to act on the captured mouse.
  input().injectMouseButton(0, false);
  input().injectKeyDown(eng::KeyCode::Escape);
  frame();
  EXPECT_FALSE(cam->_lockedCursor);
  EXPECT_TRUE(input().cursorVisible());
}

}  // namespace
