// The per-frame update of every body, in its fixed order: timers, the
// hand-offs to the vehicle autopilot, bot and network-player bodies and the
// turret seat, and then, for a body on its own movement controller (the local
// player), zone damage, breath, the grappling-hook pull and one movement mode.
// An early end skips everything after it. Time is the engine's frame time; the
// update does not scale it by the game speed but stops below 0.01.
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"

#include "core/debug_overlays.h"
#include "core/engine_systems.h"
#include "core/system_main.h"
#include "core/running_game.h"

#include "world/terrain_generator_state.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"
#include "engine/text.h"
#include "engine/ui/text.h"

#include <string_view>

namespace {
constexpr int kNetPlaying = 3;  // NetGame.state while a network game is being played
}

// Order matters throughout: each early return leaves the later timers, flags and the camera call
// as they were, so a step added below one of them does not run for vehicle drivers, bots without a
// controller or a frozen game.
void Character::update() {
  eng::Object* o = object();
  const float dt = o->engine().time().deltaTime;
  IPlayerCharacter* pc = myPC.get();

  // 1. - 2.
  updateBloodLook();
  timeUntilDebugTextUpdate -= dt;
  if (timeUntilDebugTextUpdate <= 0) {
    // Set to a full second rather than increased by one, so a long frame causes one refresh and no
    // burst of catch-up calls.
    timeUntilDebugTextUpdate = 1;
    updateDebugText();
  }
  updateBroom();
  // 3. A window that blocks play freezes every body.
  if (System_Main::gameSpeed < 0.01f) {
    if (pc) pc->updatePlayerCam();
    return;
  }
  // 4. - 8.
  if (spawnImmunityTimeLeft >= 0) spawnImmunityTimeLeft -= dt;
  // A driven body keeps its immunity countdown and eye position, but skips the health check below
  // along with everything else.
  if (myAIVeh) {
    recalcEyes();
    return;
  }
  if (extraTimeDelayBeforeNextMelee >= 0) extraTimeDelayBeforeNextMelee -= dt;
  updateZombieRegeneration(dt);
  // Counts releases, not presses: press, hold and let go adds one, on the frame the button comes
  // up.
  if (const CharacterInput* in = inp.get(); in && in->bAttack != bPrevBAttack) {
    if (!in->bAttack) ++attackChangeCounter;
    bPrevBAttack = in->bAttack;
  }
  dropVanishedSeats();
  // 9. A bot moves by its navigation agent.
  if (myAI) {
    // The agent path does not ask a controller about the ground, so the flag is simply held true
    // here.
    bOnGround = true;
    recalcEyes();
    updateCharacterWeapon();
    updateCharacterBurning();
    updateZoneDamage();
    if (ICharacterAudio* audio = chrAudio.get(); audio && hasVelocity())
      audio->OnPlayerWalking(bLocalPlayer, detectGroundType(false), 3);
    // Checked after burning and zone damage, so a bot whose health they bring to zero goes limp in
    // the same frame.
    if (health <= 0) {
      startRagdollMode();
      return;
    }
  }
  // 10. - 11.
  if (usingTurret) updateTurretSeat(dt);
  if (myNetPlayer) {
    recalcEyes();
    updateCharacterWeapon();
    if (health <= 0) {
      startRagdollMode();
      return;
    }
  }
  // 12. Only a body on its own, enabled movement controller goes on.
  eng::CharacterController* cc = activeController();
  if (!cc || TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading) return;
  // 13. - 16.
  if (o->position().y < -1000) applyDamage_offline(nullptr, 5000, ItemType::Zone);
  updateZoneDamage();
  groundType = detectGroundType(false);
  if (health <= 0) {
    startRagdollMode();
    return;
  }
  // Handles of destroyed ladders are dropped first, because the choice of movement below relies on
  // the list being empty when no ladder is left.
  std::erase_if(ladders, [](const eng::Handle<eng::Object>& l) { return !l; });
  updateCharacterWeapon();
  updateCharacterBurning();
  // 17. - 18.
  updateDebugOverlay();
  if (cc->isGrounded()) {
    // The air time is read before it is zeroed. A landing after 0.3 s in the air is reported,
    // while a 0.1 s hop off a kerb passes silently.
    if (timeSinceInAir > 0.2f) {
      groundType = detectGroundType(true);
      if (ICharacterAudio* audio = chrAudio.get()) audio->OnPlayerLanded(bLocalPlayer, groundType);
    }
    timeSinceInAir = 0;
  } else {
    timeSinceInAir += dt;
  }
  // 19. - 22.
  updatePlayerRegeneration(dt);
  // Positive above the surface, negative below. With water at 10, a body at 9.0 gives -1.0 and
  // swims, yet it loses breath only from 8.8 down. The 0.2 s after a jump during which swimming is
  // off lets the jump act before the water takes over.
  distToWater = o->position().y - System_Water::getWaterLevel();
  const bool swimming = distToWater < -0.8f && timeSinceJump >= 0.2f;
  updateBreath(dt);
  activeLadder.reset();
  bLadderGetOut = bLadderGetOutDown = false;
  updateSpecialConditions();
  // Contact lost for less than minNotOnGroundTime still counts as standing, so this flag can be
  // true while the controller itself reports no ground.
  bOnGround = timeSinceInAir < minNotOnGroundTime;
  // 23. The grappling hook pulls the body along and ends the update.
  if (updateGrapplePull(dt)) return;
  // 24. - 25.
  if (pc && CharacterHudHooks::setAirBarVisible) CharacterHudHooks::setAirBarVisible(swimming);
  bool allowGravity = true;
  float stepSpeed = 0;
  // Flying or swimming wins over a ladder, and a ladder wins over walking on the ground.
  const bool freeMoving = isFlying() || swimming;
  if (freeMoving) stepSpeed = freeMovement(swimming, dt);
  else if (!ladders.empty()) stepSpeed = ladderMovement(allowGravity);
  else if (cc->isGrounded()) stepSpeed = groundMovement(dt);
  // Airborne: last frame's moveDirection carries on (momentum), step speed 0.
  // 26. - 29.
  timeSinceJump += dt;
  if (isParachuting()) parachuteGliding(dt);
  else headingAndGravity(allowGravity, freeMoving, dt);
  // Applied after gravity and heading have written moveDirection; the vertical part stays, so a
  // body in a custom animation still falls.
  if (customAnimIndex != 0) moveDirection.x = moveDirection.z = 0;
  recalcEyes();
  // 30. - 31.
  if (noGravityTime > 0) {
    // While this time runs the whole move is skipped, not just the fall, so the body hangs where
    // it is.
    noGravityTime -= dt;
  } else {
    const ICharacterAI* ai = myAI.get();
    // A bot whose movement is disabled stands still once grounded, but in the air it is still
    // moved so that it can come down.
    if (!(ai && ai->bMovementDisabled() && cc->isGrounded())) {
      const glm::vec3 before = o->position();
      // moveDirection is a velocity, turned into this frame's displacement here. The length checks
      // that follow keep a zero vector from being normalised by a division by zero.
      cc->move(moveDirection * dt);
      const float len = glm::length(moveDirection);
      lastMoveDirectionUsedForCharMove = len > 0.00001f ? moveDirection / len : glm::vec3(0.0f);
      glm::vec3 xz(lastMoveDirectionUsedForCharMove.x, 0, lastMoveDirectionUsedForCharMove.z);
      const float lenXZ = glm::length(xz);
      lastMoveDirectionUsedForCharMoveXZ = lenXZ > 0.00001f ? xz / lenXZ : glm::vec3(0.0f);
      // The eyes computed before the move belong to the old position, hence the second call.
      recalcEyes();
      updateWalkingEvents(o->position() - before, stepSpeed, dt);
    }
  }
  // 32.
  bJumpFlag = false;
  // Comes after the move so that the camera works from this frame's position.
  if (pc) pc->updatePlayerCam();
}

