// The weapon a body holds: raising, putting away, swapping at once or
// removing it, where it sits in the hand, a reload and a grenade throw. Each
// held weapon is an instance the body owns and destroys when it stops
// holding it. The change and reload timers run on the body by name and are
// divided by the animator's speeds (1 without an animator); the animator
// reports when the raise, put-away, throw and reload have played out.
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"

#include "core/core.h"
#include "core/deep_child.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"

#include <array>

namespace {

// Moves weapon instances between two slots, nextWeapon for the one coming and curWeapon for the
// one held, with wpState telling how far the change has got. setNextWeapon starts an animated
// change: the timers merely hide and show the models, while onWeaponPutawayFinished destroys the
// old instance and onWeaponRaiseFinished makes the new one current. setWeaponNow skips all that
// and first cancels both timers. The muzzle reference is looked up again after these changes. A
// reload runs on two clocks, a timer that moves the rounds and an animator report that ends the
// state.
constexpr float kRaiseTime = 0.8f;      // seconds at change speed 1
// At change speed 2 the old weapon is hidden after 0.75 s.
constexpr float kPutAwayTime = 1.5f;    // seconds at change speed 1

// A holder made under a hand bone whose model keeps its weapons elsewhere.
struct HandRule {
  // The name is searched for through the whole body, at any depth.
  const char* bone;
  // Both ends are included, so 8 and 11 cover models 8, 9, 10 and 11.
  int modelFrom, modelTo;  // model types the rule is for; -1: every model
  bool holder;             // makes "MyGunBoneFixDummy" under the bone
  // The placement and scale are applied to a holder made by the rule; rows that return the bone
  // itself ignore them.
  glm::vec3 position, angles;
  float scale;
};

// The first row whose model fits and whose bone exists wins, so order matters. Rows for certain
// models stand before the general row of the same bone: for "Hand_R", model 9 skips the row for 16
// and takes the one for 8 to 11, and model 5 falls through to the general one. "MyGunBoneFixDummy"
// must precede the holder rows, or each attachment would make another holder.
constexpr std::array<HandRule, 13> kHandRules{{
    {"bb_male_RightHand", -1, -1, false, {}, {}, 1},
    {"MyGunBoneFixDummy", -1, -1, false, {}, {}, 1},
    {"Hand_R", 16, 16, true, {0.48f, -0.13f, -0.37f}, {260.406f, -172.295f, 86.983f}, 0.11f},
    {"mixamorig_RightHand", 18, 18, true, {-1.4f, 0.36f, -0.55f}, {63.315f, -2.418f, -98.754f}, 0.4f},
    {"mixamorig_RightHand", 19, 19, true, {-5, -4, -3.1f}, {63.842f, 13.818f, -86.866f}, 0.7f},
    {"Wizards_weaponR", -1, -1, true, {0.076f, 0.017f, -0.013f}, {11.427f, 169.845f, 92.371f}, 0.01f},
    {"Hand_R", 8, 11, true, {0, 0, 0}, {-15.519f, 7.491f, -3.889f}, 1},
    {"Hand_R", -1, -1, true, {0.164f, 0.007f, 0.011f}, {87.337f, 217.902f, 136.632f}, 0.04f},
    {"Chr_RightHand", -1, -1, true, {0, 0, 0}, {0, 0, 90}, 0.01f},
    {"hand_r", -1, -1, true, {-5.8f, -0.8f, -4.1f}, {-11.373f, -36.863f, -173.05f}, 1.2f},
    {"Hand_Right_jnt", -1, -1, true, {0, 0, 0}, {0, 0, 180}, 2},
    {"R_Hand", -1, -1, true, {0, 0, 0}, {90, 90, 0}, 0.01f},
    {"Bip001_R_Hand", -1, -1, true, {0, 0, 0}, {-24.158f, -6.778f, 6.933f}, 0.5f},
}};

// The scales the placement table writes as fractions (the models' own units).
constexpr float kRifleScale = 0.45f / 0.009331432f;

// Values are relative to the parent, so the object must already hang where it belongs.
void setPlacement(eng::Object* o, const glm::vec3& position, const glm::vec3& angles, float scale) {
  o->setLocalPosition(position);
  o->setLocalEulerAngles(angles);
  o->setLocalScale(glm::vec3(scale));
}

}  // namespace

// --- state and queries ------------------------------------------------------------------------

