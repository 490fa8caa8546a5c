// The airdrop service and manager: the launch of a plane over a target and
// the called drop near the player with its search for dry, free ground.
#include "modes/air_drop.h"

#include "modes/air_drop_plane.h"

#include "characters/player/player_character.h"
#include "core/core.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "survival/constructing_system.h"
#include "ui/hud/system_hud.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/audio.h"

#include <cmath>
#include <cstdint>

namespace {

// Without a HUD the message is dropped silently.
void fastNotification(const char* text) {
  if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation(text, "", 10);
}

}  // namespace

std::string airDropModeName(AirDropMode mode) {
  switch (mode) {
    case AirDropMode::Items: return "Items";
    case AirDropMode::Enemies: return "Enemies";
    case AirDropMode::Player: return "Player";
  }
  // Reached only by a value outside the enum: 7 gives "7".
  return std::to_string(static_cast<int>(mode));
}

void AirDropManager::describe(eng::TypeBuilder<AirDropManager>& b) {
  b.field("planeHeightVariation", &AirDropManager::planeHeightVariation)
      .field("planeScale", &AirDropManager::planeScale)
      .method("doAirDropForPlayer", &AirDropManager::doAirDropForPlayer);
}

void AirDropManager::onStart() { System_AirDrop::airDropMgr = this; }

// Clears the handle only while it still points here, so a manager that has since registered itself
// is not lost.
void AirDropManager::onDestroy() {
  if (System_AirDrop::airDropMgr.get() == this) System_AirDrop::airDropMgr.reset();
}

// The castle maps and NewMap override the mode, so TankAttack there flies at 180 and not 200. On
// WorldTest the mode wins: 200 in TankAttack, 230 otherwise.
float AirDropManager::baseAltitude(AIGameMode mode, const std::string& map) {
  float altitude = mode == AIGameMode::TankAttack ? 200.0f : map == "WorldTest" ? 230.0f : 90.0f;
  if (map == "Pizzeria" || map == "B77") return -1;
  if (map == "VelmorCastle" || map == "VelmorCastle2" || map == "VelmorCastle3" || map == "NewMap") altitude = 180;
  return altitude;
}

AirDropPlane* AirDropManager::doAirDrop(const glm::vec3& target, int boxID, int startTime, AirDropMode mode,
                                        int modeRepeats) {
  // 1.
  std::vector<const eng::Object*> planes;
  // Templates without an AirDropPlane are skipped, because the code below uses that component of
  // the new object without a null check.
  for (const auto& h : templatesForPlanes)
    if (h && h->getComponent<AirDropPlane>()) planes.push_back(h.get());
  if (planes.empty()) {
    eng::logWarning("airdrop: no plane template, no plane");
    return nullptr;
  }
  // 2. - 4.
  const float altitude = baseAltitude(RunningGame::aiGameMode, Scene_Play::requestedMapName);
  // Decided before anything is instantiated, so a refused launch leaves no object behind.
  if (altitude < 0) return nullptr;
  if (startTime < 0) {
    eng::logWarning("airdrop: start time {} is negative; taken as 0", startTime);
    startTime = 0;
  }
  // The start time picks the template, the bearing and the height offset; in
  // 64 bits so that no value of the server's 32 can overflow.
  const int64_t t = startTime;
  // 5.
  eng::Engine& engine = object()->engine();
  // Needs t to be non-negative, which the clamp above ensures. With 3 templates, a start time of 7
  // picks index 1.
  eng::Object* o = engine.instantiate(planes[static_cast<size_t>(t % static_cast<int64_t>(planes.size()))]);
  auto* plane = o->getComponent<AirDropPlane>();
  plane->mode = mode;
  plane->modeRepeats = modeRepeats;
  // 6. - 8.
  const float distance = 1000 + eng::random().range(0, 400);
  // A start time of 90 gives an offset of (distance, 0): the plane starts on the +x side of the
  // target and flies towards -x. The distance is random and does not depend on the start time.
  const float theta = glm::radians(static_cast<float>(t % 360));
  const glm::vec2 offset(std::sin(theta) * distance, std::cos(theta) * distance);
  // Ranges from -20 to 19. A start time of 7 gives 861 % 40 = 21, so +1, and a start time of 0
  // gives -20.
  const float heightOffset = static_cast<float>(std::llabs((t * 123) % 40) - 20);
  // 9.
  const glm::vec3 start(target.x + offset.x, altitude + heightOffset, target.z + offset.y);
  o->setPosition(start);
  // The offset is exactly distance long, so the division yields a unit vector. Its y of 0 keeps
  // the course level.
  o->setRotation(eng::lookRotation(glm::vec3(-offset.x, 0, -offset.y) / distance));
  o->setLocalScale(glm::vec3(planeScale));
  // 10.
  plane->target = target;
  plane->startTime = startTime;
  plane->boxID = boxID;
  eng::logInfo("airdrop: plane from ({:.1f}, {:.1f}, {:.1f}) to ({:.1f}, {:.1f}), mode {}", start.x, start.y, start.z,
               target.x, target.z, airDropModeName(mode));
  return plane;
}

void AirDropManager::playAnnouncement() {
  if (eng::AudioSource* s = auds.get(); s && s->clip) s->playOneShot(s->clip, 1);
}

void AirDropManager::doAirDropForPlayer() {
  // 1.
  if (Scene_Play::requestedMapName == "B77") return;
  // 2.
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  // Without a local player there is nowhere to search, and nothing is shown.
  if (!pc) return;
  const glm::vec3 p = pc->object()->position();
  const uint32_t ground = eng::Layers::mask({"Default", "Buildable"});
  const float water = System_Water::getWaterLevel();
  // 3.
  for (int i = 0; i < kGroundTries; ++i) {
    // Only x and z of the sphere point are used. The radius grows by 1.5 per try, from 10 to 533.5
    // on the last one, so near ground is preferred and the search widens only as tries fail.
    const glm::vec3 v = eng::random().insideUnitSphere();
    const float r = 10 + 1.5f * static_cast<float>(i);
    airRay = eng::Ray{{p.x + r * v.x, p.y + 1000, p.z + r * v.z}, {0, -1, 0}};
    eng::RaycastHit hit;
    // The ray starts 1000 above the player and is 2000 long, so it also finds ground up to 1000
    // below them.
    if (!eng::Physics::raycast(airRay.origin, airRay.direction, &hit, 2000, ground)) continue;
    // Ground exactly at water level counts as wet.
    if (!(water < hit.point.y) || !ConstructingSystem::canAirDropToThisPosXZ(hit.point)) continue;
    // A plane that cannot come (a map without planes, no template) is no
    // drop on the way: the player is told, not promised one.
    if (!doAirDrop(hit.point, 0, 0, AirDropMode::Items, 1)) break;
    fastNotification(kAnnouncement);
    playAnnouncement();
    return;
  }
  // 4.
  eng::logInfo("airdrop: no plane for the player's call");
  // Reached both when every try failed and when the launch was refused.
  fastNotification(kNoGround);
}

void System_AirDrop::Load() {
  ISystem::Load();
  singleton = this;
  // Additive, so the scene already being played stays loaded.
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

// airDropMgr is not touched here; the manager clears it in its own onDestroy.
void System_AirDrop::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
