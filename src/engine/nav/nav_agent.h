#pragma once
// An agent walking its object over the navigation mesh: it follows a path
// corridor to its destination, brakes to stop within the stopping distance,
// crosses off-mesh links on its own and turns its object to face travel.
// Agents move once per frame, after the late updates, in creation order.
//
//   auto* agent = botRoot->addComponent<eng::NavMeshAgent>();
//   agent->setSpeed(3);
//   if (!agent->setDestination(target)) ...   // target not near the mesh
//   if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance()) ...

#include "engine/nav/nav_types.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>

class dtPathCorridor;
class dtQueryFilter;

namespace eng {

class NavWorld;

class NavMeshAgent : public Component {
  ENG_TYPE(NavMeshAgent, Component)
 public:
  NavMeshAgent();
  NavMeshAgent(const NavMeshAgent& other);  // settings only
  ~NavMeshAgent() override;

  // --- settings ----------------------------------------------------------
  float speed() const { return speed_; }
  void setSpeed(float metresPerSecond) { speed_ = metresPerSecond > 0 ? metresPerSecond : 0; }
  float acceleration() const { return acceleration_; }
  void setAcceleration(float a) { acceleration_ = a > 0 ? a : 0; }
  float angularSpeed() const { return angularSpeed_; }  // degrees per second
  void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond > 0 ? degreesPerSecond : 0; }
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float d) { stoppingDistance_ = d > 0 ? d : 0; }
  bool autoRepath() const { return autoRepath_; }
  // Re-plans when the path becomes invalid or the mesh changes under a partial one.
  void setAutoRepath(bool on) { autoRepath_ = on; }
  uint32_t areaMask() const { return areaMask_; }
  void setAreaMask(uint32_t mask) { areaMask_ = mask; }

  // --- destination and path ---------------------------------------------
  // False, leaving the agent as it was, when the agent is not on the mesh
  // or the target is not near it. The path is found in the next agent step.
  bool setDestination(const glm::vec3& target);
  glm::vec3 destination() const { return destination_; }
  void resetPath();
  // Puts the agent (and its object) on the mesh point nearest to position; clears the path.
  bool warp(const glm::vec3& position);
  bool isStopped() const { return stopped_; }
  void setStopped(bool stopped) { stopped_ = stopped; }

  // --- state ---------------------------------------------------------------
  glm::vec3 velocity() const { return velocity_; }
  void setVelocity(const glm::vec3& v) { velocity_ = v; }
  // Along the path from the agent to its end; 0 without a path.
  float remainingDistance() const { return remaining_; }
  bool pathPending() const { return pathPending_; }
  bool hasPath() const { return hasPath_; }
  NavPathStatus pathStatus() const { return pathStatus_; }
  bool isOnNavMesh() const { return placed_; }
  bool isOnOffMeshLink() const { return onLink_; }
  // True from the step that finished crossing a link until the next step.
  bool justLeftLink() const { return justLeftLink_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavWorld;
  void simulate(float dt);
  void clearState();
  bool tryPlace(const glm::vec3& p);
  void revalidate(const dtQueryFilter& filter);
  void computePath(const dtQueryFilter& filter);
  void steer(float dt, const dtQueryFilter& filter);
  void traverseLink(float dt);
  void updateRemaining(const dtQueryFilter& filter);
  void faceTravel(float dt);
  // The corridor's next corners, found again only when its position, target,
  // polygons or the mesh changed since the last search (a chasing agent asks
  // for them several times a frame over the same corridor).
  struct Corners;
  const Corners& corners(const dtQueryFilter& filter);
  // Slides the corridor's end to `to`; skipped when the same slide over the
  // same corridor and mesh changed nothing last time (a chase's every frame).
  struct Slide;
  void slideTarget(const glm::vec3& to, const dtQueryFilter& filter);
  // The query filter of the area mask, kept between calls (made once, filled each call).
  const dtQueryFilter& queryFilter();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0;
  bool autoRepath_ = true;
  uint32_t areaMask_ = kNavAllAreas;

  NavWorld* world_ = nullptr;
  std::unique_ptr<dtPathCorridor> corridor_;
  bool placed_ = false;
  uint64_t seenVersion_ = 0;
  glm::vec3 position_{0.0f};  // where the agent last put its object
  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool pathPending_ = false;
  bool truncated_ = false;  // the path was cut at the corridor's capacity
  NavPathStatus pathStatus_ = NavPathStatus::Invalid;
  bool stopped_ = false;
  glm::vec3 velocity_{0.0f};
  float remaining_ = 0;
  // Link crossing: from where the agent stood, to the link's start, to its end.
  bool onLink_ = false;
  bool justLeftLink_ = false;
  glm::vec3 linkFrom_{0.0f}, linkStart_{0.0f}, linkEnd_{0.0f};
  float linkTravelled_ = 0;
  std::unique_ptr<Corners> corners_;
  std::unique_ptr<Slide> slide_;
  std::unique_ptr<dtQueryFilter> filter_;
};

}  // namespace eng
