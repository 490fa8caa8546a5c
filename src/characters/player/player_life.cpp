// The local player between spawning and leaving the match: death and its
// three endings (the revive offer, the respawn wait, the summary),
// spectating, the respawns, zombification, the drop report, the trigger
// volumes it walks into and the small queries other parts ask of it.
#include "characters/player/player_character.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/controller_contacts.h"
#include "characters/player/player_hooks.h"
#include "characters/player/spectator_camera.h"
#include "characters/service/character_events.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"

#include "core/hook_call.h"
#include "core/core.h"
#include "core/running_game.h"
#include "core/engine_systems.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "script/script_triggers.h"

namespace {

constexpr const char* kKilled = "You were killed!";
constexpr int kTargetZoneLayer = 13;

// The network match types in which a dead player comes back by a timer; onPlayerDeath starts it
// for these alone.
bool autoRespawnNetType(MultiGameType t) {
  return t == MultiGameType::ENDLESS_DM || t == MultiGameType::ENDLESS_TDM || t == MultiGameType::NOFIGHTING ||
         t == MultiGameType::ENDLESS_ZOMBIES;
}

}  // namespace

void PlayerCharacter::onActiveWeaponStateChange() {
  CharacterEvents::Trigger_OnLocalPlayerChangedActiveWeapon(CharacterEvents::activeItemSlot);
}

bool PlayerCharacter::isSpectatorModeActive() { return SpectatorCamera::isSpectatorModeActive(); }

// Words the cause of death for the revive offer. Any item without a case of its own reads "Shot",
// melee weapons and tools included.
std::string PlayerCharacter::getReasonForWeapon(ItemType t) {
  switch (t) {
    case ItemType::Zone: return "Zone";
    case ItemType::WP_Bazooka: return "Exploded";
    case ItemType::WP_Flamer: return "Burnt";
    case ItemType::Thirst: return "Thirst";
    case ItemType::Hunger: return "Hunger";
    case ItemType::Drowning: return "Drowned";
    default: return "Shot";
  }
}

// --- death -------------------------------------------------------------------------------------

void PlayerCharacter::onPlayerDeath(ItemType atkWpn, bool bShowKilledNotif) {
  // Stored before the body is taken out of a turret or vehicle, so it is the place of death
  // whatever leaving does to the position.
  lastDeathPosition = object()->position();
  Character* body = ch.get();
  if (body) {
    // In first person the held weapon's object is destroyed along with the death; in third person
    // it is left alone.
    if (bFirstPerson)
      if (Weapon* w = body->curWeapon.get()) object()->engine().destroy(w->object());
    body->removeFromTurret();
    if (body->isInVehicle()) body->removeFromVehicle();
  }
  eng::logInfo("Local player died ({}) at ({:.2f}, {:.2f}, {:.2f})", itemTypeName(atkWpn), lastDeathPosition.x,
               lastDeathPosition.y, lastDeathPosition.z);
  const AIGameMode mode = RunningGame::aiGameMode;
  const MultiGameType net = RunningGame::netGameType;
  // One of three endings is chosen here, the first match winning: the revive offer in
  // single-player OceanSurvival, the respawn wait, or the summary. The last depends on
  // bShowKilledNotif; without it a single-player death in other modes shows nothing and does not
  // start spectating here.
  if (!RunningGame::isNetworkGame() && mode == AIGameMode::OceanSurvival) {
    System_UINotification::SafeShow(kKilled);
    const std::string reason = getReasonForWeapon(atkWpn);
    eng::logInfo("Local player: offered a revive ({})", reason);
    call(PlayerHudHooks::showReviveDialog, reason);
    startSpectator();
  } else if (net == MultiGameType::ENDLESS_DM || net == MultiGameType::ENDLESS_TDM || mode == AIGameMode::DefendBeach ||
             mode == AIGameMode::TankAttack) {
    if (bShowKilledNotif) {
      const float left = PlayerModeHooks::timeLeft ? PlayerModeHooks::timeLeft() : 0.0f;
      // A respawn is promised only with more than 30 seconds left: 31 promises it, 30 does not.
      // Without the timeLeft hook the time counts as 0, which gives the plain text.
      System_UINotification::SafeShow(left > 30 ? "You were killed! You will respawn soon..." : kKilled);
    }
    startSpectator();
  } else if (bShowKilledNotif) {
    // The stored rank counts from zero, so rank 0 is shown as 1. Without a body the summary shows
    // rank 1 and no kills.
    const int rank = body ? body->rank + 1 : 1;
    const int kills = body ? body->kills : 0;
    const int maxRank = static_cast<int>(Character::chars.size());
    eng::logInfo("Local player: summary, rank {} of {}, {} kills", rank, maxRank, kills);
    call(PlayerModeHooks::showPlayerSummary, rank, maxRank, kills, std::string(kKilled), std::string());
  }
  // Runs after whichever ending was chosen, so a networked player spectates even when the summary
  // was shown.
  if (RunningGame::isNetworkGame()) {
    startSpectator();
    if (autoRespawnNetType(net)) {
      // This only starts the countdown; nothing in this method respawns the player.
      timeUntilAutoNetRespawn = 5;
      eng::logInfo("Local player: respawns in 5 s");
    }
  }
}

