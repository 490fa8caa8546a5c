// Tiles built ahead of a surface's build: a build that finds them made from
// the same shapes takes them (and gives the mesh a fresh build would), while
// shapes or links that changed in between are built afresh.
#include "nav_island.h"

#include "engine/nav/nav_link.h"
#include "engine/nav/nav_prebuild.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using navtest::GapSlabs;
using navtest::Island;

std::vector<glm::vec3> pathCorners(eng::Engine& engine, const glm::vec3& from, const glm::vec3& to) {
  eng::NavPath path;
  EXPECT_TRUE(eng::NavWorld::of(engine).calculatePath(from, to, eng::kNavAllAreas, path));
  EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
  return path.corners;
}

// A job run to its end a few tiles a step (it must outlive the build).
struct Prebuilt {
  std::unique_ptr<eng::NavTilePrebuild> job;
  int steps = 1;
};
Prebuilt prebuild(eng::Object& root, int tilesPerStep) {
  Prebuilt p{std::make_unique<eng::NavTilePrebuild>(root)};
  while (!p.job->step(tilesPerStep)) ++p.steps;
  EXPECT_EQ(p.job->builtCount(), p.job->tileCount());
  return p;
}

const glm::vec3 kFrom = Island::ground(-30, 20), kTo = Island::ground(30, -5);

// The path across the walled island as a fresh build in an engine of its own gives it.
std::vector<glm::vec3> freshWalledPath(int* tiles = nullptr) {
  eng::Engine fresh;
  Island plain(fresh, /*wall=*/true);
  EXPECT_TRUE(plain.surface->buildNavMesh());
  if (tiles) *tiles = plain.surface->tileCount();
  return pathCorners(fresh, kFrom, kTo);
}

void addWall(eng::Engine& engine, Island& island) {
  auto* g = engine.createObject("Wall", island.root)->addComponent<eng::NavGeometry>();
  g->addBox({(-41.0f + navtest::kGapX0) * 0.5f, 4, navtest::kWallZ}, {(navtest::kGapX0 + 41.0f) * 0.5f, 6, 0.5f});
  g->addBox({(navtest::kGapX1 + 41.0f) * 0.5f, 4, navtest::kWallZ}, {(41.0f - navtest::kGapX1) * 0.5f, 6, 0.5f});
}

TEST(NavPrebuild, ABuildTakesTheTilesMadeAheadAndGivesTheSameMesh) {
  int freshTiles = 0;
  const auto expected = freshWalledPath(&freshTiles);

  eng::Engine engine;
  Island island(engine, /*wall=*/true);
  const Prebuilt ahead = prebuild(*island.root, 2);
  EXPECT_GT(ahead.steps, 1) << "the work is spread over several steps";
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_EQ(island.surface->tilesBuiltLast(), 0) << "every tile was made ahead";
  EXPECT_EQ(island.surface->tileCount(), freshTiles);
  EXPECT_EQ(pathCorners(engine, kFrom, kTo), expected);
}

TEST(NavPrebuild, ShapesChangedAfterThePrebuildAreBuiltAfresh) {
  const auto expected = freshWalledPath();

  eng::Engine engine;
  Island island(engine);
  const Prebuilt ahead = prebuild(*island.root, 64);
  addWall(engine, island);  // after the tiles were made
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_GT(island.surface->tilesBuiltLast(), 0) << "the wall's tiles";
  EXPECT_LT(island.surface->tilesBuiltLast(), island.surface->tileCount()) << "only the wall's tiles";
  EXPECT_EQ(pathCorners(engine, kFrom, kTo), expected) << "the path goes through the gap in the wall";
}

TEST(NavPrebuild, TilesNobodyTookGoWithTheJob) {
  eng::Engine engine;
  Island island(engine);
  {
    const Prebuilt ahead = prebuild(*island.root, 64);
    EXPECT_EQ(eng::NavWorld::of(engine).prebuiltTiles().size(), static_cast<size_t>(ahead.job->tileCount()));
  }
  EXPECT_EQ(eng::NavWorld::of(engine).prebuiltTiles().size(), 0u);
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_EQ(island.surface->tilesBuiltLast(), island.surface->tileCount());
}

// A link made after the tiles were finished ahead changes how they finish:
// the build must not take the stale ones.
TEST(NavPrebuild, ALinkAddedAfterThePrebuildIsInTheMesh) {
  eng::Engine engine;
  GapSlabs slabs(engine);
  const Prebuilt ahead = prebuild(*slabs.root, 64);
  auto* link = engine.createObject("Plank")->addComponent<eng::NavMeshLink>();
  link->setPoints({-3, 0, 0}, {3, 0, 0});
  engine.step(1.0f / 60.0f);  // the link is in the world before the surface is built
  ASSERT_TRUE(slabs.surface->buildNavMesh());
  eng::NavPath path;
  ASSERT_TRUE(eng::NavWorld::of(engine).calculatePath({-15, 0, 0}, {15, 0, 0}, eng::kNavAllAreas, path));
  EXPECT_EQ(path.status, eng::NavPathStatus::Complete) << "across the gap by the link";
}

}  // namespace
