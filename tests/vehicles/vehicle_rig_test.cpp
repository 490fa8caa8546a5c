// The rig: parts, sides, doors and their seats, wheels and their visible
// copies from node names; template slots and spawning; seat and exit points.
#include "vehicle_fixture.h"

#include "engine/render/primitives.h"
#include "engine/scene_data/renderer.h"

namespace {

using vehicle_test::VehicleTest;

// Vehicles are assembled from named nodes and then inspected for the parts, seats, doors and
// wheels that the manager derived from those names. A custom model goes through an inactive copy,
// LoadVehicle and activation in that order, while the built-in jeep takes the shorter way through
// spawnVehicle. Further tests cover the template slots that spawning draws on, the lookups by name
// and item type, and the points where people sit and get out. Slots 0 and 1 are already filled by
// the fixture, so slot tests work above them.
class VehicleRigTest : public VehicleTest {
 protected:
  // A template holding one mesh node per name (and the hull's handling).
  eng::Object* modelWith(std::initializer_list<const char*> names) {
    eng::Object* root = engine.createTemplate("Custom");
    root->addComponent<Handling>()->handlingName = "Custom";
    for (const char* n : names) {
      eng::Object* o = engine.createTemplate(n, root);
      // Each node gets a mesh and a renderer of its own, since a wheel node without a shared wheel
      // model supplies the mesh for its visible copy.
      o->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Cube));
      o->addComponent<eng::MeshRenderer>();
    }
    return root;
  }
  // Returns a pointer into the vehicle's own list, or null when no part has that name. Don't keep
  // it across a call that removes parts.
  VehicleComponent* part(Vehicle* v, const std::string& name) {
    for (VehicleComponent& c : v->components)
      if (c.name == name) return &c;
    return nullptr;
  }
};

TEST_F(VehicleRigTest, NodeNamesMakePartsSidesDoorsAndWheels) {
  // The endings _ok and _dam choose the intact or damaged model and are dropped from the part's
  // name; "boot" has neither and counts as intact.
  eng::Object* model = modelWith({"door_lf_dam", "door_rr_ok", "bump_front_ok", "bonnet_ok", "boot", "chassis_vlo",
                                  "wheel_lf_dummy", "wheel_extra", "wheel_rear"});
  eng::Object* helpers = engine.createTemplate("collisions_dummy", model);
  // A wheel and a seat are placed below the helper node to show that its whole subtree is
  // discarded, whatever the names in it.
  engine.createTemplate("wheel_under_helpers", helpers);
  engine.createTemplate("ped_frontseat", helpers);
  // The rig is built while the copy is inactive, so its components start only once the parts and
  // wheels are in place.
  eng::Object* copy = engine.instantiateInactive(model);
  manager->LoadVehicle(copy);
  copy->setActive(true);
  auto* v = copy->getComponent<Vehicle>();

  struct Case {
    const char* name;
    VehicleComponentType type;
    VehicleComponentSide side;
    bool ok, dam;
    int seat;  // -1: no door
  };
  const Case cases[] = {
      // A damaged door alone makes its part, with the door's seat.
      {"door_lf", VehicleComponentType::Door, VehicleComponentSide::Left, false, true, 0},
      {"door_rr", VehicleComponentType::Door, VehicleComponentSide::Right, true, false, 3},
      // The letter after the first "_" is 'f': no side.
      {"bump_front", VehicleComponentType::FrontBumper, VehicleComponentSide::Unkown, true, false, -1},
      {"bonnet", VehicleComponentType::Bonnet, VehicleComponentSide::Unkown, true, false, -1},
      {"boot", VehicleComponentType::Boot, VehicleComponentSide::Unkown, true, false, -1},
  };
  // Nine names give only five parts: the three wheels go into their own list and the low-detail
  // chassis becomes no part.
  ASSERT_EQ(v->components.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VehicleComponent* p = part(v, c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, c.type);
    EXPECT_EQ(p->side, c.side);
    EXPECT_EQ(p->ok.alive(), c.ok);
    EXPECT_EQ(p->dam.alive(), c.dam);
    EXPECT_EQ(p->owner, v);
    // The door component sits on the model node, so a part with only a damaged model must be
    // checked through that one.
    eng::Object* node = c.ok ? p->ok.get() : p->dam.get();
    auto* door = node->getComponent<VehicleComponentInteraction>();
    EXPECT_EQ(door != nullptr, c.seat >= 0);
    if (door) {
      EXPECT_EQ(door->seat, c.seat);
    }
  }
  // The low-detail chassis is kept but switched off, unlike the helpers, which are removed.
  EXPECT_FALSE(copy->findDeepChild("chassis_vlo")->activeSelf());
  // The helpers went with everything below them.
  EXPECT_EQ(copy->findDeepChild("collisions_dummy"), nullptr);
  EXPECT_EQ(copy->findDeepChild("wheel_under_helpers"), nullptr);
  EXPECT_FALSE(v->ped_frontseat.alive());

  // Three, not four: the wheel below the helpers was never taken in.
  ASSERT_EQ(v->wheels.size(), 3u);
  EXPECT_EQ(v->wheels[0].alignment, WheelAlignment::LeftFront);
  // A wheel name that gives no position is still accepted as a wheel, but without an alignment.
  EXPECT_EQ(v->wheels[1].alignment, WheelAlignment::None);
  EXPECT_EQ(v->wheels[2].alignment, WheelAlignment::MidRear);
  for (const VehicleWheel& w : v->wheels) {
    ASSERT_TRUE(w.collider.alive());
    // Without a "wheel" model each wheel node's own mesh is copied below it.
    ASSERT_TRUE(w.renderWheel.alive());
    EXPECT_EQ(w.renderWheel->parent(), w.collider->object());
    // The mesh moves to the child, so the collider's node must not draw the wheel a second time.
    EXPECT_EQ(w.collider->object()->getComponent<eng::MeshRenderer>(), nullptr);
  }
  EXPECT_TRUE(copy->getComponent<VehiclePhysics>() && copy->getComponent<PlayerVehicleController>());
  EXPECT_EQ(v->GetWheel(0), v->wheels[0].collider->object());
  // The index runs from 0 to 2 here; one past the end and a negative one both give null.
  EXPECT_EQ(v->GetWheel(3), nullptr);
  EXPECT_EQ(v->GetWheel(-1), nullptr);
}

