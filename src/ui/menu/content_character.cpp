/*
 * Builds the looks lists, previews a tapped entry on the presentation character and writes the
 * chosen look to the preferences. DoAction is the entry point: it either fills a list or pays and
 * stores, while a tapped entry comes back through OnClothItemSelected, which turns negative ids
 * into further actions and the rest into previews. A preview changes only the figure and the
 * shared selection (entry and colour id). ProcessClothChange later stores that selection, and the
 * default view dresses the figure from the stored keys again, which discards whatever was tried
 * but not kept.
 */
#include "ui/menu/content_character.h"

#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"
#include "characters/looks/full_body_skins.h"
#include "characters/looks/looks_keys.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"
#include "core/engine_systems.h"
#include "core/simply_data.h"
#include "core/system_main.h"
#include "ui/hud/method_helpers.h"
#include "ui/menu/widget_helpers.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_data/texture.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

using namespace menu_widgets;
namespace keys = looks_keys;

namespace {

int stored(const std::string& key) { return System_SimplyData::GetInt(key); }
void store(const std::string& key, int value) { System_SimplyData::SetInt(key, value); }

int randomColorId() { return eng::random().rangeInt(0, System_Main::clothColorNum); }

// Keeps a colour id inside the palette, whether it comes from the preferences or the picker: with
// 16 colours, -5 becomes 0 and 20 becomes 15.
int clampColorId(int id) { return std::clamp(id, 0, System_Main::clothColorNum - 1); }

// The worn-piece key and its colour key of a cloth category; none for pants
// and every other category.
struct ClothKeys {
  const char* piece;
  const char* color;
};
// A category without keys here cannot be worn, recoloured or stored as a cloth. The same three
// names are tested in wearPiece and tintPiece, so a new wearable category has to be added to all
// three functions.
std::optional<ClothKeys> clothKeysOf(const std::string& cat) {
  if (cat == "shirts") return ClothKeys{keys::kClothShirt, keys::kClothShirtColorId};
  if (cat == "shoes") return ClothKeys{keys::kClothShoes, keys::kClothShoesColorId};
  if (cat == "legs") return ClothKeys{keys::kClothLegs, keys::kClothLegsColorId};
  return std::nullopt;
}

// An id of -1, the "None" entry, is passed on like any other id and stands for no piece. Other
// categories fall through without effect.
void wearPiece(CharacterClothes& c, const std::string& cat, int id) {
  if (cat == "shirts") c.setShirt(id);
  else if (cat == "shoes") c.setShoes(id);
  else if (cat == "legs") c.setLegs(id);
}

void tintPiece(CharacterClothes& c, const std::string& cat, int colorId) {
  const eng::Color colour = System_Main::ClothColorIdToColor(colorId);
  if (cat == "shirts") c.setShirtColor(colour);
  else if (cat == "shoes") c.setShoesColor(colour);
  else if (cat == "legs") c.setLegsColor(colour);
}

// Links the negative id of a navigation entry to the action it opens. These ids must stay below
// -1, because -1 is the "None" entry of the cloth lists, and above -50, where the add-on
// categories begin.
struct NavigationRow {
  int id;
  const char* action;
};
constexpr NavigationRow kNavigation[] = {
    {-12, "show_models"}, {-11, "show_skin_colors"}, {-10, "show_pants"}, {-9, "show_legs"},
    {-8, "show_shoes"},   {-7, "show_shirts"},       {-6, "show_skins"},
};

struct FixedEntry {
  const char* name;
  int id;
};
// Array order is display order, while the second value is the id that gets previewed and stored.
// Entries may be reordered freely, but changing an id changes what an already stored choice means.
constexpr FixedEntry kSkinColors[] = {{"Default", 3}, {"Color 1", 4}, {"Color 2", 5}, {"Color 3", 6}, {"Color 4", 7}};
constexpr FixedEntry kSkins[] = {{"Black", 4},  {"Red", 0},    {"Blue", 1},  {"Yellow", 3},
                                 {"Orange", 5}, {"Purple", 7}, {"Green", 6}, {"Zombie", 2}};

// The cloth lists by their action: title, category and the variation list.
struct ClothList {
  const char* action;
  const char* title;
  const char* cat;
  // A pointer to member, so one loop in showListView can walk whichever variation list the action
  // names on the figure at hand.
  std::vector<CharacterClothVariation*> CharacterClothes::*list;
};
const ClothList kClothLists[] = {
    {"show_shirts", "Shirts", "shirts", &CharacterClothes::shirts},
    {"show_shoes", "Shoes", "shoes", &CharacterClothes::shoes},
    {"show_legs", "Pants", "legs", &CharacterClothes::legs},
    {"show_pants", "Pants", "pants", &CharacterClothes::pants},
};

// The number n of `prefix` + n, n written in decimal without leading zeros.
std::optional<int> numberAfter(const std::string& text, const std::string& prefix) {
  // A bare prefix has no number and is refused, as is any text that starts differently. With the
  // prefix "addon_cat_", "addon_cat_12" gives 12.
  if (!text.starts_with(prefix) || text.size() == prefix.size()) return std::nullopt;
  const std::string digits = text.substr(prefix.size());
  // Each number has one accepted spelling: "0" passes, "07" does not.
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  // The limit of six digits keeps std::stoi well inside the range of int, so it cannot throw for a
  // long digit string.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits.size() > 6)
    return std::nullopt;
  return std::stoi(digits);
}

}  // namespace

