/*
 * Fills the clip slots, starts two looping sources and then steers their volumes on each update. A
 * repeating call draws new random scales, and update turns them, with the camera's height, into
 * target volumes. Each volume is fed back into the next one, so a change of scale is heard as a
 * glide and not a jump. The menu, the raft styles and the remaining modes each take their own
 * branch.
 */
#include "characters/looks/audio_manager.h"

#include "core/scene_play.h"

#include "world/water.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"

#include <utility>

void AudioManager::describe(eng::TypeBuilder<AudioManager>& b) {
  b.field("soundScale", &AudioManager::soundScale)
      .field("maxDistToWater", &AudioManager::maxDistToWater)
      .field("windMinDist", &AudioManager::windMinDist)
      .field("windMaxDist", &AudioManager::windMaxDist)
      .field("windVolumeScaleTime", &AudioManager::windVolumeScaleTime)
      .method("GenerateNewRandomSoundScale", &AudioManager::GenerateNewRandomSoundScale);
}

void AudioManager::fillClipsFromLibrary() {
  eng::SoundLibrary& library = eng::SoundLibrary::of(object()->engine());
  const std::pair<std::shared_ptr<eng::AudioClip>*, const char*> slots[] = {
      {&wind, "wind"}, {&water, "water"}, {&pickup_item, "pickup_item"}, {&hide_weapon, "hide_weapon"},
      {&pull_out_weapon, "pull_out_weapon"}, {&jump_hightPitch, "jump_hightPitch"}, {&torchSwitch, "torchSwitch"},
      {&hammerHit, "hammerHit"}, {&throwGeneric, "throwGeneric"}, {&soundRope, "soundRope"}, {&openGate, "openGate"},
      {&bazooka_shoot, "bazooka_shoot"}, {&explosion, "explosion"}, {&metalHit, "metalHit"}, {&fleshHit, "fleshHit"},
      {&weapon_dry_fire, "weapon_dry_fire"}, {&movement_default, "movement_default"},
      {&movement_road, "movement_road"}, {&movement_terrain, "movement_terrain"}, {&movement_wood, "movement_wood"},
      {&movement_water, "movement_water"}, {&landing_wood, "landing_wood"}, {&landing_water, "landing_water"},
      {&destruction_wood, "destruction_wood"}, {&reload, "reload"}, {&drop_item, "drop_item"}, {&equip, "equip"},
      {&unequip, "unequip"}, {&jump, "jump"}, {&damage, "damage"}, {&open_parachute, "open_parachute"},
      {&died, "died"}, {&weapon_granade_explosion, "weapon_granade_explosion"}, {&landing_default, "landing_default"},
      {&landing_road, "landing_road"}, {&landing_terrain, "landing_terrain"},
  };
  // Only empty slots are filled, so a clip that is already set wins over the library's.
  for (const auto& [slot, name] : slots)
    if (!*slot) *slot = library.find(name);
}

eng::AudioSource* AudioManager::makeSource(eng::Object* parent, const char* name) {
  eng::Engine& engine = object()->engine();
  eng::Object* o = nullptr;
  if (const eng::Object* t = chrAudioSrcTemplate.get()) {
    o = engine.instantiate(t, parent);
  } else {
    o = engine.createObject(name, parent);
    o->addComponent<eng::AudioSource>()->playOnAwake = false;
  }
  o->setName(name);
  // Set after the copy, so the template's own name, offset and scale do not carry over.
  o->setLocalPosition(glm::vec3(0.0f));
  o->setLocalScale(glm::vec3(1.0f));
  auto* source = o->getComponent<eng::AudioSource>();
  if (!source) source = o->addComponent<eng::AudioSource>();
  source->loop = false;
  return source;
}

