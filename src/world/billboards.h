#pragma once
// Flat pictures that face the camera, and trees with two levels of detail.
//
// BillboardYOriented turns about the vertical axis toward the camera;
// BillBoard copies the camera's rotation. A SmartTree shows its full model
// near the camera and a billboard farther than half the fog end distance;
// BillboardsManager (one in the world) turns the billboards every frame and
// revisits the trees' choice only after the camera travelled 5 units. The
// two versions of a tree come from the engine's object pool and go back to it.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace eng {
class Camera;
}

class BillboardYOriented : public eng::Component {
  ENG_TYPE(BillboardYOriented, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BillboardYOriented>& b);

  // Every started billboard, shared by all scenes.
  static inline std::vector<BillboardYOriented*> allBillbs;
  // A billboard was added or enabled since the last update.
  static inline bool bDirty = false;
  // The camera's pose at the last update that the camera's motion caused.
  static inline glm::vec3 lastCamEU{0.0f};
  static inline glm::vec3 lastCamPos{0.0f};

  // Turns every enabled billboard toward the camera, when the camera moved
  // or turned noticeably or a billboard came in; null camera: nothing.
  static void updateAll(const eng::Camera* camera);
  void setBilbRot(const glm::quat& rotation);

  void onEnable() override;
  void onStart() override;
  void onDestroy() override;
};

// Copies the main camera's rotation every frame.
class BillBoard : public eng::Component {
  ENG_TYPE(BillBoard, eng::Component)

 public:
  void update() override;
};

class SmartTree : public eng::Component {
  ENG_TYPE(SmartTree, eng::Component)

 public:
  static void describe(eng::TypeBuilder<SmartTree>& b);

  eng::Handle<eng::Object> detailVersion;  // the full model shown near the camera
  eng::Handle<eng::Object> farVersion;     // the billboard shown far away
  eng::Handle<eng::Object> dInst;          // the spawned near instance, when any
  eng::Handle<eng::Object> fInst;          // the spawned far instance, when any
  int takenHits = 0;
  bool far = false;

  // Near version when the distance from the camera is below the fog end
  // distance times distanceFactor, far version otherwise.
  void updateSmartTree(float distanceFactor, const eng::Camera* camera);
  void setNear();
  void setFar();
  void onPlayerHit() {}

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  // A copy of a tree starts afresh: the copied instance under it was never
  // handed out by the pool and is dropped.
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& originalToCopy) override;

 private:
  void show(bool showFar);
};

class BillboardsManager : public eng::Component {
  ENG_TYPE(BillboardsManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BillboardsManager>& b);

  // Every created tree, shared by all scenes.
  static inline std::vector<SmartTree*> bils;
  // Trees switch at this fraction of the fog end distance.
  static inline float fogDistDelta = 0.5f;

  // Far enough from any real camera position that the first frame updates.
  glm::vec3 prevPlayerPos{-99999.0f, 9999.0f, 9999.0f};
  float minDistToUpdate = 5.0f;
  float minDistToUpdateSquare = 0.0f;

  // Puts every tree at its right level for the camera at once (after the
  // island is ready, or after the camera jumped); null camera: nothing.
  static void doFullUpdate(const eng::Camera* camera);

  void onStart() override;
  void update() override;
};
