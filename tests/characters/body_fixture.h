#pragma once
// Shared set-up for the body tests: a headless engine stepped at 60 frames
// a second, a fresh preference store, bodies assembled from the built-in
// figure, a flat floor and optional sea, and fakes for the layers above the
// body (the player controller, bot brains, vehicles, turrets, weapons). The
// tear-down leaves no hook, registry entry or game-wide value behind.

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/figure.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"

#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/system_main.h"

#include "world/terrain_generator_state.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace body_test {

// The local player's controller as far as the body calls it.
class FakePlayer : public IPlayerCharacter {
  ENG_TYPE(FakePlayer, IPlayerCharacter)

 public:
  int cameraUpdates = 0, weaponStateChanges = 0, spectatorStarts = 0, deaths = 0, scopeChanges = 0;
  int firstPersonOff = 0, itemDrops = 0, anyWeaponKits = 0, pistolKits = 0;
  ItemType deathCause = ItemType::None;
  bool friendly = true;
  void updatePlayerCam() override { ++cameraUpdates; }
  void onActiveWeaponStateChange() override { ++weaponStateChanges; }
  void startSpectator() override { ++spectatorStarts; }
  void onPlayerDeath(ItemType cause, bool) override {
    ++deaths;
    deathCause = cause;
  }
  void setFirstPersonView(bool b) override { firstPersonOff += b ? 0 : 1; }
  void onScopeAimChanged() override { ++scopeChanges; }
  bool isFriendly(Character*) const override { return friendly; }
  void sendAllItemsDropToServer() override { ++itemDrops; }
  void giveStartingItems_anyWeapon() override { ++anyWeaponKits; }
  void giveStartingItems_pistol() override { ++pistolKits; }
  // The weapon side.
  int reloadRequests = 0, recoils = 0, fpsAttachments = 0, fpsSwings = 0;
  void requestReload() override { ++reloadRequests; }
  void OnShoot(Character*, const eng::Ray&, Weapon*) override { ++recoils; }
  void attachWeaponFPS(Weapon*) override { ++fpsAttachments; }
  void doFPPMeleeAttackAnim() override { ++fpsSwings; }
};

// A bot's brain that records what the body tells it.
class FakeAI : public ICharacterAI {
  ENG_TYPE(FakeAI, ICharacterAI)

 public:
  bool movementDisabled = false, hostile = true;
  int deaths = 0, hits = 0, navChanges = 0, zoneHits = 0, navRefreshes = 0, resets = 0;
  bool bMovementDisabled() const override { return movementDisabled; }
  void onCharacterDeath(Character*) override { ++deaths; }
  void onDamageTakenFrom(Character*, float, ItemType) override { ++hits; }
  void onNavmeshModified() override { ++navChanges; }
  void onZoneDamageTaken(float) override { ++zoneHits; }
  void refreshNavPath() override { ++navRefreshes; }
  void resetCharacterAI() override { ++resets; }
  bool shouldAttackOther(Character*, Character*) const override { return hostile; }
};

class FakeVehicle : public IVehicle {
  ENG_TYPE(FakeVehicle, IVehicle)

 public:
  float healthFrac = 0.5f;
  int hits = 0, repairs = 0;
  bool armed = false;
  void applyDamage_offline(Character*, float, ItemType) override { ++hits; }
  float getHealthFrac() const override { return healthFrac; }
  glm::vec3 GetNearVehiclePositionForSeat(int seat) const override {
    return object()->position() + glm::vec3(seat % 2 == 0 ? -0.9f : 0.9f, 0, 0);
  }
  glm::vec3 GetSeatLocalPosition(int seat) const override { return {seat % 2 == 0 ? -0.4f : 0.4f, 0.3f, 0}; }
  glm::vec3 GetTankTurretCommanderLocalPos() const override { return glm::vec3(0.0f); }
  bool isArmed() const override { return armed; }
  void repairTank() override { ++repairs; }
};

