/*
 * Connects the user interface to the rest of the game in two steps. declareUiServices registers
 * the types, declares the menu systems and fills the shared hook tables with lambdas;
 * registerUiScenes then gives the engine a loader for each interface scene. Most of the lambdas
 * look up their dialog, menu or player only when called, so they can be installed before any scene
 * exists and do nothing, or answer false, while the object is absent. Both steps run the type
 * registration first, and it does its work only once.
 */
#include "ui/ui_setup.h"

#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "core/ui_settings.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "ui/dialogs/base_renaming.h"
#include "ui/dialogs/dialog_play_prefs.h"
#include "ui/dialogs/dialog_revoke_death.h"
#include "ui/dialogs/dialog_view_profile.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/dialogs/start_dialogs.h"
#include "ui/dialogs/dialog_simply_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/dialogs/pause_menu.h"
#include "ui/hud/cinematic_windows.h"
#include "ui/hud/hud_services.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/menu/censorship.h"
#include "ui/menu/content_campaign.h"
#include "ui/menu/content_character.h"
#include "ui/menu/content_join_game.h"
#include "ui/menu/content_map_store.h"
#include "ui/menu/content_play.h"
#include "ui/menu/content_stats.h"
#include "ui/menu/dialog_set_playername.h"
#include "ui/menu/menu_camera.h"
#include "ui/menu/save_pages.h"
#include "ui/menu/system_main_menu.h"
#include "ui/stand_in_pictures.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/menu/window_pages.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_file.h"

#include <memory>