TEST_F(VehicleRigTest, TheJeepGetsEveryPartSeatAndAWheelCopyOnEachDummy) {
  Vehicle* v = spawnJeep();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->components.size(), 8u);  // four doors, bonnet, boot, two bumpers
  ASSERT_EQ(v->wheels.size(), 4u);
  for (const VehicleWheel& w : v->wheels) {
    ASSERT_TRUE(w.renderWheel.alive());
    EXPECT_EQ(w.renderWheel->name(), "wheel(Clone)");
    EXPECT_NEAR(w.collider->radius, 0.32f, 1e-4f) << "half the model's height";
  }
  EXPECT_EQ(v->object()->findDeepChild("wheel"), nullptr) << "the wheel model is gone once copied";
  // The damaged models are hidden, the intact ones shown.
  EXPECT_TRUE(part(v, "door_lf")->ok->activeSelf());
  EXPECT_FALSE(part(v, "door_lf")->dam->activeSelf());
  EXPECT_FALSE(part(v, "bump_rear")->dam->activeSelf());
  // True selects the damaged model and hides the intact one, so just one of the two is visible.
  part(v, "bump_rear")->SetState(true);
  EXPECT_TRUE(part(v, "bump_rear")->dam->activeSelf());
  EXPECT_FALSE(part(v, "bump_rear")->ok->activeSelf());
  EXPECT_FLOAT_EQ(v->curHealth, 250);
  EXPECT_FALSE(v->isArmed());
  EXPECT_EQ(v->getVehicleType(), ItemType::Jeep);
  // The jeep and tank templates also exist at this point, yet only the spawned vehicle is listed.
  EXPECT_EQ(Vehicle::allVehs.size(), 1u);
}

TEST_F(VehicleRigTest, SlotsGrowRefuseOutOfRangeAndLetTheLaterTemplateWin) {
  eng::Object* a = modelWith({});
  eng::Object* b = modelWith({});
  // Binding slot 5 stretches the list from two entries to six and leaves slots 2 to 4 empty.
  manager->bindVehicle(a, 5);
  EXPECT_EQ(manager->loadVehicles.size(), 6u);
  for (int i = 2; i <= 4; ++i) EXPECT_FALSE(manager->loadVehicles[static_cast<size_t>(i)].alive());
  // A taken slot is reported as an error, but the new template still replaces the old one.
  manager->bindVehicle(b, 5);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "bindVehicle: VEHICLE SLOT ALREADY IN USE! Custom HAS 5"));
  EXPECT_EQ(manager->loadVehicles[5].get(), b);
  // 256 is the first index past the upper limit. The log is cleared each time so that every
  // refusal has to report itself.
  for (int bad : {-1, 256, 100000}) {
    log.clear();
    manager->bindVehicle(a, bad);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "outside 0..255"));
  }
  EXPECT_EQ(manager->loadVehicles.size(), 6u);
}

