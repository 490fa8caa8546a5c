#pragma once
// An obstacle on an object: while it is enabled with carving on, it cuts its
// shape (widened by the agent radius) out of every surface it overlaps. The
// cut follows the object when it moves or turns. Without carving it does
// nothing to the mesh.
//
//   auto* ob = door->addComponent<eng::NavMeshObstacle>();
//   ob->setBox({0, 1, 0}, {1, 2, 0.2f});
//   ob->setCarving(true);   // the door's opening is walkable no more

#include "engine/nav/nav_obstacle_shape.h"
#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {

class NavMeshObstacle : public Component {
  ENG_TYPE(NavMeshObstacle, Component)
 public:
  enum class Shape { Box, Capsule };

  NavMeshObstacle() = default;
  NavMeshObstacle(const NavMeshObstacle& other);  // settings only

  Shape shape() const { return shape_; }
  // Centre and full size in the object's frame.
  void setBox(const glm::vec3& center, const glm::vec3& size);
  // Upright capsule: centre, radius and full height in the object's frame.
  void setCapsule(const glm::vec3& center, float radius, float height);
  const glm::vec3& center() const { return center_; }
  const glm::vec3& size() const { return size_; }
  float radius() const { return radius_; }
  float height() const { return height_; }

  bool carving() const { return carving_; }
  void setCarving(bool on);
  bool isCarving() const { return id_ != 0; }

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void apply();

  Shape shape_ = Shape::Box;
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool carving_ = false;
  int id_ = 0;
  nav::ObstacleShape current_;
};

}  // namespace eng
