/*
 * Connects the item windows and the upgrades window to the rest of the game through two entry
 * points. declareItemWindowServices binds scene-file attributes, declares the two services and
 * fills the hook tables; registerItemWindowScenes decides what the scenes contain. The hooks hold
 * no window or service: they look the singleton up at the moment of the call, so they can be
 * installed before a service is loaded and stay valid after it is unloaded. Scene files are read
 * once at registration and shared with the scene builders, which instantiate them anew at each
 * scene load and then hand the slot widget's template to the shop and the HUD.
 */
#include "survival/ui/item_window_services.h"

#include "ui/stand_in_pictures.h"
#include "survival/box_of_items.h"
#include "survival/survival_hooks.h"
#include "survival/ui/crafting_window.h"
#include "survival/ui/extras_window.h"
#include "survival/ui/inventory_preview.h"
#include "survival/ui/inventory_window.h"
#include "survival/ui/item_box.h"
#include "survival/ui/item_icons.h"
#include "survival/ui/system_ui_items.h"
#include "survival/ui/trade_window.h"
#include "survival/ui/trading_test.h"
#include "survival/ui/upgrades.h"

#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"
#include "core/game_config.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "ui/windows/item_shop.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_file.h"
#include "engine/ui/ui.h"

#include <memory>

namespace sf = eng::scene_file;