void Character::setWeaponState(CharWeaponState state) {
  // Methods that change several things at once write wpState directly and report to the player
  // themselves when they are done; this one suits a change of state alone.
  wpState = state;
  if (IPlayerCharacter* pc = myPC.get()) pc->onActiveWeaponStateChange();
}

float Character::getWeaponChangeSpeed() {
  // The animator is looked up on first need and kept; while there is none, each call looks again.
  if (!ca) ca = getComponent<ICharacterAnimator>();
  const ICharacterAnimator* a = ca.get();
  // Callers divide their times by this, so 1 leaves them as written.
  return a ? a->getWeaponChangeSpeed() : 1.0f;
}

float Character::getWeaponReloadSpeed() {
  if (!ca) ca = getComponent<ICharacterAnimator>();
  const ICharacterAnimator* a = ca.get();
  return a ? a->getWeaponReloadSpeed() : 1.0f;
}

int Character::getCurWeaponID() const {
  const Weapon* w = curWeapon.get();
  // -1 stands for empty hands, so it cannot be used as an index unchecked.
  return w ? w->weaponId : -1;
}

int Character::getNextWeaponID() const {
  const Weapon* w = nextWeapon.get();
  return w ? w->weaponId : -1;
}

ItemType Character::getCurWeaponItemType() const {
  const Weapon* w = curWeapon.get();
  // Empty hands read as None here, although setWeaponNow takes Fists to empty them.
  return w ? w->itemType : ItemType::None;
}

int Character::getCurWewaponMaxClipCount() const {
  const Weapon* w = curWeapon.get();
  return w ? w->maxClip : 0;
}

std::string Character::getWeaponName() const {
  const Weapon* w = curWeapon.get();
  return w ? w->uiName : "None";
}

bool Character::isSwitchingWeapon() const {
  // A waiting weapon counts as switching whatever the state is, which covers the whole change from
  // put-away to the end of the raise.
  return nextWeapon.alive() || wpState == CharWeaponState::Raise || wpState == CharWeaponState::Lower;
}

bool Character::isUsingPistol() const {
  const Weapon* w = curWeapon.get();
  return w && w->weaponClass == WeaponClass::WP_Pistol;
}

bool Character::hasMeleeWeapon() const {
  const Weapon* w = curWeapon.get();
  return w && w->weaponClass == WeaponClass::Melee;
}

bool Character::isUsingScope() const {
  const CharacterInput* in = inp.get();
  return curWeapon.alive() && in && in->bAimScope;
}

// --- changing weapons -------------------------------------------------------------------------

void Character::destroyWeaponObject(Weapon* w) {
  // A null weapon, or one without an object, is skipped, so callers need not check.
  if (!w || !w->object()) return;
  eng::Object* o = w->object();
  // Hiding and detaching first clears the hand at once, whenever the engine carries out the
  // destruction. The caller's own reference is not cleared here.
  o->setActive(false);
  o->setParent(nullptr);
  o->engine().destroy(o);
}

// Null puts the held weapon away and leaves the hands empty. Otherwise the body takes over the
// instance and keeps it in nextWeapon until the animator reports the raise finished.
void Character::setNextWeapon(Weapon* w) {
  // 1.
  if (!w && !curWeapon) return;
  // A body with a prop refuses the change before any state or timer is touched.
  if (curProp) return;
  // 2.
  if (ICharacterAnimator* a = ca.get()) a->forceRefresh();
  ICharacterAudio* audio = chrAudio.get();
  // Here w cannot be null, since the first check has already returned when both are missing.
  if (!curWeapon) {
    // 3. Empty hands: the new weapon goes straight into the hand and is raised.
    attachWeapon(w);
    // An earlier change may have left its timer running; cancelling keeps one timer, timed for
    // this weapon.
    cancelInvoke("showNextWeapon");
    invoke("showNextWeapon", kRaiseTime / getWeaponChangeSpeed());
    wpState = CharWeaponState::Raise;
    if (CharacterSurvivalHooks::refreshBuildingHUD) CharacterSurvivalHooks::refreshBuildingHUD();
    if (audio) audio->OnHideWeapon(bLocalPlayer, w->itemType);
  } else {
    // 4. The held weapon is put away first.
    cancelInvoke("hideCurWeapon");
    // The new weapon is not attached yet: onWeaponPutawayFinished does that once the old one is
    // gone.
    invoke("hideCurWeapon", kPutAwayTime / getWeaponChangeSpeed());
    wpState = CharWeaponState::Lower;
    if (audio) audio->OnHideWeapon(bLocalPlayer, curWeapon->itemType);
    if (myPC && CharacterHudHooks::setGrappleButtonVisible) CharacterHudHooks::setGrappleButtonVisible(false);
  }
  // 5. An instance still waiting to be raised is no longer wanted.
  if (IPlayerCharacter* pc = myPC.get()) pc->onActiveWeaponStateChange();
  // Choosing again before the change ends replaces the waiting instance. The two comparisons spare
  // an instance passed in twice and the one in the hand. This must come before nextWeapon is
  // overwritten, or the old instance would be lost without being destroyed.
  if (Weapon* waiting = nextWeapon.get(); waiting && waiting != w && waiting != curWeapon.get())
    destroyWeaponObject(waiting);
  nextWeapon = w;
}

