// What the local player carries: the starting kit of the mode, the other
// kits the dialogs and respawns grant, and what a world pickup gives. Every
// item goes through the inventory's add; what does not fit is logged and
// the rest is kept.
#include "characters/player/player_character.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_hooks.h"
#include "characters/weapons/weapon_manager.h"

#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/log.h"
#include "engine/random.h"

namespace {

// Grants one stack through the inventory hook. Without the hook it does nothing and logs nothing.
// A refusal is logged and the caller goes on, so one item that does not fit does not stop the rest
// of a kit.
void add(ItemType t, int count) {
  if (!CharacterSurvivalHooks::addItem) return;
  if (!CharacterSurvivalHooks::addItem(t, count))
    eng::logWarning("Kit: {} {} did not fit in the inventory", count, itemTypeName(t));
}

bool modeIs(AIGameMode m) { return RunningGame::aiGameMode == m; }

// The 9 mm of the gun kit: plenty in the modes of many enemies.
int gunKitNineMillimetre() {
  // Reads the stored single-player mode, not the running mode that modeIs compares.
  const int mode = static_cast<int>(Scene_Play::prefs_singleplayer_gamemode_id);
  // Both ends count, and the test relies on the order of the AIGameMode values: a mode inserted
  // between these two gets the large supply, 600 to 1500 rounds in steps of 300. Other modes get
  // 60, 90 or 120.
  if (mode >= static_cast<int>(AIGameMode::Zombie1vsAll) && mode <= static_cast<int>(AIGameMode::DropOutGame))
    return 300 * eng::random().rangeIntInclusive(2, 5);
  return 30 * eng::random().rangeIntInclusive(2, 4);
}

}  // namespace

void PlayerCharacter::giveStartingItems() {
  // The first rule that matches decides the kit, so the order matters: a bazooka-only game has to
  // be caught before the isBazookaEnabled test, whose branch adds guns as well.
  if (modeIs(AIGameMode::NextBotChase)) return;
  if (modeIs(AIGameMode::SnipersAllVsPlayer)) {
    giveStartingItems_SNIPER();
    return;
  }
  if (WeaponManager::Singleton && WeaponManager::isOnlyBazookaGame()) {
    add(ItemType::WP_Bazooka, 1);
    add(ItemType::Ammo_Rocket, modeIs(AIGameMode::Zombie1vsAll) ? 60 : 20);
    return;
  }
  if (WeaponManager::isBazookaEnabled()) {
    add(ItemType::WP_Bazooka, 1);
    add(ItemType::Ammo_Rocket, modeIs(AIGameMode::Zombie1vsAll) ? 6 : 3);
    giveStartingItems_ONLYGUNs();
    return;
  }
  if (WeaponManager::isOnlyFlamerGame()) {
    add(ItemType::WP_Flamer, 1);
    add(ItemType::Ammo_Flamer, 600);
    return;
  }
  giveStartingItems_ONLYGUNs();
}

void PlayerCharacter::giveStartingItems_SNIPER() {
  add(ItemType::WP_Sniper, 1);
  add(ItemType::Ammo_9mm, 100);
  // The values 0, 1 and 2 out of 0 to 4 grant the bandages, three chances in five.
  if (eng::random().rangeIntInclusive(0, 4) < 3) add(ItemType::Bandage, 3);
}

void PlayerCharacter::giveStartingItems_ONLYGUNs() {
  // 0 to 2 give the G36, 3 the Ak47 and 4 the heavy machine gun: 60, 20 and 20 percent. The count
  // passed with a weapon is the shots in its clip.
  const int r = eng::random().rangeIntInclusive(0, 4);
  if (r == 3) add(ItemType::WP_Ak47, 30);
  else if (r == 4) add(ItemType::WP_HeavyMachineGun, 100);
  else add(ItemType::WP_G36, 30);
  add(ItemType::Ammo_9mm, gunKitNineMillimetre());
}

void PlayerCharacter::giveStartingItems_pistol() {
  add(ItemType::Ammo_9mm, 150);
  const auto& has = PlayerSurvivalHooks::hasItem;
  // The ammunition above is granted on each call, the pistol only when neither kind is carried.
  // Without an inventory hook the check is skipped and a pistol is granted.
  if (has && (has(ItemType::WP_Makarov, 1) || has(ItemType::WP_Revolver, 1))) return;
  add(eng::random().rangeIntInclusive(0, 1) == 0 ? ItemType::WP_Makarov : ItemType::WP_Revolver, 8);
}

