// Combat and vehicle built-ins: bots armed and set firing, weapon pickups
// copied from the item manager's templates, the default explosion and
// vehicles from the vehicle manager. The vehicle is never handed to the
// script; damage multipliers, ammunition, seats and drivers only check.
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/weapons/weapon_manager.h"
#include "core/game_types.h"
#include "engine/log.h"
#include "script_api/arg_checks.h"
#include "script_api/handles.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_manager.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

// Script calls reach these handlers through the rows of kRows, where a row names a handler, may
// list argument checks and may point to the function that does the work. The functions lean on
// their rows: several use args[0] or args[1] untested, so a check can't be dropped from a row
// without adding a test in its function. Characters are found as components of the scene object
// behind an argument, while pickups, explosions and vehicles come from manager singletons that may
// be null. addCombatHandlers puts the rows into the handler table.
CharacterAI* brainOf(const ValueRef& value) {
  eng::Object* object = sceneObjectOf(value);
  return object ? object->getComponent<CharacterAI>() : nullptr;
}

// The row checks the object in argument 0 but just the count for argument 1, so the target passed
// on may be null. An object without a CharacterAI is skipped silently.
ValueRef aimAndFireAt(ScriptThread*, Args args) {
  if (CharacterAI* brain = brainOf(args[0])) brain->setupBehaviourAimAndFireAt(sceneObjectOf(argAt(args, 1)));
  return {};
}

ValueRef setWeapon(ScriptThread*, Args args) {
  // The row tests the count and the object in argument 0, so a null second value has to be caught
  // here, before getStringValue is called through it.
  if (!args[1]) return {};
  if (CharacterAI* brain = brainOf(args[0])) brain->setWeaponNow(Character::parseWeaponName(args[1]->getStringValue()));
  return {};
}

ValueRef hasWeapon(ScriptThread*, Args args) {
  // The object is used without a null test because the row's noObject(0) check stands in front of
  // this function; without that check a null object would be dereferenced here.
  const Character* ch = sceneObjectOf(args[0])->getComponent<Character>();
  // An object that has no Character answers false, just like a character whose curWeapon is no
  // longer alive.
  return ScriptValue::makeBool(ch && ch->curWeapon.alive());
}

// A copy of the type's template pickup where the template stands; the script places it.
ValueRef spawnWeapon(ScriptThread*, Args args) {
  ItemManager* items = ItemManager::Singleton;
  // Without an item manager the script gets an empty reference, whereas a template that can't be
  // copied gives a Null value further down.
  if (!items) return {};
  const std::string name = args[0]->getStringValue();
  const ItemType type = Character::parseWeaponName(name);
  if (ItemPickup* pickup = items->instantiateItemPickup(type)) return wrapObject(pickup->object());
  // Both the parsed type and the given name are logged, which shows whether the name was read as
  // another type or the type had no pickup.
  eng::logInfo("Failed to isntantiate {} from name {}", itemTypeName(type), name);
  return ScriptValue::makeNull();
}

// Only the call without arguments shows anything: at the origin, facing up.
ValueRef createExplosion(ScriptThread*, Args args) {
  // Any argument, even a null one, ends the call here with an empty reference, before the weapon
  // manager is looked up.
  if (!args.empty()) return {};
  WeaponManager* weapons = WeaponManager::Singleton.get();
  eng::Object* fx = weapons ? weapons->doFX_DefaultExplosionInternal(glm::vec3(0.0f), glm::vec3(0, 1, 0)) : nullptr;
  return fx ? wrapObject(fx) : ValueRef{};
}

// At an object's place and angles, else upright at the vector; the script
// gets the new vehicle's object, or a Null value when none was made.
ValueRef spawnVehicle(ScriptThread*, Args args) {
  VehicleManager* vehicles = VehicleManager::Singleton;
  // This handler's row has no checks, so the manager and both arguments are tested here. The tests
  // must stay ahead of the uses of args[0] and args[1] below.
  if (!vehicles || !hasArg(args, 0) || !hasArg(args, 1)) return ScriptValue::makeNull();
  glm::vec3 position(0.0f), angles(0.0f);
  // The object reading is tried first, and the vector is looked at when there is no object. A
  // Vector3 of (10, 0, 5) gives that position with angles (0, 0, 0); a value of another type
  // leaves both at zero, so the vehicle is asked for at the origin.
  if (eng::Object* place = sceneObjectOf(args[1])) {
    position = place->position();
    angles = place->eulerAngles();
  } else if (args[1]->type == ValueType::Vector3) {
    position = args[1]->getVec3();
  }
  eng::Object* made = vehicles->spawnVehicle(args[0]->getStringValue(), position, angles);
  if (!made) return ScriptValue::makeNull();
  // The component test decides just the log line; an object without a Vehicle is wrapped and
  // returned all the same.
  if (made->getComponent<Vehicle>()) eng::logInfo("TODO - network id for spawned veh?");
  return wrapObject(made);
}

