// Where an idle bot goes (its leader, a goal point, a random target, a free
// camp spot or something built), leaders and followers, and the orders the
// local player gives a team mate through the interaction menu.
#include "bots/bot_hooks.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "core/running_game.h"
#include "survival/build_system.h"
#include "survival/buildable.h"
#include "ui/windows/action_chooser.h"

#include "engine/engine.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/random.h"

namespace {

// Without a zone every point qualifies. If a zone exists but the test for it is not installed, no
// point does.
bool insideZoneOrNoZone(const glm::vec3& p) {
  if (!CharacterModeHooks::gameZoneExists || !CharacterModeHooks::gameZoneExists()) return true;
  return CharacterModeHooks::isWithinGameZone && CharacterModeHooks::isWithinGameZone(p);
}

}  // namespace

// Tries the goals in a fixed order and takes the first one available. True means that the bot's
// next task is settled. The target branches clear the competing target handles, so that
// currentTask and the one target left set agree.
bool CharacterAI::goToRandomCampSpot() {
  // 1.
  if (myLeader) {
    currentTask = AITask::FollowTheLeader;
    return true;
  }
  // 2.
  const AIGameMode mode = RunningGame::aiGameMode;
  if (mode == AIGameMode::ParachutesAttack || mode == AIGameMode::BaseBuilding) {
    // These modes have no roaming: the bot is alerted about the player instead of being given a
    // place to go.
    alertAboutPlayer(true);
    return true;
  }
  const Character* c = ch.get();
  const AITeam team = c ? c->team : AITeam::None;
  // 3.
  if (eng::Object* goal = BotModeHooks::randomGoalPointForTeam ? BotModeHooks::randomGoalPointForTeam(team) : nullptr) {
    target_campSpot.reset();
    target_random.reset();
    target_goalPoint = goal;
    currentTask = AITask::GoToGoalPoint;
    return true;
  }
  // 4.
  if (AI_RandomTarget* rt = AI_RandomTarget::getRandomRandomTarget()) {
    target_campSpot.reset();
    target_goalPoint.reset();
    target_random = rt;
    currentTask = AITask::GoToRandomTarget;
    return true;
  }
  // 5.
  if (AI_CampSpot* spot = getRandomCampSpot(team, true)) {
    // getRandomCampSpot only finds a spot and does not reserve it. Setting the owner here makes
    // later searches by other bots pass over it.
    spot->owner = this;
    target_goalPoint.reset();
    target_random.reset();
    target_campSpot = spot;
    currentTask = AITask::GoToCampSpot;
    target = spot->object();
    return true;
  }
  // 6. Something built; the caller still looks for an enemy this frame.
  const BuildSystem* bs = BuildSystem::Singleton;
  if (!bs) return false;
  if (const Buildable* built = bs->getRandomBuiltObject()) {
    eng::NavHit hit;
    // The built object's own position may lie off the navigation mesh, so the nearest mesh point
    // within 10000 is used. If there is none, the current task stays as it was.
    if (eng::NavWorld::of(object()->engine()).samplePosition(built->object()->position(), 10000, eng::kNavAllAreas, hit))
      setupGoToPoint(hit.position);
  }
  // False is returned even when a point was just set up above.
  return false;
}

// Starts at a random index and walks once round the list, so a suitable spot is found if one
// exists. With n = 5 and s = 3 the order is 3, 4, 0, 1, 2. Returns null when the list is empty or
// each spot is gone, owned, outside the zone or reserved for another team.
AI_CampSpot* CharacterAI::getRandomCampSpot(AITeam team, bool bMustBeInSafeZone) {
  dropGone(AI_CampSpot::allCampSpots);
  const auto& spots = AI_CampSpot::allCampSpots;
  const int n = static_cast<int>(spots.size());
  if (n == 0) return nullptr;
  const int s = eng::random().rangeIntInclusive(0, n - 1);
  for (int k = 0; k < n; ++k) {
    AI_CampSpot* spot = spots[static_cast<size_t>((s + k) % n)].get();
    if (!spot) continue;
    if (spot->bTeamSpecific && spot->team != team) continue;
    if (bMustBeInSafeZone && !insideZoneOrNoZone(spot->object()->position())) continue;
    if (spot->owner) continue;
    return spot;
  }
  return nullptr;
}

