/*
 * Launches raiding boats out at sea and runs each one from its approach to its sinking.
 * startBoatAttack picks a course and writes target, passenger limit and weapon rule into a fresh
 * copy of a template; the boat's onStart then spawns its bots from them. From there update drives
 * the state from Approaching through Stopped to Sinking. stopBoat ends the approach, either after
 * a contact countdown or when no passenger is alive. It also makes the links into the navigation
 * mesh, which needs the hull collider to still exist.
 */
#include "modes/enemy_boats.h"

#include "modes/engine_loop_sound.h"

#include "bots/ai_manager.h"
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "core/core.h"
#include "core/scene_play.h"
#include "core/system_main.h"
#include "survival/build_system.h"
#include "survival/buildable.h"
#include "ui/hud/system_hud.h"
#include "vehicles/player_vehicle_controller.h"
#include "world/water.h"

#include "engine/audio/sound_library.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRockLayer = 29;

// The course test and the link rays look at these layers alone.
uint32_t boatCourseLayers() { return eng::Layers::mask({"Default", "Rock", "Buildable"}); }

// The sea's surface: boats sail, and their courses are tested, at its height
// (0 on a map whose sea lies there, and without water).
float seaLevel() { return System_Water::isWaterEnabled() ? System_Water::getWaterLevel() : 0.0f; }

glm::vec3 atSea(const glm::vec3& v) { return {v.x, seaLevel(), v.z}; }

// Ground need not carry a TerrainCollider, so the tag or a Terrain on the object or a parent
// counts as well.
bool isTerrain(const eng::Collider* c) {
  const eng::Object* o = c->object();
  return dynamic_cast<const eng::TerrainCollider*>(c) || o->compareTag("Terrain") ||
         o->getComponentInParent<eng::Terrain>();
}

}  // namespace

// --- the manager -----------------------------------------------------------------------------------

void EnemyBoatsManager::onStart() { Singleton = this; }

void EnemyBoatsManager::onDestroy() {
  // A newer manager may already have taken over Singleton; destroying the older one must not clear
  // it.
  if (Singleton.get() == this) Singleton.reset();
}

const eng::Object* EnemyBoatsManager::getRandomTemplate() const {
  std::vector<const eng::Object*> boats;
  for (const auto& h : pfbBoats)
    if (h && h->getComponent<EnemyBoat>()) boats.push_back(h.get());
  if (boats.empty()) return nullptr;
  // This relies on rangeInt leaving out its upper bound, since an index equal to size() would lie
  // past the end.
  return boats[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(boats.size())))];
}

bool EnemyBoatsManager::doRandomBoatAttack(int maxEnemies, bool bOnlyPistols, int maxAttempts) {
  return startBoatAttack(getRandomTemplate(), maxEnemies, bOnlyPistols, maxAttempts);
}

