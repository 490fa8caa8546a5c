// The character page on the garage's presentation character in the real
// menu scene: what each list shows, previews, putting on for 100 gold, the
// colour grid's cells and edges, and the look coming back on leaving.
#include "menu_fixture.h"

#include "ui/menu/content_character.h"

#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/garage.h"
#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/random.h"
#include "engine/text.h"

namespace {

using namespace ui_test;

// Runs the character page on the garage's real figure and checks its lists, previews, purchases
// and colour grid. open() boots the menu, makes sure the figure stands there and clicks through to
// the page; the other helpers need it to have run. Choosing an entry changes the figure's look,
// while "put_on" takes gold through a hook and stores the choice in System_SimplyData. The tests
// therefore compare three places: the page's entries, the clothes on the figure and the stored
// values. The destructor resets the garage's static values, which would otherwise carry over into
// the next test.
class CharacterPage : public MenuFixture {
 protected:
  CharacterPage() {
    // Services and scenes are registered before open() boots the menu scene that uses them.
    builtin_characters::declareServices();
    builtin_characters::registerScenes(engine);
    // Takes the whole amount or nothing: with 50 gold a price of 100 is refused and the 50 stay.
    uiHooks.tryTakeGold = [this](int amount) {
      if (gold < amount) return false;
      gold -= amount;
      return true;
    };
  }
  ~CharacterPage() override {
    GarageController::wantedChType = CharacterType::BopBop;
    GarageController::wasFirstTimeSetup = false;
  }
  // The menu with its garage figure, the character page open on its first view.
  Content_Character& open() {
    bootMenu();
    builtin_characters::ensureManager(engine);
    // The figure is asked for directly and given some frames to appear before the page that works
    // on it is opened.
    if (auto* garage = engine.findObjectOfType<GarageController>()) garage->spawnPresentationChar();
    frames(12);
    click("Btn_Character");
    page = component<Content_Character>("Content_Character");
    EXPECT_TRUE(page);
    EXPECT_TRUE(figure());
    return *page;
  }
  // Looked up afresh on each call, because the garage replaces the figure when the model changes
  // and a kept pointer would go stale.
  eng::Object* figure() const { return find("PresentationCharacter"); }
  CharacterClothes* clothes() const { return figure() ? figure()->getComponent<CharacterClothes>() : nullptr; }
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& h : page->clothItems) out.push_back(h->txt_title->text());
    return out;
  }
  ClothViewItem& entry(const std::string& title) const {
    for (const auto& h : page->clothItems)
      if (h->txt_title->text() == title) return *h;
    // This marks the test as failed but does not end it, so a valid entry still has to be
    // returned. That needs a list with at least one entry.
    ADD_FAILURE() << "no entry " << title;
    return *page->clothItems.front();
  }
  eng::Color background(const std::string& title) const { return entry(title).bg->color(); }
  // Calls the page's handler directly with the entry that has this title, without a click on the
  // button.
  void select(const std::string& title) { page->OnClothItemSelected(&entry(title)); }

  int gold = 0;
  Content_Character* page = nullptr;
};

TEST_F(CharacterPage, TheFirstVisitListsThePlayableModelsWithTheStoredOneInGreen) {
  open();
  EXPECT_EQ(page->txt_clothViewTitle->text(), "CHARACTERS");
  const std::vector<std::string> models = entries();
  ASSERT_EQ(models.size(), 7u);
  // Upper-casing a title must leave it as it is, which checks the case without fixing the names.
  for (const std::string& m : models) EXPECT_EQ(m, eng::toUpper(m));
  EXPECT_EQ(page->clothItems[0]->clothId, 21);
  EXPECT_EQ(page->clothItems[6]->clothId, 27);
  EXPECT_EQ(page->clothItems[0]->bg->color(), page->activeColor) << "model 21 is the stored one";
  EXPECT_EQ(page->clothItems[1]->bg->color(), page->defColor);
  EXPECT_TRUE(shown("Btn_Wear"));
  // The box is lower while the Wear button is shown; the default view, which hides that button,
  // has it at 354.42.
  EXPECT_EQ(page->middleBox->sizeDelta().y, 228.0f);
}