// Turns the local player into a spectator on the main camera. The component is added once and
// reused later, so repeated calls do not stack cameras' spectators. Without a main camera the
// body, input and HUD steps still run.
void PlayerCharacter::startSpectator() {
  if (eng::Camera* cam = mainCamera()) {
    SpectatorCamera* spec = cam->object()->getComponent<SpectatorCamera>();
    if (!spec) spec = cam->object()->addComponent<SpectatorCamera>();
    spec->setEnabled(true);
    spec->inp = inp;
  }
  Character* body = ch.get();
  // Repeated here because spectating can begin by a path other than onPlayerDeath, with the body
  // still seated.
  if (body) {
    if (body->isInVehicle()) body->removeFromVehicle();
    body->removeFromTurret();
  }
  // Clears what was held at that moment; otherwise aiming, sprinting or firing would stay set in
  // the input that the spectator camera now shares.
  if (CharacterInput* in = inp.get()) in->bAim = in->bSprint = in->bAimScope = in->bAttack = false;
  call(CharacterHudHooks::setInteractionActive, false);
  CharacterEvents::Trigger_OnLocalPlayerBecameSpectator();
  call(CharacterHudHooks::setSpecMode, true);
  eng::logInfo("Local player: spectating");
}

// --- respawns ------------------------------------------------------------------------------------

void PlayerCharacter::respawnAt(float x, float y, float z, bool bSpectatorMode, bool bUsePara) {
  // The body is moved first, so handleRespawn already runs at the new place. Mind the flags:
  // handleRespawn takes the parachute flag first, the reverse of this method's own order.
  setPlayerPosition({x, y, z});
  if (Character* body = ch.get()) body->handleRespawn(bUsePara, bSpectatorMode);
  onScopeAimChanged();
  eng::logInfo("Local player respawned at ({:.2f}, {:.2f}, {:.2f}){}", x, y, z, bSpectatorMode ? " as a spectator" : "");
}

void PlayerCharacter::removeAllEnemies() {
  // The body's team decides who stays. Without a body no characters are removed, but the boats
  // still are.
  if (const Character* body = ch.get()) Character::removeAllCharactersExceptTeam(body->team);
  call(PlayerModeHooks::removeAllEnemyBoats);
}

// The part both answers to the revive offer share: the field is cleared, then the player returns
// one unit above a base floor (a floor at height 3 gives 4), or where it already is when no floor
// is found.
void PlayerCharacter::respawnPlayerForBaseGame() {
  removeAllEnemies();
  glm::vec3 p = object()->position();
  if (PlayerSurvivalHooks::floorFarFromEnemies)
    if (std::optional<glm::vec3> floor = PlayerSurvivalHooks::floorFarFromEnemies()) p = *floor + glm::vec3(0, 1, 0);
  respawnAt(p.x, p.y, p.z, false, false);
  if (Character* body = ch.get()) body->setEnabled(true);
  call(CharacterPlayerHooks::clearActiveItem);
}

void PlayerCharacter::onRevokeDeath_Revoke() {
  Core::DebugLog("PlayerCharacter: onRevokeDeath_Revoke!");
  respawnPlayerForBaseGame();
  // Accepting the revive keeps the inventory: health is set up at 100, food and drink at 90.
  if (Character* body = ch.get()) body->setupHealth(100);
  call(PlayerSurvivalHooks::setFoodAndDrink, 90.0f, 90.0f);
}

void PlayerCharacter::onRevokeDeath_No() {
  Core::DebugLog("PlayerCharacter: onRevokeDeath_No!");
  respawnPlayerForBaseGame();
  // Declining costs the inventory. The slots are emptied before the harpoon is added, or the
  // harpoon would be deleted with them.
  call(CharacterSurvivalHooks::deleteAllInventorySlots);
  if (Character* body = ch.get()) {
    body->setupHealth(100);
    // Comes after setupHealth, so 25 is the last health value given.
    body->setHealth(25);
  }
  call(CharacterSurvivalHooks::addItem, ItemType::WP_Harpoon, 1);
  call(PlayerSurvivalHooks::setFoodAndDrink, 30.0f, 30.0f);
}

void PlayerCharacter::onNetEventZombify() {
  Character* body = ch.get();
  if (!body) return;
  // Set before the two skin calls, so that they run with the new team in place.
  body->team = AITeam::Zombies;
  // A zombie's health passes the player's usual maximum.
  body->health = 500;
  body->setZombieSkinIfNeeded();
  body->setupSkinForTeamIfRequired();
  // The report reads the live inventory slots, so it has to go out before they are deleted.
  sendAllItemsDropToServer();
  call(CharacterSurvivalHooks::deleteAllInventorySlots);
  eng::logInfo("Local player turned zombie");
}

