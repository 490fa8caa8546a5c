// The server's things in the world as the game client makes them follow:
// world items, doors, boxes, the inventory and supply drops, vehicles, turrets, free
// constructions and grid pieces, the map's vehicles the server must hear
// of, the switch that keeps vehicles in a match, and the sea-survival set.
// An event naming something absent is logged and changes nothing.
#include "net/game_client_install.h"

#include "characters/body/character.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "modes/referee_registries.h"
#include "net/net_game.h"
#include "net/net_hooks.h"
#include "net/net_vehicle.h"
#include "survival/box_of_items.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_hooks.h"
#include "vehicles/vehicle_manager.h"
#include "world/doors.h"

#include <exception>

namespace net {
namespace {

// Returns void so that a hook can log and leave in one statement, as in "return absent(...)".
void absent(const char* event, const char* what, int id) {
  eng::logWarning("{}: no {} with id {}", event, what, id);
}

// A null result has already been logged, so callers just leave without a message of their own.
Vehicle* vehicleFor(const char* event, int id) {
  Vehicle* v = Vehicle::findByNetVehicleID(id);
  if (!v) absent(event, "vehicle", id);
  return v;
}

// netSpawnVehicle's world side: the vehicle of that id, made from the type's
// template when there is none, placed and turned.
bool spawnVehicle(int id, ItemType type, const eng::Vec3& pos, float yaw, float turretYaw) {
  // False means that no vehicle could be made: there is no manager, no definition for the type, or
  // the spawn gave no object.
  VehicleManager* manager = VehicleManager::Singleton;
  if (!manager) return false;
  Vehicle* v = Vehicle::findByNetVehicleID(id);
  if (v) {
    // A repeated event for a known id moves the vehicle that is already there instead of making a
    // second one. The type is not compared in that case.
    v->object()->setPosition(pos);
  } else {
    if (!manager->findVehicleDefForItemType(type)) return false;
    eng::Object* o = manager->spawnVehicle(type, pos, glm::vec3(0.0f));
    if (!o) return false;
    v = o->getComponent<Vehicle>();
    eng::logInfo("Server vehicle {} ({}) spawned at ({:.1f}, {:.1f}, {:.1f})", id, itemTypeName(type), pos.x, pos.y,
                 pos.z);
  }
  if (v) {
    // Done for found and new vehicles alike: a new one gets the server's id here, and both take
    // the yaw and turret yaw of this event.
    v->networkedID = id;
    v->setYaw(yaw);
    v->setTurretYaw(turretYaw);
  }
  return true;
}

void spawnTurret(int id, ItemType type, const eng::Vec3& pos) {
  Turret* t = WeaponManager::instantiateTurret(type);
  if (!t) {
    eng::logWarning("Server turret {}: no turret template for {}", id, itemTypeName(type));
    return;
  }
  // The position has to be set before dropToFloor, which lowers the turret from where it stands at
  // that moment.
  t->object()->setPosition(pos);
  t->dropToFloor();
  t->netTurretID = id;
  eng::logInfo("Server turret {} ({}) placed at ({:.1f}, {:.1f}, {:.1f})", id, itemTypeName(type), pos.x, pos.y, pos.z);
}

void spawnConstructible(int id, ItemType type, const eng::Vec3& pos) {
  ConstructingSystem* cs = ConstructingSystem::Singleton;
  if (!cs) {
    eng::logWarning("Server construction {}: no constructing service", id);
    return;
  }
  // A construction of this type already standing at the place is adopted and given the server's
  // id, so that no twin is built on top of it.
  Constructable* c = cs->findConstructibleAtPos(type, pos);
  if (!c) {
    eng::Object* o = cs->instantiateConstructable(type, pos, glm::vec3(0.0f));
    c = o ? o->getComponent<Constructable>() : nullptr;
  }
  // Reached with null when nothing could be instantiated and also when the new object carries no
  // Constructable.
  if (!c) {
    eng::logWarning("Server construction {}: no construction template for {}", id, itemTypeName(type));
    return;
  }
  c->object()->setPosition(pos);
  c->netTurrID = id;
  eng::logInfo("Server construction {} ({}) stands at ({:.1f}, {:.1f}, {:.1f})", id, itemTypeName(type), pos.x, pos.y,
               pos.z);
}

// Takes the driver out, then the vehicle goes (at once or in its explosion).
void removeVehicle(int id, bool explode) {
  // The flag also picks the event name for the warning, because both removal events share this
  // function.
  Vehicle* v = vehicleFor(explode ? "SE_VehicleShowDestroyedModel" : "SE_RemoveVehicle", id);
  if (!v) return;
  // The driver leaves first in both branches; otherwise the character would still be tied to a
  // vehicle that is about to go.
  if (Character* driver = v->owner.get()) driver->removeFromVehicle();
  if (explode) {
    eng::logInfo("Server vehicle {} is destroyed", id);
    v->killThisVehWithExplosion();
  } else {
    eng::logInfo("Server vehicle {} is removed", id);
    v->object()->engine().destroy(v->object());
  }
}

void spawnBuild(int index, int type, int rotation, int x, int y, int z) {
  BuildSystem* bs = BuildSystem::Singleton;
  if (!bs) {
    eng::logWarning("SE_SpawnBuild {}: no building service", index);
    return;
  }
  try {
    // Clears the place for the new piece before it is built. Just kinds 1 to 10 are cast to
    // BuildableType and cleared: kind 10 is removed first, while kind 0 or 11 goes straight to
    // spawnOnGrid.
    if (type >= 1 && type <= 10) bs->removeFrom(static_cast<BuildableType>(type), x, y, z, rotation);
    if (!bs->spawnOnGrid(type, x, y, z, rotation, false, index, true))
      eng::logInfo("Server piece {} (kind {}) built at cell ({}, {}, {})", index, type, x, y, z);
  } catch (const std::exception& e) {
    // An exception from clearing or building ends here, so one bad piece costs a log line and does
    // not unwind into the caller of the hook. What removeFrom had already taken away stays away.
    eng::logError("SE_SpawnBuild {}: {}", index, e.what());
  }
}

// The hooks capture nothing and look up their service when called. They can therefore be installed
// before the services exist, and they follow a singleton that is replaced later.
void installItemsAndDoors(GameClientHooks& h) {
  h.spawnWorldItem = [](ItemType type, const eng::Vec3& pos, int count, int id) {
    // A missing ItemManager and an item that could not be made both end as null and share the
    // warning below.
    ItemPickup* item = ItemManager::Singleton
                           ? ItemManager::Singleton->instantiateItemPickupAndSetupPhysics(type, pos, count, id, -1)
                           : nullptr;
    if (!item) {
      eng::logWarning("SE_SpawnItem {}: no world item can be made for {}", id, itemTypeName(type));
      return;
    }
    eng::logInfo("Server item {}: {} x{} at ({:.1f}, {:.1f}, {:.1f})", id, itemTypeName(type), count, pos.x, pos.y,
                 pos.z);
  };
  h.removeItem = [](int id) {
    if (ItemPickup* item = ItemPickup::findItemForID(id)) {
      // The item is switched off and not destroyed, which lets dropItem bring the same object back
      // under its id.
      item->object()->setActive(false);
    } else {
      absent("SE_RemoveItem", "world item", id);
    }
  };
  h.dropItem = [](int id, const eng::Vec3& pos) {
    ItemPickup* item = ItemPickup::findItemForID(id);
    if (!item) return absent("SE_DropItem", "world item", id);
    // Moved while possibly still inactive, so the item does not appear at its old place first;
    // physics is enabled last, once it is active at the new position.
    item->object()->setPosition(pos);
    item->object()->setActive(true);
    item->enableRigidBody();
  };
  h.doorOpen = [](int id) {
    if (Door* door = Door::findDoorForID(id)) {
      door->startOpening();
    } else {
      absent("SE_Door_Open", "door", id);
    }
  };
  h.doorClose = [](int id) {
    if (Door* door = Door::findDoorForID(id)) {
      door->startClosing();
    } else {
      absent("SE_Door_Close", "door", id);
    }
  };
  h.setBoxContents = [](int id, const std::vector<InventorySlotCount>& rows) {
    BoxOfItems* box = BoxOfItems::findBoxForID(id);
    if (!box) return absent("SE_BoxContents", "box", id);
    std::vector<InventorySlot> contents;
    // The slot takes the count first and the type second: a row with count 3 of type T becomes {3,
    // T}. With no rows the box is handed an empty list.
    for (const InventorySlotCount& row : rows) contents.push_back({row.count, row.itemType});
    box->setContents(std::move(contents));
  };
  h.linkBoxToChest = [](int constructionID, int boxID) {
    ConstructingSystem* cs = ConstructingSystem::Singleton;
    // Each lookup passes null on, so a missing service, an unknown construction and a construction
    // without a box all end in the one warning below.
    Constructable* c = cs ? cs->findConstructibleByNetID(constructionID) : nullptr;
    BoxOfItems* box = c ? c->object()->getComponent<BoxOfItems>() : nullptr;
    if (!box) return absent("SE_LinkBoxIDToChest", "chest", constructionID);
    // From here the chest's box carries the server's box id, which is separate from the
    // construction id used to find the chest.
    box->netBoxID = boxID;
    eng::logInfo("Server chest {} holds box {}", constructionID, boxID);
  };
  h.addInventoryItem = [](ItemType type, int count) {
    // Without an inventory service this hook and the two after it do nothing and log nothing.
    if (System_Inventory::singleton) System_Inventory::singleton->addItem(type, count);
  };
  h.takeAllItems = [] {
    if (System_Inventory::singleton) System_Inventory::singleton->deleteAllIventorySlots();
  };
  h.takeAllItemsOfType = [](ItemType type) {
    if (System_Inventory::singleton) System_Inventory::singleton->removeAllItemsOfType(type);
  };
  h.startSupplyDrop = [](const eng::Vec3& target, int box, int startTime) {
    // The drop is left to the referee registry's hook; with none set the event is ignored.
    if (RefereeRegistries::doAirDrop) RefereeRegistries::doAirDrop(target, box, startTime, AirDropMode::Items, 1);
  };
}

void installVehiclesTurretsAndBuildings(GameClientHooks& h) {
  h.isVehicle = VehicleManager::isVehicle;
  h.isTurret = WeaponManager::isTurret;
  h.isConstructible = WeaponManager::isConstructible;
  h.spawnVehicle = spawnVehicle;
  h.spawnTurret = spawnTurret;
  h.spawnConstructible = spawnConstructible;
  h.vehicleShoot = [](int id) {
    if (Vehicle* v = vehicleFor("SE_VehicleShoot", id)) v->doNetworkedRocketAttack();
  };
  // Both events share removeVehicle; the flag chooses between plain destruction and the explosion.
  h.removeVehicle = [](int id) { removeVehicle(id, false); };
  h.vehicleShowDestroyed = [](int id) { removeVehicle(id, true); };
  h.removeTurret = [](int id) {
    Turret* t = Turret::findByNetTurretID(id);
    if (!t) return absent("SE_RemoveTurret", "turret", id);
    // As with a vehicle's driver, the gunner is released before the turret object is destroyed.
    if (Character* gunner = t->owner.get()) gunner->removeFromTurret();
    eng::logInfo("Server turret {} is removed", id);
    t->object()->engine().destroy(t->object());
  };
  h.spawnBuild = spawnBuild;
  h.removeBuild = [](int index) {
    if (BuildSystem* bs = BuildSystem::Singleton) {
      bs->removeBuildableByNetIndex(index);
      eng::logInfo("Server piece {} is removed", index);
    } else {
      eng::logWarning("SE_RemoveBuild {}: no building service", index);
    }
  };
  // Hands out the map's own vehicles in batches of at most max. With five unreported vehicles and
  // max 2, successive calls give two, two, one and then none.
  h.takeMapVehiclesToReport = [](size_t max) {
    std::vector<GameClientHooks::MapVehicle> report;
    for (const eng::Handle<Vehicle>& handle : Vehicle::allVehs) {
      // Tested before a vehicle is taken, so max 0 returns an empty list and marks nothing.
      if (report.size() >= max) break;
      Vehicle* v = handle.get();
      // Skips handles whose vehicle is gone, vehicles already handed out, and those with a
      // NetVehicle component. The null test must stay first, as the other two read through v.
      if (!v || v->bSentNotifToServer || v->object()->getComponent<NetVehicle>()) continue;
      // Marked on being taken, not on being sent: the caller has to deliver the whole batch,
      // because a marked vehicle is passed over in later calls.
      v->bSentNotifToServer = true;
      report.push_back({v->networkedID, v->object()->position(), v->getVehicleType()});
    }
    return report;
  };
}

}  // namespace

void installWorldThingsCalls() {
  // A reference to the shared hook table, so both install functions write into it directly and
  // replace whatever was set before.
  GameClientHooks& h = gameClientHooks;
  installItemsAndDoors(h);
  installVehiclesTurretsAndBuildings(h);
  // The flag is read at each call, so a change to bVehiclesEnabled during a match takes effect
  // without installing again.
  VehicleNetHooks::vehiclesEnabled = [] { return NetGame::bVehiclesEnabled; };
  // Like the item hook below, this does nothing when its service is absent, so the caller has to
  // wait until the service exists.
  NetHooks::addRaftBuildables = [] {
    if (BuildSystem::Singleton) BuildSystem::Singleton->addRaftBuildables();
  };
  NetHooks::addRaftItems = [] {
    if (ItemManager::Singleton) ItemManager::Singleton->addRaftItems();
  };
}

}  // namespace net