TEST_F(CharacterPage, EachViewListsItsEntries) {
  open();
  // Read from the figure, so the expected counts follow its real wardrobe. The lists have one
  // entry more, for "NONE".
  const size_t shirts = clothes()->shirts.size();
  struct Case {
    const char* action;
    const char* title;
    std::vector<std::string> first;  // the first entries, in order
    size_t count;
  };
  const Case cases[] = {
      {"show_skins", "SKINS", {"BLACK", "RED", "BLUE", "YELLOW", "ORANGE", "PURPLE", "GREEN", "ZOMBIE"}, 8},
      {"show_skin_colors", "SKIN COLORS", {"DEFAULT", "COLOR 1", "COLOR 2", "COLOR 3", "COLOR 4"}, 5},
      {"show_shirts", "SHIRTS", {"NONE"}, shirts + 1},
      {"show_shoes", "Shoes", {"NONE"}, clothes()->shoes.size() + 1},
      {"show_legs", "PANTS", {"NONE"}, clothes()->legs.size() + 1},
      {"show_default", "APPAREL", {"CHARACTER", "SKINS"}, 2 + figure()->getComponent<CharacterAddons>()->cats.size()},
  };
  for (const Case& c : cases) {
    page->DoAction(c.action);
    EXPECT_EQ(page->txt_clothViewTitle->text(), c.title) << c.action;
    const std::vector<std::string> shownEntries = entries();
    EXPECT_EQ(shownEntries.size(), c.count) << c.action;
    // Both bounds are needed, as a list that came out too short would otherwise be read past its
    // end.
    for (size_t i = 0; i < c.first.size() && i < shownEntries.size(); ++i) EXPECT_EQ(shownEntries[i], c.first[i]) << c.action;
  }
  EXPECT_EQ(page->middleBox->sizeDelta().y, 354.42f);
  EXPECT_FALSE(shown("Btn_Wear"));
  // Entries 0 and 1 are CHARACTER and SKINS, so entry 2 is the first add-on category.
  EXPECT_EQ(page->clothItems[2]->cat, "addon_0");
  EXPECT_EQ(page->clothItems[2]->clothId, -50);

  // The add-on category entry opens its list: "None" first.
  page->OnClothItemSelected(page->clothItems[2].get());
  EXPECT_EQ(entries().front(), "NONE");
  EXPECT_EQ(page->clothItems.front()->cat, "addon_cat_0");

  page->DoAction("show_nothing_known");
  EXPECT_EQ(entries().front(), "NONE") << "an unknown view keeps the list";
}