// --- steps ------------------------------------------------------------------------------------

void Character::updateBloodLook() {
  const bool zombie = team == AITeam::Zombies;
  // Works only when the body turns into a zombie or back. renderingTeeam holds just Zombies or
  // None, so a change from Reds to Blues touches no material.
  if (zombie == (renderingTeeam == AITeam::Zombies)) return;
  std::vector<eng::SkinnedMeshRenderer*> skinned;
  object()->getComponentsInChildren(skinned);
  for (eng::SkinnedMeshRenderer* r : skinned)
    if (auto m = r->material()) m->setFloat("_UseBlood", zombie ? 1.0f : 0.0f);
  renderingTeeam = zombie ? AITeam::Zombies : AITeam::None;
}

void Character::updateBroom() {
  // The lengths first: a body's other children have names of other lengths.
  constexpr std::string_view kBroom = "Miotla";
  for (eng::Object* c : object()->children())
    if (std::string_view(c->name()) == kBroom) c->setActive(remainingFlyingModeTime > 0);
}

void Character::updateZombieRegeneration(float dt) {
  if (!isZombie() || !isAlive() || RunningGame::aiGameMode == AIGameMode::Arena) return;
  const float cap = static_cast<float>(ZOMBIE_HEALTH);
  // Health already above the cap is left alone; below it, the minimum stops the last step from
  // overshooting.
  if (health >= cap) return;
  health = std::min(health + ZOMBIE_HEALTH_REGEN_SPEED * dt, cap);
  onHealthChange();
}

