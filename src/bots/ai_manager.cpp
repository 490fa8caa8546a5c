// The bot manager: spawnAI hangs a fresh body below a new "Agent" object that
// carries its navigation agent, gives it a brain and the mode's weapon, team
// and looks; noises (footsteps, driving, shots) send nearby bots to listen.
#include "bots/ai_manager.h"

#include "bots/bot_markers.h"
#include "bots/difficulty_manager.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/looks/character_addons.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"
#include "core/core.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "world/terrain_generator_state.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/random.h"

#include <fmt/format.h>

namespace {

// Modes in which a team mate's footsteps and driving go unheard.
bool teamMatesUnheard(AIGameMode m) {
  return RunningGame::isZombieGame() || m == AIGameMode::TeamDeathMatch || m == AIGameMode::CoopZombies ||
         m == AIGameMode::DefendBeach || m == AIGameMode::TankAttack || m == AIGameMode::OceanSurvival;
}

}  // namespace

void AIManager::onCreate() {
  aiCanSeeMask = eng::Layers::mask({"Default", "Buildable"});
  System_AI::aiMgr = this;
  // The match set-up copies the new-game difficulty again when it starts a match.
  DifficultyManager::setFromNewGamePrefs();
}

void AIManager::onDestroy() {
  // Clears the shared handle only if it points here or is already dead, so a manager that has
  // registered since then is not unhooked.
  if (System_AI::aiMgr.get() == this || !System_AI::aiMgr) System_AI::aiMgr.reset();
}

bool AIManager::IsAnyRaftGameStyle() { return Scene_Play::pref_wantedRaftGameStyle != RaftGameStyle::None; }

// The island's "RandomTarget" markers are roaming targets: the template
// carries the component so that every placed marker joins the list, and
// markers placed before this manager woke get one when the world is ready.
void AIManager::markRandomTargets() {
  // Runs every frame, so each step tolerates being repeated: the component is added only where it
  // is missing, and the scan of all objects runs only on the change to Ready, which lastReady_
  // detects.
  TerrainManager* tm = TerrainManager::instance.get();
  if (!tm) return;
  eng::Object* pfb = tm->pfb_randomTarget.get();
  if (pfb && !pfb->getComponent<AI_RandomTarget>()) pfb->addComponent<AI_RandomTarget>();
  const bool ready = TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready;
  if (ready && !lastReady_ && pfb) {
    // Placed markers are recognised by name alone: the template's name followed by "(Clone)".
    const std::string clone = pfb->name() + "(Clone)";
    object()->engine().forEachObject([&](eng::Object* o) {
      if (o->name() == clone && !o->getComponent<AI_RandomTarget>()) o->addComponent<AI_RandomTarget>();
    });
  }
  lastReady_ = ready;
}

void AIManager::update() { markRandomTargets(); }

// --- spawning -----------------------------------------------------------------------------------

