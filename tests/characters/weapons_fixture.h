#pragma once
// Shared set-up for the weapon tests: the body fixture plus a main camera,
// the built-in weapon table of assets/characters/weapons.xml (or a small
// table made in the test), a stand-in for the local player's inventory as
// far as the weapon code reads and writes it, and a few target helpers.

#include "body_fixture.h"

#include "characters/weapons/fixed_muzzle_position.h"
#include "characters/weapons/particle_stream.h"
#include "characters/weapons/rocket.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_content.h"
#include "characters/weapons/weapon_manager.h"
#include "characters/weapons/world_targets.h"

#include "engine/random.h"
#include "script/callback_list.h"
#include "script/generic_events.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_file/scene_file.h"

#include <map>

namespace weapons_test {

using namespace body_test;

// The local player's inventory: slot counts by slot type (a weapon slot's
// count is its clip) and item counts, with what the weapon code did to them.
struct FakeInventory {
  SlotType active = SlotType::Weapon1;
  std::map<SlotType, int> slots;
  std::map<ItemType, int> items;
  int takes = 0, modified = 0, fires = 0, changes = 0;
  bool refuseTakes = false;
  std::vector<SlotType> deleted;
  std::vector<ItemType> added;

  void install() {
    CharacterPlayerHooks::activeItemSlot = [this] { return active; };
    CharacterPlayerHooks::onLocalPlayerFire = [this](SlotType) { ++fires; };
    CharacterPlayerHooks::onLocalPlayerChangedActiveWeapon = [this](SlotType) { ++changes; };
    CharacterSurvivalHooks::slotCount = [this](SlotType t) -> std::optional<int> {
      auto it = slots.find(t);
      return it == slots.end() ? std::nullopt : std::optional<int>(it->second);
    };
    CharacterSurvivalHooks::setSlotCount = [this](SlotType t, int n) { slots[t] = n; };
    CharacterSurvivalHooks::inventoryItemCount = [this](ItemType t) { return items[t]; };
    CharacterSurvivalHooks::takeFunds = [this](ItemType t, int n) {
      ++takes;
      if (refuseTakes || items[t] < n) return false;
      items[t] -= n;
      return true;
    };
    CharacterSurvivalHooks::onInventoryModified = [this] { ++modified; };
    CharacterSurvivalHooks::deleteSlotOfType = [this](SlotType t) {
      deleted.push_back(t);
      slots.erase(t);
    };
    CharacterSurvivalHooks::addItem = [this](ItemType t, int n) {
      for (int i = 0; i < n; ++i) added.push_back(t);
      items[t] += n;
      return true;
    };
  }
};

class WeaponTest : public BodyTest {
 protected:
  WeaponTest() {
    eng::random().seed(1234);
    withLooksAnimator = false;
  }

  // The main camera at a point looking at another. It replaces the one a
  // local player spawned without a main camera brings (which follows it).
  eng::Camera* camera(const glm::vec3& at = {0, 1.6f, -6}, const glm::vec3& lookAt = {0, 1.6f, 0}) {
    if (eng::Object* own = engine.find("MyCharacterManagerCam")) engine.destroyImmediate(own);
    eng::Object* o = engine.createObject("Main Camera");
    o->setTag("MainCamera");
    o->setPosition(at);
    o->setRotation(eng::lookRotation(lookAt - at));
    return o->addComponent<eng::Camera>();
  }

  // The built-in weapon table, started.
  WeaponManager* builtInTable() {
    const eng::scene_file::SceneFile* file = weaponsFile();
    if (!file) return nullptr;
    file->instantiate(engine);
    frame();
    return WeaponManager::Singleton.get();
  }

  // A template of the table made here: a weapon with a muzzle along its +x.
  Weapon* weaponTemplate(ItemType item, WeaponClass cls = WeaponClass::Rifle, const std::string& name = "Gun",
                         ItemType ammo = ItemType::Ammo_9mm) {
    eng::Object* t = engine.createTemplate(itemTypeName(item));
    auto* w = t->addComponent<Weapon>();
    w->itemType = item;
    w->weaponClass = cls;
    w->uiName = name;
    w->ammoType = ammo;
    engine.createTemplate("Muzzle", t)->setActive(false);
    return w;
  }
  WeaponManager* table(const std::vector<Weapon*>& templates) {
    auto* m = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
    for (Weapon* w : templates) m->weapons.emplace_back(w);
    frame();
    return m;
  }

  // A bot that holds the table's weapon of a type, ready to fire (its start,
  // a respawn, empties its hands, so the weapon comes after it).
  Character* armedBot(const glm::vec3& at, ItemType weapon, AITeam team = AITeam::Blues) {
    Character* b = bot(at, team);
    frame();
    b->setWeaponNow(weapon);
    return b;
  }
  // Points the held weapon's shots from a point along a direction (the muzzle
  // record the animator leaves), so the shot's ray is exact.
  static void aim(Character* ch, const glm::vec3& from, const glm::vec3& dir) {
    ch->refreshMuzzleRef();
    eng::Object* muzzle = ch->curWeaponMuzzle.get();
    auto* fixed = muzzle->getComponent<FixedMuzzlePosition>();
    if (!fixed) fixed = muzzle->addComponent<FixedMuzzlePosition>();
    fixed->savedPosition = from;
    fixed->savedRight = glm::normalize(dir);
  }
  // A wall of a layer: a static box facing -z with its front at z.
  eng::Object* wall(float z, int layer = 0, const char* name = "Wall") {
    eng::Object* o = engine.createObject(name);
    o->setLayer(layer);
    o->setPosition({0, 1, z + 0.5f});
    o->addComponent<eng::BoxCollider>()->setSize({20, 6, 1});
    return o;
  }
  // A script listener for bullets on an object; counts what it hears.
  static void listenForBullets(eng::Object* o, int& heard) {
    auto* listener = o->addComponent<SVM::OnBulletHitListener>();
    listener->svm_onBulletHit = std::make_unique<SVM::SVMCallbackList>();
    listener->svm_onBulletHit->addNext(
        [&heard](SVM::ObjectId, const SVM::ValueRef&, const SVM::ValueRef&, const SVM::ValueRef&,
                 const SVM::ValueRef&) { ++heard; });
  }
  int countObjectsNamed(const std::string& name) const {
    int n = 0;
    engine.forEachObject([&](eng::Object* o) { n += o->name() == name && o->activeInHierarchy() ? 1 : 0; });
    return n;
  }

  FakeInventory inventory;
};

}  // namespace weapons_test
