#pragma once
// Which polygons can reach which, for one filter: polygons joined by two-way
// connections share a group; one-way links join groups in one direction.
// Answers "would a path from A to B be complete" without searching, so that
// thousands of reachability tests fit in one frame.

#include <DetourNavMesh.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::nav {

class Reachability {
 public:
  Reachability(const dtNavMesh& mesh, unsigned short includeFlags);

  bool reachable(dtPolyRef from, dtPolyRef to);
  int groupCount() const { return groupCount_; }

 private:
  int indexOf(dtPolyRef ref) const;
  int find(int i);
  void unite(int a, int b);

  const dtNavMesh& mesh_;
  std::vector<int> tileBase_;  // first dense index of each tile slot
  std::vector<int> parent_;
  std::vector<int> group_;     // dense polygon index -> group (-1: filtered out)
  int groupCount_ = 0;
  std::vector<std::vector<int>> oneWay_;                    // group -> groups it reaches directly
  std::unordered_map<int, std::vector<char>> reachFrom_;   // group -> groups reachable, filled on demand
};

}  // namespace eng::nav
