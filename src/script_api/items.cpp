// Item, inventory, crafting and gold built-ins: items given to and counted in
// the local player's inventory, what a pickup holds, and the gold balance.
// Containers, recipes, building rules and harvest ratios answer nothing and
// change nothing; recipe objects are plain new script objects.
#include "characters/body/character.h"
#include "core/game_types.h"
#include "engine/engine.h"
#include "script/script_manager.h"
#include "script_api/arg_checks.h"
#include "script_api/handles.h"
#include "survival/gold.h"
#include "survival/inventory.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

// Every built-in here that takes an item by name goes through this one lookup, so a name means the
// same item when it is given and when it is counted. The value is read as text first, and the
// caller must pass a non-null value because it is dereferenced at once.
ItemType itemNamed(const ValueRef& value) { return Character::parseWeaponName(value->getStringValue()); }

// With the pick-up notification, and equipped when the inventory chooses to.
ValueRef givePlayerItem(ScriptThread*, Args args) {
  // This row lists no checks in kRows, so the function tests its own arguments. Without an item
  // name nothing is given and nothing is logged here.
  if (!hasArg(args, 0)) return {};
  int count = 1;
  // The count is optional and defaults to one. A second argument that is present but null is not
  // treated as left out: the call then gives nothing at all. So a name alone gives 1, a name with
  // 5 gives 5, and a name with null gives 0.
  if (args.size() >= 2) {
    if (!args[1]) return {};
    count = args[1]->getIntValue();
  }
  const ItemType type = itemNamed(args[0]);
  // The inventory is a singleton that may not exist yet. In that case the items are dropped
  // silently, and the script gets the same empty answer as after a successful gift.
  if (System_Inventory* inventory = System_Inventory::singleton) inventory->addItem(type, count, false, false);
  return {};
}

// Reads args[0] without testing it and so depends on the two checks listed for its row in kRows,
// one for a missing list and one for a null first argument. Keep those checks if the row is
// edited.
ValueRef playerItemCount(ScriptThread*, Args args) {
  System_Inventory* inventory = System_Inventory::singleton;
  // No inventory gives an empty value, not the number 0, so a script can tell the two cases apart.
  if (!inventory) return {};
  return ScriptValue::makeFloat(static_cast<float>(inventory->getItemCount(itemNamed(args[0]))));
}

// Shared by the type and label built-ins. It yields null both when the value stands for no scene
// object and when the object carries no ItemPickup, so callers need a single test. The pointer
// belongs to the object's component and is not kept beyond the call.
ItemPickup* pickupOf(const ValueRef& value) {
  eng::Object* object = sceneObjectOf(value);
  return object ? object->getComponent<ItemPickup>() : nullptr;
}

// An object that is not a pickup passes the row's noObject check and still ends here with an empty
// answer.
ValueRef itemType(ScriptThread*, Args args) {
  const ItemPickup* pickup = pickupOf(args[0]);
  return pickup ? ScriptValue::makeString(itemTypeName(pickup->itemType)) : ValueRef{};
}

// The item table's display name, else the type's own name.
ValueRef itemLabel(ScriptThread*, Args args) {
  const ItemPickup* pickup = pickupOf(args[0]);
  if (!pickup) return {};
  // The table may have no entry for a type. The null result must be tested before Name is read,
  // and the type's name then stands in, so a valid pickup still gets a label.
  const ItemInfo* info = System_Items::GetItemInfo(pickup->itemType);
  return ScriptValue::makeString(info ? info->Name : itemTypeName(pickup->itemType));
}

// A new, empty script object each time, also for a name used before.
ValueRef newScriptObject(ScriptThread*, Args args) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  // Both an engine and a non-null name are needed before anything is created. The engine is tested
  // first, and a failure leaves no half-made object behind.
  if (!engine || !hasArg(args, 0)) return {};
  eng::Object* object = engine->createObject(args[0]->getStringValue());
  // The returned value is dropped, so this call matters only for what it does with the new object.
  // It runs before the object is wrapped and handed to the script.
  ScriptManager::getSVMObject(object);
  return wrapObject(object);
}

