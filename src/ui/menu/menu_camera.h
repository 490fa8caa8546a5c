#pragma once
// The menu's camera poses: two empty markers give the poses the frame moves
// the main camera to (home and character groups), and MenuCameraDirector, an
// alternative driver, eases the camera between its own pose and the pose
// for the character page.

#include "engine/math.h"
#include "engine/object.h"

class Marker_BaseCamPos : public eng::Component {
  ENG_TYPE(Marker_BaseCamPos, eng::Component)

 public:
  static inline eng::Handle<Marker_BaseCamPos> Singleton;
  // The marker's object, or none without a marker.
  static eng::Object* getSafeTransform();
  void onCreate() override { Singleton = this; }
};

class Marker_CharCamPos : public eng::Component {
  ENG_TYPE(Marker_CharCamPos, eng::Component)

 public:
  static inline eng::Handle<Marker_CharCamPos> Singleton;
  static eng::Object* getSafeTransform();
  void onCreate() override { Singleton = this; }
};

// Publishes itself when it starts; nothing reads it.
class MultiplayerMenuCamera : public eng::Component {
  ENG_TYPE(MultiplayerMenuCamera, eng::Component)

 public:
  static inline eng::Handle<MultiplayerMenuCamera> Singleton;
  void onStart() override { Singleton = this; }
};

class MenuCameraDirector : public eng::Component {
  ENG_TYPE(MenuCameraDirector, eng::Component)

 public:
  static void describe(eng::TypeBuilder<MenuCameraDirector>& b);

  eng::Vec3 apparelPos{22.55f, 2.75f, 9.37f};
  eng::Vec3 apparelAngles{10.264f, -90.0f, 0.0f};
  eng::Vec3 basePos{21.84f, 2.62f, 9.37f};
  eng::Vec3 baseAngles{10.264f, -90.0f, 0.0f};
  float lerpSpeed = 0.1f;

  // The base pose becomes the director's own.
  void onCreate() override;
  void update() override;
};
