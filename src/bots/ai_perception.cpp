// Whom a bot fights: the timed look (spaced by the camera's distance), the
// field-of-view and sight-ray tests over the nearest hostile candidates, the
// shared hostility rule, and the reactions to damage, alerts and invisibility.
#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_seats.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <algorithm>

namespace {

bool isPlayer(const Character* c) { return c && c->hasPlayerController(); }

// Layer of the vehicles' bodies: a sight ray stopped there may have met the vehicle its target sits in.
constexpr int kVehicleLayer = 15;

}  // namespace

// --- hostility ------------------------------------------------------------------------------

bool CharacterAI::shouldAttackOtherRule(const Character* c, const Character* och) {
  // The tests run from the most binding to the most general, and the first that applies decides.
  if (!c || !och || och == c) return false;
  const CharacterAI* mine = brainOfBody(c);
  // The leader is spared before the mode is looked at, so this holds in every mode.
  if (mine && mine->oldLeader.get() == och) return false;
  // While this hook says yes, teams and modes are not consulted. A bot with a leader fights any
  // non-player, a body without one fights led bots other than its own followers, and between two
  // leaderless bodies there is a fight only if one is a player.
  if (BotModeHooks::isEveryoneUnitedAgainstPlayer && BotModeHooks::isEveryoneUnitedAgainstPlayer()) {
    if (mine && mine->oldLeader) return !isPlayer(och);
    if (const CharacterAI* theirs = brainOfBody(och); theirs && theirs->oldLeader)
      return theirs->oldLeader.get() != c;
    return isPlayer(och) || isPlayer(c);
  }
  if (c->team == AITeam::Zombies && och->team == AITeam::Zombies) return false;
  const AIGameMode mode = RunningGame::aiGameMode;
  // In these modes only a player can be a target, so bots leave each other alone whatever their
  // teams.
  if ((mode == AIGameMode::AllVsPlayer || mode == AIGameMode::SnipersAllVsPlayer || mode == AIGameMode::MazeGame) &&
      !isPlayer(och))
    return false;
  // Only the listed modes spare team mates. In any other mode whoever got past the tests above is
  // hostile, even on the same team.
  switch (mode) {
    case AIGameMode::TeamDeathMatch:
    case AIGameMode::Zombie1vsAll:
    case AIGameMode::ZombieTDM:
    case AIGameMode::DefendBeach:
    case AIGameMode::TankAttack:
    case AIGameMode::OceanSurvival:
    case AIGameMode::CoopZombies:
    case AIGameMode::SinglePlayerMode2025:
    case AIGameMode::MultiEndlessTeamDeathMatch:
      if (c->team == och->team) return false;
      break;
    default: break;
  }
  return true;
}

// The first body is the attacker, and the order matters: in AllVsPlayer a bot may attack the
// player, while the same call with the two swapped gives false.
bool CharacterAI::shouldAttackOther(Character* a, Character* b) const { return shouldAttackOtherRule(a, b); }

bool CharacterAI::shouldAttackOther(const Character* och) const { return shouldAttackOtherRule(ch.get(), och); }

// --- looks ------------------------------------------------------------------------------------

float CharacterAI::lookIntervalFactor() const { return lookIntervalFactor(eng::Camera::main(object()->engine())); }

// Bots far from the camera look less often. The squared distance is doubled before the comparison,
// so the steps lie at about 35, 71 and 106 units. At 50 units, 2 * 2500 = 5000 gives factor 4.
float CharacterAI::lookIntervalFactor(const eng::Camera* cam) const {
  const Character* c = ch.get();
  if (!cam || !c) return 1;
  const glm::vec3 d3 = c->object()->position() - cam->object()->position();
  const float d = 2 * glm::dot(d3, d3);
  if (d < 2500) return 1;
  if (d < 10000) return 4;
  if (d < 22500) return 7;
  return 10;
}