namespace {

// Both entry points call this, so the bindings exist whichever runs first and before a scene file
// that uses them is read.
void registerTypesAndAttributes() {
  // The initializer of a function-local static runs once, so a second call adds no attribute
  // twice.
  static const bool done = [] {
    using B = UI_ItemBox;
    // The string is the name used in the scene file, and the member pointer supplies both the
    // class and the field. That is why a name such as "window" can be bound again for another
    // class below.
    sf::addComponentAttribute("img_picture", &B::img_picture);
    sf::addComponentAttribute("img_bg", &B::img_bg);
    sf::addComponentAttribute("img_bottom", &B::img_bottom);
    sf::addComponentAttribute("txt_num", &B::txt_num);
    sf::addComponentAttribute("txt_name", &B::txt_name);
    // No attribute of this type is bound here, so it is named explicitly to get it into the type
    // registry.
    eng::typeOf<UI_ItemBoxPointer>();
    eng::typeOf<UI_InventoryPageScroll>();
    sf::addComponentAttribute("inventory", &UI_InventoryPageScroll::inventory);
    eng::typeOf<UI_ItemIcons>();
    sf::addComponentAttribute("view", &InventoryPreview::view);
    sf::addComponentAttribute("camera", &InventoryPreview::camera);
    eng::typeOf<TradingTest>();
    using I = UI_Inventory;
    sf::addObjectAttribute("window", &I::window);
    sf::addObjectAttribute("template_ItemBox", &I::template_ItemBox);
    sf::addComponentAttribute("button_backPage", &I::button_backPage);
    sf::addComponentAttribute("button_nextPage", &I::button_nextPage);
    sf::addObjectAttribute("content", &I::content);
    sf::addComponentAttribute("txt_pageNum", &I::txt_pageNum);
    sf::addObjectAttribute("selectedItemWindow", &I::selectedItemWindow);
    sf::addComponentAttribute("selectedItemWindowDesc", &I::selectedItemWindowDesc);
    sf::addComponentAttribute("selectedItemWindowName", &I::selectedItemWindowName);
    // The attribute name and the field name differ here: the file says equipmentItems, the field
    // is equipmentObjects. Renaming the field is harmless, renaming the string cuts the link to
    // the file.
    sf::addObjectListAttribute("equipmentItems", &I::equipmentObjects);
    sf::addObjectAttribute("RTWorld", &I::RTWorld);
    sf::addObjectAttribute("oneDrop", &I::oneDrop);
    sf::addComponentAttribute("dropdownMenu", &I::dropdownMenu);
    sf::addObjectAttribute("characterPoint", &I::characterPoint);
    sf::addObjectAttribute("Template_CSItemMenu", &UI_ItemBoxDropdownMenu::Template_CSItemMenu);
    sf::addComponentAttribute("Title", &CSItemMenu::Title);
    using C = UI_Crafting;
    sf::addObjectAttribute("window", &C::window);
    sf::addObjectAttribute("template_ItemBox", &C::template_ItemBox);
    sf::addObjectAttribute("content_craftables", &C::content_craftables);
    sf::addObjectAttribute("craftableSubwindow", &C::craftableSubwindow);
    sf::addComponentAttribute("craftableSubwindowName", &C::craftableSubwindowName);
    sf::addObjectAttribute("content_ingredients", &C::content_ingredients);
    using T = UI_Trade;
    sf::addObjectAttribute("window", &T::window);
    // Spelled with a small i, unlike template_ItemBox of the inventory and crafting windows; the
    // string has to match the scene file.
    sf::addObjectAttribute("template_itemBox", &T::template_itemBox);
    sf::addObjectAttribute("content_clientItems", &T::content_clientItems);
    sf::addObjectAttribute("content_traderItems", &T::content_traderItems);
    sf::addComponentAttribute("txt_traderName", &T::txt_traderName);
    sf::addComponentAttribute("txt_tradeRightButtonName", &T::txt_tradeRightButtonName);
    sf::addComponentAttribute("field_itemAmount", &T::field_itemAmount);
    sf::addComponentAttribute("btn_left", &T::btn_left);
    sf::addComponentAttribute("btn_right", &T::btn_right);
    sf::addObjectAttribute("win_ready", &T::win_ready);
    sf::addObjectAttribute("window", &UI_Extras::window);
    sf::addObjectAttribute("template_extraItem", &UI_Extras::template_extraItem);
    sf::addObjectAttribute("contentTransform", &UI_Extras::contentTransform);
    sf::addComponentAttribute("title", &UI_ExtrasItem::title);
    sf::addComponentAttribute("value", &UI_ExtrasItem::value);
    sf::addComponentAttribute("icoGold", &UI_ExtrasItem::icoGold);
    sf::addComponentAttribute("icoWatch", &UI_ExtrasItem::icoWatch);
    using U = UIUpgrades;
    sf::addObjectAttribute("window", &U::window);
    sf::addObjectAttribute("template_tabItem", &U::template_tabItem);
    sf::addObjectAttribute("contentTransform", &U::contentTransform);
    using R = UIUpgradeItem;
    sf::addComponentAttribute("title", &R::title);
    sf::addComponentAttribute("value", &R::value);
    sf::addComponentAttribute("fracBar", &R::fracBar);
    sf::addComponentAttribute("resetBtn", &R::resetBtn);
    sf::addComponentAttribute("watchBtn", &R::watchBtn);
    return true;
  }();
  (void)done;
}

// Null until the service's Load has run and again after its Unload, so the hooks test it at each
// use instead of keeping the pointer.
System_UIItems* items() { return System_UIItems::singleton; }

// Assigns each hook outright, replacing what it held. With no service or window present the
// actions do nothing and the window queries answer false.
void installHooks() {
  gameHooks.hideItemWindow = [](ItemWindow w) {
    System_UIItems* s = items();
    if (!s) return;
    // There is no default branch: a value outside these four closes nothing.
    switch (w) {
      case ItemWindow::Trade: s->HideTrading(); break;
      case ItemWindow::Crafting: s->HideCrafting(); break;
      case ItemWindow::Inventory: s->HideInventory(); break;
      case ItemWindow::Extras: s->HideExtras(); break;
    }
  };
  gameHooks.hideUpgradesWindow = [] {
    if (System_Upgrades::singleton) System_Upgrades::singleton->Hide();
  };
  // Hides the window directly and bypasses the service's own Hide, which hideUpgradesWindow above
  // goes through.
  gameHooks.hideUpgradesPanel = [] {
    if (System_Upgrades* s = System_Upgrades::singleton)
      if (UIUpgrades* w = s->uiUpgrades.get()) w->Hide();
  };
  // The caller's whole numbers become floats because AddTabItem works in floats. A row sent while
  // the window does not exist is dropped, not queued, so rows must be added after the window is
  // there.
  gameHooks.addUpgradeRow = [](const std::string& title, const std::string& key, int min, int max, int step) {
    if (System_Upgrades* s = System_Upgrades::singleton)
      if (UIUpgrades* w = s->uiUpgrades.get())
        w->AddTabItem(title, key, static_cast<float>(min), static_cast<float>(max), static_cast<float>(step));
  };
  uiHooks.showUpgradesWindow = [] {
    if (System_Upgrades::singleton) System_Upgrades::singleton->Show();
  };
  InputControllerHooks& input = inputControllerHooks();
  // A missing service reads as "closed", so the input controller needs no check of its own.
  input.itemWindowOpen = [] { return items() && items()->itemWindowOpen(); };
  input.extrasOrAnimsWindowOpen = [] { return items() && items()->extrasOrAnimsWindowOpen(); };
  input.upgradesWindowOpen = [] { return System_Upgrades::singleton && System_Upgrades::singleton->IsVisibile(); };
  input.showInventory = [] {
    if (items()) items()->ShowInventory();
  };
  input.showCrafting = [] {
    if (items()) items()->ShowCrafting();
  };
  input.showExtras = [] {
    if (items()) items()->ShowExtras();
  };
  input.showUpgrades = [] {
    if (System_Upgrades::singleton) System_Upgrades::singleton->Show();
  };
  // The trade window keeps the partner's address until it is hidden, so a partner that is not a
  // scene component must outlive the open window.
  survivalHooks().showTrading = [](IUITrader& partner) {
    if (items()) items()->ShowTrading(partner);
  };
  survivalHooks().updateTraderItems = [] {
    if (items()) items()->RefreshTradingTraderItems();
  };
  // Lets a caller find out beforehand whether addExtra and addListener below would reach a panel,
  // as both silently do nothing without one.
  PlayerExtrasHooks::panelExists = [] { return items() && items()->ui_extras; };
  PlayerExtrasHooks::addExtra = [](const BuyableExtras& e) {
    if (UI_Extras* w = items() ? items()->ui_extras.get() : nullptr) {
      // Only title, id and value are carried into the new offer; other fields of e are not passed
      // on. The offer is a local, so the pointer given to AddExtra is valid just for that call.
      const BuyableExtras offer = UI_Extras::CreateBuyableExtra(e.title, e.id, static_cast<float>(e.value));
      w->AddExtra(&offer);
    }
  };
  PlayerExtrasHooks::addListener = [](IListener_Extras* l) {
    if (UI_Extras* w = items() ? items()->ui_extras.get() : nullptr) w->addListener(l);
  };
  // Calls a static function, so unlike its neighbours it does not test for a loaded service first.
  PlayerSurvivalHooks::upgradeValue = [](const std::string& key) { return System_Upgrades::GetUpgradeValue(key); };
  // A listener that arrives while the service is not loaded is not remembered; it has to be added
  // after System_Upgrades has loaded.
  PlayerSurvivalHooks::addUpgradesListener = [](IListener_Upgrades* l) {
    if (System_Upgrades::singleton) System_Upgrades::singleton->eventHandlers.AddHandler(l);
  };
  PlayerSurvivalHooks::removeUpgradesListener = [](IListener_Upgrades* l) {
    if (System_Upgrades::singleton) System_Upgrades::singleton->eventHandlers.RemoveHandler(l);
  };
}

constexpr const char* kSlotWidgetTemplate = "ItemBox";
constexpr const char* kHudScene = "Additive_HUD";

// Gives null when the path cannot be joined to the assets folder or the file does not exist. It
// logs nothing itself: the callers decide whether a missing file is an error or merely optional.
std::shared_ptr<sf::SceneFile> loadFile(const char* relative) {
  const auto path = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), relative);
  return path && std::filesystem::exists(*path) ? sf::SceneFile::load(*path, &uiStandInPictures()) : nullptr;
}

}  // namespace

