#pragma once
// Raiding boats of the sea-survival game. System_EnemyBoatsManager loads
// "Additive_EnemyBoatsManager", whose EnemyBoatsManager launches a boat from
// a template far out at sea on a clear course to the player. An EnemyBoat
// carries armed bots on its floor pieces and passenger spots and sails
// straight at its target until it rams the base or the shore or loses every
// passenger; then it stops, lets its bots walk off over links from its edges
// into the base's navigation mesh, and sinks once nobody is near it.

#include "core/game_types.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {
class AudioClip;
class AudioSource;
class BoxCollider;
class Engine;
}  // namespace eng
class CharacterAI;

enum class EnemyBoatState : int { Approaching = 0, Stopped = 1, Sinking = 2 };

class EnemyBoat : public eng::Component {
  ENG_TYPE(EnemyBoat, eng::Component)

 public:
  static void describe(eng::TypeBuilder<EnemyBoat>& b);
  static constexpr float kSpeed = 4;             // metres per second
  static constexpr float kStopAfterBase = 0.5f;  // seconds after ramming the base
  static constexpr float kStopAfterGround = 0.75f;
  static constexpr float kSinkSpeed = 1;         // metres per second
  static constexpr float kClearRadius = 5;       // nobody alive this near: it sinks
  static constexpr float kLinkReach = 3;         // metres a link ray looks for ground
  static constexpr float kTargetHeight = -0.5175331f;

  static inline std::vector<EnemyBoat*> allBoats;

  EnemyBoatState state = EnemyBoatState::Approaching;
  glm::vec3 target{0.0f};
  float targetH = kTargetHeight;  // not read
  float timeUntilStop = -1;
  std::vector<eng::Handle<CharacterAI>> passengers;
  eng::Handle<eng::BoxCollider> bc;
  bool bOnlyPistols = false;
  int maxEnemies = 0;
  std::shared_ptr<eng::AudioClip> engineSound;
  eng::Handle<eng::AudioSource> audioSrc;
  float targetBoatVolume = 1;
  float stoppedLogicUpdateDelay = 1;

  static int countBoats() { return static_cast<int>(allBoats.size()); }
  // A raider's weapon: pistols only, or by the table of draws.
  static ItemType selectEnemyWeapon(bool bOnlyPistols);
  static ItemType enemyWeaponForDraw(bool bOnlyPistols, int r);
  // The living passengers; entries of bots that no longer exist are dropped.
  int countAlivePassengers();

  void stopBoat();
  void genNavLinks();

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider* other) override;

 private:
  void spawnPassengers();
  void sail(float dt);
  void watch(float dt);
  void sink(float dt);
  void checkDirLocal(const glm::vec3& localPoint, const glm::vec3& localDir);
  void checkDirWorld(const glm::vec3& point, const glm::vec3& dir);
};

class EnemyBoatsManager : public eng::Component {
  ENG_TYPE(EnemyBoatsManager, eng::Component)

 public:
  static constexpr const char* kApproaching = "Enemy boat is approaching your Base!";
  static inline eng::Handle<EnemyBoatsManager> Singleton;
  // Objects that carry an EnemyBoat.
  std::vector<eng::Handle<eng::Object>> pfbBoats;

  const eng::Object* getRandomTemplate() const;
  // Each answers true when no boat was launched.
  bool doRandomBoatAttack(int maxEnemies, bool bOnlyPistols, int maxAttempts);
  bool startBoatAttack(const eng::Object* pfb, int maxEnemies, bool bOnlyPistols, int maxAttempts);
  // Whether a boat may sail from s to e: s is open sea and the course is not
  // blocked by a rock short of the last 10 m.
  static bool canTravel(const glm::vec3& s, const glm::vec3& e);
  // Destroys every boat.
  static void removeAllBoats();

  void onStart() override;
  void onDestroy() override;
};

class System_EnemyBoatsManager : public ISystem {
  ENG_TYPE(System_EnemyBoatsManager, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_EnemyBoatsManager>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_EnemyBoatsManager";
  static inline System_EnemyBoatsManager* singleton = nullptr;

  void Load() override;
  void Unload() override;
};

// Gives "Additive_EnemyBoatsManager" its manager and the stand-in boat unless the engine has the scene.
void registerEnemyBoatsScene(eng::Engine& engine);