// Three arguments are demanded, yet only the first is used: newScriptObject reads it as the
// object's name. With three arguments of which the first is null, the count passes here and
// newScriptObject then refuses, again with an empty answer.
ValueRef newRecipe(ScriptThread* thread, Args args) {
  if (args.size() < 3) return {};
  return newScriptObject(thread, args);
}

// The balance is a whole number turned into a float, which holds whole numbers exactly up to
// 16777216.
ValueRef gold(ScriptThread*, Args) { return ScriptValue::makeFloat(static_cast<float>(System_Gold::GetGold())); }

// Dereferences args[0] directly, relying on the absent check in its row. The amount is read as an
// integer, and the second parameter of GiveGold is fixed at 1 for scripts.
ValueRef giveGold(ScriptThread*, Args args) {
  System_Gold::GiveGold(args[0]->getIntValue(), 1.0f);
  return {};
}

ValueRef tryTakeGold(ScriptThread*, Args args) { return ScriptValue::makeBool(System_Gold::TryTakeGold(args[0]->getIntValue())); }

// One row ties a script-visible name to its argument checks and to either a function in act or a
// constant in result; no row sets both. Checks on the whole list or its length stand before those
// on single positions. Rows with act but no checks use functions that test their own arguments or
// read none. Designated initializers must follow the member order of Row, or the table does not
// compile.
constexpr Row kRows[] = {
    {.handler = "Function_givePlayerItem", .act = &givePlayerItem},
    {.handler = "Function_getPlayerItemCount",
     .checks = {noList("Function_getPlayerItemCount: got NULL arguments"),
                absent(0, "Function_getPlayerItemCount: got NULL argument")},
     .act = &playerItemCount},
    {.handler = "Function_getItemCount",
     .checks = {noList("Function_getItemCount: requires one argument"), fewer(2, "Function_getItemCount: requires 2 arguments"),
                absent(0, "Function_getItemCount: requires 2 arguments"),
                absent(1, "Function_getItemCount: requires 2 arguments")},
     .result = Constant::Zero,
     .level = Level::Error},
    {.handler = "Function_hasItem",
     .checks = {noList("Function_hasItem: requires one argument"), fewer(2, "Function_hasItem: requires 2 arguments"),
                absent(0, "Function_hasItem: requires 2 arguments"), absent(1, "Function_hasItem: requires 2 arguments")},
     .result = Constant::Zero,
     .level = Level::Error},
    {.handler = "Function_setItemCount",
     .checks = {fewer(2, "Function_setItemCount: requires two arguments"),
                noObject(0, "Function_setItemCount: NULL object given"),
                absent(1, "Function_setItemCount: second argument should be count")}},
    {.handler = "Function_giveItem",
     .checks = {noList("Function_giveItem: NULL args given"), fewer(2, "Function_giveItem: at least 2 args needed"),
                absent(0, "Function_giveItem: NULL object given")}},
    {.handler = "Function_giveAll",
     .checks = {noList("Function_giveAll: arguments given NULL !"),
                absent(0, "Function_giveAll: [first argument] requires gameobject, given NULL !"),
                noObject(0, "Function_giveAll: given gameobject is null!")}},
    {.handler = "Function_getActiveItem", .checks = {noObject(0, "Function_getActiveItem: NULL object given")}},
    {.handler = "Function_setGlobalInventorySystemType",
     .checks = {noList("Function_setGlobalInventorySystemType: NULL args given"),
                absent(0, "Function_setGlobalInventorySystemType: NULL object given")}},
    {.handler = "Function_getItemTypeForGodName",
     .checks = {noList("Function_getItemTypeForGodName: requires one argument"),
                absent(0, "Function_getItemTypeForGodName: NULL name given")},
     .result = Constant::NoneText,
     .level = Level::Error},
    {.handler = "Function_findGODPrefab",
     .checks = {noList("Function_findGODPrefab: NULL args given"), absent(0, "Function_findGODPrefab: NULL name given")}},
    {.handler = "Function_getItemType", .checks = {noObject(0, "Function_getItemType: NULL object given")}, .act = &itemType},
    {.handler = "Function_getItemLabel", .checks = {noObject(0, "Function_getItemLabel: NULL object given")}, .act = &itemLabel},
    {.handler = "Function_getItemSprite", .checks = {noObject(0, "Function_getItemSprite: NULL object given")}},
    {.handler = "Function_clearContainer",
     .checks = {noList("Function_clearContainer: got NULL arguments"),
                noObject(0, "Function_clearContainer: got NULL GameObject")}},
    {.handler = "Function_addItemToContainer",
     .checks = {noList("Function_addItemToContainer: got NULL arguments"),
                fewer(2, "Function_addItemToContainer: requires two arguments (at least)"),
                noObject(0, "Function_addItemToContainer: got NULL GameObject")}},
    {.handler = "Function_createRecipesList", .act = &newScriptObject},
    {.handler = "Function_createRecipe", .act = &newRecipe},
    {.handler = "Function_addRecipe"},
    {.handler = "Function_buildRecipesListCategories"},
    {.handler = "Function_setRecipeCategory"},
    {.handler = "Function_setRequiredWorkBenchKind"},
    {.handler = "Function_setIngredient"},
    {.handler = "Function_setRequiredTool"},
    {.handler = "Function_getGold", .act = &gold},
    {.handler = "Function_giveGold", .checks = {absent(0, "Requires one argument.")}, .act = &giveGold},
    {.handler = "Function_tryTakeGold", .checks = {absent(0, "Requires one argument.")}, .act = &tryTakeGold},
    {.handler = "Function_takeFunds",
     .checks = {noList("Function_takeFunds: NULL args given"), fewer(3, "Function_takeFunds: at least 3 args needed"),
                noObject(0, "Function_takeFunds: NULL object given")},
     .result = Constant::Zero},
    {.handler = "Function_setBuildablesSnap", .checks = {absent(0, "Function_setBuildablesSnap: requires argument")}},
    {.handler = "Function_setBuildingSupportSystem",
     .checks = {fewer(3, "Function_setBuildingSupportSystem: requires 3 arg"),
                absent(0, "Function_setBuildingSupportSystem: requires NON-null arg [0]"),
                absent(1, "Function_setBuildingSupportSystem: requires NON-null arg [1]"),
                absent(2, "Function_setBuildingSupportSystem: requires NON-null arg [2]")}},
    {.handler = "Function_findFirstConstructableWithType",
     .checks = {countNot(1, "Function_findFirstConstructableWithType: requires one argument"),
                absent(0, "Function_findFirstConstructableWithType: given argument is NULL")}},
    {.handler = "Function_getHarvestRatioMeat", .checks = {noObject(0, "Function_getHarvestRatioMeat: requires NON-null object")}},
    {.handler = "Function_getHarvestRatioRock", .checks = {noObject(0, "Function_getHarvestRatioRock: requires NON-null object")}},
    {.handler = "Function_getHarvestRatioGrass",
     .checks = {noObject(0, "Function_getHarvestRatioGrass: requires NON-null object")}},
    {.handler = "Function_getHarvestRatioTree", .checks = {noObject(0, "Function_getHarvestRatioTree: requires NON-null object")}},
};

}  // namespace

// The table is passed as a template argument, which is why kRows must be constexpr with static
// storage. A new built-in needs only a new row there; nothing has to be added here.
void addItemHandlers(HandlerTable& table) { addRows<kRows>(table); }

}  // namespace SVM::FunctionAccessors