// --- a list entry -----------------------------------------------------------------------------------

void ClothViewItem::describe(eng::TypeBuilder<ClothViewItem>& b) {
  eng::handleField(b, "txt_title", &ClothViewItem::txt_title);
  eng::handleField(b, "splitter", &ClothViewItem::splitter);
  eng::handleField(b, "bg", &ClothViewItem::bg);
  // Only clothId and cat are described beside the handles; variat is a plain pointer that
  // showListView sets after the entry was created.
  b.field("clothId", &ClothViewItem::clothId).field("cat", &ClothViewItem::cat);
}

// Passes each widget handle through the object pairs, so that the handles of a copied entry can
// follow the copied widgets. A new handle to a child object needs a line here as well as in
// describe.
void ClothViewItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(txt_title, map);
  eng::remapHandle(splitter, map);
  eng::remapHandle(bg, map);
}

// --- the colour grid ----------------------------------------------------------------------------------

void ClothColorPicker::describe(eng::TypeBuilder<ClothColorPicker>& b) {
  eng::handleField(b, "content_characters", &ClothColorPicker::content_characters);
  b.method("OnTap", &ClothColorPicker::OnTap).method("OnUntap", &ClothColorPicker::OnUntap);
}

// Ids run backwards from the bottom left cell: with 16 colours, cell (0, 0) shows 15, cell (3, 0)
// shows 12 and cell (3, 3) at the top right shows 0. pickAt has to use the same order, or a tap
// would choose another colour than the one shown.
int ClothColorPicker::idForCell(int column, int rowFromBottom) {
  return System_Main::clothColorNum - 1 - (column + rowFromBottom * count);
}

std::optional<int> ClothColorPicker::pickAt(float u, float v, int textureSize) {
  // The test is written as a negation so that NaN is refused too; a grid of zero width or height
  // can produce one in update.
  if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return std::nullopt;
  // textureSize must be at least count, otherwise the cell size becomes 0 and the divisions below
  // have no usable result.
  const int cell = textureSize / count;
  // Example with 16 pixels and u = v = 0.1: the column is trunc(1.6 / 4) = 0, the row from the
  // bottom is trunc(14.4 / 4) = 3, and the id is 16 - 12 - 0 - 1 = 3, the same as idForCell(0, 3).
  const int column = static_cast<int>(std::trunc(u * static_cast<float>(textureSize) / static_cast<float>(cell)));
  const int row = static_cast<int>(
      std::trunc((static_cast<float>(textureSize) - v * static_cast<float>(textureSize)) / static_cast<float>(cell)));
  // The far edges (u or v exactly at a border) reach one cell past the grid.
  return clampColorId(System_Main::clothColorNum - count * row - column - 1);
}

void ClothColorPicker::onCreate() {
  // Recomputed from size before painting. size has to be a multiple of count, or x / dsize would
  // reach a fifth column and the palette index could leave its range.
  dsize = size / count;
  tex = std::make_shared<eng::Texture2D>(size, size, eng::TextureFormat::RGBA32, false);
  tex->name = "ClothColorGrid";
  tex->filterMode = eng::FilterMode::Point;
  tex->wrapMode = eng::TextureWrap::Clamp;
  tex->anisoLevel = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const FastColor& c = System_Main::clothColorId[static_cast<size_t>(idForCell(x / dsize, y / dsize))];
      // The grid shows each colour at one and a half times its brightness, cut off at 1: a byte of
      // 100 becomes about 0.59, a byte of 200 would be 1.18 and becomes 1.
      const auto bright = [](uint8_t byte) { return std::min(1.0f, byte / 255.0f * 1.5f); };
      tex->setPixel(x, y, eng::Vec4(bright(c.r), bright(c.g), bright(c.b), 1.0f));
    }
  tex->apply();
  if (auto* image = object()->getComponent<eng::ui::RawImage>()) image->texture = tex;
}

