// The cell graph's path finder: the nearest cell within 32 m, then 64 m; A*
// over real distances in all three axes, lists past 64 cells, and faulty
// graphs giving no path; the test flyer following the camera.
#include "bots_fixture.h"

#include "bots/grid_nav.h"

#include "engine/physics/collider.h"

namespace {

using bots_test::BotsTest;

class GridPaths : public BotsTest {
 protected:
  GridPaths() { nav = engine.createObject("Nav3D")->addComponent<Nav3D>(); }
  GridCell* cell(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Cell");
    o->setPosition(at);
    o->setLayer(Nav3D::NODE_LAYER);
    o->addComponent<eng::SphereCollider>()->setRadius(0.25f);
    auto* c = o->addComponent<GridCell>();
    nav->nodes.emplace_back(c);
    return c;
  }
  static std::vector<GridCell*> chain(std::initializer_list<GridCell*> cells) { return {cells}; }
  Nav3D* nav = nullptr;
};

TEST_F(GridPaths, ACellIsFoundWithin64MetresAndNoFurther) {
  GridCell* far = cell({40, 0, 0});
  frame();
  EXPECT_EQ(nav->findCell({0, 0, 0}), far) << "40 m: found by the second pass";
  far->setPos({70, 0, 0});
  frame();
  EXPECT_EQ(nav->findCell({0, 0, 0}), nullptr);
  GridCell* near = cell({0, 5, 0});
  frame();
  EXPECT_EQ(nav->findCell({0, 0, 0}), near);
}

TEST_F(GridPaths, TheShortestRouteIsFoundEvenWhenItClimbs) {
  // Flat detour a-b-c-d against a climb a-e-d that is shorter in space.
  GridCell* a = cell({0, 0, 0});
  GridCell* b = cell({0, 0, 20});
  GridCell* c = cell({20, 0, 20});
  GridCell* d = cell({20, 0, 0});
  GridCell* e = cell({10, 12, 0});
  a->connectTo(b);
  b->connectTo(c);
  c->connectTo(d);
  a->connectTo(e);
  e->connectTo(d);
  frame();
  EXPECT_EQ(nav->search(a, d), chain({a, e, d}));
  // And differences along the forward axis count: a route only forward is no shortcut.
  GridCell* f = cell({10, 0, 30});
  a->connectTo(f);
  f->connectTo(d);
  EXPECT_EQ(nav->search(a, d), chain({a, e, d}));
  EXPECT_EQ(nav->search({0.5f, 0, 0}, {19.5f, 0, 0}), chain({a, e, d}));
}

TEST_F(GridPaths, LongChainsAndFaultyGraphsEndWithoutAHang) {
  // A hundred cells in a row: the lists grow past 64.
  std::vector<GridCell*> row;
  for (int i = 0; i < 100; ++i) {
    row.push_back(cell({static_cast<float>(i), 0, 0}));
    if (i > 0) row[i - 1]->connectTo(row[i]);
  }
  EXPECT_EQ(nav->search(row.front(), row.back()), row);
  // A cell without links, a self-link, a link to a destroyed cell, an island.
  GridCell* lonely = cell({0, 50, 0});
  EXPECT_TRUE(nav->search(lonely, lonely).empty()) << "no neighbours: no path even to itself";
  lonely->connectTo(lonely);
  EXPECT_FALSE(lonely->isConnectedTo(lonely));
  GridCell* gone = cell({5, 50, 0});
  GridCell* x = cell({10, 50, 0});
  GridCell* y = cell({15, 50, 0});
  x->connectTo(gone);
  x->connectTo(y);
  x->neighbs.emplace_back(x);  // an authored self-link
  engine.destroy(gone->object());
  frame();
  EXPECT_EQ(nav->search(x, y), chain({x, y}));
  EXPECT_TRUE(nav->search(x, row.front()).empty()) << "no way between the two graphs";
  EXPECT_TRUE(nav->search(nullptr, x).empty());
}

TEST_F(GridPaths, TheFlyerFollowsTheGraphTowardsTheCamera) {
  GridCell* a = cell({0, 5, 0});
  GridCell* b = cell({0, 5, 10});
  GridCell* c = cell({10, 5, 10});
  a->connectTo(b);
  b->connectTo(c);
  camera({10, 5, 11}, {0, 5, 0});
  eng::Object* flyer = engine.createObject("Flyer");
  flyer->setPosition({0, 5, 1});
  auto* t = flyer->addComponent<NavTester1>();
  t->speed = 10;
  frame();
  for (int i = 0; i < 60 * 5; ++i) frame();
  EXPECT_LT(glm::distance(flyer->position(), c->pos()), 0.2f);
  EXPECT_TRUE(t->path.empty());
}

}  // namespace