void CharacterAI::updateLookInterval() {
  // After more than two seconds without seeing an enemy the base interval is 0.4 s; with factor 4
  // that makes a look every 1.6 s or so.
  float interval = timeSinceSeenEnemy > 2 ? 0.4f : LOOK_REFRESH_INTERVAL;
  const eng::Camera* cam = eng::Camera::main(object()->engine());
  if (!cam) return;
  interval *= lookIntervalFactor(cam);
  if (elapsedLook > interval) {
    elapsedLook = 0;
    updateLook();
    if (RunningGame::aiGameMode != AIGameMode::DropOutGame) makeSureThatAIHasWeapon();
    // In a zombie game a body can end up on the bot's own team while it is still held as the
    // enemy, so it is let go here.
    if (RunningGame::isZombieGame())
      if (const Character* e = enemy.get(); e && ch && e->team == ch->team) enemy.reset();
  } else {
    elapsedLook += object()->engine().time().deltaTime * System_Main::gameSpeed;
  }
}

// Works in two passes to save sight rays: the cheap tests collect candidates, then rays are cast
// from the nearest outwards until one gets through. When nobody is found the old enemy is kept and
// only the time since it was seen grows.
void CharacterAI::updateLook() {
  Character* me = ch.get();
  if (!me) return;
  const eng::Camera* cam = eng::Camera::main(object()->engine());
  const float range = (cam ? cam->farClipPlane : 1000.0f) * 0.5f;
  const bool chase = RunningGame::aiGameMode == AIGameMode::NextBotChase;
  int n = 0;
  for (Character* och : Character::chars) {
    // The candidate array is fixed in size, so bodies later in the list are not considered once it
    // is full.
    if (n >= kMaxCandidates) break;
    if (!shouldAttackOther(och) || !och->isAlive()) continue;
    if (!chase && !canSee_noRay(och)) continue;
    if (lastSeeDist > range) continue;
    cands[static_cast<size_t>(n++)] = EnemyCandidate{och, lastSeeDelta, lastSeeDir, lastSeeDist};
  }
  std::sort(cands.begin(), cands.begin() + n,
            [](const EnemyCandidate& a, const EnemyCandidate& b) { return a.lastSeeDist < b.lastSeeDist; });
  Character* found = nullptr;
  for (int i = 0; i < n; ++i) {
    const EnemyCandidate& cand = cands[static_cast<size_t>(i)];
    // canSee_Ray reads its direction and length from these fields, and the collecting pass left
    // them at another body's values.
    lastSeeDir = cand.lastSeeDir;
    lastSeeDelta = cand.lastSeeDelta;
    lastSeeDist = cand.lastSeeDist;
    if (chase || canSee_Ray(cand.ch)) {
      found = cand.ch;
      break;
    }
  }
  // The loop stopped at the found body, so lastSeeDist is still its distance.
  if (found && RunningGame::aiGameMode == AIGameMode::DropOutGame && lastSeeDist > 20) found = nullptr;
  if (found) {
    enemy = found;
    timeSinceSeenEnemy = 0;
    lastSeenEnemyPos = found->lastEyes;
  } else {
    timeSinceSeenEnemy += object()->engine().time().deltaTime * System_Main::gameSpeed;
  }
}

// Besides answering, this fills lastSeeDelta, lastSeeDist and lastSeeDir, which updateLook stores
// and canSee_Ray needs. They stay unchanged when it returns early for a missing or invisible body.
bool CharacterAI::canSee_noRay(const Character* och) {
  const Character* me = ch.get();
  if (!me || !och || och->isInvisible()) return false;
  glm::vec3 aim = och->lastEyes;
  // For someone in a vehicle the aim is a point 0.8 above the vehicle's origin instead of the
  // eyes.
  if (const eng::Object* veh = och->getVehicleObject(); veh && och->isInVehicle()) aim = veh->position() + glm::vec3(0, 0.8f, 0);
  lastSeeDelta = aim - me->lastEyes;
  lastSeeDist = glm::length(lastSeeDelta);
  lastSeeDir = lastSeeDist < 0.00001f ? glm::vec3(0.0f) : lastSeeDelta / lastSeeDist;
  const AIGameMode mode = RunningGame::aiGameMode;
  if (me->isQueen() || mode == AIGameMode::MazeGame || mode == AIGameMode::DropOutGame || fieldOfView >= 359)
    return true;
  // Both vectors have length 1, so the dot product is the cosine of the angle between them. A
  // fieldOfViewDot of 0.5 would admit targets up to 60 degrees off the body's forward direction.
  return glm::dot(lastSeeDir, me->object()->forward()) >= fieldOfViewDot;
}