// Runs only between OnTap and OnUntap and reports the colour under the pointer on each update,
// even if it has not changed, so the page's handler must tolerate repeated calls with the same id.
void ClothColorPicker::update() {
  if (!Allow) return;
  auto* rt = object()->getComponent<eng::ui::RectTransform>();
  if (!rt) return;
  const eng::Vec2 pointer = eng::Input::of(object()->engine()).mousePosition();
  // The object's position is taken as the top left corner of the grid, so the rect must be placed
  // by that corner. With the position at (100, 500), a width and height of 80 and a scale of 2, a
  // pointer at (140, 480) gives u = 40 / 160 = 0.25 and v = 20 / 160 = 0.125.
  const eng::Vec3 at = object()->position();
  const eng::Vec3 scaleW = object()->lossyScale();
  const float u = (pointer.x - at.x) / (scaleW.x * rt->rect().width);
  const float v = (at.y - pointer.y) / (scaleW.y * rt->rect().height);
  const std::optional<int> id = pickAt(u, v, tex ? tex->width() : size);
  if (!id) {
    // Leaving the grid ends the drag; coming back with the pointer still held picks nothing until
    // the next OnTap.
    Allow = false;
    return;
  }
  if (Content_Character* page = content_characters.get()) page->OnCharacterColorPickerChangedColor(*id);
}

// --- the page: set-up and helpers -------------------------------------------------------------------------

void Content_Character::describe(eng::TypeBuilder<Content_Character>& b) {
  using T = Content_Character;
  eng::handleField(b, "entryTemplate", &T::entryTemplate);
  eng::handleField(b, "scrollbar_clothView", &T::scrollbar_clothView);
  eng::handleField(b, "clothViewContentTransf", &T::clothViewContentTransf);
  eng::handleField(b, "btn_back", &T::btn_back);
  eng::handleField(b, "btn_wear", &T::btn_wear);
  eng::handleField(b, "btn_buyGold", &T::btn_buyGold);
  eng::handleField(b, "middleBox", &T::middleBox);
  eng::handleField(b, "txt_clothViewTitle", &T::txt_clothViewTitle);
  eng::handleField(b, "clothColorPicker", &T::clothColorPicker);
  oneArgumentMethod(b, "DoAction", &T::DoAction);
}

void Content_Character::onCreate() {
  selectedColor = eng::Color{0.5f, 0.5f, 0.5f, 1.0f};
  activeColor = eng::Color{0.0f, 1.0f, 0.0f, 1.0f};
  defColor = eng::Color{0.0f, 0.0f, 0.0f, 1.0f};
  show(entryTemplate, false);
  show(clothColorPicker, false);
  DoAction("show_models");
}

// Looked up by name on each call and possibly null, so callers test the result before touching the
// figure.
eng::Object* Content_Character::presentation() const { return object()->engine().find(kPresentationName); }

void Content_Character::setTitle(const std::string& title) {
  setText(txt_clothViewTitle, title == "Shoes" ? title : eng::toUpper(title));
}

void Content_Character::setMiddleBoxHeight(float height) {
  if (eng::ui::RectTransform* box = middleBox.get()) box->setSizeDelta(eng::Vec2(box->sizeDelta().x, height));
}

std::optional<int> Content_Character::addonCategoryOf(const std::string& cat, const std::string& prefix) const {
  // A returned number also guarantees that the figure exists, carries CharacterAddons and has that
  // category. Callers rely on this when they use the component and index cats without further
  // checks.
  const std::optional<int> n = numberAfter(cat, prefix);
  eng::Object* figure = presentation();
  const CharacterAddons* addons = figure ? figure->getComponent<CharacterAddons>() : nullptr;
  if (!n || !addons || *n >= static_cast<int>(addons->cats.size())) return std::nullopt;
  return n;
}