// Claims a spot as goToRandomCampSpot does, then moves the agent there at once. With no free spot
// nothing changes; with no agent the bot keeps the task and has to walk.
void CharacterAI::teleportToCampSpot() {
  const Character* c = ch.get();
  AI_CampSpot* spot = getRandomCampSpot(c ? c->team : AITeam::None, true);
  if (!spot) return;
  spot->owner = this;
  target_campSpot = spot;
  currentTask = AITask::GoToCampSpot;
  target = spot->object();
  if (eng::NavMeshAgent* a = agent.get()) a->warp(spot->object()->position() + glm::vec3(0, 1, 0));
}

// All four object targets are dropped, so that targetPoint is the only destination left for the
// new task.
void CharacterAI::setupGoToPoint(const glm::vec3& p) {
  target.reset();
  target_goalPoint.reset();
  target_random.reset();
  target_campSpot.reset();
  targetPoint = p;
  currentTask = AITask::GoToPoint;
}

// --- leaders ------------------------------------------------------------------------------------

void CharacterAI::setLeader(Character* newLeader) {
  // Passing null ends the following but leaves oldLeader at the last real leader.
  if (newLeader) {
    oldLeader = newLeader;
    if (Character* c = ch.get()) newLeader->followers.emplace_back(c);
  }
  myLeader = newLeader;
}

bool CharacterAI::canSprint() const { return myLeader.alive(); }

void CharacterAI::setMyLeaderToPlayerIfSameTeam() {
  Character* player = localPlayerBody();
  const Character* c = ch.get();
  if (player && c && player->team == c->team) setLeader(player);
}

// --- orders ---------------------------------------------------------------------------------------

eng::Object* CharacterAI::GetTarget() const { return bodyObject(); }

glm::vec3 CharacterAI::GetInteractionablePosition() const {
  const eng::Object* b = bodyObject();
  // One unit above the body's position. Without a body the result is one unit above the world
  // origin, so callers always get a usable value.
  return (b ? b->position() : glm::vec3(0.0f)) + glm::vec3(0, 1, 0);
}

// Tells whether the player may give this bot orders now. The order of the tests matters: a living
// queen accepts them whatever the mode or team, while other bots must pass the mode hooks first. A
// hook that is not installed forbids nothing.
bool CharacterAI::GetState() const {
  const Character* player = localPlayerBody();
  const Character* c = ch.get();
  if (!bCanTakeOrdersFromPlayer || !player || !c || !c->isAlive()) return false;
  if (c->isQueen()) return true;
  if (BotModeHooks::isEveryoneUnitedAgainstPlayer && BotModeHooks::isEveryoneUnitedAgainstPlayer()) return false;
  if (BotModeHooks::canOrderTeamMates && !BotModeHooks::canOrderTeamMates()) return false;
  // Zombies are refused even when the player is on the zombie team too.
  return c->team != AITeam::Zombies && c->team == player->team;
}

void CharacterAI::OnLocalPlayerInteraction() {
  UI_ActionChooser* chooser = UI_ActionChooser::singleton.get();
  if (!chooser) return;
  // The second string of each action is the code name that comes back to OnActionChoosed, so a new
  // entry needs a matching branch there.
  std::vector<UIActionDef> actions{{"Follow me", "follow"}, {"Stay here", "stay"}};
  if (RunningGame::aiGameMode == AIGameMode::OceanSurvival) {
    actions.emplace_back("Wander", "wander");
    actions.emplace_back("Remove", "remove");
  } else {
    actions.emplace_back("Dismiss", "auto");
  }
  chooser->ShowActions(actions, this);
}

// Only the code name decides; index and label are ignored. An unknown name changes nothing about
// the bot, but the menu is closed in every case.
void CharacterAI::OnActionChoosed(int, const std::string& codeName, const std::string&) {
  if (codeName == "follow") {
    myLeader = localPlayerBody();
    currentTask = AITask::FollowTheLeader;
  } else if (codeName == "stay") {
    myLeader.reset();
    currentTask = AITask::HoldPositionForever;
  } else if (codeName == "wander" || codeName == "auto") {
    // "Wander" and "auto" act alike: with no leader and no task, the bot is free to choose for
    // itself again.
    myLeader.reset();
    currentTask = AITask::None;
  } else if (codeName == "remove") {
    // The brain is switched off before its body is deactivated and destroyed.
    setEnabled(false);
    if (eng::Object* b = bodyObject()) {
      b->setActive(false);
      b->engine().destroy(b);
    }
  }
  if (UI_ActionChooser* chooser = UI_ActionChooser::singleton.get()) chooser->HideActions();
}
