// Blocking areas: registered while they live, their box kept only as a
// shape. The point test works in the box object's own frame, so a turned or
// scaled box blocks exactly what it covers.
#include "survival/build_blocking_area.h"

#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cmath>

void BuildablesBlockingArea::describe(eng::TypeBuilder<BuildablesBlockingArea>& b) {
  b.property<int>(
      "hintType", [](const BuildablesBlockingArea& a) { return static_cast<int>(a.hintType); },
      [](BuildablesBlockingArea& a, const int& v) {
        a.hintType = v == 1 ? BuildingBlockedHintType::Spawn : BuildingBlockedHintType::Default;
      });
}

void BuildablesBlockingArea::onCreate() {
  allBlockers.push_back(this);
  auto* box = object()->getComponent<eng::BoxCollider>();
  bc = box;
  if (auto* mr = object()->getComponent<eng::MeshRenderer>()) mr->setEnabled(false);
  if (box) box->setEnabled(false);
}

void BuildablesBlockingArea::onDestroy() { std::erase(allBlockers, this); }

BuildablesBlockingArea* BuildablesBlockingArea::findAreaForPoint(const glm::vec3& p) {
  for (BuildablesBlockingArea* a : allBlockers)
    if (a && a->hasPoint(p)) return a;
  return nullptr;
}

bool BuildablesBlockingArea::hasPoint(const glm::vec3& p) const { return PointInOABB(p, bc.get()); }

bool BuildablesBlockingArea::PointInOABB(const glm::vec3& point, const eng::BoxCollider* box) {
  if (!box) return false;
  const glm::vec3 q = box->object()->inverseTransformPoint(point);
  const glm::vec3 d = q - box->center();
  const glm::vec3 half = box->size() * 0.5f;
  return std::fabs(d.x) < half.x && std::fabs(d.y) < half.y && std::fabs(d.z) < half.z;
}
