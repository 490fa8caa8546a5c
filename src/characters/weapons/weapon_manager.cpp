// The weapon table: its start, lookups, random choice under the play
// settings, package weapons and turret templates. Lookups never fail loudly:
// a bad index, a gap or an item type without a template answers none, -1, 0
// or None; only making an instance of a gap is logged.
#include "characters/weapons/weapon_manager.h"

#include "characters/body/character.h"
#include "characters/weapons/particle_stream.h"
#include "characters/weapons/register_weapon.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_types.h"

#include "core/deep_child.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/object_pool.h"
#include "characters/weapons/component_attributes.h"

void WeaponManager::describe(eng::TypeBuilder<WeaponManager>& b) {
  // The item type is passed out as a plain int, since the caller receives a Variant.
  b.method("getRandomWeaponItemType", 0, [](WeaponManager& m, std::span<const eng::Variant>) -> eng::Variant {
    return static_cast<int>(m.getRandomWeaponItemType());
  });
}

// Set already at creation, so components that start before the table can find it.
void WeaponManager::onCreate() { Singleton = this; }

void WeaponManager::onStart() {
  eng::Engine& engine = object()->engine();
  // 1. - 3.
  shellsParent = engine.createObject("shellsParent");
  // Set again at start, so with two tables the one that started last is in use.
  Singleton = this;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (Weapon* w = weapons[i].get()) {
      // The id is the slot, not a running count: with a gap at 5, the template in slot 6 still
      // gets 6.
      w->weaponId = static_cast<int>(i);
      // A gun without a muzzle still fires, from the weapon itself.
      const bool gun = w->weaponClass == WeaponClass::WP_Pistol || w->weaponClass == WeaponClass::Rifle;
      if (gun && !TransformDeepChildExtension::FindDeepChild(w->object(), "Muzzle"))
        eng::logWarning("WeaponManager: {} has no \"Muzzle\"; its shots leave from the weapon itself", w->uiName);
    }
  Character::computeShootableMasks();
  // 4.
  if (const eng::Object* rocket = pfb_rocket_full.get()) eng::ObjectPool::of(engine).preCreate(rocket, kPooledRockets);
  // The weapon count leaves out gaps, while the turret count is the full length of its list.
  eng::logInfo("WeaponManager: {} weapon templates, {} turrets", std::count_if(weapons.begin(), weapons.end(),
                                                                               [](const auto& w) { return w.alive(); }),
               turrets.size());
}

void WeaponManager::onDestroy() {
  // Only the table in use clears the pointer; an older one that goes later must not take away its
  // successor.
  if (Singleton.get() == this) Singleton.reset();
}

// --- lookups ------------------------------------------------------------------------------------

Weapon* WeaponManager::getWeaponByIndexSafe(int w) const {
  // Null means either an index out of range or a gap, and callers cannot tell the two apart.
  if (w < 0 || w >= static_cast<int>(weapons.size())) return nullptr;
  return weapons[static_cast<size_t>(w)].get();
}

Weapon* WeaponManager::getWeaponDefForItemType(ItemType t) const {
  // The first match wins, so a second template with the same item type is never returned here.
  // getIndexForitemType walks in the same order and therefore names the same template.
  for (const auto& h : weapons)
    if (Weapon* w = h.get(); w && w->itemType == t) return w;
  return nullptr;
}

int WeaponManager::getIndexForitemType(ItemType v) const {
  for (size_t i = 0; i < weapons.size(); ++i)
    if (const Weapon* w = weapons[i].get(); w && w->itemType == v) return static_cast<int>(i);
  return -1;
}

ItemType WeaponManager::getItemTypeForWeaponIndex(int w) const {
  const Weapon* weapon = getWeaponByIndexSafe(w);
  return weapon ? weapon->itemType : ItemType::None;
}

int WeaponManager::getMaxClipSizeForItemType(ItemType t) const {
  const Weapon* w = getWeaponDefForItemType(t);
  return w ? w->maxClip : 0;
}