TEST_F(CharacterPage, PuttingOnStoresEachCategoryForAHundredGold) {
  open();
  gold = 1000;
  struct Case {
    const char* view;
    const char* entry;
    const char* key;
    int value;
    const char* toast;
  };
  // Rows without an entry title are found by the id in value. The stored id need not be the
  // position in the list: YELLOW is entry 3 and stores 3, but COLOR 2 is entry 2 and stores 5.
  // "NONE" stores -1.
  const Case cases[] = {
      {"show_skins", "YELLOW", "skin_id", 3, "YOUR SKIN HAS BEEN CHANGED"},
      {"show_skin_colors", "COLOR 2", "skin_color_id", 5, "YOUR SKIN COLOR HAS BEEN CHANGED"},
      {"show_shirts", nullptr, "cloth_shirt", 1, "YOUR SHIRT HAS BEEN CHANGED"},
      {"show_shoes", "NONE", "cloth_shoes", -1, "YOUR SHOES HAVE BEEN CHANGED"},
      {"show_legs", nullptr, "cloth_legs", 1, "YOUR PANTS HAVE BEEN CHANGED"},
      {"show_models", nullptr, "model_id", 23, "YOUR CHARACTER HAS BEEN CHANGED"},
  };
  // Shoes and legs start from values other than those chosen below, because putting on what is
  // already stored takes no gold.
  System_SimplyData::SetInt("cloth_shoes", 2);
  System_SimplyData::SetInt("cloth_legs", 0);
  int spent = 0;
  for (const Case& c : cases) {
    // Builds the view's list, so the entry is searched for after this line and not kept from one
    // row to the next.
    page->DoAction(c.view);
    ClothViewItem* item = nullptr;
    for (const auto& h : page->clothItems)
      if (c.entry ? h->txt_title->text() == c.entry : h->clothId == c.value) item = h.get();
    ASSERT_TRUE(item) << c.view;
    page->OnClothItemSelected(item);
    page->DoAction("put_on");
    // Counts up over the rows: six purchases take 600 of the 1000 gold.
    spent += 100;
    EXPECT_EQ(gold, 1000 - spent) << c.view;
    EXPECT_EQ(System_SimplyData::GetInt(c.key), c.value) << c.view;
    EXPECT_EQ(toasts.back(), c.toast);
    EXPECT_EQ(page->txt_clothViewTitle->text(), "APPAREL") << "put on ends in the default view";
    if (std::string(c.key) == "model_id") {
      EXPECT_EQ(GarageController::wantedChType, CharacterType::Fimbolo);
      frames(3);  // the garage rebuilds the figure as the new model
    }
  }
  // The shirt's colour went with it: the previewed colour id of the selection.
  const int shirtColour = System_SimplyData::GetInt("cloth_shirt_colorId");
  // The test picks no colour itself, so it checks the range: the grid has 4 by 4 cells with the
  // ids 0 to 15.
  EXPECT_GE(shirtColour, 0);
  EXPECT_LE(shirtColour, 15);
}

TEST_F(CharacterPage, NothingSelectedOrNothingNewTakesNoGold) {
  open();
  gold = 300;
  page->DoAction("put_on");
  EXPECT_EQ(gold, 300) << "no entry is selected";
  select(page->clothItems[0]->txt_title->text());  // model 21, the stored model
  page->DoAction("put_on");
  EXPECT_EQ(gold, 300) << "the stored model again";

  gold = 50;
  page->DoAction("show_skins");
  select("GREEN");
  page->DoAction("put_on");
  // The price could not be paid, so the skin is still 0 and not the one just selected.
  EXPECT_EQ(System_SimplyData::GetInt("skin_id"), 0);
  EXPECT_EQ(page->txt_clothViewTitle->text(), "SKINS") << "the view stays";
}

TEST_F(CharacterPage, TheWornPiecePreviewsItsStoredColourAndTheGridStoresItsNewOneAtOnce) {
  open();  // a first run: the garage has stored no clothes
  // Stored before the shirts are listed, so that the list can mark shirt 2 as the worn one.
  System_SimplyData::SetInt("cloth_shirt", 2);
  System_SimplyData::SetInt("cloth_shirt_colorId", 7);
  gold = 0;
  page->DoAction("show_shirts");
  ClothViewItem* worn = nullptr;
  ClothViewItem* other = nullptr;
  for (const auto& h : page->clothItems) {
    if (h->clothId == 2) worn = h.get();
    if (h->clothId == 0) other = h.get();
  }
  ASSERT_TRUE(worn && other);
  EXPECT_EQ(worn->bg->color(), page->activeColor);
  page->OnClothItemSelected(worn);
  // Selecting the worn shirt starts from its stored colour, 7, and puts the same colour on the
  // figure.
  EXPECT_EQ(page->selectedClothColorId, 7);
  EXPECT_EQ(clothes()->curShirt, 2);
  EXPECT_EQ(clothes()->lastColor_shirt, System_Main::ClothColorIdToColor(7));

  page->OnCharacterColorPickerChangedColor(3);
  EXPECT_EQ(System_SimplyData::GetInt("cloth_shirt_colorId"), 3) << "the worn piece keeps the colour at once";
  page->OnCharacterColorPickerChangedColor(-4);  // an edge pick never stores outside the table
  // -4 lies below the table and is stored as its lowest id, 0.
  EXPECT_EQ(System_SimplyData::GetInt("cloth_shirt_colorId"), 0);

  page->OnClothItemSelected(other);
  EXPECT_EQ(other->bg->color(), page->selectedColor);
  EXPECT_EQ(clothes()->curShirt, 0);
  page->OnCharacterColorPickerChangedColor(9);
  // The store still has the 0 from the clamped pick, so the 9 went no further than the figure.
  EXPECT_EQ(System_SimplyData::GetInt("cloth_shirt_colorId"), 0) << "an unworn piece changes only the preview";
  EXPECT_EQ(page->selectedClothColorId, 9);
  // Recolouring the worn shirt is free: it worked with no gold at all.
  EXPECT_EQ(gold, 0);
}