ClothViewItem* Content_Character::AddClothViewItem(const std::string& name, int clothId, const std::string& cat) {
  ClothViewItem* templ = entryTemplate.get();
  eng::Object* parent = clothViewContentTransf.get();
  if (!templ || !parent) {
    eng::logError("character page: the list entry template or the list is missing");
    return nullptr;
  }
  eng::Object* o = object()->engine().instantiate(templ->object(), parent);
  o->setLocalScale(eng::Vec3(1.0f));
  // The template itself is kept hidden by onCreate, so each copy has to be switched on.
  o->setActive(true);
  auto* item = o->getComponent<ClothViewItem>();
  setText(item->txt_title, eng::toUpper(name));
  item->cat = cat;
  item->clothId = clothId;
  item->variat = nullptr;
  o->setName("Cloth_" + eng::toUpper(name));
  if (auto* button = o->getComponent<eng::ui::Button>()) {
    // The listener holds handles rather than raw pointers, since the page or the entry may be gone
    // when it runs; OnClothItemSelected accepts a null entry.
    const eng::Handle<Content_Character> self(this);
    const eng::Handle<ClothViewItem> entry(item);
    button->onClick.addListener([self, entry] {
      if (Content_Character* page = self.get()) page->OnClothItemSelected(entry.get());
    });
  }
  clothItems.emplace_back(item);
  return item;
}

// This can run from within the click of one of these entries, so code that leads here must not use
// an entry afterwards.
void Content_Character::CleanClothView() {
  for (auto it = clothItems.rbegin(); it != clothItems.rend(); ++it)
    if (ClothViewItem* item = it->get()) object()->engine().destroy(item->object());
  clothItems.clear();
}

// --- actions -----------------------------------------------------------------------------------------------

void Content_Character::DoAction(const std::string& name) {
  if (name == "put_on") {
    ClothViewItem* item = selectedClothItem.get();
    // Nothing chosen, or the very look already kept: no gold is taken for nothing.
    if (!item || wouldStoreNothingNew(*item)) {
      eng::logInfo("character page: nothing new to put on");
      return;
    }
    // The price is taken last, after the checks above, and nothing is stored if taking it fails.
    if (ui_calls::tryTakeGold(kPutOnPrice)) ProcessClothChange();
  } else if (name == "take_off_cloth") {
    eng::Object* figure = presentation();
    if (auto* clothes = figure ? figure->getComponent<CharacterClothes>() : nullptr) {
      // Undresses the figure only. The stored keys are untouched, so the next default view puts
      // the kept clothes back on.
      clothes->setLegs(-1);
      clothes->setShirt(-1);
      clothes->setShoes(-1);
    }
  } else if (name == "show_default") {
    showDefaultView();
  } else {
    showListView(name);
  }
}

// Shows the top level of the page and resets the figure to the stored look. OnHide uses it to drop
// unpaid previews, and ProcessClothChange uses it to show what was just stored.
void Content_Character::showDefaultView() {
  setMiddleBoxHeight(kDefaultViewHeight);
  if (eng::ui::Scrollbar* bar = scrollbar_clothView.get()) bar->setValue(0.0f);
  // With no selection left, "put_on" stops at its first check and takes no gold.
  selectedClothItem = nullptr;
  // A stored model that is not playable shows the default one, as the garage does.
  const auto model = static_cast<CharacterType>(stored(keys::kModelId));
  GarageController::wantedChType =
      GarageController::isAllowedChar(model) ? model : GarageController::getDefaultCharacter();
  CleanClothView();
  show(clothColorPicker, false);
  show(btn_wear, false);
  show(btn_buyGold, false);
  show(btn_back, false);
  setTitle("APPAREL");
  eng::Object* figure = presentation();
  if (figure) {
    if (auto* clothes = figure->getComponent<CharacterClothes>()) {
      clothes->setLegs(stored(keys::kClothLegs));
      clothes->setShirt(stored(keys::kClothShirt));
      clothes->setShoes(stored(keys::kClothShoes));
      clothes->setLegsColor(System_Main::ClothColorIdToColor(stored(keys::kClothLegsColorId)));
      clothes->setShirtColor(System_Main::ClothColorIdToColor(stored(keys::kClothShirtColorId)));
      clothes->setShoesColor(System_Main::ClothColorIdToColor(stored(keys::kClothShoesColorId)));
      clothes->SetSkinColor(System_Main::SkinColorIdToColor(stored(keys::kSkinColorId)));
    }
    if (auto* blocky = figure->getComponent<BlockyCharacter>()) blocky->setModelAndSkinColorFromPrefs();
    if (auto* skins = figure->getComponent<CharacterFullBodySkins>()) skins->SetSkin(stored(keys::kSkinId));
  }
  // The category "def" has no stored value, so these entries keep the default background; their
  // ids lead through kNavigation to the next list.
  AddClothViewItem("Character", -12, "def");
  if (auto* addons = figure ? figure->getComponent<CharacterAddons>() : nullptr) {
    addons->setupPlayerAddons();
    AddClothViewItem("Skins", -6, "def");
    // Category n gets id -50 - n, so the second one is -51, and its key as category.
    // OnClothItemSelected puts "show_" before that key and showListView parses the result as
    // "show_addon_" and n, so keys::addon must keep the form "addon_" and n.
    for (size_t n = 0; n < addons->cats.size(); ++n)
      AddClothViewItem(addons->cats[n].name, -50 - static_cast<int>(n), keys::addon(static_cast<int>(n)));
  }
  UpdateClothViewColors();
}