void declareItemWindowServices() {
  // Comes first so that the component types and their attributes are known before the services
  // that use them are declared.
  registerTypesAndAttributes();
  SystemClasses::Declare<System_UIItems>();
  SystemClasses::Declare<System_Upgrades>();
  installHooks();
}

namespace {

// The first root with a match wins, in the order of the list. An empty list gives null, which is
// the case when the user interface's file was not loaded.
template <class T>
T* findIn(const std::vector<eng::Object*>& roots) {
  for (eng::Object* root : roots)
    if (T* found = root->getComponentInChildren<T>(true)) return found;
  return nullptr;
}

// The slot widget's template of the survival file, for the user interface's
// windows that list items: the item shop and the HUD's build window.
eng::Object* slotWidgetTemplate(eng::Engine& e, const std::shared_ptr<sf::SceneFile>& own) {
  // Without the file the result is null and nothing is logged here, since registration has already
  // reported it. The error below is for a file that is there but lacks the template; it is logged
  // at each scene build, because the builders call this.
  eng::Object* box = own ? own->findTemplate(e, kSlotWidgetTemplate) : nullptr;
  if (own && !box) eng::logError("{} has no template {}: the shop and the build window list nothing", own->sourceName(),
                                 kSlotWidgetTemplate);
  return box;
}

}  // namespace

