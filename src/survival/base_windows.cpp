// The load-base and new-base windows, the rename button and the debug
// delete-all button. The windows only pick and check names; DataSystem
// loads or creates the base.

#include "survival/base_windows.h"

#include "survival/data_system.h"

#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "ui/dialogs/base_renaming.h"
#include "ui/menu/ui_main_menu.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/unicode_case.h"

#include <algorithm>

namespace {

// Option indexes of the game type and mode dropdowns. They follow the order in which the onStart
// methods add the options, so reordering those lists means changing these numbers too.
constexpr int kCombatSurvival = 1;
constexpr int kWar = 1;

void toast(const std::string& text) { System_UINotification::SafeShow(text); }

// Does nothing when the handle is empty or its object is gone, so a window with an unassigned part
// still works.
void setShown(const eng::Handle<eng::Object>& o, bool shown) {
  if (eng::Object* obj = o.get()) obj->setActive(shown);
}

void backToSandboxPage() {
  if (UI_MainMenu* menu = UI_MainMenu::singleton) menu->ChangeActiveContent(menu->sandboxContent.get());
}

// Turns typed text into the name a save is stored under: "My Base 2" becomes "My_Base_2". The
// duplicate check and the creation both go through here, so they test and use the same name.
std::string saveNameFor(std::string_view typed) {
  std::string name(typed);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

}  // namespace

// "My_Base_2" is shown as "MY BASE 2". The typed case is lost, so this text can't be turned back
// into a save name; the windows keep the real name beside it.
std::string shownBaseName(std::string_view saveName) {
  std::string shown = eng::unicodeUpper(saveName);
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

// --- the load-base window ------------------------------------------------------------------------

void UI_LoadBase::describe(eng::TypeBuilder<UI_LoadBase>& b) {
  // The methods that can be reached by name; the strings are separate from the C++ names and must
  // be kept in step by hand.
  b.method("Show", &UI_LoadBase::Show);
  b.method("Hide", &UI_LoadBase::Hide);
  b.method("ReqClose", &UI_LoadBase::ReqClose);
  b.method("Play", &UI_LoadBase::Play);
}

void UI_LoadBase::onCreate() { singleton = this; }

void UI_LoadBase::onStart() {
  // Options already present are kept. Their order must still be peace first and combat second,
  // because Play looks only at the index.
  if (eng::ui::Dropdown* d = choosedGametype.get(); d && d->options().empty())
    d->addOptions(std::vector<std::string>{"Peace Survival", "Combat Survival"});
}

void UI_LoadBase::onDestroy() {
  // Clears the pointer only if it is still this window's, so an old window destroyed after a new
  // one was created doesn't unregister the new one.
  if (singleton == this) singleton = nullptr;
}

void UI_LoadBase::Show() {
  const std::vector<std::string> saves = DataSystem::getSavesAll();
  // With no saves there is nothing to list, so the player is sent on to the new-base window. The
  // list is left as it was; the next call that finds saves rebuilds it.
  if (saves.empty()) {
    Hide();
    if (UI_NewBase::singleton) UI_NewBase::singleton->Show();
    toast("You have no maps, create a new map!");
    return;
  }
  eng::Engine& engine = eng::Engine::current();
  for (const eng::Handle<eng::Object>& h : baseList)
    if (eng::Object* o = h.get()) {
      // Detaching first takes the old entry out of the list content at once, so it can't stand
      // among the new entries whenever the destroy takes effect.
      o->setParent(nullptr);
      engine.destroy(o);
    }
  baseList.clear();
  setShown(window, true);
  for (const std::string& name : saves) {
    const eng::Object* tmpl = template_itemBaseList.get();
    // Without a template a bare object stands in. It has no label or button, which is why both are
    // looked up and tested below.
    eng::Object* entry = tmpl ? engine.instantiate(tmpl) : engine.createObject("Item_LocalMap");
    // The entry carries the real save name, while its label gets only the readable form.
    entry->setName(name);
    // The template is kept inactive by buildBaseWindows, so its copy has to be switched on.
    entry->setActive(true);
    entry->setParent(baseListContent.get(), false);
    entry->setLocalScale(glm::vec3(1.0f));
    if (eng::Object* label = entry->findChild("Label"))
      if (auto* text = label->getComponent<eng::ui::Text>()) text->setText(shownBaseName(name));
    if (auto* button = entry->getComponent<eng::ui::Button>()) {
      // The listener lives as long as the button, so it holds a handle that can be tested instead
      // of a bare pointer, and its own copy of the name, since the list of saves ends with this
      // call.
      const eng::Handle<UI_LoadBase> self(this);
      button->onClick.addListener([self, name] {
        if (self) self->requestMoreInfoForMap(name);
      });
    }
    baseList.emplace_back(entry);
  }
  // The play button built by buildBaseWindows lies in this panel, so after each listing a base has
  // to be picked before it can be played.
  setShown(moreInfoContent, false);
}

void UI_LoadBase::Hide() { setShown(window, false); }

void UI_LoadBase::ReqClose() {
  Hide();
  backToSandboxPage();
}

// Runs when an entry is clicked. It sets the game type back to peace, so a choice made for one
// base doesn't carry over to the next, and stores the real save name for Play.
void UI_LoadBase::requestMoreInfoForMap(const std::string& mapName) {
  setShown(moreInfoContent, true);
  if (eng::ui::Dropdown* d = choosedGametype.get()) d->setValue(0);
  if (eng::ui::Text* t = mapTitle.get()) t->setText(shownBaseName(mapName));
  if (eng::ui::RawImage* img = mapPreviewTex.get()) {
    // Without a screenshot system, or without a picture of this base, the pointer is null and the
    // preview is hidden instead of showing the last base's picture.
    std::shared_ptr<eng::Texture2D> shot =
        System_InGameScreenshoot::singleton ? System_InGameScreenshoot::singleton->GetMapScreenshoot(mapName) : nullptr;
    img->texture = shot;
    img->object()->setActive(shot != nullptr);
  }
  selectedMapName = mapName;
}

void UI_LoadBase::Play() {
  const eng::ui::Dropdown* d = choosedGametype.get();
  // Combat needs index 1 exactly; a missing dropdown or another index falls back to peace without
  // enemies.
  const AIGameMode mode = d && d->value() == kCombatSurvival ? AIGameMode::OceanSurvival
                                                              : AIGameMode::SurvivalPeaceNoEnemies;
  DataSystem::Wrapper_Load(selectedMapName, mode, RaftGameStyle::Survival, false);
}

void UI_LoadBase::refreshSafe() {
  // Showing again rebuilds the list from the saves on disk. The singleton is tested first, so
  // callers need not know whether a load window exists.
  if (singleton && singleton->object()->activeInHierarchy()) singleton->Show();
}

// --- the new-base window -------------------------------------------------------------------------

void UI_NewBase::describe(eng::TypeBuilder<UI_NewBase>& b) {
  b.method("Show", &UI_NewBase::Show);
  b.method("Hide", &UI_NewBase::Hide);
  b.method("ReqClose", &UI_NewBase::ReqClose);
  b.method("CreateMap", &UI_NewBase::CreateMap);
}

void UI_NewBase::onCreate() { singleton = this; }

void UI_NewBase::onStart() {
  // Both lists are cleared and then filled in step, because the dropdown shows the labels while
  // CreateMapFinish uses the chosen index on the scene names. If "Ocean" were skipped, index 0
  // would mean "RandomIsland" in both.
  availableScenes.clear();
  availableScenesLabels.clear();
  for (const char* scene : {"Ocean", "RandomIsland"}) {
    // A scene is left out only when the hook is set and refuses it; with no hook both are offered.
    if (gameHooks.isMapKnown && !gameHooks.isMapKnown(scene)) continue;
    availableScenes.emplace_back(scene);
    std::string label = gameHooks.labelNameForSceneName ? gameHooks.labelNameForSceneName(scene) : std::string();
    // An empty label would give a blank option, so the scene name stands in for it.
    availableScenesLabels.push_back(label.empty() ? std::string(scene) : label);
  }
  if (eng::ui::Dropdown* d = choosedMap.get()) {
    d->clearOptions();
    d->addOptions(availableScenesLabels);
  }
  if (eng::ui::Dropdown* d = choosedMod.get()) {
    d->clearOptions();
    // War must stay at index 1, the value of kWar.
    d->addOptions(std::vector<std::string>{"Sandbox", "War"});
  }
}

void UI_NewBase::onDestroy() {
  if (singleton == this) singleton = nullptr;
}

void UI_NewBase::Show() {
  setShown(window, true);
  // Each opening starts afresh: no name, the first map and sandbox mode.
  if (eng::ui::InputField* f = baseName.get()) f->setText("");
  if (eng::ui::Dropdown* d = choosedMap.get()) d->setValue(0);
  if (eng::ui::Dropdown* d = choosedMod.get()) d->setValue(0);
}

void UI_NewBase::Hide() { setShown(window, false); }

void UI_NewBase::ReqClose() {
  Hide();
  backToSandboxPage();
}

bool UI_NewBase::IsAlphaNum(std::string_view str) { return eng::unicodeLettersDigitsAndSpaces(str); }

bool UI_NewBase::nameAccepted(const char* existsToast) const {
  // A missing input field counts as empty text and fails the length test. CreateMapFinish relies
  // on this when it reads the field without a test of its own.
  const std::string typed = baseName ? baseName->text() : std::string();
  // The length is counted in characters, not bytes, so one letter that takes two bytes in UTF-8 is
  // still too short. Testing it first gives empty text this message and not the one about letters
  // and numbers.
  if (eng::unicodeLength(typed) < 2) {
    toast("Please enter longer base name.");
    return false;
  }
  if (!IsAlphaNum(typed)) {
    toast("Base name should contain only letters and numbers.");
    return false;
  }
  // Compared in its stored form: "my base" is looked up as "my_base".
  if (DataSystem::isMapExisting(saveNameFor(typed))) {
    toast(existsToast);
    return false;
  }
  return true;
}

void UI_NewBase::CreateMap() {
  eng::logInfo("UI_NewBase::CreateMap: entered");
  // First of two steps. The second repeats the checks, because it can also be entered straight
  // from OnRewardAdResult, when the text or the saves may have changed since this call.
  if (nameAccepted("Base with such name already exists.")) CreateMapFinish();
}

void UI_NewBase::CreateMapFinish() {
  if (!nameAccepted("Map with such name already exists.")) return;
  const eng::ui::Dropdown* map = choosedMap.get();
  // A negative dropdown value is raised to 0 before the cast, since -1 as size_t would become a
  // huge index. The test below then needs only the upper bound, and it also catches an empty scene
  // list, where even 0 is too large.
  const size_t index = map ? static_cast<size_t>(std::max(0, map->value())) : 0;
  if (index >= availableScenes.size()) {
    toast("No map to build a base on.");
    return;
  }
  const eng::ui::Dropdown* mod = choosedMod.get();
  // The dropdown decides only the style: "War" gives the Survival style, anything else Sandbox.
  // The AI mode passed below is the same for both.
  const RaftGameStyle style = mod && mod->value() == kWar ? RaftGameStyle::Survival : RaftGameStyle::Sandbox;
  DataSystem::Wrapper_Create(saveNameFor(baseName->text()), availableScenes[index], AIGameMode::OceanSurvival, style);
}

// Goes on to the second step whatever the name and result are; the base name is checked again
// there.
void UI_NewBase::OnRewardAdResult(const std::string& /*name*/, int /*result*/) { CreateMapFinish(); }

// --- the small buttons ------------------------------------------------------------------------------

void renamebutton::describe(eng::TypeBuilder<renamebutton>& b) { b.method("rename", &renamebutton::rename); }

void renamebutton::rename() {
  eng::Object* o = eng::Engine::current().find("BaseRenamer");
  // A missing object and an object without the component are treated alike: a warning in the log
  // and no window.
  BaseRenamingManager* renamer = o ? o->getComponent<BaseRenamingManager>() : nullptr;
  if (renamer) renamer->Show();
  else eng::logWarning("renamebutton: there is no BaseRenamer to open");
}

void UIDebugRemoveAllSaves::describe(eng::TypeBuilder<UIDebugRemoveAllSaves>& b) {
  b.method("doRemoveAll", &UIDebugRemoveAllSaves::doRemoveAll);
}

void UIDebugRemoveAllSaves::doRemoveAll() { DataSystem::deleteAllSaves(); }

// Players never get to delete every base at one tap: the button goes at once.
void UIDebugRemoveAllSaves::onCreate() {
  // Switched off before the destroy, so the button can't be pressed in whatever time the destroy
  // takes.
  object()->setActive(false);
  eng::Engine::current().destroy(object());
}

// --- the windows' content -----------------------------------------------------------------------------

void registerBaseWindowTypes() {
  // The static makes the lambda run on the first call only, so it does no harm when several scenes
  // call this.
  static const bool done = [] {
    eng::typeOf<UI_LoadBase>();
    eng::typeOf<UI_NewBase>();
    eng::typeOf<renamebutton>();
    eng::typeOf<UIDebugRemoveAllSaves>();
    return true;
  }();
  (void)done;
}

namespace {

// Base of every widget below: a child object with a rect of the given offset and size, to which
// the caller adds the visible part.
eng::Object* box(eng::Engine& engine, const char* name, eng::Object* parent, glm::vec2 at, glm::vec2 size) {
  eng::Object* o = engine.createObject(name, parent);
  auto* rect = o->addComponent<eng::ui::RectTransform>();
  rect->setAnchoredPosition(at);
  rect->setSizeDelta(size);
  return o;
}

eng::ui::Text* label(eng::Engine& engine, eng::Object* parent, const std::string& text) {
  // The object name matters: UI_LoadBase::Show finds an entry's text by looking for a child called
  // "Label".
  auto* t = box(engine, "Label", parent, {0, 0}, {280, 40})->addComponent<eng::ui::Text>();
  t->setText(text);
  t->alignment = eng::ui::TextAnchor::MiddleCenter;
  return t;
}

// Returned without a listener; each caller connects its own click.
eng::ui::Button* button(eng::Engine& engine, const char* name, eng::Object* parent, glm::vec2 at,
                        const std::string& text) {
  eng::Object* o = box(engine, name, parent, at, {200, 48});
  o->addComponent<eng::ui::Image>()->setColor({0.3f, 0.3f, 0.35f, 1.0f});
  label(engine, o, text);
  return o->addComponent<eng::ui::Button>();
}

}  // namespace

void buildBaseWindows(eng::Engine& engine, eng::Object* parent) {
  eng::Object* root = engine.createObject("BaseWindows", parent);
  root->setActive(false);  // the windows register once every part is in place
  root->addComponent<eng::ui::Canvas>()->sortingOrder = 30;
  root->addComponent<eng::ui::CanvasScaler>();
  root->addComponent<eng::ui::GraphicRaycaster>();

  eng::Object* loadWindow = box(engine, "LoadBaseWindow", root, {0, 0}, {640, 480});
  loadWindow->addComponent<eng::ui::Image>()->setColor({0.1f, 0.1f, 0.12f, 0.95f});
  eng::Object* list = box(engine, "BaseList", loadWindow, {-160, 0}, {280, 400});
  // The template hangs under the root, not under the list, so it is never taken for one of the
  // listed bases.
  eng::Object* entry = box(engine, "Item_LocalMap", root, {0, 0}, {260, 40});
  entry->addComponent<eng::ui::Image>()->setColor({0.2f, 0.2f, 0.25f, 1.0f});
  entry->addComponent<eng::ui::Button>();
  label(engine, entry, "");
  entry->setActive(false);
  eng::Object* info = box(engine, "MoreInfo", loadWindow, {160, 0}, {280, 400});
  eng::ui::Text* title = label(engine, box(engine, "Title", info, {0, 170}, {280, 40}), "");
  auto* preview = box(engine, "Preview", info, {0, 60}, {240, 135})->addComponent<eng::ui::RawImage>();
  auto* gametype = box(engine, "GameType", info, {0, -60}, {240, 40})->addComponent<eng::ui::Dropdown>();
  eng::ui::Button* play = button(engine, "Btn_Play", info, {0, -140}, "PLAY");
  eng::ui::Button* closeLoad = button(engine, "Btn_Close", loadWindow, {-110, -210}, "CLOSE");
  eng::ui::Button* rename = button(engine, "Btn_RenameBase", loadWindow, {110, -210}, "RENAME");
  auto* renamer = rename->object()->addComponent<renamebutton>();
  // The window components sit on the root, not on the panels they show. Hiding a panel therefore
  // leaves its component active and its singleton set, ready for the next Show.
  auto* load = root->addComponent<UI_LoadBase>();
  load->window = loadWindow;
  load->baseListContent = list;
  load->template_itemBaseList = entry;
  load->moreInfoContent = info;
  load->mapTitle = title;
  load->mapPreviewTex = preview;
  load->choosedGametype = gametype;

  eng::Object* newWindow = box(engine, "NewBaseWindow", root, {0, 0}, {480, 360});
  newWindow->addComponent<eng::ui::Image>()->setColor({0.1f, 0.1f, 0.12f, 0.95f});
  auto* name = box(engine, "BaseName", newWindow, {0, 110}, {320, 44})->addComponent<eng::ui::InputField>();
  auto* map = box(engine, "Map", newWindow, {0, 40}, {320, 40})->addComponent<eng::ui::Dropdown>();
  auto* mod = box(engine, "Mode", newWindow, {0, -20}, {320, 40})->addComponent<eng::ui::Dropdown>();
  eng::ui::Button* create = button(engine, "Btn_Create", newWindow, {0, -90}, "CREATE");
  eng::ui::Button* closeNew = button(engine, "Btn_Close", newWindow, {0, -150}, "CLOSE");
  auto* made = root->addComponent<UI_NewBase>();
  made->window = newWindow;
  made->baseName = name;
  made->choosedMap = map;
  made->choosedMod = mod;

  // The listeners hold handles and test them, so a click that comes after a component is gone does
  // nothing.
  const eng::Handle<UI_LoadBase> loadHandle(load);
  const eng::Handle<UI_NewBase> newHandle(made);
  play->onClick.addListener([loadHandle] {
    if (loadHandle) loadHandle->Play();
  });
  closeLoad->onClick.addListener([loadHandle] {
    if (loadHandle) loadHandle->ReqClose();
  });
  const eng::Handle<renamebutton> renameHandle(renamer);
  rename->onClick.addListener([renameHandle] {
    if (renameHandle) renameHandle->rename();
  });
  create->onClick.addListener([newHandle] {
    if (newHandle) newHandle->CreateMap();
  });
  closeNew->onClick.addListener([newHandle] {
    if (newHandle) newHandle->ReqClose();
  });
  // Both panels are hidden before the root goes active, so neither flashes up on creation.
  loadWindow->setActive(false);
  newWindow->setActive(false);
  // Must stay last: the onStart methods fill the dropdowns through the handles assigned above, and
  // a handle still empty by then would leave its list without options.
  root->setActive(true);
}
