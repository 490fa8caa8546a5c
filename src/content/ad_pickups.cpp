// The pickups' placement, motion, trigger and rewards. Placement makes three
// passes of exactly ten draws each (Blues goal points, random targets, Reds
// goal points); a draw that repeats a marker of its pass is wasted, so a
// pass places at most ten pickups at distinct markers.
#include "content/ad_pickups.h"

#include "bots/ai_manager.h"
#include "bots/bot_hooks.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "characters/player/player_extras.h"
#include "content/window_layout.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "survival/gold.h"
#include "survival/inventory.h"
#include "survival/template_shapes.h"
#include "ui/dialogs/pause_menu.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/remap.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the ad pickups from placement to reward. ManagerAdPickups picks markers, casts a ray to the
// ground and clones a random template there; each clone then hovers, spins and turns its billboard
// every frame. When the local player enters the trigger, the pickup hands itself to the single
// DialogAdPickup, whose button calls back into that pickup, and the ad result leads to GiveReward.
// The dialog keeps just a handle to its source, so a pickup destroyed in the meantime turns the
// click into nothing. The last part builds the templates, the dialog and the manager in code.
constexpr const char* kAirDropTitle = "WATCH VIDEO TO CALL BOPBOP'S AIR DROP PLANE";
constexpr const char* kAirDropToast = "BopBop's plane is on its way with your air drop!";
constexpr const char* kGunHint = " Use '<<' and '>>' buttons on your HUD to change your gun, or use your inventory.";

// The local player's controller when the collider belongs to its body.
PlayerCharacter* playerOf(eng::Collider* other) {
  // The collider may sit on the controller's own object or on a child such as a body part, so the
  // object is tried first and then its parents. Null means the collider is not the player's, and
  // both trigger callbacks then do nothing.
  eng::Object* o = other ? other->object() : nullptr;
  if (!o) return nullptr;
  if (auto* pc = o->getComponent<PlayerCharacter>()) return pc;
  return o->getComponentInParent<PlayerCharacter>();
}

// Null when there is no player controller or its body is gone, so callers must check.
Character* playerBody() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  return pc ? pc->ch.get() : nullptr;
}

void giveItems(ItemType weapon, int weaponCount, ItemType ammo, int ammoCount) {
  // Without an inventory nothing is handed over and a warning is logged; the caller still shows
  // its notification.
  System_Inventory* inventory = System_Inventory::singleton;
  if (!inventory) {
    eng::logWarning("ad pickup: no inventory to take the items");
    return;
  }
  inventory->addItem(weapon, weaponCount, false, false);
  inventory->addItem(ammo, ammoCount, false, false);
}

}  // namespace

const char* adPickupTypeName(AdPickupType type) {
  switch (type) {
    case AdPickupType::Flamer: return "Flamer";
    case AdPickupType::Bazooka: return "Bazooka";
    case AdPickupType::Heal: return "Heal";
    case AdPickupType::AirDrop: return "AirDrop";
    case AdPickupType::SniperRifle: return "SniperRifle";
    case AdPickupType::FriendlyBot: return "FriendlyBot";
  }
  // Reached only by a value outside the enum. The names also go into the template names, as in
  // AdPickup_Heal.
  return "Unknown";
}

// --- the pickup ------------------------------------------------------------------------------------------

void AdPickup::describe(eng::TypeBuilder<AdPickup>& b) {
  using T = AdPickup;
  b.field("type", &T::type).field("amplitude", &T::amplitude).field("frequency", &T::frequency);
  eng::handleField(b, "obj", &T::obj);
  eng::handleField(b, "adQuadBilbord", &T::adQuadBilbord);
  b.method("ClickedWatch", &T::ClickedWatch).method("GiveReward", &T::GiveReward);
}

// A clone starts with handles to the template's parts. Swapping them for the clone's own parts
// keeps step from moving the template instead.
void AdPickup::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(obj, map);
  eng::remapHandle(adQuadBilbord, map);
}

std::string AdPickup::titleFor(AdPickupType type) {
  switch (type) {
    case AdPickupType::Flamer: return "WATCH VIDEO TO RECEIVE FLAMETHROWER";
    case AdPickupType::Bazooka: return "WATCH VIDEO TO RECEIVE BAZOOKA";
    case AdPickupType::SniperRifle: return "WATCH VIDEO TO RECEIVE SNIPER RIFLE";
    case AdPickupType::FriendlyBot: return "WATCH VIDEO TO SPAWN FRIENDLY BOT";
    case AdPickupType::Heal: return "WATCH VIDEO TO HEAL YOURSELF";
    case AdPickupType::AirDrop: return kAirDropTitle;
  }
  return "";
}