ItemType WeaponManager::getAmmoTypeForItemType(ItemType t) const {
  const Weapon* w = getWeaponDefForItemType(t);
  return w ? w->ammoType : ItemType::None;
}

std::string WeaponManager::getNameForId(int itemId) const {
  // These answers are texts for display, not errors. With 10 slots, -1 gives "negative index", 10
  // gives "index overflow" and an empty slot gives "NULL weapon".
  if (itemId < 0) return "negative index";
  if (itemId >= static_cast<int>(weapons.size())) return "index overflow";
  const Weapon* w = weapons[static_cast<size_t>(itemId)].get();
  return w ? w->uiName : "NULL weapon";
}

Weapon* WeaponManager::instanceWeaponForId(int v) const {
  if (v < 0 || v >= static_cast<int>(weapons.size())) return nullptr;
  const Weapon* tmpl = weapons[static_cast<size_t>(v)].get();
  if (!tmpl) {
    eng::logError("WeaponManager::instanceWeaponForId: indx {} corresponds to NULL weapon", v);
    return nullptr;
  }
  // The copy is inactive, so the caller can place and set it up, and has to activate it
  // afterwards.
  eng::Object* copy = object()->engine().instantiateInactive(tmpl->object());
  return copy ? copy->getComponent<Weapon>() : nullptr;
}

// --- random choice --------------------------------------------------------------------------------

bool WeaponManager::isBazookaEnabled() { return Scene_Play::prefs_singleplayer_gamemode_allow_bazookas == 1; }
// Each setting has two meaningful values here: 1 admits the weapon to the random choice, 2 makes
// it the only choice. At 2 the matching "enabled" test is false, but randomIndex has returned
// before it would ask.
bool WeaponManager::isOnlyBazookaGame() { return Scene_Play::prefs_singleplayer_gamemode_allow_bazookas == 2; }
bool WeaponManager::isPlasmaGunEnabled() { return Scene_Play::prefs_singleplayer_gamemode_allow_plasmas == 1; }
bool WeaponManager::isFlamerEnabled() { return Scene_Play::prefs_singleplayer_gamemode_allow_flamers == 1; }
bool WeaponManager::isOnlyFlamerGame() { return Scene_Play::prefs_singleplayer_gamemode_allow_flamers == 2; }

int WeaponManager::randomIndex(bool guns) const {
  // The bazooka setting is looked at first and so wins when both are 2. Either answer is -1 if the
  // table has no such template.
  if (isOnlyBazookaGame()) return getIndexForitemType(ItemType::WP_Bazooka);
  if (isOnlyFlamerGame()) return getIndexForitemType(ItemType::WP_Flamer);
  const int n = static_cast<int>(weapons.size());
  // One random start, then a walk round the table to the first entry that passes. The choice is
  // not even: an entry that follows gaps or excluded weapons also gets the starts that fall on
  // those.
  const int s = eng::random().rangeInt(0, n);
  // Any weapon looks first at s + 1, a gun at s itself.
  const int first = guns ? 0 : 1;
  for (int i = first; i < n + first; ++i) {
    // The remainder wraps the walk so that each slot is visited once. With 4 slots and s = 2, guns
    // are tried in the order 2, 3, 0, 1 and other weapons in the order 3, 0, 1, 2.
    const int index = (s + i) % n;
    const Weapon* w = weapons[static_cast<size_t>(index)].get();
    if (!w) continue;
    // Guns leave out the whole grenade and melee classes. The wider choice leaves out just the
    // hammer and the wrench, so grenades and other melee weapons can come up.
    if (guns ? (w->weaponClass == WeaponClass::Grenade || w->weaponClass == WeaponClass::Melee)
             : (w->itemType == ItemType::Hammer || w->itemType == ItemType::WP_Wrench))
      continue;
    // The settings are applied by ammunition, so they cover any weapon that uses it, including one
    // added by a package.
    if (w->ammoType == ItemType::Ammo_Rocket && !isBazookaEnabled()) continue;
    if (w->ammoType == ItemType::Ammo_PlasmaGun && !isPlasmaGunEnabled()) continue;
    if (w->ammoType == ItemType::Ammo_Flamer && !isFlamerEnabled()) continue;
    return index;
  }
  // Reached when nothing passes or the table is empty. The answer is then 0, not -1, whatever slot
  // 0 holds.
  return 0;
}