namespace {

namespace sf = eng::scene_file;

// Runs its body once per process: the initialiser of a function-local static is executed on the
// first call and skipped afterwards. Both public entry points can therefore call it in either
// order without adding an attribute twice. A new component that the scene files use belongs in
// this list.
void registerTypesAndAttributes() {
  static const bool done = [] {
    eng::typeOf<Dialog_SimplyDialog>();
    eng::typeOf<Dialog_RevokeDeath>();
    eng::typeOf<UI_Help>();
    eng::typeOf<UI_PauseMenu>();
    eng::typeOf<IContent>();
    eng::typeOf<Content_Home>();
    eng::typeOf<UI_MainMenu>();
    eng::typeOf<Marker_BaseCamPos>();
    eng::typeOf<Marker_CharCamPos>();
    eng::typeOf<MultiplayerMenuCamera>();
    eng::typeOf<MenuCameraDirector>();
    eng::typeOf<Content_Play>();
    eng::typeOf<ContentPlayUpdater>();
    eng::typeOf<Content_JoinGame>();
    eng::typeOf<UI_ServerItem>();
    eng::typeOf<Content_Stats>();
    eng::typeOf<UIStatItem>();
    eng::typeOf<Content_Settings>();
    eng::typeOf<Content_Upgrades>();
    eng::typeOf<Dialog_SetPlayername>();
    eng::typeOf<Content_Character>();
    eng::typeOf<ClothViewItem>();
    eng::typeOf<ClothColorPicker>();
    eng::typeOf<Content_Campaign>();
    eng::typeOf<UIElCampaignItem>();
    eng::typeOf<Content_MapStore>();
    eng::typeOf<Content_LoadGame>();
    eng::typeOf<Item_LocalMap>();
    eng::typeOf<Content_NewGame>();
    eng::typeOf<Content_LoadBase>();
    eng::typeOf<Content_NewMap>();
    eng::typeOf<Content_Help>();
    eng::typeOf<Content_Sandbox>();
    eng::typeOf<Privacypolicyscript>();
    eng::typeOf<Dialog_PlayPrefs>();
    eng::typeOf<DialogViewProfile>();
    eng::typeOf<Dialog_BaseBetterStart>();
    eng::typeOf<Dialog_DialogFreeGun>();
    eng::typeOf<Dialog_Passwd>();
    eng::typeOf<Dialog_Credits>();
    eng::typeOf<BaseRenamingManager>();
    registerCinematicWindowAttributes();
    // These members are lists of objects, each attached to its type under the attribute name given
    // as a string. That string has to match the name used in the scene file, so renaming a member
    // alone leaves the files valid, while changing the string does not.
    const eng::TypeInfo& menu = eng::typeOf<UI_MainMenu>();
    sf::addAttribute(menu, sf::objectListAttribute<UI_MainMenu>("btns_forHome", &UI_MainMenu::btns_forHome));
    sf::addAttribute(menu, sf::objectListAttribute<UI_MainMenu>("btns_forPlay", &UI_MainMenu::btns_forPlay));
    sf::addAttribute(menu, sf::objectListAttribute<UI_MainMenu>("btns_forCharacter", &UI_MainMenu::btns_forCharacter));
    sf::addAttribute(menu, sf::objectListAttribute<UI_MainMenu>("hidables", &UI_MainMenu::hidables));
    sf::addAttribute(menu, sf::objectListAttribute<UI_MainMenu>("tohide", &UI_MainMenu::tohide));
    sf::addAttribute(eng::typeOf<UI_PauseMenu>(), sf::objectListAttribute<UI_PauseMenu>(
                                                      "baseModeButtonsOnly", &UI_PauseMenu::baseModeButtonsOnly));
    return true;
  }();
  (void)done;
}

// The HUD, the revive dialog, the join page and the bodies' name labels
// reach the menu dialogs and the censor through their hook tables.
void installMenuDialogHooks() {
  // The singleton is tried first; when it is not set, the engine is searched for the dialog
  // instead. With neither a dialog nor a running engine the call ends quietly.
  uiHooks.showFreeGunDialog = [] {
    Dialog_DialogFreeGun* dialog = Dialog_DialogFreeGun::Singleton.get();
    eng::Engine* engine = eng::Engine::currentOrNull();
    if (!dialog && engine) dialog = engine->findObjectOfType<Dialog_DialogFreeGun>(true);
    if (dialog) dialog->Show();
  };
  // The singleton is read inside the lambda, at the time of the question, so the answer follows
  // the dialog as its scene comes and goes.
  uiHooks.betterStartDialogExists = [] { return Dialog_BaseBetterStart::singleton != nullptr; };
  uiHooks.showBetterStartDialog = [] {
    if (Dialog_BaseBetterStart::singleton) Dialog_BaseBetterStart::singleton->Show();
  };
  uiHooks.showPasswordDialog = [](UI_ServerItem& room) {
    if (Dialog_Passwd* d = Dialog_Passwd::singleton.get()) d->SetVisible(true, &room);
  };
  inputControllerHooks().betterStartDialogOpen = [] {
    return Dialog_BaseBetterStart::singleton && Dialog_BaseBetterStart::singleton->IsVisible();
  };
  CharacterHudHooks::censorUserText = Censorship::censorTextForUsernamesAndTexts;
  // The survival game's revive offer at the player's death, and its two answers.
  PlayerHudHooks::showReviveDialog = [](const std::string& reason) {
    if (Dialog_RevokeDeath::singleton) Dialog_RevokeDeath::singleton->Show(reason);
  };
  // The way back from the revive offer: the dialog's answer goes through uiHooks to whichever
  // player exists at that moment. If the player is gone by then, the answer is dropped.
  uiHooks.revokeDeathRevoke = [] {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->onRevokeDeath_Revoke();
  };
  uiHooks.revokeDeathNo = [] {
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->onRevokeDeath_No();
  };
  // The open offer holds the game's input.
  inputControllerHooks().reviveDialogOpen = [] {
    return Dialog_RevokeDeath::singleton && Dialog_RevokeDeath::singleton->IsVisible();
  };
}

// The pause action toggles the pause menu; the menu and every message box
// (a script's, the server's, the game's own) hold the game while open.
void installPauseHooks() {
  // This must stay a reference: filling a copy would leave the shared table without the pause
  // hooks.
  InputControllerHooks& input = inputControllerHooks();
  input.togglePauseMenu = [] {
    if (System_PauseMenu::singleton) System_PauseMenu::singleton->TogglePuaseMenu();
  };
  input.pauseMenuOpen = [] {
    // Two things can be absent here, the pause system and the menu it points to. Either one gives
    // a null pointer, which the next line answers as not open.
    const UI_PauseMenu* menu = System_PauseMenu::singleton ? System_PauseMenu::singleton->ui_pauseMenu.get() : nullptr;
    return menu && menu->isVisible();
  };
  input.simplyDialogOpen = [] { return Dialog_SimplyDialog::singleton && Dialog_SimplyDialog::singleton->IsVisibile(); };
}

}  // namespace