// A row without .act has no function to run, and Function_startDrivePath has no checks either.
// When an .act function is added to a row, compare its argument uses with the checks listed there.
constexpr Row kRows[] = {
    {.handler = "Function_aimAndFireAt",
     .checks = {fewer(2, "Function_aimAndFireAt: requires two arguments!"), noObject(0, "Function_aimAndFireAt: NULL object given!")},
     .act = &aimAndFireAt},
    {.handler = "Function_setWeapon",
     .checks = {noList("Function_setWeapon: NULL args given"), fewer(2, "Function_setWeapon: at least 2 args needed"),
                noObject(0, "Function_setWeapon: NULL object given")},
     .act = &setWeapon},
    {.handler = "Function_hasWeapon", .checks = {noObject(0, "Function_hasWeapon: NULL object given")}, .act = &hasWeapon},
    {.handler = "Function_spawnWeapon", .checks = {absent(0, "Function_spawnWeapon: NULL name given")}, .act = &spawnWeapon},
    {.handler = "Function_createExplosion", .act = &createExplosion},
    {.handler = "Function_doFire",
     .checks = {fewer(1, "Function_doFire: requires argument!"), noObject(0, "Function_doFire: NULL object given!")}},
    {.handler = "Function_setCharacterWeaponDamageMult",
     .checks = {noList("Function_setCharacterWeaponDamageMult: NULL args given"),
                fewer(2, "Function_setCharacterWeaponDamageMult: at least 2 args needed"),
                noObject(0, "Function_setCharacterWeaponDamageMult: NULL object given")}},
    {.handler = "Function_setAnimalToBuildableDamageMult",
     .checks = {fewer(1, "Function_setAnimalToBuildableDamageMult: requires one argument"),
                absent(0, "Function_setAnimalToBuildableDamageMult: requires non-nulla rgument")},
     .level = Level::Error},
    {.handler = "Function_setMaxAllowedAutoAimDist",
     .checks = {noObject(0, "Function_setMaxAllowedAutoAimDist: requires NON-null object")}},
    {.handler = "Function_giveAmmo",
     .checks = {noList("Function_giveAmmo: NULL args given"), fewer(3, "Function_giveAmmo: requires 3 args"),
                absent(0, "Function_giveAmmo: NULL object given"), absent(1, "Function_giveAmmo: NULL arg1 given"),
                absent(2, "Function_giveAmmo: NULL arg2 given"), noObject(0, "Function_giveAmmo: NULL object given")}},
    {.handler = "Function_giveAmmoFor",
     .checks = {noList("Function_giveAmmoFor: NULL args given"), fewer(3, "Function_giveAmmoFor: requires 3 args"),
                absent(0, "Function_giveAmmoFor: NULL object given"), absent(1, "Function_giveAmmoFor: NULL arg1 given"),
                absent(2, "Function_giveAmmoFor: NULL arg2 given"), noObject(0, "Function_giveAmmoFor: NULL object given")}},
    {.handler = "Function_spawnVehicle", .act = &spawnVehicle},
    {.handler = "Function_getCarSit",
     .checks = {noList("Function_getCarSit:  requires argument"), fewer(2, "Function_getCarSit: requires at least 2 arguments"),
                noObject(0, "Function_getCarSit first argument should be go")}},
    {.handler = "Function_setVehicleDriver",
     .checks = {fewer(2, "Function_setVehicleDriver: requires two arguments!"),
                absent(0, "Function_setVehicleDriver: NULL first object given!"),
                absent(1, "Function_setVehicleDriver: NULL second object given!"),
                noObject(0, "Function_setVehicleDriver: NULL first object given!"),
                noObject(1, "Function_setVehicleDriver: NULL second object given!")}},
    {.handler = "Function_startDrivePath"},
};

}  // namespace

// The table is a template argument, so kRows has to stay a constant with static storage.
void addCombatHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
