// Costs of the HUD's frame, the interaction selection and the item shop's
// list, on the scenes of assets/ui (run from the repository's root, or with
// GAME_ASSETS naming the assets folder).
//   BM_HudFrame                 the panel, the fading feed lines, the compass,
//                               the crosshair's ray and the gold counter (aim: 30 µs)
//   BM_InteractionSelection/200 one selection among 200 registered objects (aim: 50 µs)
//   BM_ShopListBuilt            the shop's list of every sellable item, built once (aim: 5 ms)
#include "ui/hud/compass.h"
#include "ui/hud/crosshair.h"
#include "ui/hud/feeds.h"
#include "ui/hud/gold_bar.h"
#include "ui/hud/interaction.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/ui_input.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "ui/windows/item_shop.h"
#include "ui/windows/item_box_view.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "characters/body/figure.h"
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_scenes.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A player controller whose overrides do nothing and whose isFriendly answers false for every
// character. HudWorld puts it on the player's body, so code that goes through
// IPlayerCharacter::Singleton finds an object there while the timings carry no work of a real
// controller.
class BenchController : public IPlayerCharacter {
  ENG_TYPE(BenchController, IPlayerCharacter)
 public:
  void updatePlayerCam() override {}
  void onActiveWeaponStateChange() override {}
  void startSpectator() override {}
  void onPlayerDeath(ItemType, bool) override {}
  void setFirstPersonView(bool) override {}
  void onScopeAimChanged() override {}
  bool isFriendly(Character*) const override { return false; }
  void sendAllItemsDropToServer() override {}
  void giveStartingItems_anyWeapon() override {}
  void giveStartingItems_pistol() override {}
};

// The shop's slot widget (the game's is the survival layer's): a name label.
class BenchItemBox : public ItemBoxView {
  ENG_TYPE(BenchItemBox, ItemBoxView)
 public:
  std::string name;
  // Takes the name from itemType as it is at the time of the call, so a later change of itemType
  // shows only after another UpdateData.
  void UpdateData() override { name = itemTypeName(itemType); }
  void UpdateColor() override {}
  void UpdateIconColor(const eng::Color&) override {}
  void removeDragging() override {}
};

// Both a component and an Interactionable: the component gives it an object to stand on, and
// GetTarget and the position come from that object. Hint, icon and state are the same for each
// instance, so the objects of a selection differ only in where they stand.
class Usable : public eng::Component, public Interactionable {
  ENG_TYPE(Usable, eng::Component)
 public:
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position(); }
  std::string GetHint() const override { return "open"; }
  int GetInteractionIcoType() const override { return 3; }
  void OnLocalPlayerInteraction() override {}
  bool GetState() const override { return true; }
};

// An engine with the game's scenes, the HUD's services and scenes, a camera
// and the player's body at the origin.
struct HudWorld {
  HudWorld() {
    // A writable array, because mkdtemp replaces the X characters in place and returns a pointer
    // to the same array. The path is copied into the folder string, since tmpl ends with the
    // constructor.
    char tmpl[] = "/tmp/hud-bench-XXXXXX";
    folder = mkdtemp(tmpl);
    eng::openPrefs(folder);
    installUiInput();
    declareUiServices();
    registerGameScenes(engine);
    registerUiScenes(engine);
    Core::Start(engine.createObject("Root"));
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 1.6f, 0});
    cam->addComponent<eng::Camera>();
    Character* ch = CharacterFigure::assembleFigureBody(engine, {0, 0, 0}, false);
    auto* pc = ch->object()->addComponent<BenchController>();
    // The controller is linked twice, from its character and from the global singleton. The
    // singleton outlives this struct, so the destructor has to reset it.
    ch->myPC = pc;
    IPlayerCharacter::Singleton = pc;
    eng::Object* ground = engine.createObject("Ground");
    // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, under the feet of the
    // body placed at the origin.
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
  }
  // The systems go while the engine still runs, because the engine is a member and is destroyed
  // only after this body. The singleton and uiHooks are globals: left set, they would carry this
  // world's controller and lambdas into the next benchmark. The preferences are closed before
  // their folder is removed.
  ~HudWorld() {
    Core::UnloadAllSystems();
    Core::Stop();
    IPlayerCharacter::Singleton.reset();
    uiHooks = {};
    eng::prefs().close();
    std::filesystem::remove_all(folder);
  }
  // Steps until no additive scene is loading, for at most 10 frames, then one frame more in any
  // case. It reports nothing if a scene is still loading at the end, so a caller that depends on
  // one has to check, as BM_ShopListBuilt does with its shop.
  void settle() {
    for (int i = 0; i < 10 && Core::singleton && !Core::singleton->additiveLoadingScenes().empty(); ++i)
      engine.step(1.0f / 60.0f);
    engine.step(1.0f / 60.0f);
  }
  // Declared before the engine, so it exists before the engine is made and is destroyed after it;
  // messages from the engine's own teardown still fall within its lifetime.
  eng::LogCapture quiet;
  std::string folder;
  eng::Engine engine;
};