void AdPickup::onStart() {
  // The hover swings about this point. Until it is set it is the origin, and step would pull obj
  // there, so code that moves a pickup after this must set startPos again, as spawnRandomAt does.
  if (eng::Object* o = obj.get()) startPos = o->position();
  if (eng::Object* quad = adQuadBilbord.get())
    if (auto* r = quad->getComponent<eng::MeshRenderer>()) adRenderer = eng::Handle<eng::Component>(r);
}

void AdPickup::update() {
  eng::Engine& engine = object()->engine();
  const eng::Camera* camera = eng::Camera::main(engine);
  // Without a main camera the pickup's own position stands in. A quad straight above it then has
  // no horizontal offset and keeps its rotation.
  const glm::vec3 cam = camera ? camera->object()->position() : object()->position();
  step(engine.time().time, engine.time().deltaTime, cam);
}

void AdPickup::step(double gameTime, float dt, const glm::vec3& cameraPosition) {
  if (eng::Object* o = obj.get()) {
    // The height is worked out from startPos and the clock each frame, not added to the last
    // height, so it cannot drift. With amplitude 0.5 and frequency 1 it swings half a unit up and
    // down in about 6.28 seconds. The sine is taken in double, so a long running time loses no
    // smoothness.
    o->setPosition({startPos.x, startPos.y + amplitude * static_cast<float>(std::sin(gameTime * frequency)), startPos.z});
    // The spin does build up from frame to frame: 45 degrees a second gives 0.9 degrees for a dt
    // of 0.02 and a full turn in 8 seconds. Multiplying from the left turns obj about the vertical
    // even if it is tilted.
    const glm::quat spin = glm::angleAxis(glm::radians(kSpinDegreesPerSecond * dt), glm::vec3(0, 1, 0));
    o->setRotation(spin * o->rotation());
  }
  if (eng::Object* quad = adQuadBilbord.get()) {
    // Facing the point mirrored through the quad shows its face to the camera;
    // only the turn about the vertical stays.
    const glm::vec3 away = quad->position() - cameraPosition;
    // With the camera exactly above or below the quad there is no horizontal direction to face, so
    // the last rotation stays. Otherwise, a camera at the origin and a quad at (3, 0, 0) give
    // atan2(3, 0), a turn of 90 degrees.
    if (away.x != 0 || away.z != 0)
      quad->setRotation(glm::angleAxis(std::atan2(away.x, away.z), glm::vec3(0, 1, 0)));
  }
}

void AdPickup::onTriggerEnter(eng::Collider* other) {
  if (!playerOf(other)) return;
  // The dialog gets the pickup's root object, where its ClickedWatch looks for the AdPickup
  // component. Entering a second pickup replaces the first as the source.
  if (DialogAdPickup* dialog = DialogAdPickup::singleton) dialog->Show(object(), titleFor(type));
}

void AdPickup::onTriggerExit(eng::Collider* other) {
  if (!playerOf(other)) return;
  if (DialogAdPickup* dialog = DialogAdPickup::singleton) dialog->Hide();
}

void AdPickup::ClickedWatch() {
  if (System_PauseMenu::singleton) System_PauseMenu::singleton->ShowPauseMenu();
  // The dialog is hidden before the video is asked for, so it is already closed when the result
  // arrives.
  if (DialogAdPickup::singleton) DialogAdPickup::singleton->Hide();
  AdsFramework::ShowRewardVideo("forAdPickup", adsListenerOf(this));
}

void AdPickup::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult /*result*/) { GiveReward(); }