void Content_Character::showListView(const std::string& name) {
  setMiddleBoxHeight(kListViewHeight);
  show(btn_buyGold, true);
  eng::Object* figure = presentation();
  // Drops a model or skin colour that was only tried. Clothes and add-ons are not reset here, so a
  // tried shirt stays on until the default view.
  if (auto* blocky = figure ? figure->getComponent<BlockyCharacter>() : nullptr) blocky->setModelAndSkinColorFromPrefs();
  if (const std::optional<int> n = addonCategoryOf(name, "show_addon_")) {
    const AddonCategory& category = figure->getComponent<CharacterAddons>()->cats[static_cast<size_t>(*n)];
    CleanClothView();
    setTitle(category.name);
    const std::string cat = "addon_cat_" + std::to_string(*n);
    for (size_t k = 0; k < category.list.size(); ++k) {
      const std::string& addonName = category.list[k].name;
      // Slot 0 of each add-on list stands for wearing nothing. An unnamed add-on is listed under
      // its key and index, and the index k, not the name, is what gets stored.
      const std::string shownName = k == 0 ? "None"
                                    : addonName.empty() ? keys::addon(*n) + "_" + std::to_string(k)
                                                        : addonName;
      AddClothViewItem(shownName, static_cast<int>(k), cat);
    }
    UpdateClothViewColors();
    show(btn_wear, true);
    show(btn_back, true);
    return;
  }
  const ClothList* clothList = nullptr;
  for (const ClothList& l : kClothLists)
    if (name == l.action) clothList = &l;
  if (name == "show_skin_colors") {
    CleanClothView();
    setTitle("Skin Colors");
    for (const FixedEntry& e : kSkinColors) AddClothViewItem(e.name, e.id, "skin_colors");
  } else if (name == "show_models") {
    CleanClothView();
    setTitle("Characters");
    for (CharacterType type : GarageController::getAvailableModels())
      AddClothViewItem(CharactersManager::getDisplayName(type), static_cast<int>(type), "models");
  } else if (name == "show_skins") {
    CleanClothView();
    setTitle("Skins");
    for (const FixedEntry& e : kSkins) AddClothViewItem(e.name, e.id, "skins");
  } else if (clothList) {
    CleanClothView();
    setTitle(clothList->title);
    // Cloth lists use -1 for no piece and the variation's own varID for the rest, unlike add-ons,
    // whose ids are list positions.
    AddClothViewItem("None", -1, clothList->cat);
    if (auto* clothes = figure ? figure->getComponent<CharacterClothes>() : nullptr)
      for (CharacterClothVariation* v : clothes->*(clothList->list)) {
        if (!v) continue;
        if (ClothViewItem* item = AddClothViewItem(v->name, v->varID, clothList->cat)) item->variat = v;
      }
  } else {
    // An action that matches no list leaves the entries and the title as they are.
    return;
  }
  UpdateClothViewColors();
  show(btn_wear, true);
  show(btn_back, true);
}

// --- choosing and previewing --------------------------------------------------------------------------------

