// Crafting: a recipe takes its ingredients and adds one made item, and says
// so; without a recipe, without the ingredients or without a place for the
// made item nothing changes.
#include "survival_fixture.h"

namespace {

using survival_test::SurvivalTest;
using T = ItemType;
using Texts = std::vector<std::string>;

// Runs the crafting service against a real inventory: a test adds ingredients, asks for an item
// and reads the outcome from the slots, the toasts and the log. Success must take the ingredients
// and add the item together, and a refusal must leave the slots exactly as they were. The amounts
// are picked so that a slot empties, or stays occupied, where the result depends on it.
class Crafting : public SurvivalTest {
 protected:
  System_Crafting& crafting() { return *System_Crafting::singleton; }
};

TEST_F(Crafting, ElevenRecipesInTheirOrder) {
  Texts made;
  for (const CraftableDef& d : crafting().defs) made.push_back(itemTypeName(d.createdType));
  // Comparing the whole list catches a missing, added or moved recipe at once.
  EXPECT_EQ(made, (Texts{"Rope", "EmptyMug", "FishingRod", "Axe", "WP_Harpoon", "Spear", "Hammer", "Crowbar", "Torch",
                         "Nails", "WP_Wrench"}));
  const CraftableDef* nails = crafting().FindDefForItem(T::Nails);
  ASSERT_NE(nails, nullptr);
  EXPECT_EQ(nails->reqTypes, (std::vector<T>{T::Scrap}));
  // The two lists run in parallel: the count at an index belongs to the type at the same index,
  // here 2 Scrap.
  EXPECT_EQ(nails->reqCnts, (std::vector<int>{2}));
}

TEST_F(Crafting, TwoLeavesMakeARope) {
  // Exactly the needed amount, so the leaves' slot disappears and the rope is all that is left.
  inventory().addItem(T::Leaves, 2);
  EXPECT_TRUE(crafting().CanCraft(T::Rope));
  EXPECT_TRUE(crafting().CraftItem(T::Rope));
  EXPECT_EQ(slotTexts(), (Texts{"1 Rope Backpack"}));
  EXPECT_TRUE(toasted("Successfully crafted Rope. You can find it in your Inventory."));
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Crafted Rope"));
}

TEST_F(Crafting, RefusalsChangeNothing) {
  inventory().addItem(T::Plank, 7);
  inventory().addItem(T::Rope, 2);
  const Texts before = slotTexts();
  struct Case {
    T type;
    const char* toast;
  };
  // Three different reasons to refuse: ingredients missing, an item without a recipe, and a value
  // with no item name, which the toast shows as its number.
  for (const Case& c : {Case{T::Torch, "Don't have required"}, Case{T::Plank, "Plank is not craftable."},
                        Case{static_cast<T>(400), "400 is not craftable."}}) {
    EXPECT_FALSE(crafting().CanCraft(c.type));
    EXPECT_FALSE(crafting().CraftItem(c.type));
    EXPECT_TRUE(toasted(c.toast)) << c.toast;
    EXPECT_EQ(slotTexts(), before);
  }
}

TEST_F(Crafting, AMugAlsoTellsThePlayerToFindWater) {
  std::vector<std::string> notices;
  // The hook is replaced to record both texts and the duration; an empty second text leaves the
  // two bars side by side.
  survivalHooks().fastNotification = [&](const std::string& left, const std::string& right, float seconds) {
    notices.push_back(left + "|" + right + "|" + std::to_string(static_cast<int>(seconds)));
  };
  inventory().addItem(T::Scrap, 2);
  ASSERT_TRUE(crafting().CraftItem(T::EmptyMug));
  EXPECT_EQ(notices, (Texts{"Find some water so you can fill mug.||10"}));
  EXPECT_TRUE(toasted("Successfully crafted Empty Mug. You can find it in your Inventory."));

  inventory().addItem(T::Rope, 4);
  inventory().addItem(T::Plank, 4);
  inventory().addItem(T::Scrap, 3);
  ASSERT_TRUE(crafting().CraftItem(T::FishingRod));
  ASSERT_TRUE(crafting().CraftItem(T::WP_Harpoon));
  EXPECT_TRUE(toasted("Successfully crafted Fishing Rod. You can find it in your Inventory."));
  EXPECT_TRUE(toasted("Successfully crafted Harpoon. You can find it in your Inventory."));
  EXPECT_EQ(inventory().getInventorySlotOfSlotType(SlotType::Weapon1)->type, T::FishingRod) << "equipped silently";
}

TEST_F(Crafting, AFullInventoryKeepsTheIngredients) {
  fillBackpack();
  // Two slots are freed and then taken by the scrap and the leaves, so the backpack is full again
  // but holds ingredients.
  inventory().deleteIventorySlot(inventory().slots.back());
  inventory().deleteIventorySlot(inventory().slots.back());
  inventory().addItem(T::Scrap, 5, false, true);
  inventory().addItem(T::Leaves, 2, false, true);
  ASSERT_FALSE(inventory().hasSlotTypeSpaceForSlotCount(SlotType::Backpack, 1));

  // Two scrap are enough for a mug, so some of the five would remain and keep their slot: no room
  // appears. The rope uses up both leaves, and its slot comes free.
  EXPECT_FALSE(crafting().CraftItem(T::EmptyMug));
  EXPECT_TRUE(toasted("Your inventory is full!"));
  EXPECT_EQ(inventory().getItemCount(T::Scrap), 5) << "nothing taken";
  EXPECT_TRUE(crafting().CraftItem(T::Rope)) << "the leaves' slot empties and makes room";
  EXPECT_EQ(inventory().getItemCount(T::Rope), 1);
}

}  // namespace
