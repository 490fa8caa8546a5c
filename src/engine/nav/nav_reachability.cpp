/*
 * Answers whether one navmesh polygon can be reached from another without running a path search.
 * The constructor numbers all polygons densely, merges those that can be walked both ways into
 * groups with a union-find, and keeps one-way links as edges between groups. reachable then
 * compares groups and follows those edges only when they differ. Groups describe the mesh as it
 * was at construction, so a changed mesh needs a new object. reachable also fills a cache, so
 * concurrent calls need locking.
 */
#include "engine/nav/nav_reachability.h"

#include <algorithm>
#include <numeric>

namespace eng::nav {

Reachability::Reachability(const dtNavMesh& mesh, unsigned short includeFlags) : mesh_(mesh) {
  const int maxTiles = mesh.getMaxTiles();
  tileBase_.assign(static_cast<size_t>(maxTiles), 0);
  int total = 0;
  for (int t = 0; t < maxTiles; ++t) {
    // Tiles with 3, 0 and 5 polygons get bases 0, 3 and 3, so polygon 2 of the third has dense
    // index 5. Empty slots keep a base so that the array can be indexed by tile.
    tileBase_[static_cast<size_t>(t)] = total;
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile && tile->header) total += tile->header->polyCount;
  }
  parent_.resize(static_cast<size_t>(total));
  std::iota(parent_.begin(), parent_.end(), 0);
  std::vector<char> passes(static_cast<size_t>(total), 0);
  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p)
      passes[static_cast<size_t>(tileBase_[static_cast<size_t>(t)] + p)] = (tile->polys[p].flags & includeFlags) != 0;
  }

  // Held as polygon pairs until all unions are done, because group numbers do not exist before
  // that.
  std::vector<std::pair<int, int>> directed;  // dense from -> dense to
  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const int self = tileBase_[static_cast<size_t>(t)] + p;
      if (!passes[static_cast<size_t>(self)]) continue;
      const dtPoly& poly = tile->polys[p];
      const bool isLink = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
      bool bidir = true;
      // Detour stores off-mesh polygons after a tile's ground polygons, so subtracting offMeshBase
      // gives the connection's index.
      if (isLink) bidir = (tile->offMeshCons[p - tile->header->offMeshBase].flags & DT_OFFMESH_CON_BIDIR) != 0;
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const dtLink& link = tile->links[l];
        const int other = indexOf(link.ref);
        if (other < 0 || !passes[static_cast<size_t>(other)]) continue;
        if (!isLink) {
          // Ground to ground is mutual; ground to a link is handled from the link's side.
          const dtMeshTile* ot = nullptr;
          const dtPoly* op = nullptr;
          mesh.getTileAndPolyByRefUnsafe(link.ref, &ot, &op);
          if (op->getType() != DT_POLYTYPE_OFFMESH_CONNECTION) unite(self, other);
        } else if (link.edge == 0 || bidir) {
          unite(self, other);  // a link is always walked from its start; two-way links also back
        } else {
          // The link polygon is united with the ground at its start, so this edge leads from the
          // start's group to that of the landing side.
          directed.emplace_back(self, other);
        }
      }
    }
  }

  // Groups get consecutive numbers in order of first appearance; polygons the filter excludes keep
  // -1.
  group_.assign(static_cast<size_t>(total), -1);
  std::vector<int> rootGroup(static_cast<size_t>(total), -1);
  for (int i = 0; i < total; ++i) {
    if (!passes[static_cast<size_t>(i)]) continue;
    int& g = rootGroup[static_cast<size_t>(find(i))];
    if (g < 0) g = groupCount_++;
    group_[static_cast<size_t>(i)] = g;
  }
  if (!directed.empty()) {
    oneWay_.resize(static_cast<size_t>(groupCount_));
    for (auto [a, b] : directed) {
      const int ga = group_[static_cast<size_t>(a)], gb = group_[static_cast<size_t>(b)];
      // An edge within one group adds nothing, as its ends are already mutually reachable.
      if (ga != gb) oneWay_[static_cast<size_t>(ga)].push_back(gb);
    }
  }
}

// Maps a reference to its dense index, or -1 when the slot is empty, the polygon is out of range,
// or the salt shows that the tile was replaced.
int Reachability::indexOf(dtPolyRef ref) const {
  unsigned int salt = 0, it = 0, ip = 0;
  mesh_.decodePolyId(ref, salt, it, ip);
  if (it >= tileBase_.size()) return -1;
  const dtMeshTile* tile = mesh_.getTile(static_cast<int>(it));
  if (!tile || !tile->header || tile->salt != salt || ip >= static_cast<unsigned int>(tile->header->polyCount)) return -1;
  return tileBase_[it] + static_cast<int>(ip);
}

int Reachability::find(int i) {
  while (parent_[static_cast<size_t>(i)] != i) {
    // Path halving shortens later lookups: for the chain 5, 3, 1, 0 it points 5 at 1 and continues
    // from there.
    parent_[static_cast<size_t>(i)] = parent_[static_cast<size_t>(parent_[static_cast<size_t>(i)])];
    i = parent_[static_cast<size_t>(i)];
  }
  return i;
}

void Reachability::unite(int a, int b) {
  a = find(a);
  b = find(b);
  // The smaller index becomes the root, so parents never exceed their children and no cycle can
  // form.
  if (a != b) parent_[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
}

bool Reachability::reachable(dtPolyRef from, dtPolyRef to) {
  const int a = indexOf(from), b = indexOf(to);
  if (a < 0 || b < 0) return false;
  const int ga = group_[static_cast<size_t>(a)], gb = group_[static_cast<size_t>(b)];
  if (ga < 0 || gb < 0) return false;
  if (ga == gb) return true;
  // Without one-way edges, different groups are never connected.
  if (oneWay_.empty()) return false;
  auto it = reachFrom_.find(ga);
  if (it == reachFrom_.end()) {
    // A depth-first search marks every group reachable from ga, and the result is kept for later
    // queries from that group. With edges 0 to 1 and 1 to 2, group 0 reaches 2, but 2 does not
    // reach 0.
    std::vector<char> seen(static_cast<size_t>(groupCount_), 0);
    std::vector<int> stack{ga};
    seen[static_cast<size_t>(ga)] = 1;
    while (!stack.empty()) {
      const int g = stack.back();
      stack.pop_back();
      for (int n : oneWay_[static_cast<size_t>(g)])
        if (!seen[static_cast<size_t>(n)]) {
          seen[static_cast<size_t>(n)] = 1;
          stack.push_back(n);
        }
    }
    it = reachFrom_.emplace(ga, std::move(seen)).first;
  }
  return it->second[static_cast<size_t>(gb)] != 0;
}

}  // namespace eng::nav
