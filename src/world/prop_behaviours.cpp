/*
 * Implements small, mostly independent prop components that the engine drives through its start
 * and update callbacks. Motion is either added to the current transform or computed afresh from
 * stored values, which decides whether changes made elsewhere survive. Several components read
 * shared state, namely the terrain state, the game speed or the single-player check. Some remove
 * themselves or their object once their work is done.
 */
#include "world/prop_behaviours.h"

#include "world/terrain_generator_state.h"

#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

namespace {

float frameTime(const eng::Component& c) { return c.object()->engine().time().deltaTime; }

void turnLocal(eng::Object& o, const glm::vec3& degrees) {
  // Multiplying on the right applies the turn about the object's own axes rather than its
  // parent's.
  o.setLocalRotation(o.localRotation() * eng::quatFromEuler(degrees));
}

}  // namespace

// --- pickups held until the island is ready -----------------------------------------------

void EnablePhysicsWhenTerrainIsReady::freeze(bool frozen) {
  if (auto* body = object()->getComponent<eng::Rigidbody>()) body->setKinematic(frozen);
}

void EnablePhysicsWhenTerrainIsReady::onCreate() {
  // Replaces the field's default with a random delay per pickup, so a group of them is not
  // released in one frame.
  extraWaitLeft = 1.0f + eng::random().range(0.0f, 8.0f);
  freeze(true);
}

// Repeated so that a body added or switched back after onCreate is held too.
void EnablePhysicsWhenTerrainIsReady::onStart() { freeze(true); }

void EnablePhysicsWhenTerrainIsReady::update() {
  // The countdown runs only while the state is Ready, so time spent generating the island does not
  // use it up.
  if (TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready) return;
  extraWaitLeft -= frameTime(*this);
  if (extraWaitLeft >= 0.0f) return;
  freeze(false);
  setEnabled(false);
  // Removes this component, not the pickup itself.
  object()->engine().destroy(this);
}

// --- animated props -----------------------------------------------------------------------

void HoverAndPulse::onStart() {
  startPos = object()->localPosition();
  originalScale = object()->localScale();
}

void HoverAndPulse::update() {
  const auto t = static_cast<float>(object()->engine().time().time);
  // Computed from the stored start, so the motion cannot drift, but a position set elsewhere is
  // overwritten on the next update.
  object()->setLocalPosition(startPos + glm::vec3(0.0f, hoverAmplitude * std::sin(t * hoverFrequency), 0.0f));
  // The same amount is added to each axis: a scale of 2 with amplitude 0.05 moves between 1.95 and
  // 2.05. Frequencies are in radians per second, so 2 repeats about every 3.14 seconds.
  object()->setLocalScale(originalScale + glm::vec3(1.0f) * scaleAmplitude * std::sin(t * scaleFrequency));
}

void FanSpin::update() {
  xAxis += xAxisSpeed;
  yAxis += yAxisSpeed;
  zAxis += zAxisSpeed;
  // The angles start from the component's own fields, so the rotation the object was placed with
  // is replaced.
  object()->setLocalEulerAngles({xAxis, yAxis, zAxis});
}

void PlatformSimpleUpDown::fixedUpdate() {
  const float speed = System_Main::gameSpeed;
  if (speed < 0.01f) return;
  const float step = object()->engine().time().fixedDeltaTime;
  object()->setPosition(object()->position() + d * speed * step * moveSpeed);
  // The timer ignores game speed while the movement above scales with it. At half speed and
  // moveSpeed 1, a 10 second leg covers 5 units instead of 10.
  curTime += step;
  if (curTime > moveTime) {
    curTime = 0.0f;
    d = -d;
  }
}

void RotateAroundZ::update() { turnLocal(*object(), {0.0f, 0.0f, speed * frameTime(*this)}); }

void kelo_rotate::update() { turnLocal(*object(), glm::vec3(rotate_x, rotate_y, rotate_z) * frameTime(*this)); }

// --- flashlight ---------------------------------------------------------------------------

void LocalplayerFlashlight::describe(eng::TypeBuilder<LocalplayerFlashlight>& b) {
  b.field("adjust", &LocalplayerFlashlight::adjust).method("NextMode", &LocalplayerFlashlight::NextMode);
}

void LocalplayerFlashlight::onCreate() {
  light = object()->getComponent<eng::Light>();
  // Sets the mode number without applying its beam, so the light keeps its own settings until the
  // first NextMode, which goes to mode 2.
  curMode = 1;
}

void LocalplayerFlashlight::lateUpdate() {
  eng::Camera* cam = eng::Camera::main(object()->engine());
  if (!cam) return;
  const eng::Ray ray = cam->viewportPointToRay({0.5f, 0.5f, 0.0f});
  // The ray passes through the middle of the view; adjust shifts the light along it, forwards when
  // positive.
  object()->setPosition(ray.origin + ray.direction * adjust);
  object()->setRotation(eng::lookRotation(ray.direction));
}

void LocalplayerFlashlight::NextMode() {
  // Runs 1, 2, 0, 1. The mode advances even when there is no light to change.
  curMode = curMode >= 2 ? 0 : curMode + 1;
  if (!light) return;
  struct Beam {
    float range, spotAngle, intensity;
  };
  static constexpr Beam kBeams[] = {{0, 0, 0}, {30, 35, 2}, {250, 4, 6}};
  light->setEnabled(curMode != 0);
  // Off leaves the last beam values on the light, so the first row of the table is not copied.
  if (curMode == 0) return;
  light->range = kBeams[curMode].range;
  light->spotAngle = kBeams[curMode].spotAngle;
  light->intensity = kBeams[curMode].intensity;
}

// --- objects that hide or remove themselves ----------------------------------------------

void RemoveInSinglePlayer::onStart() {
  if (System_Main::IsSinglePlayer()) object()->engine().destroy(object());
}

void WaySignScript::onStart() {
  if (auto* r = object()->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
  if (auto* c = object()->getComponent<eng::Collider>()) c->setEnabled(false);
}

// --- one-shot 3D sound --------------------------------------------------------------------

void Single3DSound::onStart() {
  source = object()->addComponent<eng::AudioSource>();
  source->loop = false;
  source->spatialBlend = 1.0f;
  source->reverbZoneMix = 1.0f;
  source->dopplerLevel = 1.0f;
  source->maxDistance = maxDist;
  source->rolloffMode = eng::AudioRolloff::Linear;
  source->clip = clip;
  source->play();
}

void Single3DSound::update() {
  if (!source) return;
  // A missing clip counts as length 0, so the object is removed at the next update instead of
  // staying behind silent.
  const float length = clip ? clip->length : 0.0f;
  if (source->time() >= length || !source->isPlaying()) object()->engine().destroy(object());
}