// Call this after any reset of the hook tables: `uiHooks = {}` would also wipe the dialog hooks
// installed here. Calling it again assigns the same lambdas once more.
void declareUiServices() {
  declareHudServices();
  registerTypesAndAttributes();
  SystemClasses::Declare<System_PauseMenu>();
  SystemClasses::Declare<System_MainMenu>();
  gameHooks.hidePauseMenu = [] {
    if (System_PauseMenu::singleton) System_PauseMenu::singleton->HidePauseMenu();
  };
  gameHooks.exportMapsMode = [] { return Content_JoinGame::EXPORT_MAPS_MODE; };
  installMenuDialogHooks();
  installPauseHooks();
  // Gives the settings code a way to leave the current page without knowing the menu: the active
  // content is switched to the menu's default one. Without a menu nothing happens.
  UI_Settings::returnMainMenuToDefaultPage = [] {
    if (UI_MainMenu* menu = UI_MainMenu::singleton) menu->ChangeActiveContent(menu->defaultContent.get());
  };
}

// Each name serves twice, as the engine's scene name and as the file name without its extension.
// The list is static, so the returned reference stays valid for the rest of the run.
const std::vector<std::string>& uiSceneNames() {
  static const std::vector<std::string> names = {
      "Additive_HUD",         "Additive_Interaction", "Additive_ActionChooser", "Additive_UINotification",
      "Additive_LoadScreen",  "Additive_UIBase",      "Additive_UIItems",       "Additive_SimplyDialog",
      "Additive_PauseMenu",   "Additive_MainMenu_Old",
  };
  return names;
}

// Loads every file now but instantiates nothing yet; that happens when the engine opens a scene. A
// file that fails to load costs only its own scene, and the loop goes on with the next name.
void registerUiScenes(eng::Engine& engine) {
  registerTypesAndAttributes();
  const auto folder = GameConfig::packagedAssetsFolder();
  const auto loadFile = [&folder](const std::string& name) -> std::shared_ptr<sf::SceneFile> {
    // For "Additive_HUD" this gives "ui/Additive_HUD.xml" below the assets folder. A path that
    // safeJoin refuses and a file that does not load both end as null, so one log line serves
    // both. The file gets the address of the built-in picture library, which is a static and so
    // outlives it.
    const auto path = eng::files::safeJoin(folder, "ui/" + name + ".xml");
    auto file = path ? sf::SceneFile::load(*path, &uiStandInPictures()) : nullptr;
    if (!file) eng::logError("the scene {} has no content: its file is missing or broken", name);
    return file;
  };
  // The help window serves the pause menu and the main menu's help page.
  std::shared_ptr<sf::SceneFile> help;
  for (const std::string& name : uiSceneNames()) {
    // A scene already registered under this name is kept, which also makes a second call harmless.
    if (engine.hasScene(name)) continue;
    auto file = loadFile(name);
    if (!file) continue;
    // One file is enough for the other scenes. These two also need the help window, so they get a
    // loader of their own below.
    if (name != "Additive_PauseMenu" && name != "Additive_MainMenu_Old") {
      file->registerAsScene(engine, name);
      continue;
    }
    // Loaded at the first of the two scenes and shared with the second. If loading fails, help
    // stays null, so the second scene tries again and the error may be logged twice.
    if (!help) help = loadFile("HelpWindow");
    // The shared pointers are captured by value because the loader runs long after this function
    // has returned; they keep both parsed files alive for as long as the engine holds the loader.
    // A null help is tolerated, and the menu then opens without its help window.
    engine.registerScene(name, [file, help](eng::Engine& e, eng::Scene&) {
      file->instantiate(e);
      if (help) help->instantiate(e);
    });
  }
}