void Character::updatePlayerRegeneration(float dt) {
  timeSinceLastDamage += dt;
  const IPlayerCharacter* pc = myPC.get();
  // Needs more than 3 s without damage and stops at 50. There is no clamp, so the last step may
  // end slightly above 50.
  if (timeSinceLastDamage <= 3 || !pc || isZombie() || health >= 50) return;
  health += dt * (pc->upgrade_healthRegenSpeed * 0.1f + PLAYER_HEALTH_REGEN_SPEED);
  onHealthChange();
}

void Character::updateBreath(float dt) {
  if (!myPC) return;
  // Air refills at once, not gradually, as soon as the body is less than 1.2 below the surface.
  if (distToWater > -1.2f) {
    air_currentSeconds = air_maxSeconds;
  } else {
    air_currentSeconds -= dt;
    if (air_currentSeconds < 0) {
      // The damage passed is the frame time, which adds up to about 1 per second. Resetting the
      // air to zero makes the next frame go negative again, so the damage repeats every frame
      // until the body rises.
      applyDamage_offline(nullptr, dt, ItemType::Drowning);
      air_currentSeconds = 0;
    }
  }
  const float frac = air_maxSeconds > 0 ? air_currentSeconds / air_maxSeconds : 0.0f;
  if (CharacterHudHooks::updateAirBar) CharacterHudHooks::updateAirBar(frac, frac);
}

void Character::updateDebugOverlay() {
  DebugText* panel = DebugText::Singleton;
  if (!panel || !myPC) return;
  eng::ui::Text* txt = panel->txt.get();
  if (!txt) return;
  const std::string weapon = getWeaponName();
  std::string text =
      "1. No weapon\n2. Rifle\n3. WP_Pistol\n4. Grenade\nO - switch character\nLMB - fire\nRMB - aim TPS\n"
      "Q - aim FPS\nShift - sprint (doesnt work while switching weapon)\nWeapon: " +
      weapon + "\nWeapon state: " + charWeaponStateName(wpState);
  const bool client = CharacterNetHooks::clientExists && CharacterNetHooks::clientExists();
  if (client && RunningGame::netState == kNetPlaying) {
    const float t = CharacterNetHooks::timeSinceLastServerPacket ? CharacterNetHooks::timeSinceLastServerPacket() : 0.0f;
    text += "\nTime since last server packet: " + eng::formatGeneral(t) + "s\n";
  }
  txt->setText(std::move(text));
}

void Character::updateWalkingEvents(const glm::vec3& displacement, float speed, float dt) {
  if (!CharacterBotHooks::aiManagerExists || !CharacterBotHooks::aiManagerExists()) return;
  // Compares a squared distance, so deltaRealVerl is in squared units per frame. Using the real
  // displacement means that pushing against a wall does not count as walking.
  const bool walking = std::abs(speed) > deltaUseSpeed && glm::dot(displacement, displacement) > deltaRealVerl;
  // The interval limits only the event for the bots; the audio call below is made on every walking
  // frame. It also runs down while the body stands still.
  if (timeUntilNextWalkEvent > 0) {
    timeUntilNextWalkEvent -= dt;
  } else if (walking) {
    if (CharacterBotHooks::onCharacterWalking) CharacterBotHooks::onCharacterWalking(this, groundType, speed);
    timeUntilNextWalkEvent = INTERVAL_BETWEEN_AI_WALK_SOUND_EVENTS;
  }
  if (walking)
    if (ICharacterAudio* audio = chrAudio.get()) audio->OnPlayerWalking(bLocalPlayer, groundType, speed);
}

// --- special modes ----------------------------------------------------------------------------