void Content_Character::OnClothItemSelected(ClothViewItem* item) {
  if (!item) return;
  // Hidden first, since the previous entry may have shown it; previewEntry brings it back for
  // pieces that support colours.
  show(clothColorPicker, false);
  const int id = item->clothId;
  for (const NavigationRow& row : kNavigation)
    if (row.id == id) {
      DoAction(row.action);
      return;
    }
  if (id < -1) {
    // The action text is a new string, not a reference into the entry, which matters because the
    // action clears the list the entry belongs to.
    DoAction("show_" + item->cat);
    return;
  }
  eng::Object* figure = presentation();
  if (!figure) return;
  previewEntry(*item, *figure);
  UpdateClothViewColors();
}

// Tries an entry on the figure and remembers it as the selection that "put_on" will store. Nothing
// is written to the preferences here.
void Content_Character::previewEntry(ClothViewItem& item, eng::Object& figure) {
  const int id = item.clothId;
  const std::string& cat = item.cat;
  if (cat == "skins") {
    selectedClothItem = &item;
    if (auto* skins = figure.getComponent<CharacterFullBodySkins>()) skins->SetSkin(id);
    return;
  }
  if (cat == "models") {
    selectedClothItem = &item;
    if (auto* blocky = figure.getComponent<BlockyCharacter>()) blocky->SetModel(id);
    else GarageController::wantedChType = static_cast<CharacterType>(id);
    return;
  }
  if (const std::optional<int> n = addonCategoryOf(cat, "addon_cat_")) {
    auto* addons = figure.getComponent<CharacterAddons>();
    const auto& list = addons->cats[static_cast<size_t>(*n)].list;
    if (id >= 0 && id < static_cast<int>(list.size())) {
      selectedClothItem = &item;
      show(clothColorPicker, addons->isAddonSupportingColors(*n, id));
      // The add-on already worn comes up in its stored colour, another one in a random colour.
      // That colour becomes part of the selection, so "put_on" stores exactly what is seen.
      const int colour = stored(keys::addon(*n)) == id ? clampColorId(stored(keys::addonColor(*n))) : randomColorId();
      selectedClothColorId = colour;
      addons->setAddon(*n, id, System_Main::ClothColorIdToColor(colour));
      return;
    }
  }
  if (cat == "skin_colors") {
    selectedClothItem = &item;
    selectedClothColorId = id;
    const eng::Color skin = System_Main::SkinColorIdToColor(id);
    if (auto* blocky = figure.getComponent<BlockyCharacter>()) blocky->SetSkinColor(skin);
    if (auto* clothes = figure.getComponent<CharacterClothes>()) clothes->SetSkinColor(skin);
    return;
  }
  auto* clothes = figure.getComponent<CharacterClothes>();
  if (!clothes) return;
  if (item.variat && item.variat->supportColors) show(clothColorPicker, true);
  const std::optional<ClothKeys> k = clothKeysOf(cat);
  if (!k) return;  // pants are listed but not worn
  wearPiece(*clothes, cat, id);
  selectedClothItem = &item;
  // Same rule as for add-ons: with shirt 5 stored in colour 2, choosing shirt 5 shows colour 2,
  // while choosing shirt 6 draws a random colour.
  const int colour = stored(k->piece) == id ? clampColorId(stored(k->color)) : randomColorId();
  selectedClothColorId = colour;
  tintPiece(*clothes, cat, colour);
}

// Recolours the selected piece on the figure. A piece that is only being tried keeps the colour in
// selectedClothColorId until it is put on.
void Content_Character::OnCharacterColorPickerChangedColor(int clothColorId) {
  const int id = clampColorId(clothColorId);
  selectedClothColorId = id;
  ClothViewItem* item = selectedClothItem.get();
  eng::Object* figure = presentation();
  if (!figure || !item) return;
  if (const std::optional<int> n = addonCategoryOf(item->cat, "addon_cat_")) {
    auto* addons = figure->getComponent<CharacterAddons>();
    const int size = static_cast<int>(addons->cats[static_cast<size_t>(*n)].list.size());
    if (item->clothId >= 0 && item->clothId < size) {
      addons->setAddon(*n, item->clothId, System_Main::ClothColorIdToColor(id));
      // The worn add-on keeps its new colour at once, without gold.
      if (stored(keys::addon(*n)) == item->clothId) store(keys::addonColor(*n), id);
      return;
    }
  }
  auto* clothes = figure->getComponent<CharacterClothes>();
  const std::optional<ClothKeys> k = clothKeysOf(item->cat);
  if (!clothes || !k) return;
  tintPiece(*clothes, item->cat, id);
  // Only the piece already worn has its new colour stored at once; otherwise the stored colour
  // would change on a different piece.
  if (stored(k->piece) == item->clothId) store(k->color, id);
}

