#pragma once
// AudioManager: the scene's library of shared sound clips (the stand-in
// sounds by name unless the scene names others) and the ambient wind and sea
// loops, whose loudness follows the main camera's height and glides towards
// random scales that change every two seconds. Silent in the main menu.

#include "characters/body/character_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

class AudioManager : public eng::Component {
  ENG_TYPE(AudioManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<AudioManager>& b);
  static inline eng::Handle<AudioManager> singleton;

  eng::Handle<eng::Object> chrAudioSrcTemplate;  // every source is a copy of it
  eng::Handle<eng::AudioSource> audioWind, audioWater;

  std::shared_ptr<eng::AudioClip> wind, water, pickup_item, hide_weapon, pull_out_weapon, jump_hightPitch, torchSwitch,
      hammerHit, throwGeneric, soundRope, openGate, bazooka_shoot, explosion, metalHit, fleshHit, weapon_dry_fire,
      movement_default, movement_road, movement_terrain, movement_wood, movement_water, landing_wood, landing_water,
      destruction_wood;
  // Slots nothing plays.
  std::shared_ptr<eng::AudioClip> reload, drop_item, equip, unequip, jump, damage, open_parachute, died,
      weapon_granade_explosion, landing_default, landing_road, landing_terrain;

  float soundScale = 0.5f;
  float maxDistToWater = 20;
  float windMinDist = 10, windMaxDist = 200;
  float windVolumeScaleTime = 2;
  float nextWindRandomSoundScale = 0.5f, nextWaterRandomSoundScale = 0.5f;

  void onCreate() override;
  void onDestroy() override;
  void update() override;

  std::shared_ptr<eng::AudioClip> getClipForType(GroundType type) const;
  void GenerateNewRandomSoundScale();
  // A new source under parent made from the template (a plain source without one).
  eng::AudioSource* makeSource(eng::Object* parent, const char* name);

 private:
  void fillClipsFromLibrary();
};
