// The item, gold and combat built-ins on the survival services: items given
// to and counted in the player's inventory, pickups copied from the item
// manager's templates and what they hold, the gold balance, recipe objects and
// the default explosion.

#include "builtin_fixture.h"
#include "case_table.h"

#include "characters/weapons/weapon_manager.h"
#include "script/global_variables.h"
#include "script_api/handles.h"
#include "survival/survival_fixture.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;
using Items = ScriptCases<survival_test::SurvivalTest>;

// The count 2.9 is cut to 2 and a missing count means 1, so the two calls give 3 stones. An item
// that was not given counts as 0, and so do the two calls that pass plain numbers.
TEST_F(Items, GivenItemsAreCountedWithTruncatedCounts) {
  EXPECT_EQ(run("givePlayerItem(\"Stone\", 2.9); givePlayerItem(\"Stone\"); printf(getPlayerItemCount(\"Stone\")); "
                "printf(getPlayerItemCount(\"Axe\")); printf(getItemCount(1, 2)); printf(hasItem(1, 2));"),
            (std::vector<std::string>{"3", "0", "0", "0"}));
  // Reads the inventory directly, so the result does not rest on the script's own counting
  // built-in.
  EXPECT_EQ(inventory().getItemCount(ItemType::Stone), 3);
  run("givePlayerItem(\"no such thing\", 1);");
  EXPECT_TRUE(log.contains(L::Warning, "Unknwon weapon no such thing"));
}

// The balance runs 10, still 10 after giving 0, 6 after taking 4, and 0 after taking 6, which
// shows that the whole balance may be taken. The next request for 1 fails, shows the toast and
// leaves 0, not -1.
TEST_F(Items, GoldIsTakenOnlyWhenTheBalanceHoldsIt) {
  EXPECT_EQ(run("giveGold(10); giveGold(0); printf(getGold()); printf(tryTakeGold(4)); printf(getGoldCount()); "
                "printf(tryTakeGold(6)); printf(tryTakeGold(1)); printf(getGold());"),
            (std::vector<std::string>{"10", "1", "6", "1", "0", "0"}));
  EXPECT_TRUE(toasted("Not enough gold!"));
  EXPECT_EQ(System_Gold::GetGold(), 0);
}

TEST_F(Items, PickupsTellTheirTypeAndLabel) {
  // Sets up the item manager first, because spawnWeapon copies its templates.
  itemManager();
  const ItemInfo* axe = System_Items::GetItemInfo(ItemType::Axe);
  ASSERT_TRUE(axe);
  // The label is compared with the item's own Name, so the test holds if that text changes. An
  // object that is no pickup has a NULL type, and an unknown name spawns nothing.
  EXPECT_EQ(run("w = spawnWeapon(\"Axe\"); g = createGameObject(\"G\"); printf(getItemType(w)); "
                "printf(getItemLabel(w)); printf(isNULL(getItemType(g))); printf(isNULL(spawnWeapon(\"none\")));"),
            (std::vector<std::string>{"Axe", axe->Name, "1", "1"}));
  EXPECT_TRUE(log.contains(L::Info, "Failed to isntantiate None from name none"));
  // The script renames the pickup so that the test can find it in the scene by a name that nothing
  // else here uses.
  run("w = spawnWeapon(\"Stone\"); w.name = \"Found\"; setPickUpHandler(w, \"picked\");");
  eng::Object* found = engine.find("Found");
  ASSERT_TRUE(found);
  const ItemPickup* pickup = found->getComponent<ItemPickup>();
  ASSERT_TRUE(pickup && pickup->onPlayerPickup);
  // The handler is stored with the script file in front of the function name, so the bare "picked"
  // becomes "t.txt::picked".
  EXPECT_EQ(pickup->onPlayerPickup->toCall, (std::vector<std::string>{"t.txt::picked"}));
}

