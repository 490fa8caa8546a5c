#pragma once
// A box of a map where the player may not build (around the player's spawn,
// for example). The box neither shows nor collides: the area switches its
// renderer and collider off when created and keeps only the box's shape.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class BoxCollider;
}

// Chooses the refusal message of the building mode.
enum class BuildingBlockedHintType : int { Default = 0, Spawn = 1 };

class BuildablesBlockingArea : public eng::Component {
  ENG_TYPE(BuildablesBlockingArea, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BuildablesBlockingArea>& b);

  BuildingBlockedHintType hintType = BuildingBlockedHintType::Default;
  // Every area alive, in creation order.
  static inline std::vector<BuildablesBlockingArea*> allBlockers;
  eng::Handle<eng::BoxCollider> bc;

  static BuildablesBlockingArea* findAreaForPoint(const glm::vec3& p);
  bool hasPoint(const glm::vec3& p) const;
  // Strictly inside the box (a point on a face is outside); false without a box.
  static bool PointInOABB(const glm::vec3& point, const eng::BoxCollider* box);

  void onCreate() override;
  void onDestroy() override;
};