CharacterAI* AIManager::spawnAI(const glm::vec3& pos0, AITeam team, ItemType wantedWeapon, CharacterType chType,
                                bool para) {
  // 1.
  CharactersManager* cm = CharactersManager::instance.get();
  // One of three ways to get null: spawning is switched off or there is no characters manager, the
  // game is networked, or no body could be made. Callers must check the result.
  if (AIManagerSettings::bNeverSpawnAIs || !cm) return nullptr;
  // 2.
  if (chType == CharacterType::RANDOM) chType = GarageController::getRandomCharacterForTeamGame();
  // 3.
  if (RunningGame::isNetworkGame()) return nullptr;
  // 4.
  eng::Engine& engine = object()->engine();
  // A bot on foot is moved to the nearest navigation mesh point within 64, and keeps the given
  // position if there is none. A parachuting bot starts exactly where asked, because it is still
  // in the air.
  glm::vec3 pos = pos0;
  if (!para) {
    eng::NavHit hit;
    if (eng::NavWorld::of(engine).samplePosition(pos, 64, eng::kNavAllAreas, hit)) pos = hit.position;
  }
  // 5.
  eng::Object* bodyObject = cm->spawnCharacter(chType, pos, false, false);
  Character* c = bodyObject ? bodyObject->getComponent<Character>() : nullptr;
  if (!c) {
    eng::logWarning("spawnAI: no body could be made at ({:.1f}, {:.1f}, {:.1f})", pos.x, pos.y, pos.z);
    return nullptr;
  }
  // 6.
  eng::Object* root = engine.createObject("Agent");
  // The root and its agent are placed first, and the body then gets a zero local pose below them.
  // From then on the agent moves the root and the body is carried along.
  root->setPosition(pos);
  auto* agent = root->addComponent<eng::NavMeshAgent>();
  agent->warp(pos);
  bodyObject->setParent(root, false);
  bodyObject->setLocalPosition(glm::vec3(0.0f));
  bodyObject->setLocalRotation(glm::quat(1, 0, 0, 0));
  // 7. - 9.
  const AIGameMode mode = RunningGame::aiGameMode;
  // The mode overrides the weapon the caller asked for, so this must come before the brain is
  // given wantedWeapon.
  if (mode == AIGameMode::NextBotChase) wantedWeapon = ItemType::Fists;
  else if (mode == AIGameMode::SnipersAllVsPlayer) wantedWeapon = ItemType::WP_Sniper;
  // In the drop-out mode every bot joins one team and the team argument is ignored.
  c->team = mode == AIGameMode::DropOutGame ? AITeam::Zombies : team;
  // Brain and body are linked both ways: ai->ch leads to the body, and c->myAI is how other code,
  // such as the kill count in onCharacterDeath, recognises a bot.
  auto* ai = bodyObject->addComponent<CharacterAI>();
  ai->agent = agent;
  ai->wantedWeapon = wantedWeapon;
  ai->ch = c;
  c->myAI = ai;
  if (para) c->enableParachute();
  // 10. - 11.
  if (mode == AIGameMode::MainMenu) c->spawnImmunityTimeLeft = 3;
  // Modes where each fights alone get random skins, the team mode gets team colours, and the rest
  // keep the look the body was made with.
  if (mode == AIGameMode::Deathmatch || mode == AIGameMode::AllVsPlayer || mode == AIGameMode::SnipersAllVsPlayer)
    c->setRandomSkin();
  else if (mode == AIGameMode::TeamDeathMatch)
    c->setTeamColors();
  // 12. Bots never carry add-ons.
  if (auto* addons = bodyObject->getComponent<CharacterAddons>()) {
    // The add-on objects are destroyed through their component, so this has to come before the
    // component itself goes.
    addons->destroyAllAddonsObject();
    engine.destroyImmediate(addons);
  }
  // Reached only by spawns that succeeded.
  ++stats.spawned;
  // 13.
  if (CharacterModeHooks::refreshPlayerCounts) CharacterModeHooks::refreshPlayerCounts();
  return ai;
}

// --- noises ---------------------------------------------------------------------------------------

bool AIManager::noiseCounts(const Character* ch, uint32_t& counter) const {
  // Thins out the noises bots make, since each one that counts costs a walk over all characters.
  // The player's always count; those of bots count never in the four modes below and otherwise
  // once in 100 calls. The counter is shared by all bots, not kept per bot, and walking and
  // driving use the same one.
  if (ch->hasPlayerController()) return true;
  const AIGameMode m = RunningGame::aiGameMode;
  if (m == AIGameMode::AllVsPlayer || m == AIGameMode::SnipersAllVsPlayer || m == AIGameMode::MazeGame ||
      m == AIGameMode::Arena)
    return false;
  ++counter;  // unsigned: wraps instead of overflowing
  return counter % 100 == 0;
}

// Bots that hear the steps are sent to the source. A listener ignores itself, its own leader and,
// in some modes, its team mates.
void AIManager::OnCharacterWalking(Character* ch, GroundType, float speed) {
  if (!ch || ch->isInvisible() || !noiseCounts(ch, walkSkipCounter)) return;
  const AIGameMode m = RunningGame::aiGameMode;
  const bool sameTeamIgnored = teamMatesUnheard(m) || m == AIGameMode::NextBotChase;
  // The radius grows in steps with speed: 3 is heard within 2, 4 within 10, and 8 or more within
  // 20.
  const float radius = speed < 4 ? 2.0f : speed < 8 ? 10.0f : 20.0f;
  const glm::vec3 source = ch->lastEyes;
  for (Character* l : Character::chars) {
    CharacterAI* ai = brainOfBody(l);
    // Here hearingScale only separates deaf (0) from hearing; unlike for shots, it does not change
    // the distance.
    if (l == ch || !ai || ai->hearingScale == 0 || ai->myLeader.get() == ch) continue;
    if (sameTeamIgnored && l->team == ch->team) continue;
    if (glm::distance(l->lastEyes, source) < radius) ai->startInspectSound(source);
  }
}