// The change happens within the call, without raise or put-away, and null empties the hands.
void Character::setWeaponNow(Weapon* p) {
  if (usingTurret) return;
  // A change still pending would hide or show the wrong weapon later.
  cancelInvoke("hideCurWeapon");
  cancelInvoke("showNextWeapon");
  // Both slots are cleared, but p itself survives if it was already held or waiting.
  for (Weapon* w : {curWeapon.get(), nextWeapon.get()})
    if (w && w != p) destroyWeaponObject(w);
  curWeapon = p;
  if (p) {
    attachWeapon(p);
    wpState = CharWeaponState::Idle;
    eng::logInfo("Character {} holds {}", logName(), itemTypeName(p->itemType));
  } else {
    wpState = CharWeaponState::NoWeapon;
  }
  // If p was the waiting weapon it is now the current one, and leaving it here would make
  // isSwitchingWeapon stay true.
  nextWeapon.reset();
  if (IPlayerCharacter* pc = myPC.get()) pc->onActiveWeaponStateChange();
  refreshMuzzleRef();
}

void Character::setWeaponNow(ItemType t) {
  if (t == ItemType::Fists) {
    // The cast names the pointer overload, the one that empties the hands.
    setWeaponNow(static_cast<Weapon*>(nullptr));
    return;
  }
  const WeaponManager* table = WeaponManager::Singleton.get();
  // Without the weapon table the held weapon stays as it is.
  if (!table) return;
  // A null instance from the table empties the hands, as in the overload above.
  setWeaponNow(table->instanceWeaponForitemType(t));
}

void Character::setWeaponNow(const std::string& p) { setWeaponNow(parseWeaponName(p)); }

ItemType Character::parseWeaponName(const std::string& s) {
  // 1. The item catalogue's names.
  ItemType t = ItemType::None;
  // The hook replaces the built-in parser; the two are not tried in turn. It gets the text as
  // written, while the short names below are matched in lower case.
  if (CharacterSurvivalHooks::findItemTypeForString) t = CharacterSurvivalHooks::findItemTypeForString(s);
  else t = parseItemType(s).value_or(ItemType::None);
  if (t != ItemType::None) return t;
  // 2. Short names, first match wins.
  static const std::array<std::pair<const char*, ItemType>, 13> prefixes{{
      {"flam", ItemType::WP_Flamer},       {"baz", ItemType::WP_Bazooka},       {"spear", ItemType::Spear},
      {"hammer", ItemType::Hammer},        {"none", ItemType::None},            {"fists", ItemType::Fists},
      {"band", ItemType::Bandage},         {"med", ItemType::FirstAidKit},      {"first", ItemType::FirstAidKit},
      {"ammo_9mm", ItemType::Ammo_9mm},    {"ammo_flamer", ItemType::Ammo_Flamer},
      {"ammo_shotgun", ItemType::Ammo_Shotgun}, {"ammo_rocket", ItemType::Ammo_Rocket},
  }};
  const std::string lower = eng::toLower(s);
  // Just the start has to match: "Flamethrower" gives WP_Flamer and "medkit" gives FirstAidKit.
  // "none" returns None without the warning below.
  for (const auto& [prefix, type] : prefixes)
    if (lower.starts_with(prefix)) return type;
  // 3.
  eng::logWarning("Unknwon weapon {}", lower);
  return ItemType::None;
}