TEST_F(VehicleRigTest, LookupsByNameAndItemTypeAndUnknownNamesSpawnNothing) {
  EXPECT_EQ(manager->findVeheicleDefForName("Jeep1"), jeep);
  EXPECT_EQ(manager->findVehicleDefForItemType(ItemType::Jeep), jeep);
  EXPECT_EQ(manager->findVehicleDefForItemType(ItemType::Tank), tank);
  EXPECT_EQ(manager->findVehicleDefForItemType(ItemType::WP_Ak47), nullptr);
  EXPECT_EQ(VehicleManager::findVehicleNameForItemType(ItemType::Tank), "Tank");
  EXPECT_TRUE(VehicleManager::isVehicle(ItemType::Jeep));
  EXPECT_FALSE(VehicleManager::isVehicle(ItemType::WP_Ak47));
  // Counting before and after shows that a refused spawn leaves no half-built vehicle behind,
  // which the null result alone would not.
  const size_t before = engine.findObjectsOfType<Vehicle>().size();
  EXPECT_EQ(manager->spawnVehicle("NoSuchCar", {0, 0, 0}, {0, 0, 0}), nullptr);
  EXPECT_EQ(manager->spawnVehicle(ItemType::WP_Ak47, {0, 0, 0}, {0, 0, 0}), nullptr);
  EXPECT_EQ(engine.findObjectsOfType<Vehicle>().size(), before);
}

TEST_F(VehicleRigTest, SeatsMirrorTheDummiesAndExitsStandBesideTheirDoors) {
  Vehicle* v = spawnJeep({10, 0.5f, 0});
  // The model has one dummy per row, and it marks the right-hand seat. Seats 0 and 2 on the left
  // use the same point with x negated.
  const glm::vec3 front = v->ped_frontseat->localPosition(), back = v->ped_backseat->localPosition();
  EXPECT_EQ(v->GetSeatLocalPosition(0), glm::vec3(-front.x, front.y, front.z));
  EXPECT_EQ(v->GetSeatLocalPosition(1), front);
  EXPECT_EQ(v->GetSeatLocalPosition(2), glm::vec3(-back.x, back.y, back.z));
  EXPECT_EQ(v->GetSeatLocalPosition(3), back);
  // A seat number past the last one gives the zero vector.
  EXPECT_EQ(v->GetSeatLocalPosition(4), glm::vec3(0.0f));
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    static constexpr const char* kDoors[] = {"door_lf_ok", "door_rf_ok", "door_lr_ok", "door_rr_ok"};
    const eng::Object* door = v->object()->findDeepChild(kDoors[seat]);
    // Even seats are on the left, so their exit lies 0.9 m against the door's right axis; odd
    // seats go 0.9 m along it. Both point away from the hull.
    const float side = seat % 2 == 0 ? -0.9f : 0.9f;
    const glm::vec3 exit = v->GetNearVehiclePositionForSeat(seat);
    EXPECT_NEAR(glm::distance(exit, door->position() + door->right() * side), 0, 1e-4f);
  }
  // A seat without a door falls back to a point 2 m above the vehicle's position.
  EXPECT_EQ(v->GetNearVehiclePositionForSeat(7), v->object()->position() + glm::vec3(0, 2, 0));
  // The prefix matches the left front and left rear doors, which takes the eight parts down to
  // six.
  v->RemoveAllComponentsNameStartsWith("door_l");
  // The frame lets the removal finish before the nodes are searched for again.
  frame();
  EXPECT_EQ(v->components.size(), 6u);
  EXPECT_EQ(v->GetNearVehiclePositionForSeat(0), v->GetNearVehiclePosition()) << "no left front door any more";
  EXPECT_EQ(v->object()->findDeepChild("door_lf_dam"), nullptr);
}

}  // namespace
