/*
 * Turns what happens to a body into sounds, with clips from the shared AudioManager and, for shots
 * and reloads, from weapon_sounds. onCreate makes two sources on the body; effects go out on one
 * and footsteps on the other, and such a sound is skipped when its source or clip is absent. The
 * local player's flamer, dry fire, reloads and footsteps compare the clock with a stored time
 * before they play again. Rocket hits and gates use neither source: each spawns an object of its
 * own at the given position.
 */
#include "characters/looks/character_audio.h"

#include "characters/looks/audio_manager.h"
#include "characters/looks/weapon_sounds.h"

#include "world/prop_behaviours.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/scene_data/audio.h"

#include <cmath>

namespace {

constexpr float kFootstepRange = 50;
constexpr float kGateRange = 70;
constexpr float kFlamerLead = 0.06f;  // held fire starts the flame's clip again this long before it ends

AudioManager* manager() { return AudioManager::singleton.get(); }

}  // namespace

void CharacterAudio::describe(eng::TypeBuilder<CharacterAudio>& b) {
  b.field("walkSpeedScale", &CharacterAudio::walkSpeedScale)
      .field("walkVolumeScale", &CharacterAudio::walkVolumeScale)
      .field("dryFirePlayIntv", &CharacterAudio::dryFirePlayIntv);
}

void CharacterAudio::onCreate() {
  // With no manager at this moment both handles stay empty, and no other method here makes the
  // sources, so effects and footsteps have nothing to play on.
  AudioManager* m = manager();
  if (!m) return;
  eng::AudioSource* fx = m->makeSource(object(), "audioFX");
  fx->playOnAwake = false;
  audioFX = fx;
  eng::AudioSource* move = m->makeSource(object(), "audioMove");
  move->playOnAwake = false;
  move->maxDistance = kFootstepRange;
  audioMove = move;
}

float CharacterAudio::now() const { return static_cast<float>(object()->engine().time().time); }

// A null clip, a lost source or a missing manager ends the call quietly, so callers hand over
// manager clips unchecked.
void CharacterAudio::effect(const std::shared_ptr<eng::AudioClip>& clip, float volume) {
  eng::AudioSource* fx = audioFX.get();
  if (!fx || !manager() || !clip) return;
  fx->playOneShot(clip, volume);
}

void CharacterAudio::OnShoot(bool bLocalPlayer, ItemType itemType, Weapon* weapon) {
  // 1.
  eng::AudioSource* fx = audioFX.get();
  if (!fx) return;
  // 2. Swings and throws.
  switch (itemType) {
    case ItemType::None:
    case ItemType::Crowbar:
    case ItemType::Axe:
    case ItemType::Hammer:
    case ItemType::Fists:
    case ItemType::WP_Harpoon:
    case ItemType::FishingRod:
    case ItemType::Spear:
      if (AudioManager* m = manager()) effect(m->throwGeneric, 0.7f);
      return;
    default: break;
  }
  // 3.
  const std::shared_ptr<eng::AudioClip> clip = weapon_sounds::shootClip(weapon);
  // The flamer branch reads clip->length, so a weapon without a shot clip has to leave here.
  if (!clip) return;
  const bool flamer = weapon_sounds::itemTypeOf(weapon) == ItemType::WP_Flamer;
  // The local player's own shots play at half volume, those of other bodies at full volume.
  if (bLocalPlayer && !flamer) {
    // 4.
    fx->playOneShot(clip, 0.5f);
  } else if (bLocalPlayer) {
    // 5.
    if (now() - lastShootSoundTime < clip->length - kFlamerLead) return;
    // Stored only when the clip really starts, so refused calls do not push the next start back.
    // With a clip of 1 s, calls up to 0.94 s after the last start are dropped and the next one
    // overlaps the old clip's tail.
    lastShootSoundTime = now();
    fx->playOneShot(clip, 1);
  } else {
    // 6.
    fx->playOneShot(clip, 1);
  }
}

void CharacterAudio::OnDryFireShoot(bool, ItemType, Weapon*) {
  if (!(now() - lastDryFirePlayedTime > dryFirePlayIntv)) return;
  AudioManager* m = manager();
  if (!m || !audioFX) return;
  // Stored after the checks, so a call that finds no manager or source does not use up the
  // interval.
  lastDryFirePlayedTime = now();
  effect(m->weapon_dry_fire);
}

void CharacterAudio::OnReload(bool, ItemType, Weapon* weapon) {
  const std::shared_ptr<eng::AudioClip> clip = weapon_sounds::reloadClip(weapon);
  if (!weapon || !clip) return;
  // Calls repeated during one reload are dropped until the clip has run out: with a clip of 2 s, a
  // call 1.5 s after the start returns here.
  if (now() - timeStartReload < clip->length) return;
  timeStartReload = now();
  if (eng::AudioSource* fx = audioFX.get()) fx->playOneShot(clip, 1);
}