// Removes one instance per call, the incoming one before the held one.
void Character::immediatelyRemoveNextOrCurWeapon() {
  if (usingTurret) return;
  if (Weapon* incoming = nextWeapon.get()) {
    destroyWeaponObject(incoming);
    nextWeapon.reset();
    // In Lower the state is left alone: the held weapon is still being put away, and
    // onWeaponPutawayFinished will find nothing waiting and set NoWeapon.
    if (wpState == CharWeaponState::Raise) wpState = CharWeaponState::NoWeapon;
  } else if (Weapon* held = curWeapon.get()) {
    destroyWeaponObject(held);
    curWeapon.reset();
    wpState = CharWeaponState::NoWeapon;
  }
  refreshMuzzleRef();
}

void Character::removeCurrentWeapon() {
  // Takes the held weapon alone; one waiting in nextWeapon is untouched.
  if (usingTurret || !curWeapon) return;
  destroyWeaponObject(curWeapon.get());
  curWeapon.reset();
  wpState = CharWeaponState::NoWeapon;
  refreshMuzzleRef();
}

void Character::refreshMuzzleRef() {
  const Weapon* w = curWeapon.get();
  // The muzzle is a part of the weapon's own object, so a reference kept across a change would
  // point into the old weapon. Empty hands give null.
  curWeaponMuzzle = w ? TransformDeepChildExtension::FindDeepChild(w->object(), "Muzzle") : nullptr;
}

// --- the hand ---------------------------------------------------------------------------------

eng::Object* Character::findWeaponHand() {
  const int model = static_cast<int>(characterType);
  eng::Object* self = object();
  for (const HandRule& rule : kHandRules) {
    // A modelFrom of -1 skips this test, which makes the rule fit all models.
    if (rule.modelFrom >= 0 && (model < rule.modelFrom || model > rule.modelTo)) continue;
    eng::Object* bone = TransformDeepChildExtension::FindDeepChild(self, rule.bone);
    // A missing bone is normal, as models name their hands differently; the next row is tried.
    if (!bone) continue;
    if (!rule.holder) return bone;
    // The next attachment finds the holder by the second rule.
    eng::Object* holder = self->engine().createObject("MyGunBoneFixDummy", bone);
    setPlacement(holder, rule.position, rule.angles, rule.scale);
    return holder;
  }
  // attachWeapon copes with null by leaving the weapon's parent unchanged.
  return nullptr;
}

void Character::placeWeaponInHand(Weapon& w) const {
  eng::Object* o = w.object();
  // Item types with a placement of their own are settled before the class is looked at, so these
  // tools do not get the general values of their class.
  switch (w.itemType) {
    case ItemType::Axe: return setPlacement(o, {-1.2f, -11.6f, 21.6f}, {85.65f, 88.984f, 86.619f}, 150);
    case ItemType::WP_Harpoon: return setPlacement(o, {-6, -13.4f, -5}, {0, 90, 0}, 100);
    case ItemType::Torch: return setPlacement(o, {-1.5f, -7.2f, -21.5f}, {0, 0, 0}, 150);
    case ItemType::Bomb: return setPlacement(o, {-2.22f, -2.93f, 12.71f}, {-5.074f, 100.528f, 91.469f}, 50);
    default: break;
  }
  // The display name picks the placement, so renaming a weapon can move it in the hand: a "G36"
  // under a new name falls to the last rifle row.
  const std::string& name = w.uiName;  // compared exactly, case counts
  switch (w.weaponClass) {
    case WeaponClass::WP_Pistol:
      if (name == "Makarov") return setPlacement(o, {-2.73f, -17.67f, -1.76f}, {-109.767f, -205.584f, 28.207f}, 3);
      return setPlacement(o, {-3.111449f, -11.62661f, 1.178442f}, {106.227f, -42.125f, -47.482f}, 120);
    case WeaponClass::Rifle:
      // kRifleScale is about 48.2, so this one is scaled by about 72.3.
      if (name == "Rifle") return setPlacement(o, {0.3f, -22.1f, -2.7f}, {-174.215f, 173.674f, -160.177f}, 1.5f * kRifleScale);
      if (name == "M249") return setPlacement(o, {-8.5f, 5.3f, 6.4f}, {-11.547f, 82.383f, 94.597f}, 110);
      // These share one grip, and just the bazooka's item type is drawn half as large again, at
      // 127.5 instead of 85.
      if (name == "G36" || name == "Bazooka" || name == "Flamer" || name == "Shotgun" || name == "Sniper")
        return setPlacement(o, {0.1f, -20.6f, 2.5f}, {5.873f, -6.262f, -352.078f},
                            w.itemType == ItemType::WP_Bazooka ? 85 * 1.5f : 85);
      return setPlacement(o, {0.3f, -22.1f, -2.7f}, {-79.452f, -53.359f, -131.68f}, kRifleScale);
    case WeaponClass::Grenade:
      // The position is left as it was; only angles and scale are set.
      o->setLocalEulerAngles({0, 0, 0});
      o->setLocalScale(glm::vec3(2));
      return;
    case WeaponClass::Melee: return setPlacement(o, {-12.3f, -13.4f, 44.8f}, {5.765f, 32.508f, 3.662f}, 150);
    // These classes keep the placement they came with.
    case WeaponClass::Bazooka:
    case WeaponClass::RandomWeaponClass: return;
  }
}

