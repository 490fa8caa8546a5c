/*
 * Runs two menu pages: one lists the saved games and loads the one clicked, the other checks a
 * typed name and seed and has a new game created. Both reach the saves through hooks that may be
 * unset, in which case loading or creating ends with a logged warning. File names carry '_' where
 * the player typed a space, and the list turns it back for display. With no saves to list, the
 * load page switches the menu to the new-game page.
 */
#include "ui/menu/save_pages.h"

#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/scene_play.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/menu/widget_helpers.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/remap.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <charconv>

using namespace menu_widgets;

std::vector<std::string> listedSaveNames() {
  // An unset hook and a hook that returns nothing both end as an empty list, which Show treats the
  // same as having no saves.
  std::optional<std::vector<std::string>> saves = gameHooks.getSavesAll ? gameHooks.getSavesAll() : std::nullopt;
  std::vector<std::string> names;
  if (!saves) return names;
  const eng::files::Path folder = eng::files::dataFolder();
  for (std::string& name : *saves) {
    // safeJoin logs the refusal of a name that would leave the folder.
    if (name.empty() || name.front() == '.' || !eng::files::safeJoin(folder, name)) continue;
    names.push_back(std::move(name));
  }
  return names;
}

// "My Game 2" becomes "My_Game_2". CreateMap accepts no '_' in a typed name, so two different
// accepted names cannot end up as the same file name.
std::string saveFileNameFor(const std::string& typed) {
  std::string name = typed;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

namespace {

void returnMenuToDefaultPage() {
  if (UI_MainMenu* menu = UI_MainMenu::singleton) menu->ChangeActiveContent(menu->defaultContent.get());
}

}  // namespace

// --- a saved game in the list ----------------------------------------------------------------

void Item_LocalMap::describe(eng::TypeBuilder<Item_LocalMap>& b) {
  b.field("mapName", &Item_LocalMap::mapName);
  eng::handleField(b, "label_mapName", &Item_LocalMap::label_mapName);
}

void Item_LocalMap::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(label_mapName, map);
}

// --- loading a game --------------------------------------------------------------------------------

void Content_LoadGame::describe(eng::TypeBuilder<Content_LoadGame>& b) {
  using T = Content_LoadGame;
  eng::handleField(b, "baseListContent", &T::baseListContent);
  eng::handleField(b, "entryTemplate", &T::entryTemplate);
  eng::handleField(b, "content_newGame", &T::content_newGame);
  eng::handleField(b, "window", &T::window);
  b.method("Show", &T::Show).method("Hide", &T::Hide).method("Play", &T::Play).method("ReqClose", &T::ReqClose);
}

// The template serves only as the pattern for copies, so it is hidden here and Show activates each
// copy itself.
void Content_LoadGame::onCreate() { show(entryTemplate, false); }

void Content_LoadGame::Show() {
  const std::vector<std::string> saves = listedSaveNames();
  if (saves.empty()) {
    show(window, false);
    if (UI_MainMenu* menu = UI_MainMenu::singleton) menu->ChangeActiveContent(content_newGame.get());
    System_UINotification::SafeShow("You have no games, create a new game!");
    return;
  }
  // Old rows are detached before they are destroyed, so they are no longer children of the list
  // when the new ones are added. Rows that are already gone give null and are passed over.
  for (auto it = baseList.rbegin(); it != baseList.rend(); ++it)
    if (Item_LocalMap* item = it->get()) {
      item->object()->setParent(nullptr);
      item->object()->engine().destroy(item->object());
    }
  baseList.clear();
  show(window, true);
  Item_LocalMap* templ = entryTemplate.get();
  eng::Object* parent = baseListContent.get();
  if (!templ || !parent) {
    eng::logError("load-game page: the entry template or the list is missing");
    return;
  }
  const eng::Handle<Content_LoadGame> self(this);
  for (const std::string& name : saves) {
    eng::Object* o = object()->engine().instantiate(templ->object(), parent);
    auto* item = o->getComponent<Item_LocalMap>();
    // The row keeps the file name unchanged, since loading needs it exactly. Only the label is
    // altered: "my_island" is shown as "MY ISLAND".
    item->mapName = name;
    o->setActive(true);
    o->setLocalScale(eng::Vec3(1.0f));
    std::string label = name;
    std::replace(label.begin(), label.end(), '_', ' ');
    setText(item->label_mapName, eng::toUpper(label));
    o->setName("Save_" + name);
    if (auto* button = o->getComponent<eng::ui::Button>()) {
      // The click holds handles to both the page and the row. If the page is gone nothing happens,
      // and a lost row arrives as null, which requestMoreInfoForMap ignores.
      const eng::Handle<Item_LocalMap> entry(item);
      button->onClick.addListener([self, entry] {
        if (Content_LoadGame* page = self.get()) page->requestMoreInfoForMap(entry.get());
      });
    }
    baseList.emplace_back(item);
  }
}

