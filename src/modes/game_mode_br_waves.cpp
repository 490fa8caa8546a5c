// The wave modes of the referee: arena gates, paratrooper planes, base
// building and the co-op zombies, and the co-op mission target.

#include "modes/game_mode_br.h"

#include "modes/air_drop.h"
#include "modes/referee_registries.h"
#include "modes/spawn_point.h"

#include "bots/ai_manager.h"
#include "bots/difficulty_manager.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "core/system_main.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "ui/hud/system_hud.h"
#include "vehicles/vehicle.h"
#include "world/terrain_generator_state.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>
#include <string>

namespace {

int draw(int a, int b) { return eng::random().rangeIntInclusive(a, b); }

bool anyVehicle() {
  return std::any_of(Vehicle::allVehs.begin(), Vehicle::allVehs.end(), [](const auto& h) { return h.alive(); });
}

// How many gates a wave opens.
int gatesForWave(int wave) {
  if (wave <= 2) return 1;
  if (wave <= 4) return draw(1, 2);
  if (wave <= 7) return draw(2, 3);
  return draw(3, 4);
}

// Without vehicles the three sides are equally likely. With vehicles a drawn 0 goes to a second
// roll, where 0 to 9 gives Zombies, 10 to 54 Blues and 55 to 99 Reds, so Zombies come from only
// about 3% of gates.
AITeam arenaSide(bool vehicles) {
  const int side = draw(0, 2);
  if (side == 1) return AITeam::Reds;
  if (side == 2) return AITeam::Blues;
  if (!vehicles) return AITeam::Zombies;
  const int r = draw(0, 99);
  return r <= 9 ? AITeam::Zombies : r <= 54 ? AITeam::Blues : AITeam::Reds;
}

WeaponClass arenaWeapon(int wave) {
  if (wave == 1) return WeaponClass::WP_Pistol;
  if (wave <= 3) return WeaponClass::Rifle;
  return draw(0, 99) < 50 ? WeaponClass::RandomWeaponClass : WeaponClass::Rifle;
}

void fastNotification(const std::string& text, float seconds) {
  if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation(text, "", seconds);
}

}  // namespace

// Waits until isOnlyPlayerOrQueenAlive holds, counts the rest down, then starts the next wave. The
// update that ends the rest still returns, so the wave begins on the following one.
void GameMode_BR::updateArenaGame() {
  // 1.
  if (System_Main::gameSpeed < 0.01f || !isOnlyPlayerOrQueenAlive()) return;
  // 2.
  if (arenaRestTimeLeft > 0) {
    arenaRestTimeLeft -= object()->engine().time().deltaTime * System_Main::gameSpeed;
    return;
  }
  // 3.
  const bool vehicles = anyVehicle();
  arenaWaveCounter += 1;
  const int wave = arenaWaveCounter;
  removeZoneIfPresent();
  fastNotification("Get ready! Wave: " + std::to_string(wave) + "!", 5);
  // Set as the wave starts but counted down only once the early return above lets updates through
  // again, so these 1 to 9 seconds are the pause after this wave.
  arenaRestTimeLeft = static_cast<float>(draw(1, 9));
  // 4.
  const int extra = RefereeRegistries::arenaStartEnemyCount();
  // 5.
  const int k = gatesForWave(wave);
  std::vector<eng::Object*> gates =
      RefereeRegistries::getClosedArenaDoors ? RefereeRegistries::getClosedArenaDoors() : std::vector<eng::Object*>{};
  // Keeps the first k gates in the order the hook returned them. With no closed gate the wave
  // passes without enemies, though the counter has already moved on.
  if (static_cast<int>(gates.size()) > k) gates.resize(static_cast<size_t>(k));
  // 6.
  int bots = 0;
  for (eng::Object* gate : gates) {
    // Each gate gets the full count, not a share of it: wave 3 with 2 extra asks for 5 bots per
    // gate, or 5 to 7 when a vehicle is alive.
    int c = wave + extra + (vehicles ? draw(0, 2) : 0);
    const AITeam side = arenaSide(vehicles);
    WeaponClass wc = arenaWeapon(wave);
    // Rolls 31 to 99 pass, so about 69 gates in 100 get bazookas while a vehicle is alive. This
    // replaces the weapon drawn above, and a group under 5 gains one bot: 4 becomes 5, 5 stays 5.
    if (vehicles && draw(0, 99) > 30) {
      if (c < 5) c += 1;
      wc = WeaponClass::Bazooka;
    }
    bots += c;
    if (RefereeRegistries::startArenaSpawn) RefereeRegistries::startArenaSpawn(gate, side, c, wc);
  }
  eng::logInfo("arena wave {}: gates={} bots={}", wave, gates.size(), bots);
}

