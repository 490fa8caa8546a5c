// The local player as the layers below see it, and its stand-in spawn. Until
// the game modes spawn the player, world preparation's respawn call puts the
// player's stored model on the island; the modes take that call over.
#include "characters/player/local_player.h"
#include "characters/player/spectator_camera.h"
#include "characters/service/system_characters.h"

#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/spawn_hooks.h"

#include "core/dev_tool_components.h"

#include "world/terrain_manager.h"
#include "world/water.h"
#include "world/world_preparation.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/scene_data/camera.h"
#include "script/scene_hooks.h"

#include <fmt/format.h>

namespace {

eng::Object* playerObject() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  return pc ? pc->object() : nullptr;
}

}  // namespace

void installLocalPlayer() {
  eng::typeOf<PlayerCharacter>();
  eng::typeOf<SpectatorCamera>();
  // Every local player's body the spawner makes gets its controller.
  CharacterSpawnHooks::addPlayerController = [](eng::Object& o) { o.addComponent<PlayerCharacter>(); };
  WorldPreparationHooks::forceEverybodyRespawn = [](bool) {
    if (eng::Engine* engine = eng::Engine::currentOrNull()) spawnLocalPlayerStandIn(*engine);
  };
  WorldPreparationHooks::spawnLocalPlayerIfNeeded = [] {
    if (eng::Engine* engine = eng::Engine::currentOrNull()) spawnLocalPlayerStandIn(*engine);
  };
  WorldPreparationHooks::makeSureThatPlayerIsOverTerrain = [] {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->makeSureThatPlayerIsOverTerrain();
  };
  TestWarpPlayerHere::warpLocalPlayer = [](const glm::vec3& p) {
    PlayerCharacter* pc = PlayerCharacter::Singleton();
    if (!pc) return false;
    pc->setPlayerPosition(p);
    return true;
  };
  SVM::ScriptSceneHooks& script = SVM::scriptSceneHooks();
  script.localPlayerObject = playerObject;
  script.playerCamera = []() -> eng::Camera* {
    PlayerCharacter* pc = PlayerCharacter::Singleton();
    return pc ? pc->cameraUsedByPlayer.get() : nullptr;
  };
  script.setPlayerCamera = [](eng::Camera* camera) {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->cameraUsedByPlayer = camera;
  };
}

Character* spawnLocalPlayerStandIn(eng::Engine& engine) {
  // Online as offline: the game server places and revives the body later
  // (its teleport and health), but a match needs a body to report first.
  if (PlayerCharacter::Singleton()) return nullptr;
  if (const eng::Scene* scene = engine.activeScene(); scene && scene->name() == "MainMenu") return nullptr;
  const TerrainManager* terrain = TerrainManager::instance.get();
  if (!terrain || !terrain->mainPoint) {
    eng::logWarning("Local player: the island has no reachable point to spawn on");
    return nullptr;
  }
  // The stored model, as the game mode spawns the player.
  CharactersManager* manager = builtin_characters::ensureManager(engine);
  eng::Object* o = manager ? manager->spawnCharacter(CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER,
                                                     terrain->mainPoint->p + glm::vec3(0, 2, 0), true, false)
                           : nullptr;
  Character* body = o ? o->getComponent<Character>() : nullptr;
  if (!body) return nullptr;
  o->setName("LocalPlayer");
  if (!o->getComponent<PlayerCharacter>()) o->addComponent<PlayerCharacter>();
  body->handleRespawn(false, false);
  const glm::vec3 p = o->position();
  eng::logInfo("Local player spawned at ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
  return body;
}

std::string describeLocalPlayer() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  const Character* body = pc ? pc->ch.get() : nullptr;
  if (!body) return "Local player: none";
  const glm::vec3 p = pc->object()->position();
  return fmt::format("Local player: position ({:.2f}, {:.2f}, {:.2f}), camera yaw {:.2f}, pitch {:.2f}, health {:.2f}, "
                     "active slot {}",
                     // The yaw adds up every turn; the line tells the heading.
                     p.x, p.y, p.z, eng::normalizeAngle(pc->camYaw), pc->camPitch, body->health,
                     // Without the characters service no slot is active.
                     System_Characters::singleton ? slotTypeName(CharacterEvents::activeItemSlot) : "none");
}

std::string describeLocalPlayerFooting() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  if (!pc || !pc->ch.get()) return "Local player footing: none";
  constexpr float kLift = 1.0f, kOnGround = 0.5f;
  const glm::vec3 feet = pc->object()->position();
  static const uint32_t ground = eng::Layers::mask({"Default", "Rock", "Buildable"});
  eng::RaycastHit hit;
  std::string footing = "no ground below the feet";
  if (eng::physics(pc->object()->engine()).raycast(feet + glm::vec3(0, kLift, 0), {0, -1, 0}, &hit, 2000, ground)) {
    const float below = std::max(0.0f, feet.y - hit.point.y);
    const std::string name = hit.object() ? hit.object()->name() : "?";
    footing = fmt::format("{} '{}' {:.2f} m below the feet", below <= kOnGround ? "on" : "in the air,", name, below);
  }
  std::string water = ", no water";
  if (System_Water::isWaterEnabled()) {
    const float h = feet.y - System_Water::getWaterLevel();
    water = h >= 0 ? fmt::format(", {:.2f} m above the water", h) : fmt::format(", {:.2f} m under the water", -h);
  }
  return "Local player footing: " + footing + water;
}
