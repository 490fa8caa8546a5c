#pragma once
// An off-mesh link between two points given in the owner's frame (position
// and rotation; scale is not applied). Agents cross it on their own. The link
// is registered while the component is enabled; changing a value, or
// updateLink() after the owner moved, re-registers it in the tiles it starts in.
// A link's end must lie in the tile of its start or a neighbouring one; one
// that does not is logged and left unregistered.

#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {

class NavMeshLink : public Component {
  ENG_TYPE(NavMeshLink, Component)
 public:
  NavMeshLink() = default;
  NavMeshLink(const NavMeshLink& other);  // settings only; the copy registers on its own

  const glm::vec3& startPoint() const { return start_; }
  void setStartPoint(const glm::vec3& local);
  const glm::vec3& endPoint() const { return end_; }
  void setEndPoint(const glm::vec3& local);
  void setPoints(const glm::vec3& localStart, const glm::vec3& localEnd);
  // Width of the ends: agents join the link from within half of it (at least their own size).
  float width() const { return width_; }
  void setWidth(float w);
  // Cost per metre; negative uses the cost of the link's area.
  float costModifier() const { return cost_; }
  void setCostModifier(float cost);
  bool bidirectional() const { return bidirectional_; }
  void setBidirectional(bool twoWay);
  int area() const { return area_; }
  void setArea(int area);

  // Re-registers the link with the owner's current pose and the current values.
  void updateLink();
  bool registered() const { return id_ != 0; }

  void onEnable() override;
  void onDisable() override;

 private:
  void apply();

  glm::vec3 start_{0.0f, 0.0f, -2.5f};
  glm::vec3 end_{0.0f, 0.0f, 2.5f};
  float width_ = 0;
  float cost_ = -1;
  bool bidirectional_ = true;
  int area_ = 0;
  int id_ = 0;
};

}  // namespace eng
