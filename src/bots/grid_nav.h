#pragma once
// A small path finder for free movement in three dimensions: a graph of cell
// markers authored with the map (each on layer 29 with a collider), searched
// with A*, and the test flyer that follows the camera along it. Bots walk on
// the navigation mesh instead.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

class GridCell : public eng::Component {
  ENG_TYPE(GridCell, eng::Component)

 public:
  std::vector<eng::Handle<GridCell>> neighbs;
  float f = 0, g = 0;
  eng::Handle<GridCell> cameFrom;

  glm::vec3 pos() const { return object()->position(); }
  void setPos(const glm::vec3& p) { object()->setPosition(p); }
  // Links two different cells both ways (once each).
  void connectTo(GridCell* o);
  bool isConnectedTo(const GridCell* gc) const;

  // Membership of the current search's open and closed lists (search stamps).
  unsigned openStamp = 0, closedStamp = 0;
};

class Nav3D : public eng::Component {
  ENG_TYPE(Nav3D, eng::Component)

 public:
  static inline Nav3D* Singleton = nullptr;
  static constexpr int NODE_LAYER = 29;
  std::vector<eng::Handle<GridCell>> nodes;

  void onStart() override;
  void onDestroy() override;

  // The nearest cell within 32 m, else within 64 m; none beyond.
  GridCell* findCell(const glm::vec3& p) const;
  // The path between the cells nearest to the two points, first cell first;
  // empty when there is none.
  std::vector<GridCell*> search(const glm::vec3& start, const glm::vec3& goal);
  std::vector<GridCell*> search(GridCell* start, GridCell* goal);
  // Both the straight distance between the cells.
  static float heuristic_cost_estimate(const GridCell* a, const GridCell* b);
  static float dist_between(const GridCell* a, const GridCell* b);
  // The lowest f of the list, the earliest among equals.
  static GridCell* findLowestF(const std::vector<GridCell*>& list);
  static std::vector<GridCell*> reconstruct_path(GridCell* node);

 private:
  std::vector<GridCell*> open_;
  unsigned stamp_ = 0;
};

// A marker with no behaviour.
class GridPoint : public eng::Component {
  ENG_TYPE(GridPoint, eng::Component)
};

// Flies along the grid towards the camera.
class NavTester1 : public eng::Component {
  ENG_TYPE(NavTester1, eng::Component)

 public:
  static void describe(eng::TypeBuilder<NavTester1>& b);
  glm::vec3 tg{0.0f};
  float speed = 5;
  std::vector<eng::Handle<GridCell>> path;

  void update() override;
};