class FakeTurret : public ITurret {
  ENG_TYPE(FakeTurret, ITurret)

 public:
  glm::vec3 facing{1, 0, 0};
  float yaw = 0, pitch = 0;
  int attacks = 0;
  glm::vec3 getFacinggDir() const override { return facing; }
  glm::vec3 getGunnerPosition() const override { return object()->position() + glm::vec3(0, 0, -1); }
  void setYaw(float d) override { yaw = d; }
  void setPitch(float d) override { pitch = d; }
  void moveYawTo(float d, float max) override { yaw += std::clamp(d - yaw, -max, max); }
  void movePitchTo(float d, float max) override { pitch += std::clamp(d - pitch, -max, max); }
  void onAttackHeld() override { ++attacks; }
};

class FakeVehicleAI : public IVehicleAI {
  ENG_TYPE(FakeVehicleAI, IVehicleAI)

 public:
  bool alive = true;
  int hits = 0, lastDamage = 0;
  bool isAlive() const override { return alive; }
  bool applyDamage_offline(Character*, int dam, ItemType) override {
    ++hits;
    lastDamage = dam;
    return false;
  }
};

class FakeAnimator : public ICharacterAnimator {
  ENG_TYPE(FakeAnimator, ICharacterAnimator)

 public:
  std::vector<CharacterState> forced;
  float changeSpeed = 2, reloadSpeed = 1.5f;
  int refreshes = 0;
  std::vector<ItemType> helmets;
  void forceRefresh() override { ++refreshes; }
  float getWeaponChangeSpeed() const override { return changeSpeed; }
  float getWeaponReloadSpeed() const override { return reloadSpeed; }
  void setHelmet(ItemType t) override {
    helmets.push_back(t);
    if (t == ItemType::None) curHelmet.reset();
  }
  void onRespawn() override {}
  void onDamageTaken(Character*, float, ItemType) override {}
  void forceState(CharacterState s) override { forced.push_back(s); }
  void setAnimation(CharacterState) override {}
  void setTorsoAnimation(CharacterTorsoState) override {}
  void setAllowHeadLook(bool) override {}
  void enableOverride() override {}
};

class FakeAudio : public ICharacterAudio {
  ENG_TYPE(FakeAudio, ICharacterAudio)

 public:
  int steps = 0, landings = 0, jumps = 0;
  int shots = 0, dryFires = 0, reloads = 0, hides = 0, helmetHits = 0, fleshHits = 0, destructions = 0, ropes = 0,
      weaponHits = 0, pickups = 0, tankShots = 0;
  void OnPlayerWalking(bool, GroundType, float) override { ++steps; }
  void OnPlayerLanded(bool, GroundType) override { ++landings; }
  void OnJump(bool) override { ++jumps; }
  void OnShoot(bool, ItemType, Weapon*) override { ++shots; }
  void OnDryFireShoot(bool, ItemType, Weapon*) override { ++dryFires; }
  void OnReload(bool, ItemType, Weapon*) override { ++reloads; }
  void OnHideWeapon(bool, ItemType) override { ++hides; }
  void OnPickupItem(bool, ItemType) override { ++pickups; }
  void OnTankShoot(bool) override { ++tankShots; }
  void OnHelmetHit() override { ++helmetHits; }
  void OnFleshHit(bool) override { ++fleshHits; }
  void OnDestruction(GroundType) override { ++destructions; }
  void OnRopeSound() override { ++ropes; }
  void OnWeaponHit(bool, ItemType, Weapon*, const glm::vec3&) override { ++weaponHits; }
};

// The grappling hook's logic as survival will give it (state and calls recorded).
class FakeHookLogic : public IHookLogic {
  ENG_TYPE(FakeHookLogic, IHookLogic)