void PlayerCharacter::sendAllItemsDropToServer() {
  if (!PlayerSurvivalHooks::inventorySlots) return;
  const std::vector<ItemOnList> items = PlayerSurvivalHooks::inventorySlots();
  // An inventory without slots is still reported, as an empty list. Outside state 3 nothing is
  // sent.
  if (RunningGame::netState == 3) call(PlayerNetHooks::onLocalPlayerDeathDropItems, items);
}

// --- contacts and small queries ------------------------------------------------------------------

void PlayerCharacter::onTriggerEnter(eng::Collider* other) {
  if (!other || !other->object()) return;
  eng::Object* o = other->object();
  // The layer of the volume's object decides who hears of it; volumes on other layers are ignored.
  if (o->layer() == kTargetZoneLayer) call(PlayerModeHooks::targetZoneEntered, o, object());
  else if (o->layer() == SVM::TriggerOneTimeSpawn::kTriggerLayer) SVM::TriggerOneTimeSpawn::playerEnteredVolume(object(), other);
}

void PlayerCharacter::warpToProp(IPropCamo* pc) {
  if (Character* body = ch.get()) body->warpToProp(pc);
}

void PlayerCharacter::teleportToCampSpot() {
  const Character* body = ch.get();
  if (!body || !CharacterBotHooks::randomCampSpot) return;
  // With no spot for the team the player stays put. The added unit of height keeps it above the
  // spot itself.
  if (std::optional<glm::vec3> spot = CharacterBotHooks::randomCampSpot(body->team)) setPlayerPosition(*spot + glm::vec3(0, 1, 0));
}

// Changes the team field alone; unlike onNetEventZombify it does not refresh the skin. Without a
// player or body it does nothing.
void PlayerCharacter::setTeam(AITeam playerTeam) {
  PlayerCharacter* pc = Singleton();
  if (Character* body = pc ? pc->ch.get() : nullptr) body->team = playerTeam;
}

int PlayerCharacter::getKillCount() {
  PlayerCharacter* pc = Singleton();
  const Character* body = pc ? pc->ch.get() : nullptr;
  return body ? body->kills : 0;
}

bool PlayerCharacter::isUsingParachute() {
  PlayerCharacter* pc = Singleton();
  const Character* body = pc ? pc->ch.get() : nullptr;
  return body && body->isParachuting();
}

// A zombie player is given Survivors as friends, as is a player without a body; otherwise friends
// share its team.
AITeam PlayerCharacter::getSpawnFriendTeam() const {
  const Character* body = ch.get();
  if (!body) return AITeam::Survivors;
  return body->team == AITeam::Zombies ? AITeam::Survivors : body->team;
}

// Reds face Blues; each other team, and a missing body, faces Reds.
AITeam PlayerCharacter::getSpawnEnemyTeam() const {
  const Character* body = ch.get();
  return body && body->team == AITeam::Reds ? AITeam::Blues : AITeam::Reds;
}

bool PlayerCharacter::isFriendly(Character* oh) const {
  const Character* me = ch.get();
  if (!me || !oh) return false;
  // The bots' rule when a brain can answer it. Another player of a network
  // match is a friend only on the same side: with no side (a deathmatch)
  // every other player is an enemy. Otherwise a team mate is a friend.
  if (const ICharacterAI* ai = oh->myAI.get()) return !ai->shouldAttackOther(const_cast<Character*>(me), oh);
  // Two network players both on None are enemies here, whereas the plain comparison below would
  // call them friends.
  if (oh->myNetPlayer.alive()) return oh->team != AITeam::None && oh->team == me->team;
  return oh->team == me->team;
}

bool PlayerCharacter::repairLastUsedVehicle() {
  Character* body = ch.get();
  // Without a body the answer is true, the same as a body reporting true.
  return body ? body->repairLastUsedVehicle() : true;
}

void PlayerCharacter::refreshQueenHealth() {
  if (Character* body = ch.get()) body->refreshSpecialConditionsText();
}

void PlayerCharacter::makeSureThatPlayerCanPush() {
  PlayerCharacter* pc = Singleton();
  if (!pc) return;
  // The check makes repeated calls harmless: a second component is not added.
  if (!pc->getComponent<CharacterPushing>()) pc->object()->addComponent<CharacterPushing>();
}

glm::vec3 PlayerCharacter::getGrapplePos() const {
  if (const Character* body = ch.get()) {
    // The weapon in hand comes first, then the one waiting in nextWeapon, and last the player's
    // own position, so there is always an answer.
    if (const Weapon* w = body->curWeapon.get()) return w->object()->position();
    if (const Weapon* w = body->nextWeapon.get()) return w->object()->position();
  }
  return object()->position();
}

bool PlayerCharacter::isHookThrown() const {
  const Character* body = ch.get();
  if (!body || !body->hasHookEquipped()) return false;
  const IHookLogic* hook = body->heldHookLogic();
  // Any state other than InHand counts as thrown; a body without a hook equipped, or without hook
  // logic, answers false.
  return hook && hook->hookState != HookState::InHand;
}
