// Character: the body's creation, start and destruction, its reflected
// fields, and the small identity and state queries. The registry, teams,
// the frame, damage, death and seats live in the other character_*.cpp files.
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/friendly_tag.h"
#include "characters/body/navmesh_notice.h"
#include "characters/looks/body_looks.h"

#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/text.h"
#include "script/svm_object.h"
#include "script/callback_list.h"

#include <algorithm>

// Binds members to string names, so renaming a C++ member leaves its reflected name alone as long
// as the string stays. The script members join the same builder at the end.
void Character::describe(eng::TypeBuilder<Character>& b) {
  b.field("health", &Character::health);
  b.field("maxHealth", &Character::maxHealth);
  b.field("maxHealthIncludingUpgrades", &Character::maxHealthIncludingUpgrades);
  b.field("kills", &Character::kills);
  b.field("rank", &Character::rank);
  b.field("team", &Character::team);
  b.field("characterType", &Character::characterType);
  b.field("bLocalPlayer", &Character::bLocalPlayer);
  b.field("bKillUnderWater", &Character::bKillUnderWater);
  b.field("spawnImmunityTimeLeft", &Character::spawnImmunityTimeLeft);
  b.field("runSpeed", &Character::runSpeed);
  b.field("sprintSpeed", &Character::sprintSpeed);
  b.field("walkSpeed", &Character::walkSpeed);
  b.field("jumpSpeed", &Character::jumpSpeed);
  b.field("superJumpSpeed", &Character::superJumpSpeed);
  b.field("gravity", &Character::gravity);
  b.field("bCrouch", &Character::bCrouch);
  b.field("bForceSwimming", &Character::bForceSwimming);
  b.field("customAnimIndex", &Character::customAnimIndex);
  b.field("respawnCount", &Character::respawnCount);
  b.field("characterIndex", &Character::characterIndex);
  b.field("bSprintLimitEnabled", &Character::bSprintLimitEnabled);
  b.field("air_maxSeconds", &Character::air_maxSeconds);
  b.staticField("ZOMBIE_HEALTH", &Character::ZOMBIE_HEALTH);
  b.staticField("ZOMBIE_HEALTH_RAFT", &Character::ZOMBIE_HEALTH_RAFT);
  b.staticField("ZOMBIE_HEALTH_REGEN_SPEED", &Character::ZOMBIE_HEALTH_REGEN_SPEED);
  b.staticField("PLAYER_HEALTH_REGEN_SPEED", &Character::PLAYER_HEALTH_REGEN_SPEED);
  b.method("detachParachute", &Character::detachParachute);
  b.method("clearVelocity", &Character::clearVelocity);
  // Timer targets of the weapon half.
  b.method("showNextWeapon", &Character::showNextWeapon);
  b.method("hideCurWeapon", &Character::hideCurWeapon);
  b.method("ReloadFillClip", &Character::ReloadFillClip);
  b.method("detachAndThrowGrenade", &Character::detachAndThrowGrenade);
  b.method("doMeleeDamage", &Character::doMeleeDamage);
  b.method("startFishingThrow", &Character::startFishingThrow);
  b.method("startHookThrow", &Character::startHookThrow);
  describeScriptMembers(b);
}

// Memberwise copying is enough because the registry flag, the start flag and the script callbacks
// sit in eng::Transient members. The copy enters the registry through its own onCreate or onStart.
Character::Character(const Character& other) = default;

// Covers a body that goes away without onDestroy: chars holds raw pointers, so a leftover entry
// would dangle. After onDestroy the flag is already cleared and this does nothing.
Character::~Character() { unregisterBody(); }

const std::vector<std::string>& Character::shootableMaskStr() {
  static const std::vector<std::string> names{"Default", "Constructable", "Character", "Hitboxes",
                                              "Vehicle", "Rock",          "Buildable"};
  return names;
}

const std::vector<std::string>& Character::shootableMaskExceptCharAndHitboxesStr() {
  static const std::vector<std::string> names{"Default", "Constructable", "Vehicle", "Rock", "Buildable"};
  return names;
}