int WeaponManager::getRandomWeaponId() const { return randomIndex(false); }
int WeaponManager::getRandomGunId() const { return randomIndex(true); }

ItemType WeaponManager::getRandomWeaponItemType() const {
  const int id = getRandomWeaponId();
  // A negative id comes from a game limited to one weapon that the table lacks.
  return id < 0 ? ItemType::None : getItemTypeForWeaponIndex(id);
}

// --- package weapons ------------------------------------------------------------------------------

void WeaponManager::registerNewWeapons(const std::vector<Weapon*>& newWps) {
  for (Weapon* w : newWps) {
    if (!w) continue;
    // A weapon already in the table keeps its index, so registering it again changes nothing.
    if (std::any_of(weapons.begin(), weapons.end(), [w](const eng::Handle<Weapon>& h) { return h.get() == w; }))
      continue;
    // The lowest gap is filled before the table grows. With A, gap, C in the table, a new D goes
    // to 1 and the next weapon to 3; existing indices never move.
    auto gap = std::find_if(weapons.begin(), weapons.end(), [](const eng::Handle<Weapon>& h) { return !h; });
    // The iterator is taken from insert, because growing the vector can invalidate the earlier
    // one.
    if (gap == weapons.end()) gap = weapons.insert(weapons.end(), eng::Handle<Weapon>());
    *gap = w;
    // The id goes on the wire: it must be the index the weapon now has.
    w->weaponId = static_cast<int>(gap - weapons.begin());
  }
}

void WeaponManager::bindWeaponIfNeeded(Weapon* w) {
  if (!w) return;
  // The weapon's own registering component does the work; a weapon without one is left as it is.
  if (auto* reg = w->getComponent<RegisterWeaponOnWeaponsManager>()) reg->registerIfNeeded();
}

void WeaponManager::bindWeaponIfNeeded(Weapon* w, int forceNetworkedIndex) {
  if (!w) return;
  // Checked before the resize below, so a wild index can neither wrap round in the cast nor blow
  // up the table.
  if (forceNetworkedIndex < 0 || forceNetworkedIndex > kMaxNetworkedIndex) {
    eng::logError("[RequiredPackages] WeaponManager::bindWeaponIfNeeded - weapon {} claims index {}, outside 0..{}; "
                  "it is not bound",
                  w->uiName, forceNetworkedIndex, kMaxNetworkedIndex);
    return;
  }
  const auto index = static_cast<size_t>(forceNetworkedIndex);
  // The table grows just far enough. With 12 slots and index 20 it gets 21, and slots 12 to 19
  // become gaps, which lookups skip and registerNewWeapons may fill later.
  if (weapons.size() < index + 1) weapons.resize(index + 1);
  const Weapon* held = weapons[index].get();
  // An empty slot takes the weapon. A slot held by the same item type counts as already bound, and
  // nothing is changed or logged. A different item type is a conflict: the held weapon stays and w
  // keeps its old id.
  if (!held) {
    weapons[index] = w;
    w->weaponId = forceNetworkedIndex;
    eng::logInfo("[RequiredPackages] WeaponManager::bindWeaponIfNeeded - weapon {} has been bound to index {}!",
                 w->uiName, forceNetworkedIndex);
  } else if (held->itemType != w->itemType) {
    eng::logError("bindWeaponIfNeeded: - ID conflict");
  }
}

// --- classes and turrets ----------------------------------------------------------------------------

