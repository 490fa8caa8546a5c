/*
 * Colours the crosshair by what lies under the middle of the screen. Each frame starts from white,
 * casts one ray and may replace the colour; the image is written once at the end, and only if
 * setColor marked a change.
 */
#include "ui/hud/crosshair.h"

#include "ui/hud/local_player.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/graphic.h"

namespace {

// The layers a shot can hit: the shootable mask of the characters.
uint32_t shootableMask() {
  // Scenery layers are included so that a nearer wall stops the ray before a body behind it.
  static const uint32_t mask =
      eng::Layers::mask({"Default", "Constructable", "Character", "Hitboxes", "Vehicle", "Rock", "Buildable"});
  return mask;
}

constexpr int kVehicleLayer = 15;
constexpr int kCharacterLayer = 9;
constexpr int kHitboxLayer = 20;

}  // namespace

// The order matters: a body in a prop stays white even when dead, and a dead friend is grey, not
// green.
eng::Color Crosshair::colorFor(const AimedBody& body) {
  if (body.inProp) return eng::Color::white;
  if (body.dead) return {0.5f, 0.5f, 0.5f, 1.0f};
  return body.friendly ? eng::Color{0, 1, 0, 1} : eng::Color{1, 0, 0, 1};
}

void Crosshair::onStart() { img = eng::Handle<eng::ui::Image>(object()->getComponent<eng::ui::Image>()); }

void Crosshair::setColor(const eng::Color& c) {
  const float d = (c.r - curColor.r) * (c.r - curColor.r) + (c.g - curColor.g) * (c.g - curColor.g) +
                  (c.b - curColor.b) * (c.b - curColor.b) + (c.a - curColor.a) * (c.a - curColor.a);
  // Written as a negation so that a NaN distance is rejected too.
  if (!(d >= 1e-10f)) return;
  curColor = c;
  bDirty = true;
}

void Crosshair::update() {
  eng::Camera* cam = eng::Camera::main(object()->engine());
  if (!local_player::exists() || !cam) return;
  setColor(eng::Color::white);
  const eng::Ray ray = cam->viewportPointToRay({0.5f, 0.5f, 0.5f});
  eng::RaycastHit hit;
  if (eng::Physics::raycast(ray.origin, ray.direction, &hit, 9999.0f, shootableMask()))
    if (eng::Object* o = hit.object()) {
      const int layer = o->layer();
      if (layer != kVehicleLayer && (layer == kHitboxLayer || layer == kCharacterLayer))
        if (std::optional<AimedBody> body = local_player::bodyAt(o)) setColor(colorFor(*body));
    }
  if (bDirty) {
    bDirty = false;
    if (auto* image = img.get()) image->setColor(curColor);
  }
}
