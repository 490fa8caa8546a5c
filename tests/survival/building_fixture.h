#pragma once
// The building and construction managers under the survival services, in a
// survival game: pieces placed by kind, the ghost set to a kind, the local
// player holding the hammer or the wrench, a main camera that looks straight
// down onto a point (so the screen centre aims there), and plain ground and
// water boxes.

#include "survival_fixture.h"

#include "characters/weapons/weapon.h"

#include "survival/build_blocking_area.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"

#include "engine/physics/collider.h"
#include "engine/scene_data/camera.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace survival_test {

struct PlacedPiece {
  BuildableType kind;
  int x, y, z, rot;
};

class BuildingTest : public SurvivalTest {
 protected:
  explicit BuildingTest(RaftGameStyle style = RaftGameStyle::Survival) {
    Scene_Play::pref_wantedRaftGameStyle = style;
    Core::LoadSystem<System_Building>();
    Core::LoadSystem<System_Constructing>();
    frames(2);
  }
  ~BuildingTest() override {
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
    Scene_Play::requestedMapName.clear();
  }

  BuildSystem& manager() { return *BuildSystem::Singleton; }
  ConstructingSystem& constructing() { return *ConstructingSystem::Singleton; }

  // Unchecked placements, as saves make them; fails the test when refused.
  Buildable* place(BuildableType kind, int x, int y, int z, int rot = 0) {
    EXPECT_FALSE(manager().spawnOnGrid(kind, x, y, z, rot, false, -1, false))
        << buildableTypeName(kind) << " at " << x << ", " << y << ", " << z;
    return BuildSystem::lastSpawnedOnGrid.get();
  }
  void place(const std::vector<PlacedPiece>& pieces) {
    for (const PlacedPiece& p : pieces) place(p.kind, p.x, p.y, p.z, p.rot);
  }
  // Makes the ghost a piece of the kind, turned to rot.
  void ghost(BuildableType kind, int rot = 0) {
    BuildSystem& m = manager();
    for (int i = 0; i < m.getAvailableBuildables(); ++i)
      if (m.buildables[static_cast<size_t>(i)]->getComponent<Buildable>()->type == kind) {
        m.preferredRotIndex = m.chosenRotIndex = rot;
        m.setupBuildable(i);
        return;
      }
    ADD_FAILURE() << buildableTypeName(kind) << " is not offered";
  }

  // The object is turned like its template, then by 90 degrees x rot about the vertical.
  static bool turnedBy(const eng::Object* o, const eng::Object* tmpl, int rot) {
    const glm::vec3 e = tmpl->localEulerAngles();
    const glm::quat want = eng::quatFromEuler(glm::vec3(e.x, 90.0f * static_cast<float>(rot), e.z));
    return std::fabs(glm::dot(o->rotation(), want)) > 0.9999f;
  }

  // The local player at the point, holding the tool, with no weapon change under way.
  // The camera comes first: a local player spawned without a main camera
  // brings its own, which would then be the one the tools aim with.
  Character* playerWith(ItemType tool, const glm::vec3& at) {
    mainCamera();
    Character* body = player(at);
    frame();  // the body starts with empty hands
    auto* held = engine.createObject(itemTypeName(tool), body->object())->addComponent<Weapon>();
    held->itemType = tool;
    body->curWeapon = held;
    body->wpState = CharWeaponState::Idle;
    return body;
  }
  void mainCamera() {
    if (camera) return;
    camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<eng::Camera>();
  }
  // A main camera 20 m above the point, looking straight down at it.
  void aimAt(const glm::vec3& p) {
    mainCamera();
    camera->setPosition(p + glm::vec3(0, 20, 0));
    camera->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  }
  // A box on the default layer whose top is at height top, from x0 to x1 and z0 to z1.
  eng::Object* ground(float x0, float x1, float z0, float z1, float top = 0.0f, eng::Object* parent = nullptr) {
    eng::Object* o = engine.createObject("Ground", parent);
    o->setPosition({(x0 + x1) / 2, top - 1.0f, (z0 + z1) / 2});
    o->addComponent<eng::BoxCollider>()->setSize({x1 - x0, 2.0f, z1 - z0});
    return o;
  }
  // Sea on the water layer, its surface at height y.
  eng::Object* water(float y = -0.5f) {
    eng::Object* o = engine.createObject("Water");
    o->setLayer(4);
    o->setPosition({0, y - 0.5f, 0});
    o->addComponent<eng::BoxCollider>()->setSize({1000, 1, 1000});
    return o;
  }
  void give(ItemType t, int n) { inventory().addItem(t, n, true, true); }
  // Enough of everything any piece or construction costs.
  void giveBuildingStock() {
    for (ItemType t : {ItemType::Plank, ItemType::Rope, ItemType::Nails, ItemType::Scrap, ItemType::Stone,
                       ItemType::Leaves})
      give(t, 50);
  }

  eng::Object* camera = nullptr;
};

}  // namespace survival_test