// Both recipes are made from the same arguments, yet renaming a leaves b as "r", so they share no
// object. A recipe with only a name is NULL without being logged as a problem. The last two calls
// are checked only for causing no problem.
TEST_F(Items, RecipesAreNewScriptObjectsEachTime) {
  EXPECT_EQ(run("a = createRecipe(\"r\", \"x\", \"y\"); b = createRecipe(\"r\", \"x\", \"y\"); l = createRecipesList(\"L\"); "
                "printf(isNULL(createRecipe(\"r\"))); a.name = \"first\"; printf(b.name); printf(l.name); "
                "setIngredient(a, \"Stone\", 3); addRecipe(l, a);"),
            (std::vector<std::string>{"1", "r", "L"}));
  EXPECT_TRUE(problems().empty());
}

TEST_F(Items, TheDefaultExplosionShowsOnlyWithoutArguments) {
  auto* weapons = engine.createObject("WeaponManager")->addComponent<WeaponManager>();
  weapons->pfb_explosion = engine.createTemplate("Explosion");
  frame();
  // The script keeps the effect in a session global so that the test can still reach it after the
  // script has ended. With an argument the call gives no value.
  EXPECT_EQ(run("e = createExplosion(); setSessionGlobal(\"fx\", e); printf(isNULL(e)); printf(getPosition(e)); printf(isNULL(createExplosion(1)));"),
            (std::vector<std::string>{"0", "(0.00, 0.00, 0.00)", "1"}));
  // The effect goes back to its pool after 2 seconds.
  eng::Object* fx = SVM::sceneObjectOf(SVM::SessionGlobalVariables::Singleton().getVariable("fx"));
  ASSERT_TRUE(fx);
  EXPECT_TRUE(fx->activeSelf());
  // At 60 frames a second, 130 frames are about 2.17 seconds, just past the time at which the
  // effect is returned.
  for (int i = 0; i < 130; ++i) frame();
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(run("printf(isNULL(spawnVehicle(\"Jeep\", makeVec3(1, 0, 1))));"), (std::vector<std::string>{"1"}));
}

// In these rows g is the object made by the setup text passed to expectMessages below, and abs()
// stands for an argument without a value. The level belongs to the expectation: getItemCount and
// hasItem log errors where the others warn.
const CallMessage kItemMessages[] = {
    {"getPlayerItemCount()", L::Warning, "Function_getPlayerItemCount: got NULL arguments"},
    {"getPlayerItemCount(abs())", L::Warning, "Function_getPlayerItemCount: got NULL argument"},
    {"getItemCount()", L::Error, "Function_getItemCount: requires one argument"},
    {"hasItem(1, abs())", L::Error, "Function_hasItem: requires 2 arguments"},
    {"setItemCount(g, abs())", L::Warning, "Function_setItemCount: second argument should be count"},
    {"giveAll(abs())", L::Warning, "Function_giveAll: [first argument] requires gameobject, given NULL !"},
    {"addItemToContainer(g)", L::Warning, "Function_addItemToContainer: requires two arguments (at least)"},
    {"giveGold()", L::Warning, "Requires one argument."},
    {"tryTakeGold(abs())", L::Warning, "Requires one argument."},
    {"takeFunds(g, \"x\")", L::Warning, "Function_takeFunds: at least 3 args needed"},
    {"findFirstConstructableWithType(1, 2)", L::Warning, "Function_findFirstConstructableWithType: requires one argument"},
    {"getHarvestRatioTree(5)", L::Warning, "Function_getHarvestRatioTree: requires NON-null object"},
    {"spawnWeapon()", L::Warning, "Function_spawnWeapon: NULL name given"},
    {"getItemLabel(5)", L::Warning, "Function_getItemLabel: NULL object given"},
};

// The two calls after the table answer with a value where the table's calls are refused: an
// unknown name gives the type None, and takeFunds with its three arguments gives 0.
TEST_F(Items, ARefusedCallLogsItsOneMessage) {
  expectMessages(*this, kItemMessages, "g = createGameObject(\"G\"); ");
  EXPECT_EQ(run("printf(getItemTypeForGodName(\"x\")); printf(takeFunds(createGameObject(\"G\"), \"x\", 1));"),
            (std::vector<std::string>{"None", "0"}));
}

}  // namespace
}  // namespace script_api_test