bool EnemyBoatsManager::startBoatAttack(const eng::Object* pfb, int maxEnemies, bool bOnlyPistols, int maxAttempts) {
  // Also catches the null that getRandomTemplate gives when no usable boat is listed.
  if (!pfb || !pfb->getComponent<EnemyBoat>()) {
    eng::logWarning("enemy boats: no boat template, no boat");
    return true;
  }
  eng::Engine& engine = object()->engine();
  // 1.
  const eng::Camera* cam = eng::Camera::main(engine);
  // The main camera's far clip distance is the launch distance, so the boat appears at the limit
  // of what the player can see.
  const float d = cam ? cam->farClipPlane : 1000.0f;
  // 2.
  auto direction = [] {
    eng::Random& r = eng::random();
    glm::vec3 v = r.onUnitSphere();
    v.x += r.range(-0.1f, 0.1f);
    v.z += r.range(-0.1f, 0.1f);
    const glm::vec2 h(v.x, v.z);
    const float len = glm::length(h);
    // A draw pointing almost straight up or down has no usable horizontal part; it gives zero
    // instead of a division by nearly nothing.
    return len > 0.00001f ? glm::vec3(h.x / len, 0, h.y / len) : glm::vec3(0.0f);
  };
  glm::vec3 start(0.0f), target(0.0f);
  if (Scene_Play::requestedMapName != "Ocean") {
    // 3.
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    const glm::vec3 player = atSea(pc ? pc->object()->position() : glm::vec3(0.0f));
    bool found = false;
    // Each try takes a new direction at the same distance and stops at the first clear course.
    // With maxAttempts at 0 or below nothing is tried and no boat is launched.
    for (int i = 0; i < maxAttempts && !found; ++i) {
      start = player + d * direction();
      found = canTravel(start, player);
    }
    if (!found) return true;
    target = player;
  } else {
    // 4.
    const float raft = BuildSystem::Singleton ? BuildSystem::Singleton->getRaftRadius() : 100.0f;
    // On this map the course is not tested and leads to the origin. The raft's radius is added so
    // that a large raft does not eat up the distance: without a camera or build system the boat
    // starts 1000 + 100 = 1100 m out.
    start = direction() * (d + raft);
    target = atSea(target);
  }
  // 5.
  eng::Object* o = engine.instantiate(pfb);
  auto* boat = o->getComponent<EnemyBoat>();
  // These fields and target must be set before the copy's onStart runs, because that is where the
  // passengers are spawned from them.
  boat->maxEnemies = maxEnemies;
  boat->bOnlyPistols = bOnlyPistols;
  o->setPosition({start.x, System_Water::getWaterLevel() - 0.8f, start.z});
  o->setLocalScale(o->localScale() * 2.0f);
  boat->target = target;
  eng::logInfo("enemy boat: from ({:.1f}, {:.1f}) to ({:.1f}, {:.1f}), at most {} raiders{}", start.x, start.z,
               target.x, target.z, maxEnemies, bOnlyPistols ? " with pistols" : "");
  // 6.
  if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation(kApproaching, "", 10);
  return false;
}

bool EnemyBoatsManager::canTravel(const glm::vec3& s, const glm::vec3& e) {
  const uint32_t layers = boatCourseLayers();
  // 1.
  if (eng::Physics::sphereCast(s + glm::vec3(0, 1000, 0), 0.5f, {0, -1, 0}, nullptr, 1000, layers)) {
    eng::logInfo("Boat can't travel because start is in solid!");
    return false;
  }
  // 2.
  const glm::vec3 course = e - s;
  const float length = glm::length(course);
  // Start and target coincide, so there is nothing to cross, and course / length would divide by
  // zero.
  if (length <= 0) return true;
  eng::RaycastHit hit;
  if (!eng::Physics::sphereCast(s, 0.5f, course / length, &hit, length, layers)) return true;
  // Only the first hit is judged, and only a rock can block. On a 1000 m course a rock met at 985
  // m leaves 15 m and blocks; one met at 992 m leaves 8 m and is accepted. Other layers are
  // accepted at any distance.
  return length - hit.distance < 10 || hit.object()->layer() != kRockLayer;
}

void EnemyBoatsManager::removeAllBoats() {
  // Every boat object, also one made this frame that has not started yet.
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  // allBoats would miss a boat that has not started, because onStart is what enters it there;
  // hence the search through the engine.
  for (EnemyBoat* b : engine->findObjectsOfType<EnemyBoat>(true)) engine->destroy(b->object());
}

// --- one boat --------------------------------------------------------------------------------------

void EnemyBoat::describe(eng::TypeBuilder<EnemyBoat>& b) {
  b.field("timeUntilStop", &EnemyBoat::timeUntilStop)
      .field("bOnlyPistols", &EnemyBoat::bOnlyPistols)
      .field("maxEnemies", &EnemyBoat::maxEnemies)
      .field("targetBoatVolume", &EnemyBoat::targetBoatVolume)
      .method("stopBoat", &EnemyBoat::stopBoat);
}

ItemType EnemyBoat::enemyWeaponForDraw(bool bOnlyPistols, int r) {
  // Draws 0 to 50 give the revolver and 51 to 99 the Makarov, 51 to 49 in a hundred.
  if (bOnlyPistols) return r >= 51 ? ItemType::WP_Makarov : ItemType::WP_Revolver;
  struct Band {
    int below;
    ItemType weapon;
  };
  // The first band whose limit lies above r wins, so the limits must stay in rising order. A draw
  // of 45 passes 10, 20 and 40 and stops at 60, the Ak47; 97 to 99 pass every band and get the
  // bazooka.
  static constexpr Band kBands[] = {
      {10, ItemType::WP_Makarov},  {20, ItemType::WP_Revolver},        {40, ItemType::WP_G36},
      {60, ItemType::WP_Ak47},     {70, ItemType::WP_Shotgun},         {80, ItemType::WP_Sniper},
      {90, ItemType::WP_HeavyMachineGun}, {94, ItemType::WP_Enfield}, {97, ItemType::WP_Flamer},
  };
  for (const Band& b : kBands)
    if (r < b.below) return b.weapon;
  return ItemType::WP_Bazooka;
}

