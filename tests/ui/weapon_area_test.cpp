// The HUD's weapon area, the switch to the build-mode buttons and the build
// window's title and requirement boxes, from the HUD's scene.
#include "hud_fixture.h"

#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"

#include <map>

namespace ui_test {
namespace {

// Sets up the HUD panel on stubbed inventory, item and weapon hooks and checks what it displays.
// The hooks read the fixture's slots map and weaponTable flag at call time, so a test changes
// those members first and then calls a panel method to see the effect. The build tests put their
// own lambdas in the active-piece hooks and add a player before the first update, because the
// build window is left as it was when there is no player. The last test calls the identifier
// spacing helper directly.
class WeaponArea : public HudFixture {
 protected:
  WeaponArea() {
    // The system has to be loaded first: its singleton owns the panel that the next lines and the
    // tests work on.
    load<System_HUD>();
    panel = System_HUD::singleton->uiHud.get();
    // The requirement boxes are built from this template, so it is set before a test can refresh
    // the build window.
    panel->buildableItemTemplate = makeItemBoxTemplate(engine);
    // A slot type missing from the map reads as an empty slot, so a test empties a slot by erasing
    // its entry rather than by storing ItemType::None.
    uiHooks.inventorySlotOfSlotType = [this](SlotType s) -> std::optional<UiInventorySlot> {
      auto it = slots.find(s);
      if (it == slots.end()) return std::nullopt;
      return it->second;
    };
    uiHooks.itemInfo = [](ItemType t) -> std::optional<UiItemInfo> {
      switch (t) {
        case ItemType::WP_Ak47: return UiItemInfo{"AK-47", "", ItemClass::Gun, true};
        case ItemType::WP_Revolver: return UiItemInfo{"Revolver", "", ItemClass::Gun, true};
        case ItemType::Axe: return UiItemInfo{"Axe", "", ItemClass::MeleeWeapon, true};
        case ItemType::Hammer: return UiItemInfo{"Hammer", "", ItemClass::MeleeWeapon, true};
        case ItemType::Grenade: return UiItemInfo{"Grenade", "", ItemClass::Throwable, false};
        case ItemType::Plank: return UiItemInfo{"Plank", "", ItemClass::Standard, false};
        case ItemType::Nails: return UiItemInfo{"Nails", "", ItemClass::Standard, false};
        // Torch and the made-up type 400 both end here, which gives the tests a held item and a
        // build requirement without an entry.
        default: return std::nullopt;
      }
    };
    uiHooks.weaponTableExists = [this] { return weaponTable; };
    // Three outcomes are covered: a clip size of 30 is shown after the held count, a clip size of
    // 0 is shown as "oo", and an item without a template falls back to what its item class calls
    // for.
    uiHooks.weaponDefForItemType = [](ItemType t) -> std::optional<UiWeaponDef> {
      if (t == ItemType::WP_Ak47) return UiWeaponDef{ItemType::WP_Ak47, 30};
      if (t == ItemType::WP_Revolver) return UiWeaponDef{ItemType::WP_Revolver, 0};
      return std::nullopt;
    };
  }
  std::string name() const { return panel->weaponName->text(); }
  std::string ammo() const { return panel->txt_ammo->text(); }
  UI_HUD* panel = nullptr;
  std::map<SlotType, UiInventorySlot> slots;
  bool weaponTable = true;
};

// The rows share one panel and their order matters. A row that shows nothing, and the fists row
// too, leaves activeItemType alone, so those rows expect the Grenade set by the fourth row. Moving
// or inserting a row changes what the later ones must expect.
TEST_F(WeaponArea, TheActiveSlotsItemAndAmmunition) {
  struct Case {
    const char* what;
    SlotType slot;
    std::optional<UiInventorySlot> held;
    bool weaponTable;
    const char* name;
    const char* ammo;
    ItemType active;
  };
  const Case cases[] = {
      {"a gun with its clip", SlotType::Weapon1, UiInventorySlot{ItemType::WP_Ak47, 12}, true, "AK-47", "12/30",
       ItemType::WP_Ak47},
      {"a gun template without a clip", SlotType::Weapon2, UiInventorySlot{ItemType::WP_Revolver, 6}, true, "Revolver",
       "oo", ItemType::WP_Revolver},
      {"a melee item", SlotType::Weapon3, UiInventorySlot{ItemType::Axe, 1}, true, "Axe", "oo", ItemType::Axe},
      {"an item without a weapon template", SlotType::Weapon4, UiInventorySlot{ItemType::Grenade, 3}, true, "Grenade",
       "3", ItemType::Grenade},
      {"no weapon table: nothing", SlotType::Weapon1, UiInventorySlot{ItemType::WP_Ak47, 12}, false, "", "",
       ItemType::Grenade},
      {"an empty slot", SlotType::Weapon1, std::nullopt, true, "", "", ItemType::Grenade},
      {"an item without an entry", SlotType::Weapon1, UiInventorySlot{ItemType::Torch, 1}, true, "", "",
       ItemType::Grenade},
      {"fists", SlotType::Fists, std::nullopt, true, "Fists", "-", ItemType::Grenade},
      {"another slot kind", SlotType::Backpack, UiInventorySlot{ItemType::Plank, 5}, true, "", "", ItemType::Grenade},
  };
  for (const Case& c : cases) {
    // Without this, the item of an earlier row would still be in its slot, and the empty Weapon1
    // row would find the rifle again.
    slots.clear();
    if (c.held) slots[c.slot] = *c.held;
    weaponTable = c.weaponTable;
    // Raised before each call so that the check below proves this call lowered it, even in the
    // rows that show no item.
    panel->pointerFlash = true;
    panel->OnLocalPlayerChangedActiveWeapon(c.slot);
    EXPECT_EQ(name(), c.name) << c.what;
    EXPECT_EQ(ammo(), c.ammo) << c.what;
    EXPECT_EQ(panel->activeItemType, c.active) << c.what;
    EXPECT_FALSE(panel->pointerFlash) << c.what;
  }
}

TEST_F(WeaponArea, TheHammerAndWrenchSwitchToBuildingMode) {
  int windowRefreshes = 0;
  // The hook counts window refreshes and offers no piece, so the count rises without the window
  // having anything to draw.
  uiHooks.activeBuildPiece = [&windowRefreshes]() -> std::optional<UiBuildPiece> {
    ++windowRefreshes;
    return std::nullopt;
  };
  addPlayer();
  slots[SlotType::Weapon2] = {ItemType::Hammer, 1};
  // Firing with the hammer in the slot is enough to enter building mode; the later steps go
  // through UpdateWeaponHUD instead.
  panel->OnLocalPlayerFire(SlotType::Weapon2);
  EXPECT_TRUE(panel->buildingMode);
  EXPECT_TRUE(panel->buildableWindow->activeSelf());
  for (const auto& b : panel->buttonsForBuildMode) EXPECT_TRUE(b->activeSelf()) << b->name();
  for (const auto& b : panel->buttonsForWeaponMode) EXPECT_FALSE(b->activeSelf()) << b->name();
  EXPECT_EQ(windowRefreshes, 1);
  panel->SetBuildingMode(true);
  EXPECT_EQ(windowRefreshes, 1) << "switched on twice, the window is refreshed once";
  // The hammer is still in the slot here, so the switching flag alone must turn the mode off.
  player.switchingWeapon = true;
  panel->UpdateWeaponHUD(SlotType::Weapon2);
  EXPECT_FALSE(panel->buildingMode) << "off during a weapon switch";
  player.switchingWeapon = false;
  slots[SlotType::Weapon2] = {ItemType::WP_Wrench, 1};
  panel->UpdateWeaponHUD(SlotType::Weapon2);
  EXPECT_TRUE(panel->buildingMode);
  // The player is no longer switching weapons, so only the missing item can end the mode this
  // time.
  slots.clear();
  panel->UpdateWeaponHUD(SlotType::Weapon2);
  EXPECT_FALSE(panel->buildingMode) << "an empty weapon slot turns it off";
  EXPECT_FALSE(panel->buildableWindow->activeSelf());
  for (const auto& b : panel->buttonsForWeaponMode) EXPECT_TRUE(b->activeSelf()) << b->name();
}

// A build piece is titled from its type name and a construction from its item type, which is why
// the construction rows leave the name empty. The numbers come from a zero-based index and a
// total: index 2 of 12 reads "(3/12)". Floor_Catcher has a title of its own instead of its
// spaced-out name.
TEST_F(WeaponArea, BuildWindowTitles) {
  struct Case {
    std::string typeName;
    bool construction;
    ItemType type;
    const char* title;
  };
  const Case cases[] = {
      {"Floor_Catcher", false, ItemType::None, "Items Net (3/12)"},
      {"WallWithWindow", false, ItemType::None, "Wall With Window (3/12)"},
      {"PillarHorizontal", false, ItemType::None, "Pillar Horizontal (3/12)"},
      {"Stairs_Wide", false, ItemType::None, "Stairs Wide (3/12)"},
      {"", true, ItemType::WP_Turret1, "Turret (3/12)"},
      {"", true, ItemType::Cn_WaterPurifier, "Water distiller (3/12)"},
      {"", true, ItemType::Cn_StandingTorch, "Standing torch (3/12)"},
      {"", true, ItemType::Cn_PalmBox, "Palm box (3/12)"},
      {"", true, ItemType::Cn_SeedBox, "Seed box (3/12)"},
      {"", true, ItemType::Cn_Cooker, "Cooker (3/12)"},
  };
  addPlayer();
  panel->SetBuildingMode(true);
  for (const Case& c : cases) {
    const UiBuildPiece piece{c.typeName, c.type, 2, 12, {}, {}};
    // In each row just one of the two hooks offers the piece. Both lambdas hold references to this
    // pass's locals, so they must be replaced in the next pass, or cleared after the loop, before
    // the window is updated again.
    uiHooks.activeBuildPiece = [&]() -> std::optional<UiBuildPiece> {
      if (c.construction) return std::nullopt;
      return piece;
    };
    uiHooks.activeConstruction = [&]() -> std::optional<UiBuildPiece> {
      if (!c.construction) return std::nullopt;
      return piece;
    };
    panel->UpdateBuildableWindow();
    EXPECT_EQ(panel->buildableWindowTitle->text(), c.title);
    EXPECT_TRUE(panel->buildableWindowItems.empty()) << "a piece without requirements shows no boxes";
  }
  // With both hooks unset the update must still be callable, and the title of the last row stays.
  uiHooks.activeBuildPiece = nullptr;
  uiHooks.activeConstruction = nullptr;
  panel->UpdateBuildableWindow();
  EXPECT_EQ(panel->buildableWindowTitle->text(), "Cooker (3/12)") << "neither mode: nothing changes";
  removePlayer();
  // A piece is on offer again and would read "Floor (1/1)", so only the missing player can keep
  // the old title.
  uiHooks.activeBuildPiece = [] { return std::optional<UiBuildPiece>(UiBuildPiece{"Floor", ItemType::None, 0, 1, {}, {}}); };
  panel->UpdateBuildableWindow();
  EXPECT_EQ(panel->buildableWindowTitle->text(), "Cooker (3/12)") << "no player: nothing changes";
}

TEST_F(WeaponArea, RequirementBoxesListTheCost) {
  addPlayer();
  // Types and counts are matched by position. Skipping type 400 must also skip its count of 1, so
  // Nails keeps 2 and does not slide onto its neighbour's number.
  UiBuildPiece piece{"Floor", ItemType::None, 0, 5, {ItemType::Plank, static_cast<ItemType>(400), ItemType::Nails}, {4, 1, 2}};
  // The piece is captured by reference, so the edits to it further down reach the next update
  // without setting the hook again.
  uiHooks.activeBuildPiece = [&piece] { return std::optional<UiBuildPiece>(piece); };
  panel->SetBuildingMode(true);
  ASSERT_EQ(panel->buildableWindowItems.size(), 2u) << "the unknown item type is skipped";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "unknown item type 400"));
  std::vector<std::pair<std::string, std::string>> boxes;
  for (const auto& h : panel->buildableWindowItems) {
    eng::Object* box = h.get();
    EXPECT_EQ(box->parent(), panel->buildableWindowContent.get());
    EXPECT_FLOAT_EQ(box->localScale().x, 0.55f);
    // The boxes only display a cost: the touch trigger is gone, the button is present but
    // disabled, and dragging is off.
    EXPECT_EQ(box->getComponent<eng::ui::EventTrigger>(), nullptr) << "no touch handling";
    EXPECT_FALSE(box->getComponent<eng::ui::Button>()->enabled());
    auto* slot = box->getComponent<TestItemBox>();
    EXPECT_EQ(slot->type, UI_ItemBoxType::CraftingIngredients);
    EXPECT_FALSE(slot->draggable);
    boxes.emplace_back(slot->shownName, slot->shownCount);
  }
  EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{"Plank", "4"}, {"Nails", "2"}}));
  piece.reqTypes = {ItemType::Nails};
  piece.reqCnts = {9};
  panel->UpdateBuildableWindow();
  // The list is already down to one box after the update, but the replaced objects may stay under
  // the content node until a frame has run, so the children are counted after it.
  frame();
  EXPECT_EQ(panel->buildableWindowItems.size(), 1u);
  EXPECT_EQ(panel->buildableWindowContent->childCount(), 1) << "the old boxes are gone";
}

// The helper only inserts spaces in these rows and keeps every character, so "ABC", which has no
// small letter or digit to split at, and empty text come back unchanged.
TEST_F(WeaponArea, JoinedIdentifiersAreSpacedOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"WallWithWindow", "Wall With Window"},
      {"HTMLParser", "HTML Parser"},          // capitals before a word keep together
      {"Floor2x2", "Floor 2x 2"},             // a letter before a digit, a small letter before a capital
      {"Cn_Cooker", "Cn _ Cooker"},           // only a result that still starts "Cn_" loses it
      {"ABC", "ABC"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UI_HUD::HELPER_FormatFixEnumStringToSpaced(in), out) << in;
}

}  // namespace
}  // namespace ui_test