void AdPickup::GiveReward() {
  if (eng::Camera::main(object()->engine())) System_Gold::PlayCoinSound();
  eng::logInfo("ad pickup: {} reward granted", adPickupTypeName(type));
  // Heal and AirDrop clear this and stay in the map for another use. The other types are switched
  // off after one reward.
  bool oneTime = true;
  switch (type) {
    case AdPickupType::Flamer:
      giveItems(ItemType::WP_Flamer, 100, ItemType::Ammo_Flamer, 1000);
      System_UINotification::SafeShow(std::string("You have received the flamethrower!") + kGunHint);
      break;
    case AdPickupType::SniperRifle:
      giveItems(ItemType::WP_Sniper, 100, ItemType::Ammo_9mm, 20);
      System_UINotification::SafeShow(std::string("You have received the Sniper rifle!") + kGunHint);
      break;
    case AdPickupType::Bazooka:
      giveItems(ItemType::WP_Bazooka, 1, ItemType::Ammo_Rocket, 6);
      System_UINotification::SafeShow(std::string("You have received the bazooka!") + kGunHint);
      break;
    case AdPickupType::FriendlyBot:
      spawnFriendlyBot();
      System_UINotification::SafeShow("You have spawned friendly bot!");
      break;
    case AdPickupType::Heal:
      // The body is looked up when the reward is given, not when the pickup was entered, since it
      // may have gone by then.
      if (Character* body = playerBody()) body->addHealth(100);
      System_UINotification::SafeShow("You have healed yourself!");
      oneTime = false;
      break;
    case AdPickupType::AirDrop:
      // The air drop is called through a hook that may be unset, for instance in a scene with no
      // airdrop manager.
      if (PlayerExtrasHooks::airDropForPlayer)
        PlayerExtrasHooks::airDropForPlayer();
      else
        eng::logWarning("ad pickup: no airdrop manager; no plane comes");
      System_UINotification::SafeShow(kAirDropToast);
      oneTime = false;
      break;
  }
  if (oneTime) {
    // The pickup is deactivated, not destroyed, so handles to it stay valid. The dialog is closed
    // here too, without waiting for the player to leave the trigger.
    object()->setActive(false);
    if (DialogAdPickup::singleton) DialogAdPickup::singleton->Hide();
  }
}

void AdPickup::spawnFriendlyBot() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  Character* leader = playerBody();
  AIManager* manager = System_AI::aiMgr.get();
  // A bot needs a local player for its team and an AI manager, and is not made in a network game.
  // A missing body does not stop it: the bot then spawns without a leader.
  if (!pc || !manager || RunningGame::isNetworkGame()) {
    eng::logInfo("ad pickup: no friendly bot is spawned here");
    return;
  }
  const eng::Object* self = object();
  // The bot appears 0.5 to 2 units in front of the pickup and 2 above it. A pickup at the origin
  // facing +z with a draw of 1.2 gives (0, 2, 1.2).
  const glm::vec3 pos =
      self->position() + self->forward() * eng::random().range(0.5f, 2.0f) + self->up() * 2.0f;
  CharacterAI* bot = manager->spawnAI(pos, pc->getSpawnFriendTeam(), ItemType::None, CharacterType::Fimbolo, false);
  if (bot && leader) bot->setLeader(leader);
}

// --- the dialog ----------------------------------------------------------------------------------------------

void DialogAdPickup::describe(eng::TypeBuilder<DialogAdPickup>& b) {
  using T = DialogAdPickup;
  eng::handleField(b, "win", &T::win);
  eng::handleField(b, "title", &T::title);
  b.method("ClickedWatch", &T::ClickedWatch).method("Hide", &T::Hide);
}

void DialogAdPickup::onDestroy() {
  src = {};
  // Cleared only if it still points here, so destroying an old dialog does not unset a newer one
  // that has taken its place.
  if (singleton == this) singleton = nullptr;
}

void DialogAdPickup::Show(eng::Object* source, const std::string& txt) {
  // The source is stored even if the title or window is missing, so ClickedWatch works on the
  // latest pickup shown.
  src = source;
  if (eng::ui::Text* t = title.get()) t->setText(txt);
  if (eng::Object* w = win.get()) w->setActive(true);
}

void DialogAdPickup::ClickedWatch() {
  eng::Object* source = src.get();
  if (AdPickup* pickup = source ? source->getComponent<AdPickup>() : nullptr) pickup->ClickedWatch();
}

void DialogAdPickup::Hide() {
  // The source is left in place; only the window goes. The dialog component sits on the window's
  // parent and stays active for the next Show.
  if (eng::Object* w = win.get()) w->setActive(false);
}

bool DialogAdPickup::isShown() const {
  // Asks for activity through the whole hierarchy, so a window under a hidden parent counts as not
  // shown.
  const eng::Object* w = win.get();
  return w && w->activeInHierarchy();
}

// --- placement -----------------------------------------------------------------------------------------------

void ManagerAdPickups::describe(eng::TypeBuilder<ManagerAdPickups>& b) {
  b.method("placeAll", &ManagerAdPickups::placeAll);
}