// --- the list's colours and putting on ---------------------------------------------------------------------

std::optional<int> Content_Character::storedValueFor(const ClothViewItem& item) const {
  const std::string& cat = item.cat;
  if (cat == "models") return stored(keys::kModelId);
  if (cat == "skins") return stored(keys::kSkinId);
  if (cat == "skin_colors") return stored(keys::kSkinColorId);
  if (const std::optional<ClothKeys> k = clothKeysOf(cat)) return stored(k->piece);
  if (const std::optional<int> n = addonCategoryOf(cat, "addon_cat_")) return stored(keys::addon(*n));
  return std::nullopt;
}

void Content_Character::UpdateClothViewColors() {
  const ClothViewItem* selected = selectedClothItem.get();
  for (const auto& h : clothItems) {
    ClothViewItem* item = h.get();
    if (!item) continue;
    show(item->splitter, true);
    if (eng::ui::Text* t = item->txt_title.get()) t->setColor(eng::Color{1, 1, 1, 1});
    eng::Color colour = defColor;
    // The stored entry wins over the selected one, so choosing what is already worn leaves it in
    // activeColor. Entries of categories without a stored value keep defColor.
    if (const std::optional<int> value = storedValueFor(*item)) {
      if (*value == item->clothId) colour = activeColor;
      else if (item == selected) colour = selectedColor;
    }
    if (eng::ui::Image* bg = item->bg.get()) bg->setColor(colour);
  }
}

bool Content_Character::wouldStoreNothingNew(const ClothViewItem& item) const {
  const std::string& cat = item.cat;
  // Clothes and add-ons count as unchanged only if both piece and colour match. Shirt 5 in colour
  // 2 is nothing new when exactly that is stored, but shirt 6 in colour 2 is.
  if (const std::optional<ClothKeys> k = clothKeysOf(cat))
    return stored(k->piece) == item.clothId && stored(k->color) == selectedClothColorId;
  if (const std::optional<int> n = addonCategoryOf(cat, "addon_cat_"))
    return stored(keys::addon(*n)) == item.clothId && stored(keys::addonColor(*n)) == selectedClothColorId;
  const std::optional<int> value = storedValueFor(item);
  // A category without a stored value counts as nothing new, so "put_on" never charges for an
  // entry that could not be kept.
  return !value || *value == item.clothId;
}

// Stores the selection without charging for it; DoAction has taken the gold before calling. toast
// doubles as the success mark and stays null when no category matched.
bool Content_Character::ProcessClothChange() {
  ClothViewItem* item = selectedClothItem.get();
  if (!item) return false;
  const std::string& cat = item->cat;
  const int id = item->clothId;
  const char* toast = nullptr;
  if (cat == "models") {
    store(keys::kModelId, id);
    GarageController::wantedChType = static_cast<CharacterType>(stored(keys::kModelId));
    if (uiHooks.showRatingWindow) uiHooks.showRatingWindow(false);
    toast = "YOUR CHARACTER HAS BEEN CHANGED";
  } else if (const std::optional<ClothKeys> k = clothKeysOf(cat)) {
    store(k->piece, id);
    store(k->color, clampColorId(selectedClothColorId));
    toast = cat == "shirts" ? "YOUR SHIRT HAS BEEN CHANGED"
            : cat == "shoes" ? "YOUR SHOES HAVE BEEN CHANGED"
                             : "YOUR PANTS HAVE BEEN CHANGED";
  } else if (cat == "skin_colors") {
    store(keys::kSkinColorId, id);
    toast = "YOUR SKIN COLOR HAS BEEN CHANGED";
  } else if (cat == "skins") {
    store(keys::kSkinId, id);
    toast = "YOUR SKIN HAS BEEN CHANGED";
  } else if (const std::optional<int> n = addonCategoryOf(cat, "addon_cat_")) {
    store(keys::addon(*n), id);
    store(keys::addonColor(*n), clampColorId(selectedClothColorId));
    toast = "YOUR APPAREL HAS BEEN CHANGED";
  }
  if (toast) {
    eng::logInfo("character page: put on {} {}", cat, id);
    System_UINotification::SafeShow(toast);
  }
  UpdateClothViewColors();
  // Clears the list, so item and the reference cat must not be used below this call. toast points
  // to a string literal and remains usable for the result.
  DoAction("show_default");
  return toast != nullptr;
}
