// The step's pair search over Bullet's two broadphase trees. It works as
// Bullet's own does, node pair by node pair in the same order, but passes over
// node pairs under which the pair filter would turn every overlap away, so the
// pairs found, their order and the clean-up after are the same as Bullet's.
#include "engine/physics/world_internal.h"

#include <algorithm>
#include <cstring>

namespace eng::physics_detail {

namespace {

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0]) item->links[0]->links[1] = item->links[1];
  else list = item->links[1];
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

// Bullet's box test (a box that is not a number meets nothing).
template <class A, class B>
bool boxesMeet(const A& a, const B& b) {
  return a.mx[0] >= b.mi[0] && b.mx[0] >= a.mi[0] && a.mx[1] >= b.mi[1] && b.mx[1] >= a.mi[1] &&
         a.mx[2] >= b.mi[2] && b.mx[2] >= a.mi[2];
}

struct Box {
  const btScalar* mi;
  const btScalar* mx;
};
Box boxOf(const btDbvtNode* n) { return {n->volume.Mins().m_floats, n->volume.Maxs().m_floats}; }

}  // namespace

// Both searches give the same pairs in the same order: where the last
// skipping search passed over nothing (a pile of bodies that all meet), the
// next steps take Bullet's own, which does not copy the trees.
void StepBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (plainSteps_ > 0) {
    --plainSteps_;
    btDbvtBroadphase::collide(dispatcher);
  } else {
    skipped_ = 0;
    collide(dispatcher);
    if (skipped_ == 0) plainSteps_ = kPlainSteps;
  }
  performDeferredRemoval(dispatcher);
}

// Bullet's collide: the trees' incremental optimisation, the move of entries
// that rested two passes into the fixed tree, the pair search (fixed tree
// against moving tree, then the moving tree against itself) and a clean-up of
// pairs whose boxes parted, as many as were overlaps found in the search.
// Only that count lets the search skip: once it has reached the number of
// pairs, the clean-up visits every pair whatever the further overlaps, so from
// then on node pairs with nothing to let through are passed over.
void StepBroadphase::collide(btDispatcher* dispatcher) {
  m_sets[0].optimizeIncremental(1 + (m_sets[0].m_leaves * m_dupdates) / 100);
  if (m_fixedleft) {
    const int count = 1 + (m_sets[1].m_leaves * m_fupdates) / 100;
    m_sets[1].optimizeIncremental(count);
    m_fixedleft = btMax<int>(0, m_fixedleft - count);
  }
  m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
  if (btDbvtProxy* current = m_stageRoots[m_stageCurrent]) {
    do {
      btDbvtProxy* next = current->links[1];
      listRemove(current, m_stageRoots[current->stage]);
      listAppend(current, m_stageRoots[STAGECOUNT]);
      m_sets[0].remove(current->leaf);
      const btDbvtVolume box = btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax);
      current->leaf = m_sets[1].insert(box, current);
      current->stage = STAGECOUNT;
      current = next;
    } while (current);
    m_fixedleft = m_sets[1].m_leaves;
    m_needcleanup = true;
  }
  if (m_deferedcollide) {
    copyTree(m_sets[0].m_root, dynamicTree_);
    // Bodies at rest fill the fixed tree: it is read only where the moving
    // tree meets it.
    const btDbvtNode* fixedRoot = m_sets[1].m_root;
    const bool fixedMet = m_sets[0].m_root && fixedRoot && boxesMeet(boxOf(m_sets[0].m_root), boxOf(fixedRoot));
    copyTree(fixedMet ? fixedRoot : nullptr, fixedTree_);
    if (rowsStale_ || std::memcmp(rowsMatrix_, layerMatrix, sizeof rowsMatrix_) != 0) classRows();
    summarise(dynamicTree_);
    summarise(fixedTree_);
    skipping_ = m_newpairs >= m_paircache->getNumOverlappingPairs();
    search(dynamicTree_, fixedTree_, false);
    search(dynamicTree_, dynamicTree_, true);
  }
  if (m_needcleanup) {
    btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    if (pairs.size() > 0) {
      int ni = btMin(pairs.size(), btMax<int>(m_newpairs, (pairs.size() * m_cupdates) / 100));
      for (int i = 0; i < ni; ++i) {
        btBroadphasePair& p = pairs[(m_cid + i) % pairs.size()];
        auto* pa = static_cast<btDbvtProxy*>(p.m_pProxy0);
        auto* pb = static_cast<btDbvtProxy*>(p.m_pProxy1);
        if (!boxesMeet(boxOf(pa->leaf), boxOf(pb->leaf))) {
          m_paircache->removeOverlappingPair(pa, pb, dispatcher);
          --ni;
          --i;
        }
      }
      m_cid = pairs.size() > 0 ? (m_cid + ni) % pairs.size() : 0;
    }
  }
  ++m_pid;
  m_newpairs = 1;
  m_needcleanup = false;
  m_updates_ratio = m_updates_call > 0 ? static_cast<btScalar>(m_updates_done) / static_cast<btScalar>(m_updates_call) : 0;
  m_updates_done /= 2;
  m_updates_call /= 2;
}

