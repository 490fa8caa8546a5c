/*
 * Flies a plane straight ahead, releases its load as it passes the target and removes it once it
 * is empty and far away. AirDropManager::doAirDrop fills in target, mode, boxID and modeRepeats
 * after creating it. Each update fades the engine sound, runs the drop step for the mode, then
 * moves the plane, so a drop uses the position reached in the previous frame. bDroppedCargo ties
 * the steps together: it stops a second cargo drop, opens the paratrooper stream and permits
 * removal.
 */
#include "modes/air_drop_plane.h"

#include "modes/air_drop_box.h"
#include "modes/air_drop.h"
#include "modes/engine_loop_sound.h"

#include "bots/ai_manager.h"
#include "characters/body/character_drivers.h"
#include "core/system_main.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/remap.h"

namespace {

// Height is ignored, since the plane flies far above its target. Squared, so limits must be
// squared too.
float horizontalDistanceSq(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

void AirDropPlane::describe(eng::TypeBuilder<AirDropPlane>& b) {
  b.field("startTime", &AirDropPlane::startTime)
      .field("boxID", &AirDropPlane::boxID)
      .field("speed", &AirDropPlane::speed)
      .field("bDroppedCargo", &AirDropPlane::bDroppedCargo)
      .field("modeRepeats", &AirDropPlane::modeRepeats)
      .field("elapsedFlyTime", &AirDropPlane::elapsedFlyTime);
}

glm::vec3 AirDropPlane::GetSeatLocalPosition(int) const { return {0, -1, 0}; }

void AirDropPlane::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(fire_right_wing, map);
}

void AirDropPlane::onCreate() {
  // A sound that has already been assigned is kept.
  if (!engineSound) engineSound = eng::SoundLibrary::of(object()->engine()).find("engine_plane");
  audioSrc = makeEngineLoopSound(object(), engineSound, 6000);
  targetPlaneVolume = 1;
}

void AirDropPlane::onStart() {
  if (eng::Object* fire = fire_right_wing.get()) fire->setActive(mode == AirDropMode::Player);
}

// Fires on the first frame that the distance grows, or within about 0.7 units. At 30, 10 and then
// 12 units the squares are 900, 100 and 144, so the third call returns true. Each call overwrites
// the stored distance, so call it at most once per frame.
bool AirDropPlane::dropMomentCame() {
  const float d = horizontalDistanceSq(object()->position(), target);
  const bool came = d > prevDistanceToDestinationSQ || d < 0.5f;
  prevDistanceToDestinationSQ = d;
  return came;
}

void AirDropPlane::cargoStep() {
  if (bDroppedCargo || !dropMomentCame()) return;
  // Set before the template check, so a missing template is logged once and the plane still counts
  // as empty for removal.
  bDroppedCargo = true;
  AirDropManager* manager = System_AirDrop::airDropMgr.get();
  const eng::Object* tmpl = manager && !manager->templatesForBoxes.empty() ? manager->templatesForBoxes[0].get() : nullptr;
  if (!tmpl) {
    eng::logWarning("airdrop: no box template, the plane drops nothing");
    return;
  }
  eng::Object* o = object()->engine().instantiate(tmpl);
  // Placed over the target itself, because the plane has usually flown a little past it by now.
  o->setPosition({target.x, object()->position().y, target.z});
  auto* box = o->getComponent<AirDropBox>();
  if (!box) box = o->addComponent<AirDropBox>();
  box->boxID = boxID;
}

void AirDropPlane::paratrooperStep(float dt) {
  if (!bDroppedCargo && dropMomentCame()) {
    // Zero lets the first paratrooper jump in this same frame.
    timeUntilNextEnemy = 0;
    bDroppedCargo = true;
  }
  if (!bDroppedCargo) return;
  timeUntilNextEnemy -= dt;
  if (timeUntilNextEnemy > 0 || modeRepeats <= 0) return;
  // Alternates sides as the count falls: 3 repeats go right, left, right.
  const float side = modeRepeats % 2 != 0 ? 2.0f : -2.0f;
  if (AIManager* ai = System_AI::aiMgr.get())
    ai->spawnAI(object()->position() + side * object()->right(), AITeam::Reds, ItemType::None, CharacterType::Plimbo,
                true);
  // At most one jumps per update, so frames longer than 10 ms release one each. The count drops
  // even when there is no AIManager to spawn anyone.
  timeUntilNextEnemy = 0.01f;
  modeRepeats -= 1;
}

void AirDropPlane::update() {
  eng::Engine& engine = object()->engine();
  // 1.
  const eng::Camera* cam = eng::Camera::main(engine);
  // Without a main camera, or with the game practically stopped, the plane hangs still and drops
  // nothing.
  if (!cam || System_Main::gameSpeed < 0.01f) return;
  const float dt = engine.time().deltaTime;
  // 2.
  if (horizontalDistanceSq(object()->position(), cam->object()->position()) > kSilentBeyond * kSilentBeyond)
    targetPlaneVolume = 0;
  // Closes half a percent of the gap each update, so the sound fades instead of cutting off. Once
  // the target volume is 0, nothing here raises it again.
  if (eng::AudioSource* s = audioSrc.get()) s->volume += (targetPlaneVolume - s->volume) * 0.005f;
  // 3.
  if (mode == AirDropMode::Items) cargoStep();
  else if (mode == AirDropMode::Enemies) paratrooperStep(dt);
  // 4.
  object()->setPosition(object()->position() + object()->forward() * speed * dt);
  // 5.
  if (Character* rider = owner.get())
    if (IPlayerCharacter* pc = rider->myPC.get()) pc->updatePlayerCam();
  // 6.
  elapsedFlyTime += dt;
  // Planes would otherwise fly on for ever: one that has nothing left to drop
  // goes once it is well past its target.
  const bool emptied = bDroppedCargo && (mode != AirDropMode::Enemies || modeRepeats <= 0);
  // A plane with an owner stays. One in Player mode does too, since neither drop step runs for it
  // and bDroppedCargo is not set here.
  if (emptied && !owner.get() &&
      horizontalDistanceSq(object()->position(), target) > kRemoveBeyond * kRemoveBeyond)
    engine.destroy(object());
}