// Parents the weapon to the hand, places it and shows it, in that order, because the placement is
// relative to the hand. It changes neither slot nor state; callers do that.
void Character::attachWeapon(Weapon* w) {
  // 1. - 2.
  if (!w) return;
  if (!ca) ca = getComponent<ICharacterAnimator>();
  // Once the first-person view is prepared the player part does the attaching, and the hand
  // search, the placement and the activation below are skipped.
  if (IPlayerCharacter* pc = myPC.get(); pc && pc->bPreparedForFPSView) {
    pc->attachWeaponFPS(w);
    return;
  }
  // 3. - 4. A model without any of the hand bones keeps the weapon where it was made.
  if (eng::Object* hand = findWeaponHand()) {
    // Kept for startHookThrow, which passes it on as the hand the hook belongs to.
    lastHandBone = hand;
    w->object()->setParent(hand, false);
  }
  // 5. - 6.
  placeWeaponInHand(*w);
  // A weapon is visible from here on, so showNextWeapon matters only if something hid it in
  // between.
  w->object()->setActive(true);
}

// --- timers and completions -------------------------------------------------------------------

void Character::hideCurWeapon() {
  if (usingTurret) return;
  // The model is hidden but still held; onWeaponPutawayFinished ends its life.
  if (Weapon* w = curWeapon.get()) w->object()->setActive(false);
}

void Character::showNextWeapon() {
  if (usingTurret) return;
  // Works on the waiting weapon, which does not become current until the raise is reported
  // finished.
  if (Weapon* w = nextWeapon.get()) w->object()->setActive(true);
}

void Character::onWeaponRaiseFinished() {
  // A report that comes late, after the change was replaced or removed, finds another state or no
  // waiting weapon and does nothing.
  if (usingTurret || wpState != CharWeaponState::Raise || !nextWeapon) return;
  cancelInvoke("showNextWeapon");
  // The instance passes from one slot to the other; nothing is destroyed, because the hand was
  // already empty.
  curWeapon = nextWeapon;
  nextWeapon.reset();
  curWeapon->object()->setActive(true);
  // The state follows the slots, so a player told of the change already finds the new weapon
  // current.
  setWeaponState(CharWeaponState::Idle);
  refreshMuzzleRef();
  eng::logInfo("Character {} holds {}", logName(), itemTypeName(curWeapon->itemType));
}

void Character::onWeaponPutawayFinished() {
  if (usingTurret || !curWeapon) return;
  // If the animator is ahead of the timer, a leftover hide could fire after the next weapon became
  // current and hide that one.
  cancelInvoke("hideCurWeapon");
  destroyWeaponObject(curWeapon.get());
  curWeapon.reset();
  // The second half of a change starts here and mirrors the empty-hands case of setNextWeapon:
  // attach, Raise, then a fresh show timer.
  if (Weapon* incoming = nextWeapon.get()) {
    wpState = CharWeaponState::Raise;
    attachWeapon(incoming);
    if (CharacterSurvivalHooks::refreshBuildingHUD) CharacterSurvivalHooks::refreshBuildingHUD();
    cancelInvoke("showNextWeapon");
    invoke("showNextWeapon", kRaiseTime / getWeaponChangeSpeed());
  } else {
    wpState = CharWeaponState::NoWeapon;
  }
  // Reported once, after slots and state agree, whether or not another weapon follows.
  if (IPlayerCharacter* pc = myPC.get()) pc->onActiveWeaponStateChange();
  refreshMuzzleRef();
}

void Character::onThrowAnimDone() {
  // Outside ThrowGrenade the held weapon may be another one, and it must not be destroyed by a
  // late report.
  if (usingTurret || wpState != CharWeaponState::ThrowGrenade) return;
  setWeaponState(CharWeaponState::NoWeapon);
  destroyWeaponObject(curWeapon.get());
  curWeapon.reset();
}

