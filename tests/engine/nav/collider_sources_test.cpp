// A surface over physics colliders: the terrain heightfield is walkable,
// a box collider on it blocks the straight line, a trigger does not.
#include "engine/engine.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/terrain.h"

#include <gtest/gtest.h>

namespace {

// Builds a mesh from physics colliders alone and then queries it. Terrain, wall and zone all sit
// under the root that carries the surface, and they are complete before the build, which turns
// them into mesh. A point query then checks the ground and the wall's inside, and a path query
// checks the way round.
TEST(NavFromColliders, TerrainIsWalkableAndSolidBoxesButNotTriggersBlock) {
  eng::Engine engine;
  eng::Object* root = engine.createObject("World");
  eng::Object* ground = engine.createObject("Ground", root);
  auto data = std::make_shared<eng::TerrainData>();
  data->setHeightmapResolution(33);
  data->setSize({64, 10, 64});
  // Shifting by half the 64 m size centres the terrain, so it covers -32 to 32 on x and z.
  ground->setPosition({-32, 0, -32});
  ground->addComponent<eng::TerrainCollider>()->setTerrainData(data);

  eng::Object* wall = engine.createObject("Wall", root);
  wall->setPosition({0, 2, 0});
  // The sizes are full extents: the wall spans z -20 to 20 and leaves 12 m of ground at each end.
  wall->addComponent<eng::BoxCollider>()->setSize({4, 4, 40});
  eng::Object* zone = engine.createObject("Zone", root);
  zone->setPosition({-15, 2, 0});
  auto* trigger = zone->addComponent<eng::BoxCollider>();
  trigger->setSize({4, 4, 70});  // across the whole ground: solid, it would cut the way
  trigger->setTrigger(true);

  auto* surface = root->addComponent<eng::NavMeshSurface>();
  ASSERT_TRUE(surface->buildNavMesh());
  eng::NavWorld& nav = eng::NavWorld::of(engine);

  eng::NavHit hit;
  ASSERT_TRUE(nav.samplePosition({-20, 5, 5}, 10.0f, eng::kNavAllAreas, hit));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.3f) << "the flat terrain is the surface";
  EXPECT_FALSE(nav.samplePosition({0, 0.5f, 0}, 0.5f, eng::kNavAllAreas, hit)) << "no mesh inside the wall: " << hit.position.x << " " << hit.position.y << " " << hit.position.z;

  eng::NavPath path;
  // The straight line along z = 0 meets the zone at x = -17 to -13 and the wall at x = -2 to 2. A
  // direct path would have just its two end points as corners.
  ASSERT_TRUE(nav.calculatePath({-25, 0, 0}, {25, 0, 0}, eng::kNavAllAreas, path));
  EXPECT_EQ(path.status, eng::NavPathStatus::Complete) << "around the wall's ends";
  EXPECT_GT(path.corners.size(), 2u) << "the wall is in the way";
}

}  // namespace