void AudioManager::onCreate() {
  singleton = this;
  // Has to run before the loops are made, because they are handed wind and water as they stand at
  // that moment.
  fillClipsFromLibrary();
  // The call is made by name, so the string must match the one registered in describe.
  invokeRepeating("GenerateNewRandomSoundScale", windVolumeScaleTime, windVolumeScaleTime);
  auto loop = [this](const char* name, const std::shared_ptr<eng::AudioClip>& clip) {
    eng::AudioSource* s = makeSource(object(), name);
    s->clip = clip;
    s->spatialBlend = 0;
    s->loop = true;
    s->playOnAwake = true;
    s->play();
    return s;
  };
  audioWind = loop("audioWind", wind);
  audioWater = loop("audioWater", water);
  const eng::Scene* active = object()->engine().activeScene();
  const bool menu = active && active->name() == "MainMenu";
  // In the menu the sea keeps playing at volume 0; in the other modes without a raft update never
  // sets its volume, so it is stopped here.
  if (!isAnyRaftGameStyle() && !menu) audioWater->stop();
}

void AudioManager::onDestroy() {
  // A manager created later has already taken the singleton over, and destroying the older one
  // must not clear it.
  if (singleton.get() == this) singleton.reset();
}

std::shared_ptr<eng::AudioClip> AudioManager::getClipForType(GroundType type) const {
  switch (type) {
    case GroundType::Terrain: return movement_terrain;
    case GroundType::Road: return movement_road;
    case GroundType::Water: return movement_water;
    case GroundType::Wood: return movement_wood;
    default: return movement_default;
  }
}

void AudioManager::GenerateNewRandomSoundScale() {
  nextWindRandomSoundScale = eng::random().range(0.1f, 1.0f);
  nextWaterRandomSoundScale = eng::random().range(0.6f, 1.0f);
}

void AudioManager::update() {
  eng::Engine& engine = object()->engine();
  const eng::Camera* cam = eng::Camera::main(engine);
  eng::AudioSource* windSrc = audioWind.get();
  eng::AudioSource* waterSrc = audioWater.get();
  if (!cam || !windSrc || !waterSrc) return;
  const float h = cam->object()->position().y;
  // 1.
  const eng::Scene* active = engine.activeScene();
  if (active && active->name() == "MainMenu") {
    windSrc->volume = 0;
    waterSrc->volume = 0;
    return;
  }
  // 2. Survival: the sea grows louder towards the water, the wind above it.
  if (isAnyRaftGameStyle()) {
    const float level = System_Water::getWaterLevel();
    const float d = level < h ? h - level : 0.0f;
    // Is 1 at or below the water level and 0 at maxDistToWater above it: 5 above with the default
    // 20 gives 0.75. Higher up it turns negative, which the clamp below catches for the sea.
    const float b = 1 - d / maxDistToWater;
    const float target = std::clamp(nextWaterRandomSoundScale * b, 0.1f, 0.9f);
    float v = waterSrc->volume;
    // Goes halfway to the target and then scales by 0.75, so the volume settles at 0.6 of the
    // target: a target of 0.6 gives 0.225 from silence and comes to rest at 0.36.
    waterSrc->volume = (v + (target - v) * 0.5f) * 0.75f;
    v = windSrc->volume;
    // Here 1 - b is the height as a share of maxDistToWater, and the 0.6 factor makes the wind
    // settle at about 0.43 of its target.
    windSrc->volume = (v + ((1 - b) * nextWindRandomSoundScale - v) * 0.5f) * 0.6f;
    return;
  }
  // 3. Elsewhere the wind grows with the height.
  windSrc->pitch = 1;
  // With the defaults, height 10 gives 0, 105 gives 0.5 and 200 gives 1; squaring turns the 0.5
  // into 0.25, so the wind stays faint until high up. The two distances must differ.
  const float f = (h - windMinDist) / (windMaxDist - windMinDist);
  const float v = windSrc->volume;
  // soundScale is part of the feedback, so it affects more than the final loudness: at 0.5 the
  // volume settles near 0.18 of the target.
  windSrc->volume = soundScale * ((v + (nextWindRandomSoundScale * f * f - v) * 0.5f) * 0.6f);
}