// Call it only with the lastSee fields set for this same body. The ray ends at the target's
// distance, so meeting nothing on the way means a clear view.
bool CharacterAI::canSee_Ray(const Character* och) {
  const Character* me = ch.get();
  if (!och || !me) return false;
  const glm::vec3 dir = eng::normalizeSafe(lastSeeDir);
  eng::RaycastHit hit;
  // The nearest hit decides (the first one along the ray).
  if (!eng::physics(object()->engine()).raycast(me->lastEyes, dir, &hit, lastSeeDist, AIManager::aiCanSeeMask))
    return true;
  eng::Object* hitObject = hit.object();
  if (!hitObject) return true;
  if (hitObject == och->object()) return true;
  // Anything but a vehicle blocks the view. A vehicle does not if the target sits in that very
  // one; a target on foot behind it stays hidden.
  if (hitObject->layer() != kVehicleLayer) return false;
  const IVehicle* veh = hitObject->getComponentInChildren<IVehicle>(true);
  // The collider hit may belong to a part of the vehicle, so the search goes up through the
  // parents.
  for (eng::Object* p = hitObject->parent(); !veh && p; p = p->parent()) veh = p->getComponent<IVehicle>();
  return veh && veh == och->currentVehicle.get();
}

void CharacterAI::checkForEnemyDeath() {
  if (const Character* e = enemy.get(); e && !e->isAlive()) {
    // The large value makes every "not seen for a while" test true at once.
    timeSinceSeenEnemy = 9999;
    enemy.reset();
  }
}

// --- reactions --------------------------------------------------------------------------------

void CharacterAI::onDamageTakenFrom(Character* oh, float, ItemType) {
  // A bot sent to a camp spot or told to hold its position does not leave it for a hit, and its
  // leader is not notified either.
  if (currentTask == AITask::GoToCampSpot || currentTask == AITask::HoldPositionForever || !oh) return;
  notifyLeaderAboutHealthChange();
  // Only a player's hit draws the bot, and not its own leader's. A bot already busy with a
  // different enemy sticks to that one.
  if ((!enemy || enemy.get() == oh) && oh->hasPlayerController() && myLeader.get() != oh) {
    enemy = oh;
    timeSinceSeenEnemy = 0;
    lastSeenEnemyPos = oh->lastEyes;
    startInspectEnemyPos();
  }
}

void CharacterAI::alertAboutPlayer(bool bGoToPlayer) {
  Character* player = localPlayerBody();
  // A dead player is nobody's enemy: the raiders would chase and shoot his body.
  if (!player || !player->isAlive()) return;
  enemy = player;
  timeSinceSeenEnemy = 0;
  lastSeenEnemyPos = player->lastEyes;
  if (bGoToPlayer) startInspectEnemyPos();
}

void CharacterAI::startInspectEnemyPos() {
  // Off the mesh the current task is left as it is. Callers set lastSeenEnemyPos first, because it
  // becomes the destination.
  if (!agentOnMesh()) return;
  currentTask = AITask::InspectEnemyPos;
  agent->setDestination(lastSeenEnemyPos);
  agent->setStoppingDistance(1);
}

void CharacterAI::resetCharacterAI() {
  enemy.reset();
  lastDistToEnemy = 100000;
  lastSeenEnemyPos = glm::vec3(10000, 10000, 10000);
}

void CharacterAI::onCharacterBecameInvisible(const Character* c) {
  if (c && enemy.get() == c) {
    enemy.reset();
    timeSinceSeenEnemy += 10000;
  }
}

void CharacterAI::startInspectSound(const glm::vec3& v) {
  // A noise matters only to a bot without an enemy that is free to leave its place.
  if (enemy || bDisabledAI || currentTask == AITask::GoToCampSpot || currentTask == AITask::HoldPositionForever ||
      !agentOnMesh())
    return;
  inspectingSoundPos = v;
  currentTask = AITask::InspectSound;
  agent->setDestination(v);
  agent->setStoppingDistance(1);
}