TEST_F(CharacterPage, TakingOffAndLeavingBringsTheStoredLookBack) {
  open();
  System_SimplyData::SetInt("cloth_shirt", 1);
  System_SimplyData::SetInt("cloth_legs", 0);
  // The values were stored after the page had opened; showing the default view dresses the figure
  // from them.
  page->DoAction("show_default");
  EXPECT_EQ(clothes()->curShirt, 1);
  // Undresses the figure but leaves the stored ids alone, which is why leaving the page can bring
  // shirt 1 and legs 0 back.
  page->DoAction("take_off_cloth");
  EXPECT_EQ(clothes()->curShirt, -1);
  EXPECT_EQ(clothes()->curLegs, -1);
  click("Btn_CharacterHome");
  EXPECT_EQ(clothes()->curShirt, 1);
  EXPECT_EQ(clothes()->curLegs, 0);
  click("Btn_Character");
  EXPECT_EQ(page->txt_clothViewTitle->text(), "APPAREL") << "later visits open on the default view";
}

TEST(CharacterPageGrid, CellsShowIdsFromTheTopRightDownAndEdgePicksAreClamped) {
  struct Cell {
    int column, row, id;
  };
  // Rows count from the bottom and columns from the left, and the ids fit 15 - column - 4 * row.
  // Column 2 in row 3 gives 15 - 2 - 12 = 1.
  for (const Cell c : {Cell{0, 0, 15}, {3, 0, 12}, {0, 1, 11}, {3, 3, 0}, {2, 3, 1}})
    EXPECT_EQ(ClothColorPicker::idForCell(c.column, c.row), c.id);

  struct Pick {
    float u, v;  // across from the left, down from the top
    std::optional<int> id;
  };
  // A point is scaled to the 4 by 4 grid, with v turned round to count rows from the bottom. At
  // (0.3, 0.3) that is column 1, row 2, so 15 - 1 - 8 = 6. At (0.5, 0) the row is 4 and the id -3,
  // clamped to 0. At (1, 0.9) the column is 4, which gives 11. Points outside 0 to 1 pick nothing.
  const Pick picks[] = {
      {0.1f, 0.9f, 15},   // bottom-left cell
      {0.9f, 0.9f, 12},
      {0.9f, 0.1f, 0},    // top-right cell
      {0.3f, 0.3f, 6},    // column 1, row 2 from the bottom
      {0.5f, 0.0f, 0},    // the top edge reaches past the grid: clamped
      {1.0f, 0.9f, 11},   // the right edge wraps into the next row up
      {1.0f, 0.0f, 0},
      {1.01f, 0.5f, std::nullopt},
      {0.5f, -0.01f, std::nullopt},
  };
  for (const Pick& p : picks) EXPECT_EQ(ClothColorPicker::pickAt(p.u, p.v), p.id) << p.u << ", " << p.v;
}

}  // namespace
