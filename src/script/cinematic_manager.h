#pragma once
// Cinematics for map scripts: switches to a camera placed in the scene, shows
// the bottom bar and switches the player and the player's camera off; leaving
// the cinematic brings them back. It also counts down the delay before the
// bar's skip button shows. Made by the script built-ins on first use.

#include "engine/object.h"

#include <string>

namespace eng {
class Camera;
}

namespace SVM {

class CinematicManager : public eng::Component {
  ENG_TYPE(CinematicManager, eng::Component)

 public:
  // The manager, or null before the first ensureAllocated.
  static CinematicManager* Singleton();
  // Makes the manager on a new unnamed object when there is none.
  static void ensureAllocated();

  // The camera on that object; an object without one changes nothing.
  void activateCamera(eng::Object* object);
  void activateCamera(eng::Camera* camera);
  void disableCinematic();
  void setCinematicText(const std::string& text);
  // 0 or less shows the skip button at once; more hides it for that long.
  void setCinematicSkipButtonDelay(float seconds);
  // True hides the bar, false shows it.
  void setUIMode(bool hideBar);
  // Switches the local player's object and its camera's object on or off.
  void setPlayerState(bool active);

  void update() override;
  void onDestroy() override;

  eng::Handle<eng::Camera> current;
  float curDelaytoShowButton = -1.0f;

 private:
  // The player's camera when the player's controller keeps none for us.
  eng::Handle<eng::Camera> playerCameraKept_;
};

}  // namespace SVM