ItemType EnemyBoat::selectEnemyWeapon(bool bOnlyPistols) {
  return enemyWeaponForDraw(bOnlyPistols, eng::random().rangeIntInclusive(0, 99));
}

int EnemyBoat::countAlivePassengers() {
  // Dropping dead handles first is what lets the loop below dereference each entry. A killed bot
  // whose object still exists stays in the list but is not counted.
  std::erase_if(passengers, [](const eng::Handle<CharacterAI>& h) { return !h.alive(); });
  int alive = 0;
  for (const auto& h : passengers)
    if (const Character* c = h->ch.get(); c && c->isAlive()) ++alive;
  return alive;
}

void EnemyBoat::onCreate() {
  // A clip already set on the boat is kept; the library is asked only when there is none.
  if (!engineSound) engineSound = eng::SoundLibrary::of(object()->engine()).find("engine_boat");
  audioSrc = makeEngineLoopSound(object(), engineSound, 5000);
  targetBoatVolume = 0.75f;
}

void EnemyBoat::onStart() {
  // 1.
  allBoats.push_back(this);
  // Just under the surface, whatever the sea's height.
  target.y = seaLevel() + kTargetHeight;
  bc = object()->getComponent<eng::BoxCollider>();
  // A boat is moved by hand; only as a trigger on a kinematic body does its
  // hull report running into the base or the shore.
  if (eng::BoxCollider* hull = bc.get()) hull->setTrigger(true);
  // An existing body is left as it is; only a missing one is added.
  if (!object()->getComponent<eng::Rigidbody>()) object()->addComponent<eng::Rigidbody>()->setKinematic(true);
  spawnPassengers();
}

void EnemyBoat::spawnPassengers() {
  // 2.
  std::vector<glm::vec3> places;
  // Every floor piece and every passenger spot offers one place, taken at its world position at
  // this moment.
  std::vector<Buildable*> floors;
  object()->getComponentsInChildren<Buildable>(floors);
  for (const Buildable* f : floors)
    if (f->type == BuildableType::Floor) places.push_back(f->object()->position());
  std::vector<PassengerSpot*> spots;
  object()->getComponentsInChildren<PassengerSpot>(spots);
  for (const PassengerSpot* s : spots) places.push_back(s->object()->position());
  // 3.
  for (int i = static_cast<int>(places.size()) - 1; i > 0; --i)
    std::swap(places[static_cast<size_t>(i)], places[static_cast<size_t>(eng::random().rangeIntInclusive(0, i))]);
  // 4.
  AIManager* ai = System_AI::aiMgr.get();
  // The places were shuffled, so a limit below their number picks a random subset. With two floors
  // and four spots, a limit of 4 fills four of the six places and a limit of 10 fills all six.
  // Without an AI manager nobody is spawned, and the first sail then stops the boat.
  const int n = std::min(maxEnemies, static_cast<int>(places.size()));
  for (int i = 0; i < n && ai; ++i) {
    const glm::vec3& at = places[static_cast<size_t>(i)];
    CharacterAI* bot = ai->spawnAI(at, AITeam::Blues, selectEnemyWeapon(bOnlyPistols),
                                   CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false);
    if (!bot) continue;
    // The bot's holder object is hung under the boat so that the bot is carried along; stopBoat
    // undoes this.
    if (eng::Object* holder = bot->object()->parent()) holder->setParent(object());
    bot->setupBehaviourPassivePassenger(at);
    passengers.emplace_back(bot);
  }
}

void EnemyBoat::onDestroy() { std::erase(allBoats, this); }