void CharacterAudio::OnPickupItem(bool, ItemType) {
  if (AudioManager* m = manager()) effect(m->pickup_item);
}
void CharacterAudio::OnHideWeapon(bool, ItemType) {
  if (AudioManager* m = manager()) effect(m->hide_weapon);
}
void CharacterAudio::OnPullOutWeapon(bool, ItemType) {
  if (AudioManager* m = manager()) effect(m->pull_out_weapon);
}
void CharacterAudio::OnHelmetHit() {
  if (AudioManager* m = manager()) effect(m->metalHit);
}
void CharacterAudio::OnFleshHit(bool bLocalPlayer) {
  if (AudioManager* m = manager(); m && bLocalPlayer) effect(m->fleshHit, 0.25f);
}
void CharacterAudio::OnJump(bool) {
  if (AudioManager* m = manager()) effect(m->jump_hightPitch);
}
void CharacterAudio::OnTankShoot(bool) {
  if (AudioManager* m = manager()) effect(m->bazooka_shoot);
}
void CharacterAudio::OnDestruction(GroundType groundType) {
  if (AudioManager* m = manager(); m && groundType == GroundType::Wood) effect(m->destruction_wood, 0.8f);
}
void CharacterAudio::OnTorchToggle() {
  if (AudioManager* m = manager()) effect(m->torchSwitch, 0.8f);
}
void CharacterAudio::OnRopeSound() {
  if (AudioManager* m = manager()) effect(m->soundRope);
}
void CharacterAudio::OnHammerHit() {
  if (AudioManager* m = manager()) effect(m->hammerHit);
}

void CharacterAudio::OnPlayerLanded(bool, GroundType type) {
  AudioManager* m = manager();
  if (!m) return;
  switch (type) {
    case GroundType::Terrain: effect(m->movement_terrain); break;
    case GroundType::Road: effect(m->movement_road); break;
    case GroundType::Water: effect(m->landing_water); break;
    case GroundType::Wood: effect(m->landing_wood); break;
    // Also takes GroundType::None, so a landing on unknown ground is still heard, unlike a
    // footstep.
    default: effect(m->movement_default); break;
  }
}

void CharacterAudio::OnPlayerWalking(bool, GroundType type, float speed) {
  if (type == GroundType::None || std::abs(speed) < 0.01f) return;
  // 6 / (2.5 x speed): 0.8 s at a walk of 3, a quarter second at a sprint of 9.5.
  if (!(now() - lastWalkSoundPlayTime > 6 / (walkSpeedScale * speed))) return;
  eng::AudioSource* move = audioMove.get();
  // The pitch belongs to the whole source, which is why footsteps need one apart from the effects:
  // varying it here leaves shots and hits at their own pitch.
  if (move) move->pitch = eng::random().range(1.3f, 1.5f);
  if (AudioManager* m = manager(); m && move)
    if (auto clip = m->getClipForType(type)) move->playOneShot(clip, eng::random().range(0.7f, 1.0f) * walkVolumeScale);
  // Stored even when no clip or source was found, so a failed step waits its interval too.
  lastWalkSoundPlayTime = now();
  CurrentWalkingGroundType = type;
}

eng::Object* CharacterAudio::playSingle3DSound(eng::Engine& engine, const char* name, std::shared_ptr<eng::AudioClip> clip,
                                               const glm::vec3& pos, float maxDist) {
  eng::Object* o = engine.createObject(name);
  o->setPosition(pos);
  auto* sound = o->addComponent<Single3DSound>();
  sound->clip = std::move(clip);
  sound->maxDist = maxDist;
  return o;
}

void CharacterAudio::OnWeaponHit(bool, ItemType itemType, Weapon*, const glm::vec3& hitPos) {
  AudioManager* m = manager();
  if (itemType != ItemType::WP_Bazooka || !m) return;
  playSingle3DSound(m->object()->engine(), "SingleSound_Explosion", m->explosion, hitPos, 150);
}

void CharacterAudio::OnGateOpen(const glm::vec3& pos) {
  // A static call has no body to ask, so the engine is reached through the manager's object.
  if (AudioManager* m = manager()) playSingle3DSound(m->object()->engine(), "SingleSound_GateOpen", m->openGate, pos, kGateRange);
}

void CharacterAudio::OnGateClose(const glm::vec3& pos) {
  if (AudioManager* m = manager()) playSingle3DSound(m->object()->engine(), "SingleSound_GateClose", m->openGate, pos, kGateRange);
}
