#pragma once
// What the character benchmarks share: a bot brain that decides nothing, and
// flat ground of two triangles (as terrain and ground meshes collide).

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"

#include <memory>

namespace bench {

class BenchBrain : public ICharacterAI {
  ENG_TYPE(BenchBrain, ICharacterAI)

 public:
  bool bMovementDisabled() const override { return false; }
  void onCharacterDeath(Character*) override {}
  void onDamageTakenFrom(Character*, float, ItemType) override {}
  void onNavmeshModified() override {}
  void onZoneDamageTaken(float) override {}
  void refreshNavPath() override {}
  void resetCharacterAI() override {}
  bool shouldAttackOther(Character*, Character*) const override { return true; }
};

// Gives a bot-style body the brain.
inline void addBrain(Character* b) {
  auto* brain = b->object()->addComponent<BenchBrain>();
  brain->ch = b;
  b->myAI = brain;
}

inline void addFlatGround(eng::Engine& engine) {
  auto ground = std::make_shared<eng::CollisionMesh>();
  ground->vertices = {{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}};
  ground->indices = {0, 1, 2, 0, 2, 3};
  engine.createObject("Floor")->addComponent<eng::MeshCollider>()->setMesh(ground);
}

}  // namespace bench