void EnemyBoat::onTriggerEnter(eng::Collider* other) {
  // A negative timeUntilStop means that no countdown runs, so the first contact decides and later
  // ones cannot extend it. The boat's own parts are ignored.
  if (state != EnemyBoatState::Approaching || timeUntilStop >= 0 || !other || other->object()->isChildOf(object()))
    return;
  // The boat keeps sailing during the countdown: at 4 m/s it pushes on about 2 m after touching
  // the base and about 3 m after touching ground.
  if (other->object()->getComponentInParent<Buildable>()) timeUntilStop = kStopAfterBase;
  else if (isTerrain(other)) timeUntilStop = kStopAfterGround;
}

void EnemyBoat::update() {
  // The volume below closes 0.5 % of its gap per frame, whatever dt is, and does so even while the
  // game is halted, because it comes before the speed test.
  const float dt = object()->engine().time().deltaTime;
  // 1.
  if (eng::AudioSource* s = audioSrc.get()) s->volume += (targetBoatVolume - s->volume) * 0.005f;
  // 2.
  if (System_Main::gameSpeed < 0.01f) return;
  // 3.
  switch (state) {
    case EnemyBoatState::Approaching: sail(dt); break;
    case EnemyBoatState::Stopped: watch(dt); break;
    // sink may have destroyed the boat, so nothing after it may run.
    case EnemyBoatState::Sinking: sink(dt); return;
  }
  // 4.
  if (timeUntilStop > 0) {
    timeUntilStop -= dt;
    if (timeUntilStop <= 0 && state == EnemyBoatState::Approaching) stopBoat();
  }
}

void EnemyBoat::sail(float dt) {
  eng::Object* o = object();
  const glm::vec3 p = o->position();
  const glm::vec3 delta = target - p;
  glm::vec3 euler = o->eulerAngles();
  // Yaw 0 looks along +z, hence x before z: a target due +x gives 90 degrees. Pitch and roll are
  // kept.
  euler.y = glm::degrees(std::atan2(delta.x, delta.z));
  o->setEulerAngles(euler);
  const float dist = glm::length(delta);
  const float step = kSpeed * dt;
  // The last step lands exactly on the target instead of passing it, and a distance of zero never
  // reaches the division.
  o->setPosition(dist <= step ? target : p + delta / dist * step);
  if (countAlivePassengers() == 0) stopBoat();
}

void EnemyBoat::stopBoat() {
  // Makes a second call harmless, whether it comes from the countdown, an empty boat or a call by
  // name.
  if (state != EnemyBoatState::Approaching) return;
  eng::Engine& engine = object()->engine();
  // 1.
  if (eng::AudioSource* s = audioSrc.get()) s->pitch = 0.25f;
  targetBoatVolume = 0.5f;
  state = EnemyBoatState::Stopped;
  timeUntilStop = -1;
  // 2.
  for (const auto& h : passengers) {
    CharacterAI* bot = h.get();
    if (!bot) continue;
    bot->object()->setStatic(false);
    // The bots must leave the boat before its children are made static below, or their holders
    // would be frozen with it.
    if (eng::Object* holder = bot->object()->parent()) holder->setParent(nullptr);
    bot->resetAgentAfterTime();
  }
  // 3.
  BuildSystem* build = BuildSystem::Singleton;
  // The boat has to hang under the static world before rebuildNav, so that its deck can become
  // part of the mesh. Without a build system or that parent it stays where it is.
  if (eng::Object* root = build ? build->staticWorldParent.get() : nullptr) object()->setParent(root);
  for (eng::Object* child : object()->children()) child->setStatic(true);
  // The body only served to report the boat's contacts while it sailed.
  if (auto* body = object()->getComponent<eng::Rigidbody>()) engine.destroyImmediate(body);
  // 4.
  if (build) build->rebuildNav();
  // 5.
  genNavLinks();
  // 6.
  if (eng::BoxCollider* box = bc.get()) {
    // genNavLinks has read the box by now. Disabling it takes effect at once, while destroy may
    // only remove it later.
    box->setEnabled(false);
    engine.destroy(box);
  }
  bc.reset();
  const glm::vec3 p = object()->position();
  const std::vector<eng::NavMeshLink*> links = object()->getComponents<eng::NavMeshLink>();
  eng::logInfo("enemy boat: stopped at ({:.1f}, {:.1f}, {:.1f}) with {} raiders, {} links", p.x, p.y, p.z,
               countAlivePassengers(), links.size());
}