// Starts one paratrooper wave for both the parachute and the base building mode. The counter rises
// before any plane is requested, so a wave whose drops all fail is still used up.
void GameMode_BR::doNextParasAttack() {
  // 1.
  extraTimeOfFightForParas = 0;
  arenaWaveCounter += 1;
  const int w = arenaWaveCounter;
  // 2.
  int planes = 1;
  if (w == 1) {
    arenaRestTimeLeft = 30;
  } else if (w <= 3) {
    arenaRestTimeLeft = 45;
  } else if (w == 4) {
    arenaRestTimeLeft = 45;
    planes = draw(1, 2);
  } else if (w <= 6) {
    arenaRestTimeLeft = 60;
    planes = draw(1, 2);
  } else {
    arenaRestTimeLeft = 60;
    planes = draw(2, 3);
  }
  // 3.
  if (w >= 9) planes += draw(1, 2);
  // 4.
  int total = 0;
  switch (DifficultyManager::difficulty) {
    case Difficulty::Easy: total = w + 2; break;
    case Difficulty::Medium: total = w + 4; break;
    default: total = w + 7; break;
  }
  // Both plane bonuses must come before the division, because the total is shared among the
  // planes. Medium wave 9 has a total of 13 and 4 to 7 planes, which gives 3 down to 1
  // paratroopers per plane before the extras in the loop.
  if (DifficultyManager::difficulty != Difficulty::Easy && w >= 2) planes += draw(1, 2);
  // 5.
  const int perPlane = std::max(1, total / planes);
  // 6.
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  const glm::vec3 player = pc ? pc->object()->position() : glm::vec3(0.0f);
  AirDropManager* manager = System_AirDrop::airDropMgr.get();
  int dropped = 0;
  for (int i = 0; i < planes; ++i) {
    eng::Random& r = eng::random();
    const glm::vec3 target = player + glm::vec3(r.range(-10, 10), 0, r.range(-10, 10));
    int count = perPlane;
    if (w >= 3) count += draw(1, 2);
    if (w >= 6) count += draw(0, 2);
    if (w >= 8) count += draw(0, 2);
    if (manager && manager->doAirDrop(target, 0, 0, AirDropMode::Enemies, count)) dropped += count;
  }
  eng::logInfo("paratrooper wave {}: planes={} paratroopers={}", w, planes, dropped);
}

void GameMode_BR::updateParachutesAttackGame() {
  const float dt = object()->engine().time().deltaTime;
  // 1.
  arenaRestTimeLeft -= dt;
  if (arenaRestTimeLeft > 0 || PlayerCharacter::isUsingParachute()) return;
  // 2.
  extraTimeOfFightForParas += dt;
  // 3.
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  const glm::vec3 player = pc ? pc->object()->position() : glm::vec3(0.0f);
  // The next wave comes after more than 180 seconds of fighting, or earlier when few are left
  // nearby: at most 1 within 60 and at most 9 within 300. Two at a distance of 50 hold it back
  // until the time runs out.
  if (extraTimeOfFightForParas > 180 || (countAlivesExceptPlayerAndQueenWithinRadius(player, 60) <= 1 &&
                                         countAlivesExceptPlayerAndQueenWithinRadius(player, 300) <= 9))
    doNextParasAttack();
}

void GameMode_BR::updateBaseBuildingGame() {
  const float dt = object()->engine().time().deltaTime;
  // 1.
  arenaRestTimeLeft -= dt;
  if (arenaRestTimeLeft > 0) return;
  // 2.
  extraTimeOfFightForParas += dt;
  // 3.
  if (extraTimeOfFightForParas <= 180 && countAlivesExceptPlayerAndQueen() > 1) return;
  doNextParasAttack();
  arenaWaveCounter += 1;
  // Replaces the 30 to 60 seconds that doNextParasAttack has just set, so it must stay after the
  // call.
  arenaRestTimeLeft = 15;
  extraTimeOfFightForParas = 0;
}

void GameMode_BR::updateCoopZombiesGame() {
  // 1.
  if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading) return;
  // 2.
  if (coopZombiesSpawnDelay > 0) {
    coopZombiesSpawnDelay -= object()->engine().time().deltaTime;
    return;
  }
  // 3.
  const int cap = DifficultyManager::difficulty == Difficulty::Easy     ? 16
                  : DifficultyManager::difficulty == Difficulty::Medium ? 24
                                                                        : 32;
  // The cap is tested before the spawn and equality passes, so a group of 4 can take Easy from 16
  // to 20.
  if (Character::countTeamAlive(AITeam::Zombies) > cap) {
    coopZombiesSpawnDelay = 1.5f;
    return;
  }
  // 4.
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  const glm::vec3 player = pc ? pc->object()->position() : glm::vec3(0.0f);
  const SpawnPoint* point = SpawnPoint::GetRandomAnySpawnPointFarFrom(player, 100, 25);
  if (!point) {
    coopZombiesSpawnDelay = 0.5f;
    return;
  }
  // 5.
  const int r = draw(0, 9);
  // Of ten rolls, seven send 1 zombie and wait 5 seconds, two send 2 and wait 15, one sends 4 and
  // waits 20. The next line repeats the same limits, so change both together.
  const int zombies = r < 7 ? 1 : r <= 8 ? 2 : 4;
  coopZombiesSpawnDelay = r < 7 ? 5.0f : r <= 8 ? 15.0f : 20.0f;
  AIManager* ai = System_AI::aiMgr.get();
  const glm::vec3 at = point->object()->position();
  for (int i = 0; i < zombies && ai; ++i)
    ai->spawnAI(at, AITeam::Zombies, ItemType::None, CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER, false);
}

void GameMode_BR::startCoopZombieGame() {
  TerrainManager* terrain = TerrainManager::instance.get();
  glm::vec3 p(0.0f);
  // A point left at the origin counts as a failure too, since p starts there.
  if (!terrain || !terrain->getRandomPointOnTerrain(glm::vec3(0.0f), 1000, 10000, p) || p == glm::vec3(0.0f)) {
    eng::logWarning("co-op zombies: no mission target, the island has no suitable ground");
    return;
  }
  ItemPickup* pickup = ItemManager::Singleton
                           ? ItemManager::Singleton->instantiateItemPickup(ItemType::Ammo_Shotgun, p + glm::vec3(0, 1, 0),
                                                                           1, -1, 0)
                           : nullptr;
  if (!pickup) return;
  pickup->object()->setName("CelMisji");
  eng::logInfo("co-op zombies: mission target at ({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}
