// "Additive_EnemyBoatsManager": the boats manager and the stand-in raiding
// boat of plain-colour primitives: a hull box (its collider), two floor
// pieces and four passenger spots where the raiders stand.
#include "modes/enemy_boats.h"

#include "survival/buildable.h"
#include "vehicles/player_vehicle_controller.h"
#include "vehicles/template_parts.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"

namespace {

using vehicle_parts::box;
using vehicle_parts::colour;

// 2.5 x 5 m before the launch doubles it; its deck lies 0.55 m above the
// keel, so that once doubled and afloat it stands 0.3 m above the water, at
// about the height of a raft's floor, which its edge links then reach.
eng::Object* makeBoatTemplate(eng::Engine& e) {
  const auto hullColour = colour("EnemyBoatHull", {0.3f, 0.22f, 0.15f, 1});
  const auto deckColour = colour("EnemyBoatDeck", {0.6f, 0.48f, 0.3f, 1});
  eng::Object* root = e.createTemplate("EnemyBoat");
  auto* hull = root->addComponent<eng::BoxCollider>();
  hull->setCenter({0, 0.275f, 0});
  hull->setSize({2.5f, 0.55f, 5});
  box(e, "hull", root, {0, 0.25f, 0}, {2.5f, 0.5f, 5}, hullColour);
  box(e, "bow", root, {0, 0.35f, 2.8f}, {1.4f, 0.5f, 0.6f}, hullColour);
  for (float z : {-1.2f, 1.2f}) {
    eng::Object* floor = box(e, "Floor", root, {0, 0.5f, z}, {2.3f, 0.1f, 2.3f}, deckColour);
    floor->addComponent<eng::BoxCollider>();
    floor->addComponent<Buildable>()->type = BuildableType::Floor;
  }
  for (auto [x, z] : {std::pair{-0.8f, -2.0f}, {0.8f, -2.0f}, {-0.8f, 2.0f}, {0.8f, 2.0f}})
    vehicle_parts::node(e, "PassengerSpot", root, {x, 0.6f, z})->addComponent<PassengerSpot>();
  auto* boat = root->addComponent<EnemyBoat>();
  boat->engineSound = eng::SoundLibrary::of(e).find("engine_boat");
  return root;
}

}  // namespace

void registerEnemyBoatsScene(eng::Engine& engine) {
  if (engine.hasScene(System_EnemyBoatsManager::kScene)) return;
  engine.registerScene(System_EnemyBoatsManager::kScene, [](eng::Engine& e, eng::Scene&) {
    static eng::Handle<eng::Object> boat;
    if (!boat) boat = makeBoatTemplate(e);
    e.createObject("EnemyBoatsManager")->addComponent<EnemyBoatsManager>()->pfbBoats = {boat};
  });
}