void EnemyBoat::genNavLinks() {
  const eng::BoxCollider* box = bc.get();
  if (!box) return;
  const glm::vec3 c = box->center(), s = box->size();
  const float h = c.y + s.y / 2;
  // A side shorter than a link step still gets links at both of its ends.
  const int n = std::max(1, static_cast<int>(4 * s.x));
  // Links are tried along the box's upper edges, about four per local unit. A 2.5 x 5 box gets 11
  // points on each short side and 21 on each long one, 64 rays in all.
  for (int i = 0; i <= n; ++i) {
    const float x = c.x - s.x / 2 + (s.x / static_cast<float>(n)) * static_cast<float>(i);
    checkDirLocal({x, h, c.z - s.z / 2}, {0, 0, -1});
    checkDirLocal({x, h, c.z + s.z / 2}, {0, 0, 1});
  }
  const int m = std::max(1, static_cast<int>(4 * s.z));
  for (int i = 0; i <= m; ++i) {
    const float z = c.z - s.z / 2 + (s.z / static_cast<float>(m)) * static_cast<float>(i);
    checkDirLocal({c.x - s.x / 2, h, z}, {-1, 0, 0});
    checkDirLocal({c.x + s.x / 2, h, z}, {1, 0, 0});
  }
}

void EnemyBoat::checkDirLocal(const glm::vec3& localPoint, const glm::vec3& localDir) {
  // The box is measured in the boat's unscaled space; the transform brings in the doubled scale,
  // so an edge at 0.55 ends up 1.1 m above the boat's origin.
  checkDirWorld(object()->transformPoint(localPoint), object()->transformDirection(localDir));
}

void EnemyBoat::checkDirWorld(const glm::vec3& point, const glm::vec3& dir) {
  // The ray starts 0.5 m above the edge and tips slightly down. Over its 3 m it drops about 0.59
  // m, so it finds ground from just below the edge's height up to half a metre above it. Where it
  // meets nothing, no link is made.
  glm::vec3 d = dir - glm::vec3(0, 0.2f, 0);
  const float len = glm::length(d);
  d = len > 0.00001f ? d / len : glm::vec3(0.0f);
  const glm::vec3 from = point + glm::vec3(0, 0.5f, 0);
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(from, d, &hit, kLinkReach, boatCourseLayers())) return;
  // A link applies its owner's position and rotation but not its scale.
  const glm::quat toLocal = glm::inverse(object()->rotation());
  const glm::vec3 origin = object()->position();
  object()->addComponent<eng::NavMeshLink>()->setPoints(toLocal * (from - origin), toLocal * (hit.point - origin));
}

void EnemyBoat::watch(float dt) {
  // One check a second is enough, and the first comes a second after the stop. Any living
  // character near the boat, not only its own raiders, keeps it afloat.
  stoppedLogicUpdateDelay -= dt;
  if (stoppedLogicUpdateDelay > 0) return;
  stoppedLogicUpdateDelay = 1;
  if (Character::isAnyAliveCharWithinRange(object()->position(), kClearRadius)) return;
  state = EnemyBoatState::Sinking;
  // Taken out of the static world before the rebuild, so that the mesh does not keep a deck that
  // is about to go under.
  object()->setParent(nullptr);
  if (BuildSystem::Singleton) BuildSystem::Singleton->rebuildNav();
  eng::logInfo("enemy boat: nobody aboard, sinking");
}

void EnemyBoat::sink(float dt) {
  eng::Object* o = object();
  o->setPosition(o->position() - glm::vec3(0, kSinkSpeed * dt, 0));
  // From about sea level 0 the dive to -100 takes some 100 seconds at 1 m/s.
  if (o->position().y >= -100) return;
  // Switched off first, so the boat does nothing more until the engine has removed it.
  setEnabled(false);
  o->setActive(false);
  o->engine().destroy(o);
}

// --- the service -------------------------------------------------------------------------------------

void System_EnemyBoatsManager::Load() {
  ISystem::Load();
  singleton = this;
  // Additive, so the manager's scene joins the running map instead of replacing it.
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_EnemyBoatsManager::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