bool ManagerAdPickups::spawnRandomAt(const glm::vec3& pos) {
  std::vector<AdPickup*> choices;
  for (const auto& h : pfbs) {
    AdPickup* p = h.get();
    // In a network game, empty handles and the friendly bot are left out of the draw, as
    // spawnFriendlyBot would refuse there anyway. In other games an empty handle stays in the draw
    // and places nothing if chosen.
    if (RunningGame::isNetworkGame() && (!p || p->type == AdPickupType::FriendlyBot)) continue;
    choices.push_back(p);
  }
  if (choices.empty()) return false;
  // The upper bound must be exclusive, as the result is used as an index: six choices give 0 to 5.
  // Each entry has the same chance, so a template listed twice comes up twice as often.
  AdPickup* chosen = choices[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(choices.size())))];
  if (!chosen) return false;
  eng::Object* made = object()->engine().instantiate(chosen->object());
  made->setActive(true);
  made->setLocalScale(glm::vec3(1.0f));
  made->setPosition(pos);
  // The hover starts from where the pickup now stands.
  if (auto* pickup = made->getComponent<AdPickup>())
    if (eng::Object* o = pickup->obj.get()) pickup->startPos = o->position();
  return true;
}

bool ManagerAdPickups::spawnRandomAtWithRay(const glm::vec3& srcPos) {
  eng::RaycastHit hit;
  // The ray starts 1 unit above the marker so that a marker level with the ground still finds it,
  // and reaches 19 below. For a marker at height 5 it runs from 6 to -14; ground at 4.8 puts the
  // pickup at 5.2. The mask takes in every layer.
  if (!eng::Physics::raycast(srcPos + glm::vec3(0, kRayStartAbove, 0), glm::vec3(0, -1, 0), &hit, kRayLength, ~0u))
    return false;
  return spawnRandomAt(hit.point + glm::vec3(0, kRaiseAboveGround, 0));
}

// Earlier pickups are not removed, so another call adds to those already standing, while the
// counts describe the latest call alone.
void ManagerAdPickups::placeAll() {
  auto goalPoint = [](AITeam team) -> eng::Object* {
    // With no bot mode hook set there is no goal point, and that pass places nothing.
    return BotModeHooks::randomGoalPointForTeam ? BotModeHooks::randomGoalPointForTeam(team) : nullptr;
  };
  auto randomTarget = []() -> eng::Object* {
    AI_RandomTarget* t = AI_RandomTarget::getRandomRandomTarget();
    return t ? t->object() : nullptr;
  };
  // The goal passes hold goalPoint by reference, so these functions must not outlive this call.
  const std::function<eng::Object*()> passes[3] = {[&] { return goalPoint(AITeam::Blues); }, randomTarget,
                                                    [&] { return goalPoint(AITeam::Reds); }};
  for (int pass = 0; pass < 3; ++pass) {
    // The list is new for each pass, so a marker that two passes both return can receive two
    // pickups.
    std::vector<const eng::Object*> used;
    placedPerPass[pass] = 0;
    for (int i = 0; i < kTriesPerPass; ++i) {
      const eng::Object* marker = passes[pass]();
      if (!marker || std::find(used.begin(), used.end(), marker) != used.end()) continue;
      // Noted before the ray is cast, so a marker with no ground beneath it is not tried again in
      // this pass. Draws of A, B, A, C use three markers and lose the third draw.
      used.push_back(marker);
      placedPerPass[pass] += spawnRandomAtWithRay(marker->position()) ? 1 : 0;
    }
  }
  eng::logInfo("ad pickups: {} placed ({} at Blues goal points, {} at random targets, {} at Reds goal points)",
               placedPerPass[0] + placedPerPass[1] + placedPerPass[2], placedPerPass[0], placedPerPass[1],
               placedPerPass[2]);
}

// --- built-in templates and the dialog --------------------------------------------------------------------

namespace {

struct StandIn {
  AdPickupType type;
  eng::PrimitiveType shape;
  glm::vec4 colour;
};

// One row per type. Raising the count without adding a row leaves a zeroed row, which reads as a
// second Flamer. A new type also needs its name, title and reward cases.
constexpr StandIn kStandIns[kAdPickupTypeCount] = {
    {AdPickupType::Flamer, eng::PrimitiveType::Cylinder, {1.0f, 0.45f, 0.1f, 1}},
    {AdPickupType::Bazooka, eng::PrimitiveType::Capsule, {0.35f, 0.45f, 0.2f, 1}},
    {AdPickupType::Heal, eng::PrimitiveType::Cube, {0.9f, 0.15f, 0.15f, 1}},
    {AdPickupType::AirDrop, eng::PrimitiveType::Cube, {0.55f, 0.4f, 0.2f, 1}},
    {AdPickupType::SniperRifle, eng::PrimitiveType::Cylinder, {0.2f, 0.2f, 0.25f, 1}},
    {AdPickupType::FriendlyBot, eng::PrimitiveType::Sphere, {0.2f, 0.5f, 1.0f, 1}},
};

// Kept as an engine subsystem, so each engine has its own templates and none holds objects of
// another.
struct TemplateSet {
  std::vector<eng::Handle<AdPickup>> pickups;
};

}  // namespace