// Calls the HUD parts' updates directly instead of stepping the engine, so physics, scene work and
// other components stay out of the measured time.
void BM_HudFrame(benchmark::State& state) {
  HudWorld w;
  Core::LoadSystem<System_HUD>();
  w.settle();
  System_HUD* hud = System_HUD::singleton;
  UI_HUD* panel = hud->uiHud.get();
  int balance = 1234;
  // Captures balance by reference, so the hook's answer follows the changes the loop makes.
  uiHooks.gold = [&balance] { return balance; };
  panel->ToggleCrosshair(true);
  panel->pointerFlash = true;
  for (int i = 0; i < 10; ++i) hud->TriggerFastNotifcation("Enemy boat is approaching your Base!", "", 600);
  for (int i = 0; i < 5; ++i) hud->TriggerKillNotifcation("alice", "bob", "AK-47");
  w.engine.step(1.0f / 60.0f);
  // The lines are collected once and kept as raw pointers for the whole run, so none may expire
  // and be destroyed meanwhile. Refilling their durations at the end of each pass keeps them from
  // running out.
  std::vector<UI_FastNotif*> lines;
  for (auto* feed : {static_cast<FastNotificationFeed*>(hud->ui_fastNotifications.get()),
                     static_cast<FastNotificationFeed*>(hud->ui_fastKillNotifications.get())})
    for (eng::Object* child : feed->object()->children()) lines.push_back(child->getComponent<UI_FastNotif>());
  UICompass* compass = UICompass::singleton.get();
  Crosshair* cross = panel->img_crosshair->getComponent<Crosshair>();
  GoldBar* gold = w.engine.findObjectOfType<GoldBar>();
  int frame = 0;
  for (auto _ : state) {
    // The balance changes on every 30th pass only: 1234 until pass 29, 1284 from pass 30, 1334
    // from pass 60. The result is thus an average over frames with a changed and an unchanged
    // amount.
    balance += (++frame % 30 == 0) ? 50 : 0;
    panel->update();
    for (UI_FastNotif* l : lines) l->update();
    compass->lateUpdate();
    cross->update();
    gold->update();
    for (UI_FastNotif* l : lines) l->leftDuration = l->secsDuration = 600;  // the lines stay shown
  }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_InteractionSelection(benchmark::State& state) {
  HudWorld w;
  Core::LoadSystem<System_HUD>();
  System_Interaction* service = nullptr;
  Core::LoadSystem<System_Interaction>();
  w.settle();
  service = System_Interaction::singleton;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    // A spiral from 1 m to 11 m around the player: about one in ten within reach.
    const float a = static_cast<float>(i) * 2.399963f, r = 1.0f + 10.0f * static_cast<float>(i) / static_cast<float>(n);
    eng::Object* o = w.engine.createObject("Usable");
    // The radius grows evenly with i: of 200 objects, i = 0 stands at 1 m, i = 100 at 6 m and i =
    // 199 at about 10.95 m. The angle advances by about 137.5 degrees each time, so objects
    // registered one after the other lie in different directions.
    o->setPosition({r * std::sin(a), 0.5f, r * std::cos(a)});
    o->addComponent<eng::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    service->RegisterInteraction(o->addComponent<Usable>());
  }
  w.engine.step(1.0f / 60.0f);
  for (auto _ : state) service->OnUpdate();
  // Tells whether the last selection ended with an object, so a run that found nothing can be told
  // from one that did.
  state.counters["target"] = service->activeInteractable ? 1 : 0;
}
BENCHMARK(BM_InteractionSelection)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ShopListBuilt(benchmark::State& state) {
  HudWorld w;
  UiHooks& h = uiHooks;
  // The yes-or-no hooks accept every type, so none of them shortens the list, and each price is
  // one above the type's number: type 4 costs 5.
  h.itemManagerExists = [] { return true; };
  h.hasPickupTemplate = [](ItemType) { return true; };
  h.canBuyItem = [](ItemType) { return true; };
  h.goldValue = [](ItemType t) { return 1.0f + static_cast<float>(t); };
  h.itemInfo = [](ItemType t) -> std::optional<UiItemInfo> { return UiItemInfo{itemTypeName(t), "", ItemClass::Standard, false}; };
  // The item windows' scene itself: its service belongs to survival, above this layer.
  Core::LoadScene("Additive_UIItems", eng::LoadMode::Additive);
  w.settle();
  UI_BuyItems* shop = UI_BuyItems::singleton.get();
  if (!shop) {
    state.SkipWithError("the item windows' scene has no item shop");
    return;
  }
  eng::Object* box = w.engine.createObject("BenchItemBox");
  box->addComponent<eng::ui::RectTransform>();
  box->addComponent<eng::ui::Image>();
  box->addComponent<eng::ui::Button>();
  box->addComponent<BenchItemBox>();
  // Done after the components are added; the template itself stays inactive in the scene and
  // serves only as the shop's pattern.
  box->setActive(false);
  shop->itemBoxTemplate = box;
  for (auto _ : state) {
    // Untimed, the list is emptied so that each pass builds from nothing, the first one included,
    // should the scene already have filled it. The objects are destroyed at once rather than
    // later, which keeps their removal out of the timed part. A slot whose handle is empty is
    // skipped.
    state.PauseTiming();
    for (const auto& slot : shop->allItems)
      if (ItemBoxView* s = slot.get()) w.engine.destroyImmediate(s->object());
    shop->allItems.clear();
    state.ResumeTiming();
    shop->InitItemShop();
  }
  // The list is cleared before each build, so this is the size of one list and not a sum over the
  // passes.
  state.counters["items"] = static_cast<double>(shop->allItems.size());
}
BENCHMARK(BM_ShopListBuilt)->Unit(benchmark::kMillisecond);

}  // namespace