ItemType WeaponManager::getFirstItemOfClass(WeaponClass wc) {
  // The static functions fetch the table themselves, so they can be called when there is none and
  // then answer None or null.
  const WeaponManager* table = Singleton.get();
  if (!table) return ItemType::None;
  for (const auto& h : table->weapons)
    if (const Weapon* w = h.get(); w && w->weaponClass == wc) return w->itemType;
  return ItemType::None;
}

ItemType WeaponManager::getRandomItemOfClass(WeaponClass wc) {
  const WeaponManager* table = Singleton.get();
  if (!table) return ItemType::None;
  // This value is a request for anything, not a class to compare with, so it goes to the choice
  // that follows the play settings. The draws below do not consult those settings.
  if (wc == WeaponClass::RandomWeaponClass) return table->getRandomWeaponItemType();
  const int n = static_cast<int>(table->weapons.size());
  // As many independent draws as there are slots, and the same slot may be drawn twice. With one
  // match among 10 slots, all draws miss in about 35 percent of calls.
  for (int i = 0; i < n; ++i) {
    const Weapon* w = table->weapons[static_cast<size_t>(eng::random().rangeInt(0, n))].get();
    if (!w) continue;
    // The bazooka counts for its class by item type, even if its template carries another class.
    if (wc == WeaponClass::Bazooka && w->itemType == ItemType::WP_Bazooka) return ItemType::WP_Bazooka;
    if (w->weaponClass == wc) return w->itemType;
  }
  // The ordered search makes up for unlucky draws, so None is returned only if no template has the
  // class.
  return getFirstItemOfClass(wc);
}

Turret* WeaponManager::findTurretPrefab(ItemType it) {
  const WeaponManager* table = Singleton.get();
  if (!table) return nullptr;
  for (const auto& h : table->turrets) {
    Turret* t = h.get();
    // The weapon is looked up on the object, because a turret's w handle is filled only in its
    // onStart, which a template may not have run.
    const Weapon* w = t ? t->getComponent<Weapon>() : nullptr;
    if (w && w->itemType == it) return t;
  }
  return nullptr;
}

Turret* WeaponManager::instantiateTurret(ItemType it) {
  const Turret* tmpl = findTurretPrefab(it);
  if (!tmpl) return nullptr;
  // Made with instantiate, not the inactive variant used for weapons. No position is given, so
  // placing the turret is up to the caller.
  eng::Object* copy = tmpl->object()->engine().instantiate(tmpl->object());
  return copy ? copy->getComponent<Turret>() : nullptr;
}

// Decided by the name alone, so a new constructible item type needs the "Cn_" prefix in its name.
bool WeaponManager::isConstructible(ItemType it) { return itemTypeName(it).starts_with("Cn_"); }

// --- scene files ------------------------------------------------------------------------------------

void registerWeaponManagerAttributes() {
  namespace sf = eng::scene_file;
  const eng::TypeInfo& t = eng::typeOf<WeaponManager>();
  sf::addAttribute(t, componentListAttribute<WeaponManager, Weapon>("weapons", &WeaponManager::weapons));
  sf::addAttribute(t, componentListAttribute<WeaponManager, Turret>("turrets", &WeaponManager::turrets));
  sf::addAttribute(t, componentAttribute<WeaponManager, ParticleStream>("stream_blood", &WeaponManager::stream_blood));
  // These members share one type, which lets a single loop register them. A new object reference
  // of the table needs its own pair here before a scene file can set it.
  for (auto [name, member] : {std::pair{"pfb_rocket_full", &WeaponManager::pfb_rocket_full},
                              std::pair{"pfb_shell", &WeaponManager::pfb_shell},
                              std::pair{"pfb_explosion", &WeaponManager::pfb_explosion},
                              std::pair{"pfb_BImpact_SoftBody", &WeaponManager::pfb_BImpact_SoftBody},
                              std::pair{"pfb_BImpact_SoftBody_noDecal", &WeaponManager::pfb_BImpact_SoftBody_noDecal},
                              std::pair{"pfb_fire1", &WeaponManager::pfb_fire1}})
    sf::addAttribute(t, sf::objectAttribute<WeaponManager>(name, member));
}