void registerItemWindowScenes(eng::Engine& engine) {
  registerTypesAndAttributes();
  // The user interface's own windows of the scene come first (its scenes and
  // their component types are registered where they are still missing).
  registerUiScenes(engine);
  // Two files share one name in different folders: the first holds the user interface's windows
  // and may be absent without a message, the second holds the survival windows.
  auto ui = loadFile("ui/Additive_UIItems.xml");
  auto own = loadFile("survival/Additive_UIItems.xml");
  if (!own) eng::logError("the scene {} has no survival windows: their file is missing or broken", System_UIItems::kScene);
  // Must follow registerUiScenes: the scene may already have a builder from there, and this
  // removes it so that the one below takes its place.
  engine.unregisterScene(System_UIItems::kScene);
  // The captured shared pointers keep both parsed files alive for as long as the builder is
  // registered, so a later load reads nothing from disk.
  engine.registerScene(System_UIItems::kScene, [ui, own](eng::Engine& e, eng::Scene&) {
    std::vector<eng::Object*> roots;
    if (ui) roots = ui->instantiate(e);
    if (own) own->instantiate(e);
    // The shop is looked for among the user interface's objects alone, as roots never receives
    // those of the survival file. If that file is missing the shop's template is set to null.
    if (UI_BuyItems* shop = findIn<UI_BuyItems>(roots)) shop->itemBoxTemplate = slotWidgetTemplate(e, own);
  });
  // The HUD's build window lists a piece's requirements with the same widget.
  if (auto hud = loadFile("ui/Additive_HUD.xml")) {
    // Reached only when the HUD's file was loaded; otherwise the earlier registration stays as it
    // is and no template is assigned.
    engine.unregisterScene(kHudScene);
    engine.registerScene(kHudScene, [hud, own](eng::Engine& e, eng::Scene&) {
      if (UI_HUD* panel = findIn<UI_HUD>(hud->instantiate(e))) panel->buildableItemTemplate = slotWidgetTemplate(e, own);
    });
  }
  // Nothing has to be connected after instantiation, so the file registers itself as the scene and
  // no custom builder is needed.
  if (auto upgrades = loadFile("survival/Additive_Upgrades.xml"))
    upgrades->registerAsScene(engine, System_Upgrades::kScene);
  else
    eng::logError("the scene {} has no content: its file is missing or broken", System_Upgrades::kScene);
}