std::vector<AdPickup*> adPickupTemplates(eng::Engine& engine) {
  TemplateSet& set = engine.subsystem<TemplateSet>();
  std::vector<AdPickup*> out;
  for (const auto& h : set.pickups)
    if (AdPickup* p = h.get()) out.push_back(p);
  // The stored set is reused only when every template is still alive. If even one has gone, both
  // lists are emptied and all six are made again, so the result holds one of each type.
  if (out.size() == kAdPickupTypeCount) return out;
  out.clear();
  set.pickups.clear();
  for (const StandIn& s : kStandIns) {
    const std::string name = std::string("AdPickup_") + adPickupTypeName(s.type);
    eng::Object* root = engine.createTemplate(name);
    auto* sphere = root->addComponent<eng::SphereCollider>();
    sphere->setRadius(1.0f);
    // A trigger reports the player without blocking the way.
    sphere->setTrigger(true);
    // A body of its own, so a walking player's controller is reported entering.
    auto* body = root->addComponent<eng::Rigidbody>();
    // Kinematic and without gravity, the root stays where placement put it.
    body->setKinematic(true);
    body->setUseGravity(false);
    // The shape is a child, so hover and spin move it alone while the trigger sphere on the root
    // stays still. It rests half a unit above the root.
    eng::Object* obj = addPrimitivePart(engine, root, "obj", s.shape, glm::vec3(0, 0.5f, 0), glm::vec3(0.5f),
                                        plainMaterial(engine, name, s.colour));
    // A cube flattened to 0.01 serves as the billboard, above the shape's highest hover point: 0.5
    // plus 0.5 for its centre, against 1.6 here.
    eng::Object* quad = addPrimitivePart(engine, root, "adQuadBilbord", eng::PrimitiveType::Cube, glm::vec3(0, 1.6f, 0),
                                         glm::vec3(0.8f, 0.45f, 0.01f),
                                         plainMaterial(engine, "AdPickupBillboard", {1, 1, 1, 1}));
    auto* pickup = root->addComponent<AdPickup>();
    pickup->type = s.type;
    pickup->obj = obj;
    pickup->adQuadBilbord = quad;
    set.pickups.emplace_back(pickup);
    out.push_back(pickup);
  }
  return out;
}

DialogAdPickup* buildAdPickupDialog(eng::Engine& engine, eng::Object* parent) {
  using namespace eng::ui;
  eng::Object* root = engine.createObject("DialogAdPickup", parent);
  auto* dialog = root->addComponent<DialogAdPickup>();
  // The window is a child of the dialog's object, so hiding it leaves the component and its
  // singleton alive.
  eng::Object* win = engine.createObject("Window", root);
  win->addComponent<Canvas>()->sortingOrder = 30;
  win->addComponent<CanvasScaler>();
  win->addComponent<GraphicRaycaster>();
  eng::Object* panel = windowPanel(engine, win, "Panel", {0, 140}, {560, 130}, {0.07f, 0.13f, 0.22f, 0.92f});
  auto* rt = panel->getComponent<RectTransform>();
  // Anchor and pivot both move to the bottom centre, so the position set after them means 140
  // units above the bottom edge at any screen height.
  rt->setAnchors({0.5f, 0}, {0.5f, 0});
  rt->setPivot({0.5f, 0});
  rt->setAnchoredPosition({0, 140});
  Text* titleText = windowText(engine, panel, "Title", {0, 30}, {540, 40}, 20);
  eng::Object* button = windowPanel(engine, panel, "BtnWatch", {0, -30}, {240, 48}, {0.85f, 0.68f, 0.15f, 1});
  windowText(engine, button, "Text", {0, 0}, {230, 44}, 20, "WATCH VIDEO");
  // The button's listener holds a handle and not a pointer, so a click after the dialog has been
  // destroyed does nothing.
  const eng::Handle<DialogAdPickup> handle(dialog);
  button->addComponent<Button>()->onClick.addListener([handle] {
    if (handle) handle->ClickedWatch();
  });
  dialog->win = win;
  dialog->title = titleText;
  // Hidden last, once it is built; Show makes it visible.
  win->setActive(false);
  return dialog;
}

ManagerAdPickups* addAdPickupManager(eng::Engine& engine, eng::Object* parent) {
  eng::Object* o = engine.createObject("ManagerAdPickups", parent);
  auto* manager = o->addComponent<ManagerAdPickups>();
  // The list must be filled before the manager's onStart, which places pickups straight away and
  // would find nothing to choose from.
  for (AdPickup* p : adPickupTemplates(engine)) manager->pfbs.emplace_back(p);
  return manager;
}