namespace {

// Sets bit n for each name whose layer index is n; layers 0 and 3, for example, give 1 | 8 = 9. A
// negative index is skipped, because shifting by a negative count is undefined.
uint32_t maskOf(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  for (const std::string& n : names)
    if (const int layer = eng::Layers::fromName(n); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace

// Writes statics shared by all bodies. The result depends only on the layer names, so the repeated
// calls from onCreate and onStart are harmless.
void Character::computeShootableMasks() {
  mask_shootable = shootableMaskInteger = maskOf(shootableMaskStr());
  mask_shootableExceptCharAndHitboxes = maskOf(shootableMaskExceptCharAndHitboxesStr());
}

// The flag keeps a body to one entry although onCreate and onStart both call this; a second entry
// would make every count over chars wrong.
void Character::registerBody() {
  if (*registered_) return;
  chars.push_back(this);
  *registered_ = true;
}

// Erasing keeps the order of the remaining bodies but shifts them down, so a loop over chars must
// not destroy bodies while it holds iterators or a fixed index.
void Character::unregisterBody() {
  if (!*registered_) return;
  std::erase(chars, this);
  *registered_ = false;
}

// Gives name#slot, with a bot's nickname added, such as "Guard#12 (Bob)". A component without an
// object logs as "?".
std::string Character::logName() const {
  std::string name = object() ? object()->name() + "#" + std::to_string(object()->slot()) : std::string("?");
  if (myAI) name += " (" + myAI->nickName + ")";
  return name;
}

// --- creation, start, destruction ---------------------------------------------------------------

void Character::onCreate() {
  eng::Object* o = object();
  std::vector<eng::SkinnedMeshRenderer*> skinned;
  o->getComponentsInChildren(skinned);
  for (eng::SkinnedMeshRenderer* r : skinned)
    if (auto m = r->material()) m->setFloat("_UseBlood", 0);
  computeShootableMasks();
  std::vector<eng::Rigidbody*> bodies;
  o->root()->getComponentsInChildren(bodies);
  // The search starts at the root, so bodies outside this object's own subtree are collected too.
  // Assigning replaces whatever handles a copy brought along.
  ragdollBodies.assign(bodies.begin(), bodies.end());
  addons = body_looks::findAddons(*this);
  registerBody();
  // The value is static, so the latest creation decides it for every body.
  PLAYER_HEALTH_REGEN_SPEED = isAnyRaftGameStyle() ? 0.0f : 1.0f;
  CharacterNavNotice::ensureFor(o->engine());
}

// Steps build on each other: component handles are looked up before the ground settling that uses
// the controller, and onHealthChange runs once the starting health is final.
void Character::onStart() {
  *startedOnce_ = true;
  // 1. The local player's level gives the beginner more health offline.
  if (bLocalPlayer && !RunningGame::isNetworkGame()) {
    const int lvl = System_SimplyData::GetInt("lvl");
    // Level 0 starts with 200 and level 1 with 150; other levels keep their values. All three
    // fields change together, so the body starts at 100 percent.
    if (lvl == 0 || lvl == 1) health = maxHealth = maxHealthIncludingUpgrades = lvl == 0 ? 200.0f : 150.0f;
  }
  // 2. Ragdoll joints hold their limbs together.
  std::vector<eng::Joint*> joints;
  object()->getComponentsInChildren(joints, true);
  for (eng::Joint* j : joints) {
    j->setEnablePreprocessing(false);
    // The two joint types expose projection differently, so each cast handles its own. A joint of
    // another type gets only the preprocessing change.
    if (auto* cj = dynamic_cast<eng::CharacterJoint*>(j)) cj->enableProjection = true;
    if (auto* fj = dynamic_cast<eng::ConfigurableJoint*>(j)) fj->projectionMode = eng::JointProjectionMode::PositionAndRotation;
  }
  // 3. - 4.
  addons = body_looks::findAddons(*this);
  computeShootableMasks();
  registerBody();
  ca = getComponent<ICharacterAnimator>();
  controller = getComponent<eng::CharacterController>();
  inp = getComponent<CharacterInput>();
  // 5. - 7.
  handleRespawn(isParachuting(), false);
  if (CharacterModeHooks::refreshPlayerCounts) CharacterModeHooks::refreshPlayerCounts();
  if (RunningGame::aiGameMode != AIGameMode::OceanSurvival) settleOnGround();
  // 8. - 11.
  const AIGameMode mode = RunningGame::aiGameMode;
  if (!RunningGame::isNetworkGame() && (mode == AIGameMode::TeamDeathMatch || mode == AIGameMode::DefendBeach))
    setTeamColors();
  setZombieSkinIfNeeded();
  setupSkinForTeamIfRequired();
  if (isZombie()) {
    maxHealth = static_cast<float>(isAnyRaftGameStyle() ? ZOMBIE_HEALTH_RAFT : ZOMBIE_HEALTH);
    updateMaxUpgradedHealth();
    // Filled after updateMaxUpgradedHealth, so the zombie starts from the refreshed maximum rather
    // than from the value set before it.
    health = maxHealthIncludingUpgrades;
  }
  onHealthChange();
  // 12. Maps where the water itself is deadly.
  bKillUnderWater = Scene_Play::requestedMapName == "WorldTest";
  if (mode == AIGameMode::Arena) bKillUnderWater = true;
  // Checked last, so the name wins over the mode: an Arena game on a map called "BeachTown" ends
  // with false. The comparison ignores case.
  if (eng::icontains(Scene_Play::requestedMapName, "beach")) bKillUnderWater = false;
  // 13.
  setupDebugText();
}

// Twenty downward moves of 10 ask for up to 200 units within one call, without waiting for frames.
// It relies on the controller to stop at the ground, and a body without one stays where it is.
void Character::settleOnGround() {
  eng::CharacterController* c = controller.get();
  if (!c) return;
  for (int i = 0; i < 20; ++i) c->move({0, -10, 0});
}

// Links back to this body are cut before the other side is destroyed or released. The tag and the
// label are destroyed, while the prop is only unparented, so it does not go down with the body's
// tree.
void Character::onDestroy() {
  if (FriendlyTag* tag = myTag.get()) {
    tag->owner.reset();
    if (tag->object()) tag->object()->engine().destroy(tag->object());
  }
  myTag.reset();
  if (IPropCamo* prop = curProp.get()) {
    if (prop->object()) prop->object()->setParent(nullptr);
    prop->owner.reset();
  }
  curProp.reset();
  if (eng::Object* label = debugText.get()) {
    label->setActive(false);
    label->engine().destroy(label);
  }
  debugText.reset();
  unregisterBody();
}

// Switches handles through the object pairs, so that a copy refers to its own parts and not to the
// source's. A new handle field that can point inside the body's tree needs a line here; lists are
// remapped element by element.
void Character::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(parachute, map);
  eng::remapHandle(debugText, map);
  eng::remapHandle(burning_fire, map);
  eng::remapHandle(curWeaponMuzzle, map);
  eng::remapHandle(lastHandBone, map);
  eng::remapHandle(activeLadder, map);
  eng::remapHandle(prevAxeHit, map);
  eng::remapHandle(controller, map);
  eng::remapHandle(inp, map);
  eng::remapHandle(ca, map);
  eng::remapHandle(chrAudio, map);
  eng::remapHandle(debug_tm, map);
  for (auto& rb : ragdollBodies) eng::remapHandle(rb, map);
  for (auto& r : disablesForFPSView) eng::remapHandle(r, map);
}

// --- identity and state ---------------------------------------------------------------------------

bool Character::isAlive() const {
  // An attached vehicle AI decides alone, whatever the health field says. Otherwise exactly 0
  // health already counts as dead.
  if (const IVehicleAI* veh = myAIVeh.get()) return veh->isAlive();
  return health > 0;
}

bool Character::isBunny() const {
  const ICharacterAnimator* a = ca.get();
  return a && a->bBunny;
}

// The first source that applies wins: the saved name for the local player, then the bot's, then
// the network player's. A network body with no INetPlayer ends at the default.
std::string Character::getNickName() const {
  if (bLocalPlayer) return System_SimplyData::GetString("playername");
  if (const ICharacterAI* ai = myAI.get()) return ai->nickName;
  if (RunningGame::isNetworkGame())
    if (const INetPlayer* np = myNetPlayer.get()) return np->playerName;
  return "UnnamedPlayer";
}

// Only a bot's name is stored; for other bodies the call has no effect.
void Character::setNickName(const std::string& s) {
  if (ICharacterAI* ai = myAI.get()) ai->nickName = s;
}

int Character::getNetClientId() const {
  const INetPlayer* np = myNetPlayer.get();
  return np ? np->playerID : -1;
}

// Truncates and does not clamp: 50 of 200 gives 25, while 1 of 150 gives 0 for a body that is
// still alive. The finite check matters because casting NaN or infinity to int is undefined.
int Character::getHealthPercentage() const {
  if (maxHealth == 0) return 0;
  const float p = health / maxHealth * 100.0f;
  return std::isfinite(p) ? static_cast<int>(p) : 0;
}

// The first matching case sets the height, so swimming outranks a vehicle and a vehicle outranks
// crouching. With the origin at y = 10 a crouched body gets eyes at 10.75 and a seated one at 9.8.
// getEyes returns this stored value until the next call.
void Character::recalcEyes() {
  float h = 1.1f;
  if (bForceSwimming) h = 0.5f;
  else if (isInVehicle()) h = -0.2f;
  else if (bCrouch) h = 0.75f;
  lastEyes = object()->position() + glm::vec3(0, h, 0);
}

bool Character::isAiming() const {
  const CharacterInput* i = inp.get();
  return i && i->bAim;
}

bool Character::isAttackHeld() const {
  const CharacterInput* i = inp.get();
  return i && i->bAttack;
}

// Movement is read from whatever drives the body: the agent, the network delta or the controller.
// A bot without an agent answers false and never falls through to the controller. The limit is on
// squared speed, so 0.001 means about 0.03 units per second; a network player still counts as
// moving for 0.25 seconds after its delta reaches zero.
bool Character::hasVelocity() const {
  if (const ICharacterAI* ai = myAI.get()) {
    const eng::NavMeshAgent* agent = ai->agent.get();
    return agent && glm::dot(agent->velocity(), agent->velocity()) > 0.001f;
  }
  if (const INetPlayer* np = myNetPlayer.get()) return np->timeSinceDeltaBecameZero <= 0.25f;
  const eng::CharacterController* c = controller.get();
  return c && glm::dot(c->velocity(), c->velocity()) > 0.001f;
}

// With no hook installed every body counts as outside the zone.
bool Character::isWithinGameZone() const {
  return CharacterModeHooks::isWithinGameZone && CharacterModeHooks::isWithinGameZone(object()->position());
}

void Character::setBAllowHeadLook(bool b) {
  if (ICharacterAnimator* a = ca.get()) a->setAllowHeadLook(b);
}

void Character::enableAnimationOverride() {
  // Looked up here as well, so the call also works before onStart has filled ca.
  if (!ca) ca = getComponent<ICharacterAnimator>();
  if (ICharacterAnimator* a = ca.get()) a->enableOverride();
}

void Character::setAnimation(CharacterState an) {
  if (ICharacterAnimator* a = ca.get()) a->setAnimation(an);
}

void Character::setTorsoAnimation(CharacterTorsoState an) {
  if (ICharacterAnimator* a = ca.get()) a->setTorsoAnimation(an);
}

void Character::setAngles(const glm::vec3& v) {
  // One test covers all three components, since a NaN or infinity in any of them makes the sum
  // non-finite. Returning early keeps the field and the object's rotation in step.
  if (!std::isfinite(v.x + v.y + v.z)) {
    eng::logWarning("Character {}: angles ({}, {}, {}) are not numbers; the heading stays", logName(), v.x, v.y, v.z);
    return;
  }
  angles = v;
  object()->setEulerAngles(v);
}

void Character::onNavmeshModified() {
  if (ICharacterAI* ai = myAI.get()) ai->onNavmeshModified();
}

void Character::onFollowerDeath(ICharacterAI* ai) {
  if (!ai) return;
  const Character* body = ai->ch.get();
  // Handles whose body is already gone are dropped in the same pass, so the list does not collect
  // dead entries.
  std::erase_if(followers, [&](const eng::Handle<Character>& f) { return !f || f.get() == body; });
}

eng::CharacterController* Character::activeController() const {
  eng::CharacterController* c = controller.get();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Unlike activeController, this also asks a controller that is disabled.
bool Character::controllerGrounded() const {
  const eng::CharacterController* c = controller.get();
  return c && c->isGrounded();
}

// --- script damage callback ------------------------------------------------------------------------

void Character::setOnDamageTaken(std::string fqfn) {
  // Created on first use, so a body without a script callback has no list and
  // callOnDamageTakenCallbacks returns early.
  if (!*svm_onDamageTaken) *svm_onDamageTaken = std::make_unique<SVM::SVMCallbackList>();
  (*svm_onDamageTaken)->setSingle(std::move(fqfn));
}

// Scripts receive object ids and not pointers: this body first, then the attacker. Damage without
// an attacker, or from one without an object, passes an empty reference that the callback must
// expect.
void Character::callOnDamageTakenCallbacks(Character* attacker) {
  SVM::SVMCallbackList* list = svm_onDamageTaken->get();
  if (!list) return;
  SVM::ValueRef who = attacker && attacker->object()
                          ? SVM::ScriptValue::makeEngineObject(SVM::idOf(attacker->object()))
                          : SVM::ValueRef();
  list->executeAll(SVM::idOf(object()), who, nullptr);
}