 public:
  int pulledOut = 0, throws = 0;
  float lastForce = 0;
  glm::vec3 lastTarget{0.0f};
  void onHookPulledOut() override {
    ++pulledOut;
    hookState = HookState::InHand;
  }
  void startHookThrow(float force, eng::Object*, const glm::vec3& target) override {
    ++throws;
    lastForce = force;
    lastTarget = target;
    hookState = HookState::FlyingToTarget;
  }
};

class BodyTest : public ::testing::Test {
 protected:
  BodyTest() {
    eng::openPrefs(prefsDir.path());
    RunningGame::reset();
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    resetAllCharacterHooks();
    // The player's damage is taken as it comes unless a test picks a difficulty.
    CharacterBotHooks::difficulty = [] { return Difficulty::Hard; };
  }
  ~BodyTest() override {
    // Every body leaves the registry with its engine.
    ownedEngine.reset();
    EXPECT_TRUE(Character::chars.empty());
    removeWater();
    resetAllCharacterHooks();
    RunningGame::reset();
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    System_Main::gameSpeed = 1;
    TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
    IPlayerCharacter::Singleton.reset();
    eng::prefs().close();
  }

  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // A wide static floor whose top is at y = top.
  eng::Object* floor(float top = 0, int layer = 0, const char* tag = nullptr) {
    eng::Object* o = engine.createObject("Floor");
    o->setLayer(layer);
    if (tag) o->setTag(tag);
    o->setPosition({0, top - 0.5f, 0});
    o->addComponent<eng::BoxCollider>()->setSize({400, 1, 400});
    return o;
  }

  // The sea at a level: the water service as the play scene has it.
  void addWater(float level) {
    water = std::make_unique<System_Water>();
    System_Water::singleton = water.get();
    engine.createObject("Water")->addComponent<Water_Manager>()->waterLevel = level;
  }
  void removeWater() {
    System_Water::singleton = nullptr;
    water.reset();
  }

  // Suites that drive the weapon steps by hand (and fake the animator) take
  // bodies without the looks' animator, which would otherwise finish those
  // steps itself when its clips play through.
  bool withLooksAnimator = true;
  Character* made(Character* ch) {
    if (ch && !withLooksAnimator)
      if (auto* animator = ch->getComponent<ICharacterAnimator>()) engine.destroyImmediate(animator);
    return ch;
  }

  // A bot-style body (no movement controller) with a fake brain.
  Character* bot(const glm::vec3& at, AITeam team = AITeam::Blues, const std::string& nick = "Bot") {
    Character* ch = made(CharacterFigure::assembleFigureBody(engine, at, false));
    auto* ai = ch->object()->addComponent<FakeAI>();
    ai->ch = ch;
    ai->nickName = nick;
    ch->myAI = ai;
    ch->team = team;
    return ch;
  }
  // The local player's body on its movement controller, with a fake controller.
  Character* player(const glm::vec3& at, AITeam team = AITeam::Blues) {
    Character* ch = made(CharacterFigure::assembleFigureBody(engine, at, true));
    auto* pc = ch->object()->addComponent<FakePlayer>();
    ch->myPC = pc;
    IPlayerCharacter::Singleton = pc;
    ch->team = team;
    return ch;
  }
  // A body on a movement controller that nobody drives (no player controller).
  Character* walker(const glm::vec3& at) {
    Character* ch = made(CharacterFigure::assembleFigureBody(engine, at, true));
    ch->bLocalPlayer = false;
    return ch;
  }
  static FakePlayer* playerOf(Character* ch) { return static_cast<FakePlayer*>(ch->myPC.get()); }
  static FakeAI* aiOf(Character* ch) { return static_cast<FakeAI*>(ch->myAI.get()); }
  static CharacterInput& input(Character* ch) { return *ch->getComponent<CharacterInput>(); }

  testing_support::TempDir prefsDir;
  eng::LogCapture log;
  std::unique_ptr<System_Water> water;
  std::unique_ptr<eng::Engine> ownedEngine = std::make_unique<eng::Engine>();
  eng::Engine& engine = *ownedEngine;
};

}  // namespace body_test