// Each node's classes and reach from its children's, children first.
void StepBroadphase::summarise(std::vector<Node>& tree) const {
  for (size_t i = tree.size(); i-- > 0;) {
    Node& n = tree[i];
    if (n.child[0] >= 0) {
      n.classes = tree[n.child[0]].classes | tree[n.child[1]].classes;
      n.reach = tree[n.child[0]].reach | tree[n.child[1]].reach;
    } else {
      n.reach = n.classes ? rows_[__builtin_ctzll(n.classes)] : 0;
    }
  }
}

void StepBroadphase::copyTree(const btDbvtNode* root, std::vector<Node>& out) {
  out.clear();
  if (root) nodeCopy(root, out);
}

// Depth first, a node before its children: a pass from the back then meets
// every child before its parent.
int StepBroadphase::nodeCopy(const btDbvtNode* n, std::vector<Node>& out) {
  const int at = static_cast<int>(out.size());
  out.emplace_back();
  {
    Node& c = out.back();
    std::memcpy(c.mi, n->volume.Mins().m_floats, sizeof c.mi);
    std::memcpy(c.mx, n->volume.Maxs().m_floats, sizeof c.mx);
    c.node = n;
    c.classes = c.reach = 0;
    c.child[0] = c.child[1] = -1;
  }
  if (n->isinternal()) {
    const int c0 = nodeCopy(n->childs[0], out);
    const int c1 = nodeCopy(n->childs[1], out);
    out[at].child[0] = c0;
    out[at].child[1] = c1;
  } else if (const int id = classOf(static_cast<const btDbvtProxy*>(n->data)); id >= 0) {
    out[at].classes = uint64_t{1} << id;
  }
  return at;
}

// A leaf's class: its kind to the pair filter and the layer its group holds
// (-1 for an entry that meets nothing).
int StepBroadphase::classOf(const btDbvtProxy* proxy) {
  if (!classesSet_) {
    std::memset(classIds_, 0xFF, sizeof classIds_);
    classesSet_ = true;
  }
  const PairKind kind = pairKind(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (kind == PairKind::None) return -1;
  const int layer = (proxy->m_collisionFilterGroup - 1) & 31;
  uint8_t& id = classIds_[static_cast<int>(kind)][layer];
  if (id == 0xFF) {
    if (classCount_ < kClasses - 1) {
      classKind_[classCount_] = kind;
      classLayer_[classCount_] = layer;
      id = static_cast<uint8_t>(classCount_++);
    } else {
      id = kClasses - 1;
    }
    rowsStale_ = true;
  }
  return id;
}

void StepBroadphase::classRows() {
  std::memcpy(rowsMatrix_, layerMatrix, sizeof rowsMatrix_);
  rowsStale_ = false;
  const uint64_t any = uint64_t{1} << (kClasses - 1);
  const int n = classCount_;
  for (int i = 0; i < kClasses; ++i) rows_[i] = i < n ? any : ~uint64_t{0};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int li = classLayer_[i], lj = classLayer_[j];
      const bool layers = ((layerMatrix[li] >> lj) & 1u) || ((layerMatrix[lj] >> li) & 1u);
      if (layers && kindsMeet(classKind_[i], classKind_[j])) rows_[i] |= uint64_t{1} << j;
    }
}

// Bullet's walk of two trees (or of one against itself), on the copies.
void StepBroadphase::search(const std::vector<Node>& ta, const std::vector<Node>& tb, bool self) {
  if (ta.empty() || tb.empty()) return;
  stack_.clear();
  stack_.emplace_back(0, 0);
  while (!stack_.empty()) {
    const auto [ia, ib] = stack_.back();
    stack_.pop_back();
    const Node& a = ta[ia];
    if (self && ia == ib) {
      if (a.child[0] < 0) continue;
      if (skipping_ && !(a.reach & a.classes)) {
        ++skipped_;
        continue;
      }
      stack_.emplace_back(a.child[0], a.child[0]);
      stack_.emplace_back(a.child[1], a.child[1]);
      stack_.emplace_back(a.child[0], a.child[1]);
      continue;
    }
    const Node& b = tb[ib];
    if (skipping_ && !(a.reach & b.classes)) {
      ++skipped_;
      continue;
    }
    if (!boxesMeet(a, b)) continue;
    if (a.child[0] >= 0) {
      if (b.child[0] >= 0) {
        stack_.emplace_back(a.child[0], b.child[0]);
        stack_.emplace_back(a.child[1], b.child[0]);
        stack_.emplace_back(a.child[0], b.child[1]);
        stack_.emplace_back(a.child[1], b.child[1]);
      } else {
        stack_.emplace_back(a.child[0], ib);
        stack_.emplace_back(a.child[1], ib);
      }
    } else if (b.child[0] >= 0) {
      stack_.emplace_back(ia, b.child[0]);
      stack_.emplace_back(ia, b.child[1]);
    } else {
      pairUp(a.node, b.node, (a.reach & b.classes) != 0);
    }
  }
}

// Bullet's handling of two overlapping leaves; the pair cache is not asked
// about two the filter would turn away (it changes nothing for them).
void StepBroadphase::pairUp(const btDbvtNode* na, const btDbvtNode* nb, bool mayMeet) {
  if (na == nb) return;
  if (mayMeet)
    m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(na->data),
                                    static_cast<btBroadphaseProxy*>(nb->data));
  ++m_newpairs;
  if (!skipping_) skipping_ = m_newpairs >= m_paircache->getNumOverlappingPairs();
}

}  // namespace eng::physics_detail
