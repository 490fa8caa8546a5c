#pragma once
// CharacterAudio: a body's one-shot sounds on two sources of its own (effects
// and footsteps): shots, dry fire, reloads, pickups, hits, jumps, landings and
// footsteps by ground, the hammer, the torch, the rope, and positional sounds
// for rocket hits and gates. Per-frame callers are paced by stored times, so
// held fire and walking do not stack sounds.

#include "characters/body/character_parts.h"

#include "engine/handle.h"
#include "engine/math.h"

#include <memory>

namespace eng {
class AudioClip;
class AudioSource;
class Engine;
}  // namespace eng
class Weapon;

class CharacterAudio : public ICharacterAudio {
  ENG_TYPE(CharacterAudio, ICharacterAudio)

 public:
  static void describe(eng::TypeBuilder<CharacterAudio>& b);

  eng::Handle<eng::AudioSource> audioFX, audioMove;
  float walkSpeedScale = 2.5f, walkVolumeScale = 1;
  GroundType CurrentWalkingGroundType = GroundType::None;
  float lastShootSoundTime = 0, lastDryFirePlayedTime = 0, timeStartReload = 0, lastWalkSoundPlayTime = 0;
  float dryFirePlayIntv = 0.25f;

  void onCreate() override;

  void OnShoot(bool bLocalPlayer, ItemType itemType, Weapon* weapon) override;
  void OnDryFireShoot(bool bLocalPlayer, ItemType itemType, Weapon* weapon) override;
  void OnReload(bool bLocalPlayer, ItemType itemType, Weapon* weapon) override;
  void OnPickupItem(bool bLocalPlayer, ItemType itemType) override;
  void OnHideWeapon(bool bLocalPlayer, ItemType itemType) override;
  void OnPullOutWeapon(bool bLocalPlayer, ItemType itemType);
  void OnDropItem(bool, ItemType) {}
  void OnEquip(bool, ItemType) {}
  void OnUnequip(bool, ItemType) {}
  void OnDamage(bool) {}
  void OnHelmetHit() override;
  void OnFleshHit(bool bLocalPlayer) override;
  void OnJump(bool bLocalPlayer) override;
  void OnPlayerLanded(bool bLocalPlayer, GroundType type) override;
  void OnPlayerWalking(bool bLocalPlayer, GroundType type, float speed) override;
  void OnTankShoot(bool bLocalPlayer) override;
  void OnDestruction(GroundType groundType) override;
  void OnTorchToggle();
  void OnRopeSound() override;
  void OnHammerHit();
  void OnWeaponHit(bool bLocalPlayer, ItemType itemType, Weapon* weapon, const glm::vec3& hitPos) override;
  static void OnGateOpen(const glm::vec3& pos);
  static void OnGateClose(const glm::vec3& pos);
  // A new object of that name at pos playing the clip once in 3D, gone when it ends.
  static eng::Object* playSingle3DSound(eng::Engine& engine, const char* name, std::shared_ptr<eng::AudioClip> clip,
                                        const glm::vec3& pos, float maxDist);

 private:
  float now() const;
  void effect(const std::shared_ptr<eng::AudioClip>& clip, float volume = 1);
};