void Character::enableInvisibleMode(float v) {
  // Sets the time where the other modes add to it: with 10 s left, another 10 gives 10 s of
  // invisibility but 20 s of speed.
  remainingInvisibleModeTime = v;
  if (CharacterBotHooks::onCharacterBecameInvisible) CharacterBotHooks::onCharacterBecameInvisible(this);
}
void Character::enableSuperSpeedMode(float v) { remainingSuperSpeedModeTime += v; }
void Character::enableSuperJumpMode(float v) { remainingSuperJumpModeTime += v; }
void Character::enableFlyingMode(float v) { remainingFlyingModeTime += v; }

namespace {
// Cuts what is left to half a second, so the mode ends through the countdown with its message.
void cutToHalfSecond(float& remaining) {
  // A mode with less left, or not running, is unchanged, so stopping it cannot start it.
  if (remaining > 0.5f) remaining = 0.5f;
}
}  // namespace

void Character::stopInvisibleMode() { cutToHalfSecond(remainingInvisibleModeTime); }
void Character::stopSpeedMode() { cutToHalfSecond(remainingSuperSpeedModeTime); }
void Character::stopJumpMode() { cutToHalfSecond(remainingSuperJumpModeTime); }
void Character::stopFlyingMode() { cutToHalfSecond(remainingFlyingModeTime); }

void Character::updateSpecialConditions() {
  const float dt = object()->engine().time().deltaTime;
  bool refresh = false;
  if (RunningGame::isNetworkGame()) {
    // In a network game the label is also rebuilt about every half second, even when no countdown
    // changed.
    remainingRefreshIntervalInWebGame += dt;
    if (remainingRefreshIntervalInWebGame > 0.5f) {
      remainingRefreshIntervalInWebGame = 0;
      refresh = true;
    }
  }
  // The references point at the body's own fields, so the loop counts them down in place.
  struct Mode {
    float& remaining;
    int& shown;
    const char* endMessage;
  };
  Mode modes[] = {
      {remainingInvisibleModeTime, lastRemainingInvisibleModeTime,
       "Your invisibility mode has ended! Now everyone can see you!"},
      {remainingSuperJumpModeTime, lastRemainingSuperJumpModeTime,
       "Your super jump mode has ended! Now you are feeling heavy!"},
      {remainingSuperSpeedModeTime, lastRemainingSuperSpeedModeTime,
       "Your super speed mode has ended! Now you are as slow as ebola!"},
      {remainingFlyingModeTime, lastRemainingFlyModeTime, "Your flying mode has ended! Now you will hit the ground!"},
  };
  for (Mode& m : modes) {
    // Skipping finished modes makes the end message appear once, on the frame the time crosses
    // zero.
    if (m.remaining <= 0) continue;
    m.remaining -= dt;
    // Refreshes when the whole second changes: 3.01 to 2.99 turns 3 into 2. The crossing from 0.01
    // to -0.01 gives 0 both times, so it asks for no refresh.
    if (const int whole = static_cast<int>(m.remaining); whole != m.shown) {
      m.shown = whole;
      refresh = true;
    }
    if (m.remaining <= 0) {
      // The address tells which mode ended, as invisibility alone has a look to undo.
      if (&m.remaining == &remainingInvisibleModeTime) SetTransparencyMode(false);
      System_UINotification::SafeShow(m.endMessage);
      eng::logInfo("Character {}: {}", logName(), m.endMessage);
    }
  }
  if (refresh) refreshSpecialConditionsText();
}

void Character::refreshSpecialConditionsText() {
  std::string text;
  auto line = [&](float remaining, int shown, const char* label) {
    // A mode in its last second has a whole part of 0, so its line disappears before the mode
    // itself ends.
    if (remaining > 0 && shown > 0) text += label + std::to_string(shown) + "\n";
  };
  line(remainingInvisibleModeTime, lastRemainingInvisibleModeTime, "INVISIBILITY: ");
  line(remainingFlyingModeTime, lastRemainingFlyModeTime, "FLYING: ");
  line(remainingSuperSpeedModeTime, lastRemainingSuperSpeedModeTime, "SUPER SPEED: ");
  line(remainingSuperJumpModeTime, lastRemainingSuperJumpModeTime, "SUPER JUMP: ");
  const std::string name = eng::toUpper(IPlayerCharacter::getQueenName());
  for (const auto& f : followers)
    if (const Character* follower = f.get())
      text += name + ": " + std::to_string(static_cast<int>(follower->health)) + "HP \n";
  // The full text is sent each time, so an empty string replaces the old lines once no mode or
  // follower remains.
  if (CharacterHudHooks::updateLeftScreenLabel) CharacterHudHooks::updateLeftScreenLabel(text);
}