void PlayerCharacter::giveStartingItems_anyWeapon() {
  const WeaponManager* table = WeaponManager::Singleton.get();
  if (!table) return;
  const int r = eng::random().rangeIntInclusive(0, 99);
  ItemType t;
  // The bands add up to 25 percent each for the Ak47 and the G36, which appear twice, 20 for the
  // shotgun, and 10 each for the heavy machine gun, the sniper and the pistols. The second roll
  // splits the pistols: 3 and 4 give the Makarov, 0 to 2 the Revolver.
  if (r < 20) t = ItemType::WP_Ak47;
  else if (r < 40) t = ItemType::WP_G36;
  else if (r < 60) t = ItemType::WP_Shotgun;
  else if (r < 70) t = ItemType::WP_HeavyMachineGun;
  else if (r < 75) t = ItemType::WP_G36;
  else if (r < 80) t = ItemType::WP_Ak47;
  else if (r < 90) t = ItemType::WP_Sniper;
  else t = eng::random().rangeIntInclusive(0, 4) > 2 ? ItemType::WP_Makarov : ItemType::WP_Revolver;
  const int clip = table->getMaxClipSizeForItemType(t);
  add(t, clip);
  // Ten spare clips on top of the loaded one: a clip of 30 brings 300 rounds. The sniper gets 10
  // to 39 more.
  int ammo = 10 * clip;
  if (t == ItemType::WP_Sniper) ammo += eng::random().rangeIntInclusive(10, 39);
  add(table->getAmmoTypeForItemType(t), ammo);
}

void PlayerCharacter::giveOneTimeRaftBaseStarterItemsPack() {
  static constexpr std::pair<ItemType, int> kPack[] = {
      {ItemType::Hammer, 1},      {ItemType::Plank, 50},     {ItemType::Scrap, 50},        {ItemType::Leaves, 50},
      {ItemType::Stone, 50},      {ItemType::WP_Harpoon, 1}, {ItemType::WP_Wrench, 1},     {ItemType::WP_Makarov, 8},
      {ItemType::Ammo_9mm, 64},   {ItemType::FirstAidKit, 5}, {ItemType::Adrenaline, 5},   {ItemType::Bandage, 5},
      {ItemType::BottleOfWater, 5},
  };
  // Entries are added in table order, so when space runs short the earlier ones claim it first.
  for (const auto& [t, n] : kPack) add(t, n);
}

void PlayerCharacter::giveStartingItems_korvenIsland() {
  add(ItemType::BottleOfWater, 2);
  add(ItemType::Bandage, 2);
}

// --- pickups -------------------------------------------------------------------------------------

void PlayerCharacter::pickupItem(const PickupTake& pickup) {
  if (!pickup.object) return;
  // A dead body takes nothing, while a missing body does not block the pickup.
  if (const Character* body = ch.get(); body && !body->isAlive()) return;
  const WeaponManager* table = WeaponManager::Singleton.get();
  // Without the weapon table nothing counts as a weapon, so a pickup with a count of 0 is then
  // refused below.
  const bool weapon = table && table->isWeapon(pickup.type);
  // A weapon's count is the shots in its clip: a gun dropped empty is still a gun.
  if (!isValidItemType(static_cast<int>(pickup.type)) || pickup.type == ItemType::TotalItemsCount ||
      pickup.count < 0 || (pickup.count == 0 && !weapon)) {
    eng::logError("Pickup {}: {} x {} can't be taken", pickup.netPickupID, pickup.count, itemTypeName(pickup.type));
    return;
  }
  // The limit holds in network games only: 20 listed slots still pass, 21 do not. It is tested
  // before the server is told and before the object is hidden, so a refusal leaves the pickup
  // untouched.
  if (RunningGame::isNetworkGame() && PlayerSurvivalHooks::inventorySlots &&
      PlayerSurvivalHooks::inventorySlots().size() > 20) {
    System_UINotification::SafeShow("You can't pick up more items!");
    return;
  }
  if (RunningGame::netState == 3 && PlayerNetHooks::onItemPickedUp) PlayerNetHooks::onItemPickedUp(pickup.netPickupID);
  if (pickup.callOnPickupCallbacks) pickup.callOnPickupCallbacks(object());
  pickup.object->setActive(false);
  int count = pickup.count;
  // True only when the table exists, so the table can be used below without another null test. A
  // weapon dropped by a player keeps the count it was dropped with.
  const bool found = !pickup.droppedByPlayer && weapon;
  // A weapon found in the world comes loaded.
  if (found) count = table->getMaxClipSizeForItemType(pickup.type);
  const bool taken = pickup.moveIntoInventory && pickup.moveIntoInventory(count);
  if (taken) eng::logInfo("Local player picked up {} x {}", count, itemTypeName(pickup.type));
  // Its little ammunition comes with it only when the weapon found a place:
  // a refused weapon stays in the world and pays nothing.
  if (found && taken) {
    // Weapons other than these three bring no extra ammunition.
    if (pickup.type == ItemType::WP_Bazooka) add(ItemType::Ammo_Rocket, eng::random().rangeIntInclusive(1, 6));
    else if (pickup.type == ItemType::WP_Sniper) add(ItemType::Ammo_9mm, eng::random().rangeIntInclusive(10, 29));
    else if (pickup.type == ItemType::WP_Shotgun) add(ItemType::Ammo_Shotgun, eng::random().rangeIntInclusive(10, 29));
  }
  playPickupSound(pickup.type);
}
