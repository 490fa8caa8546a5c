/*
 * Keeps the one live play zone and answers whether a point lies inside it or where a random place
 * in it is. registerGameZoneScene ties the scene name to a builder for the cylinder, and Load
 * opens that scene by the same name. The new GameZone then enters itself in the static handle and
 * takes its centre and radius from the requested map. The queries need both that handle and the
 * service's singleton, so they fall back as soon as Unload clears the latter.
 */
#include "modes/game_zone.h"

#include "modes/modes_hooks.h"

#include "core/core.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

#include <glm/gtx/norm.hpp>

namespace {

// The open-world map's zone radius (the referee's start radius there).
constexpr float kZoneStartRadiusOpenWorld = 1600;

bool zoneLive() { return System_GameZone::singleton && System_GameZone::gameZone.alive(); }

// The first random target inside the zone, walking the list once from a random start.
eng::Object* firstTargetInZone() {
  if (!zoneLive() || !ModesBotHooks::randomTargets) return nullptr;
  const std::optional<std::vector<eng::Object*>> targets = ModesBotHooks::randomTargets();
  if (!targets || targets->empty()) return nullptr;
  const size_t n = targets->size();
  const size_t r = static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(n)));
  for (size_t i = 0; i < n; ++i) {
    // The wrap-around visits each entry once: with 5 targets and a start of 3 the order is 3, 4,
    // 0, 1, 2.
    eng::Object* t = (*targets)[(r + i) % n];
    if (t && System_GameZone::isWithinGameZone(t->position())) return t;
  }
  return nullptr;
}

}  // namespace

void GameZone::describe(eng::TypeBuilder<GameZone>& b) {
  b.field("safeCampSpotRadius", &GameZone::safeCampSpotRadius)
      .field("zoneHeight", &GameZone::zoneHeight)
      .field("radius", &GameZone::radius);
}

void GameZone::SetPos(const glm::vec3& v) { object()->setPosition(v); }

// Keeps the radius that the inside test reads in step with the visible cylinder. Writing the field
// directly would change the test but not the look.
void GameZone::SetRadius(float f) {
  radius = f;
  object()->setLocalScale({2 * f, zoneHeight, 2 * f});
}

void GameZone::onCreate() {
  System_GameZone::gameZone = this;
  const std::string& map = Scene_Play::requestedMapName;
  if (map == "WorldTest") {
    SetPos({970, 0, 534});
    SetRadius(kZoneStartRadiusOpenWorld);
    zoneHeight = 800;
  } else if (map == "RandomIsland" || map == "RandomIsland_Q3M") {
    SetPos({0, 0, 0});
    SetRadius(1500);
    zoneHeight = 800;
  } else {
    SetPos({657, 0, 485});
    SetRadius(1000);
  }
}

void GameZone::onDestroy() {
  // Clears the handle only if it still points here, so destroying an older zone can't drop a newer
  // one.
  if (System_GameZone::gameZone.get() == this) System_GameZone::gameZone.reset();
}

bool System_GameZone::isWithinGameZone(const glm::vec3& position) {
  if (!zoneLive()) return false;
  const GameZone* z = gameZone.get();
  const glm::vec3 c = z->object()->position();
  const float dx = position.x - c.x, dz = position.z - c.z;
  // Comparing squares avoids a root, and the edge counts as inside: with radius 1000 an offset of
  // (600, 800) gives 1000000 on both sides.
  return dx * dx + dz * dz <= z->radius * z->radius;
}

glm::vec3 System_GameZone::getRandomPointWithinZone(float radiusScale) {
  eng::Random& rnd = eng::random();
  if (!zoneLive()) {
    auto coord = [&] { return static_cast<float>(rnd.rangeIntInclusive(-1000, 999)); };
    const float x = coord(), y = coord(), z = coord();
    return {x, y, z};
  }
  // A target's position is returned as it is, height included, so radiusScale matters only when no
  // target is in the zone.
  if (eng::Object* t = firstTargetInZone()) return t->position();
  const GameZone* zone = gameZone.get();
  const glm::vec3 c = zone->object()->position();
  const glm::vec2 d = rnd.insideUnitCircle() * zone->radius * radiusScale;
  // The disc's second coordinate becomes world z, and the height is the zone centre's, not the
  // ground's.
  return {c.x + d.x, c.y, c.z + d.y};
}

eng::Object* System_GameZone::getRandomTargetWithinZone(float) { return firstTargetInZone(); }

void System_GameZone::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_GameZone::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}

void registerGameZoneScene(eng::Engine& engine) {
  if (engine.hasScene(System_GameZone::kScene)) return;
  engine.registerScene(System_GameZone::kScene, [](eng::Engine& e, eng::Scene&) {
    eng::Object* o = eng::createPrimitive(e, eng::PrimitiveType::Cylinder, "GameZone");
    auto material = std::make_shared<eng::Material>(eng::Shader::find("Sprites/Default"), "GameZone");
    material->setColor({0.3f, 0.6f, 1.0f, 0.2f});
    o->getComponent<eng::MeshRenderer>()->setSharedMaterial(material);
    o->addComponent<GameZone>();
  });
}