void Character::onWeaponReloadFinished() {
  // This ends the state and nothing more; the rounds come from ReloadFillClip on its own timer.
  if (usingTurret || wpState != CharWeaponState::Reload) return;
  setWeaponState(CharWeaponState::Idle);
}

void Character::detachAndThrowGrenade() {
  Core::DebugLog("Detaching grenade from hand!");
  // The grenade leaves the hand by being hidden. The instance stays current until onThrowAnimDone
  // destroys it.
  if (Weapon* w = curWeapon.get()) w->object()->setActive(false);
}

// --- reload -----------------------------------------------------------------------------------

void Character::startReload() {
  if (usingTurret) return;
  Weapon* w = curWeapon.get();
  if (!w) {
    Core::DebugLog("Character::startReload: can't start reload because weapon is null");
    return;
  }
  // A second start would schedule a second fill for the same reload.
  if (wpState == CharWeaponState::Reload) {
    Core::DebugLog("Character::startReload: alreaedy reloading");
    return;
  }
  // The held gun is on its way out (or the next one not up yet): a reload now
  // would play on the old gun and fill the new slot with the old gun's rounds.
  if (isSwitchingWeapon()) {
    Core::DebugLog("Character::startReload: can't start reload while switching weapons");
    return;
  }
  setWeaponState(CharWeaponState::Reload);
  // At reload speed 2 the rounds arrive after half a second. The timer is not cancelled by a
  // weapon change, which is why ReloadFillClip checks everything again.
  invoke("ReloadFillClip", 1.0f / getWeaponReloadSpeed());
  if (ICharacterAudio* audio = chrAudio.get()) audio->OnReload(bLocalPlayer, w->itemType, w);
  eng::logInfo("Character {} reloads {}", logName(), itemTypeName(w->itemType));
}

void Character::ReloadFillClip() {
  const Weapon* w = curWeapon.get();
  // Rounds are moved for the local player alone, and dying or losing the weapon before the timer
  // fires leaves the inventory untouched.
  if (!bLocalPlayer || !w || !isAlive()) return;
  // A change of weapon during the reload ended it: the active slot is the
  // incoming gun's now, which takes none of this gun's rounds.
  if (isSwitchingWeapon()) return;
  Core::DebugLog("Character::startReload: ReloadFillClip called");
  // 1. The clip is the count of the active inventory slot.
  const SlotType slot = CharacterPlayerHooks::activeItemSlot ? CharacterPlayerHooks::activeItemSlot() : SlotType::Any;
  const std::optional<int> count =
      CharacterSurvivalHooks::slotCount ? CharacterSurvivalHooks::slotCount(slot) : std::nullopt;
  // Without a count, from an empty result or a missing hook, there is no clip to fill.
  if (!count) return;
  // 2. A clip already over its size takes nothing.
  const int need = std::max(w->maxClip - *count, 0);
  const int held = CharacterSurvivalHooks::inventoryItemCount ? CharacterSurvivalHooks::inventoryItemCount(w->ammoType) : 0;
  // With a clip size of 30, 12 in the clip and 10 in the inventory, need is 18 and load is 10,
  // which brings the clip to 22. With 35 in the clip need is 0 and so is load.
  const int load = std::clamp(held, 0, need);
  Core::DebugLog("ReloadfillClip: MaxClip is " + std::to_string(w->maxClip) + ", cur is " + std::to_string(*count) +
                 ", so i need to get " + std::to_string(need) + " bullets");
  Core::DebugLog("Player has " + std::to_string(held) + " rounds, so I will load " + std::to_string(load));
  // 3. - 4.
  if (!CharacterSurvivalHooks::takeFunds || !CharacterSurvivalHooks::takeFunds(w->ammoType, load)) {
    Core::DebugLog("startReload: somehow takeFunds failed?!");
    return;
  }
  if (CharacterSurvivalHooks::setSlotCount) CharacterSurvivalHooks::setSlotCount(slot, *count + load);
  // The hooks run after the new count is written, so whoever listens reads the filled clip.
  if (CharacterPlayerHooks::onLocalPlayerChangedActiveWeapon) CharacterPlayerHooks::onLocalPlayerChangedActiveWeapon(slot);
  if (CharacterSurvivalHooks::onInventoryModified) CharacterSurvivalHooks::onInventoryModified();
}
