/*
 * Eases the main camera on each update towards one of two poses, chosen by whether the menu's
 * active page is a Content_Character. The base pose is read from the director's own object at
 * creation and replaces the default values of its fields. The two markers work apart from this and
 * hand out the object of the marker created last.
 */
#include "ui/menu/menu_camera.h"

#include "ui/menu/ui_main_menu.h"

#include "engine/engine.h"
#include "engine/scene_data/camera.h"

namespace {

// Linear interpolation of rotations, the short way round, normalised.
eng::Quat nlerp(eng::Quat a, eng::Quat b, float t) {
  t = eng::clamp01(t);
  // A quaternion and its negative are the same rotation. A negative dot product means the blend
  // would take the long arc, so one end is flipped.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace

eng::Object* Marker_BaseCamPos::getSafeTransform() {
  Marker_BaseCamPos* m = Singleton.get();
  return m ? m->object() : nullptr;
}

eng::Object* Marker_CharCamPos::getSafeTransform() {
  Marker_CharCamPos* m = Singleton.get();
  return m ? m->object() : nullptr;
}

void MenuCameraDirector::describe(eng::TypeBuilder<MenuCameraDirector>& b) {
  b.field("apparelPos", &MenuCameraDirector::apparelPos)
      .field("apparelAngles", &MenuCameraDirector::apparelAngles)
      .field("lerpSpeed", &MenuCameraDirector::lerpSpeed);
}

void MenuCameraDirector::onCreate() {
  basePos = object()->position();
  baseAngles = object()->eulerAngles();
}

void MenuCameraDirector::update() {
  eng::Camera* camera = eng::Camera::main(object()->engine());
  UI_MainMenu* menu = UI_MainMenu::singleton;
  if (!camera || !menu) return;
  const IContent* page = menu->activeContent.get();
  const bool character = page && page->typeInfo().name == "Content_Character";
  const eng::Vec3 pos = character ? apparelPos : basePos;
  const eng::Vec3 angles = character ? apparelAngles : baseAngles;
  eng::Object* cam = camera->object();
  // Each update covers the fraction lerpSpeed of what is left: at 0.1, the way from x 21.84 to
  // 22.55 starts with a step of 0.071.
  cam->setPosition(glm::mix(cam->position(), pos, eng::clamp01(lerpSpeed)));
  cam->setRotation(nlerp(cam->rotation(), eng::quatFromEuler(angles), lerpSpeed));
}