// Works like walking, but with a fixed radius of 100 whatever the speed.
void AIManager::OnCharacterDriving(Character* ch, GroundType, float) {
  if (!ch || ch->isInvisible() || !noiseCounts(ch, walkSkipCounter)) return;
  const bool sameTeamIgnored = teamMatesUnheard(RunningGame::aiGameMode);
  const glm::vec3 source = ch->lastEyes;
  for (Character* l : Character::chars) {
    CharacterAI* ai = brainOfBody(l);
    if (l == ch || !ai || ai->hearingScale == 0 || ai->myLeader.get() == ch) continue;
    if (sameTeamIgnored && l->team == ch->team) continue;
    if (glm::distance(l->lastEyes, source) < 100) ai->startInspectSound(source);
  }
}

// Differs from the movement noises: an invisible shooter is still heard, and so is the listener's
// own leader unless the team rules below exclude the shot.
void AIManager::OnCharacterShoot(Character* ch, const eng::Ray&, Weapon*) {
  if (!ch || !noiseCounts(ch, shootSkipCounter)) return;
  const AIGameMode m = RunningGame::aiGameMode;
  const float radius = m == AIGameMode::MazeGame || RunningGame::isZombieGame() ? 30.0f : 100.0f;
  const bool alwaysIgnored = m == AIGameMode::DefendBeach || m == AIGameMode::TankAttack || m == AIGameMode::OceanSurvival;
  const bool mostlyIgnored = m == AIGameMode::TeamDeathMatch || m == AIGameMode::CoopZombies;
  const glm::vec3 source = ch->object()->position();
  for (Character* l : Character::chars) {
    CharacterAI* ai = brainOfBody(l);
    if (l == ch || !ai || ai->hearingScale == 0) continue;
    if (l->team == ch->team) {
      if (alwaysIgnored) continue;
      // A team mate's shot is heard now and then (11 draws in 100).
      if (mostlyIgnored && eng::random().rangeIntInclusive(0, 99) > 10) continue;
    }
    // The scale multiplies the squared radius, so the range grows with its root: with radius 100
    // and scale 4 the limit is 40000, a distance of 200.
    const glm::vec3 d = l->object()->position() - source;
    if (glm::dot(d, d) < radius * radius * ai->hearingScale) ai->startInspectSound(source);
  }
}

void AIManager::onCharacterBecameInvisible(Character* ch) {
  for (Character* l : Character::chars)
    if (CharacterAI* ai = brainOfBody(l); ai && l != ch) ai->onCharacterBecameInvisible(ch);
}

// Summarises the run in one line. The spawned, killed and loot figures are running totals, while
// alive and on the mesh are counted now. Bots with a vehicle are left out of both of those, and
// parachuting ones count as alive but not as on the mesh.
std::string AIManager::describeRun() {
  int alive = 0, onMesh = 0;
  for (const Character* c : Character::chars) {
    const CharacterAI* ai = brainOfBody(c);
    if (!ai || ai->myVeh || !c->isAlive()) continue;
    ++alive;
    const eng::NavMeshAgent* agent = ai->agent.get();
    if (agent && agent->isOnNavMesh() && !c->isParachuting()) ++onMesh;
  }
  return fmt::format("bots: {} spawned, {} alive, {} killed by bots, {} loot pickups, {} on the navigation mesh",
                     stats.spawned, alive, stats.killedByBots, stats.lootPickups, onMesh);
}

// --- the service ----------------------------------------------------------------------------------

void System_AI::Load() {
  ISystem::Load();
  // The singleton is set before the scene is requested, so objects created by the load can already
  // find the service. Unload clears it last for the same reason.
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_AI::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
