#pragma once
// The ground the vehicle benchmarks drive on: a flat 513 x 513 heightfield,
// 1 km across with its top at y = 0, a main camera, and a vehicle manager.

#include "vehicles/vehicle_manager.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <memory>

inline VehicleManager* drivingGround(eng::Engine& engine) {
  engine.setFixedDeltaTime(0.02f);
  auto d = std::make_shared<eng::TerrainData>();
  d->setHeightmapResolution(513);
  d->setSize({1000, 100, 1000});
  eng::Object* t = engine.createObject("Terrain");
  t->setPosition({-500, 0, -500});
  t->addComponent<eng::Terrain>()->setTerrainData(d);
  t->addComponent<eng::TerrainCollider>()->setTerrainData(d);
  eng::Object* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>();
  return engine.createObject("VehicleManager")->addComponent<VehicleManager>();
}