void Content_LoadGame::Hide() { show(window, false); }

// A click loads the game at once. The name goes through selectedMapName because Play takes no
// argument.
void Content_LoadGame::requestMoreInfoForMap(Item_LocalMap* item) {
  if (!item) return;
  selectedMapName = item->mapName;
  Play();
}

void Content_LoadGame::Play() {
  eng::logInfo("load-game page: loading \"{}\"", eng::escapeForLog(selectedMapName));
  if (!uiHooks.loadSave) {
    eng::logWarning("load-game page: no base saves in this build; \"{}\" is not loaded", eng::escapeForLog(selectedMapName));
    return;
  }
  // The save's own game mode is used; the style is always the sandbox.
  uiHooks.loadSave(selectedMapName, AIGameMode::OceanSurvival, RaftGameStyle::Sandbox, false);
}

void Content_LoadGame::ReqClose() {
  show(window, false);
  returnMenuToDefaultPage();
}

// --- a new game --------------------------------------------------------------------------------------

void Content_NewGame::describe(eng::TypeBuilder<Content_NewGame>& b) {
  using T = Content_NewGame;
  eng::handleField(b, "gameName", &T::gameName);
  eng::handleField(b, "seed", &T::seed);
  eng::handleField(b, "mode", &T::mode);
  eng::handleField(b, "window", &T::window);
  b.method("Hide", &T::Hide).method("ReqClose", &T::ReqClose).method("CreateMap", &T::CreateMap);
}

// Tests bytes against ASCII ranges, so an accented letter fails, as does '_'. Empty text is not
// accepted.
bool Content_NewGame::IsAlphaNum(const std::string& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
  });
}

// The whole text must be one number that fits an int. "12" and "-5" pass; "12a" leaves a rest,
// while " 12", "+12" and an empty text do not start as a number for from_chars, and 2147483648 is
// out of range for a 32-bit int.
std::optional<int> Content_NewGame::parseSeed(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void Content_NewGame::OnShow() {
  show(window, true);
  setField(gameName, "");
  // The random seed is only a suggestion placed in the field as text; CreateMap parses whatever
  // stands there later.
  setField(seed, std::to_string(eng::random().rangeInt(0, kMaxSeed + 1)));
  if (eng::ui::Dropdown* d = mode.get()) {
    d->clearOptions();
    // The order matters: CreateMap takes index 0 as the peaceful mode. Options are cleared first,
    // or each show would add the pair again.
    d->addOptions(std::vector<std::string>{"Peace Survival", "Combat Survival"});
    d->setValueWithoutNotify(0);
  }
}

void Content_NewGame::Hide() { show(window, false); }

void Content_NewGame::ReqClose() {
  show(window, false);
  returnMenuToDefaultPage();
}

void Content_NewGame::CreateMap() {
  const std::string name = textOf(gameName);
  const std::string seedText = textOf(seed);
  const std::string fileName = saveFileNameFor(name);
  const char* refusal = nullptr;
  // The first rule that fails picks the toast. The hook is asked about an existing save only after
  // the characters have passed, and with the file name, since that is what the save is created
  // under.
  if (eng::utf16Length(name) < 2) refusal = "Please enter longer game name.";
  else if (!IsAlphaNum(name)) refusal = "Game name should contain only letters and numbers.";
  else if (uiHooks.saveExists && uiHooks.saveExists(fileName)) refusal = "Game with such name already exists.";
  else if (seedText.empty()) refusal = "Seed can't be empty!";
  if (refusal) {
    System_UINotification::SafeShow(refusal);
    return;
  }
  const std::optional<int> parsed = parseSeed(seedText);
  if (!parsed) {
    eng::logWarning("new-game page: the seed \"{}\" is not a 32-bit number; nothing is created", eng::escapeForLog(seedText));
    return;
  }
  // createSave has no seed parameter, so the seed is left in Scene_Play before the call, and the
  // map goes out as plain "RandomIsland".
  Scene_Play::pref_prefered_seed = *parsed;
  const eng::ui::Dropdown* modes = mode.get();
  // Only a present dropdown at index 0 gives the peaceful mode; a missing dropdown falls to
  // OceanSurvival, like the second option.
  const AIGameMode gameMode =
      modes && modes->value() == 0 ? AIGameMode::SurvivalPeaceNoEnemies : AIGameMode::OceanSurvival;
  // The file name needs no escaping here: having passed IsAlphaNum, it holds only letters, digits
  // and '_'.
  eng::logInfo("new-game page: creating \"{}\", mode {}, seed {}", fileName, gameModeName(gameMode), *parsed);
  if (!uiHooks.createSave) {
    eng::logWarning("new-game page: no base saves in this build; \"{}\" is not created", fileName);
    return;
  }
  uiHooks.createSave(fileName, "RandomIsland", gameMode, RaftGameStyle::Survival);
}
