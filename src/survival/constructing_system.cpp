// Free placement: while the player holds the wrench the ghost of the
// selected construction follows the screen centre's hit on the ground or the
// base, green when the surface is flat enough and the cost is at hand; a
// fresh attack press puts a copy there. The ten survival constructions are
// offered only in a survival game.
#include "survival/constructing_system.h"

#include "survival/build_system.h"
#include "survival/inventory.h"
#include "survival/survival_hooks.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

constexpr float kAimDistance = 100.0f;
// Layers 0 and 22. The aim ray passes through whatever lies on other layers, so the ghost can land
// behind it.
constexpr uint32_t kAimMask = (1u << 0) | (1u << 22);

// The survival base's constructions, offered only in a survival game.
constexpr std::array<ItemType, 10> kSurvivalConstructions = {
    ItemType::Cn_Bed,          ItemType::Cn_Bench, ItemType::Cn_Chair,   ItemType::Cn_Chest,
    ItemType::Cn_Cooker,       ItemType::Cn_PalmBox, ItemType::Cn_SeedBox, ItemType::Cn_StandingTorch,
    ItemType::Cn_Table,        ItemType::Cn_WaterPurifier};

// Stations a ghost must not run.
constexpr std::array<std::string_view, 8> kStationTypes = {"Cooker", "SeedBox",    "PalmBox",   "WaterPurifier",
                                                           "Turret", "BoxOfItems", "BedScript", "StandingTorchScript"};

// A player object without a Character does not count, so no ghost is shown until the body is
// there.
bool localPlayerExists() {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  return pc && pc->getComponent<Character>();
}

// Visits the stations on the object itself, not on its children. Components already marked
// destroyed are skipped, but disabled ones are still called.
template <class Fn>
void forEachStation(eng::Object* go, Fn&& fn) {
  for (const auto& c : go->components())
    if (auto* station = dynamic_cast<IConstructionStation*>(c.get()); station && !c->isDestroyed()) fn(*station);
}

}  // namespace

// --- the construction -------------------------------------------------------------------------------

void Constructable::describe(eng::TypeBuilder<Constructable>& b) {
  b.field("type", &Constructable::type)
      .field("netTurrID", &Constructable::netTurrID)
      .field("singlePlayerHitsCounter", static_cast<int Constructable::*>(&Constructable::singlePlayerHitsCounter));
}

void Constructable::onAxeHit() {
  // The counter is compared before it goes up. With a limit of 3, the hits that find 0 and 1 show
  // the warning, and the one that finds 2 destroys the construction.
  if (singlePlayerHitsCounter++ >= kAxeHitsToDestroy - 1) {
    System_UINotification::SafeShow("You have destroyed the constructable!");
    eng::logInfo("Construction {} destroyed by the axe", itemTypeName(type));
    object()->engine().destroy(object());
  } else {
    System_UINotification::SafeShow("You have hit constructable with an axe. Hit it few more times to destroy it.");
  }
}

// This and the netEvent methods below pass the event to every station on the object. A
// construction without a station ignores it, so the caller need not check the kind first.
void Constructable::netEventStartCooker(ItemType t) {
  forEachStation(object(), [t](IConstructionStation& s) { s.netEventStartCooker(t); });
}
void Constructable::netEventCookerReadey(ItemType t) {
  forEachStation(object(), [t](IConstructionStation& s) { s.netEventCookerReadey(t); });
}
void Constructable::netEventFoodTakenFromCooker() {
  forEachStation(object(), [](IConstructionStation& s) { s.netEventFoodTakenFromCooker(); });
}
void Constructable::netEventPurifierStarted() {
  forEachStation(object(), [](IConstructionStation& s) { s.netEventPurifierStarted(); });
}
void Constructable::netEventPurifierReady() {
  forEachStation(object(), [](IConstructionStation& s) { s.netEventPurifierReady(); });
}
void Constructable::netEventWaterTakenFromPurifier() {
  forEachStation(object(), [](IConstructionStation& s) { s.netEventWaterTakenFromPurifier(); });
}
void Constructable::netEventSeedboxSlotStarted(int slotIndex, float time) {
  forEachStation(object(), [=](IConstructionStation& s) { s.netEventSeedboxSlotStarted(slotIndex, time); });
}
void Constructable::netEventSeedboxSlotFinished(int slotIndex) {
  forEachStation(object(), [=](IConstructionStation& s) { s.netEventSeedboxSlotFinished(slotIndex); });
}
void Constructable::netEventSeedboxSlotTaken(int slotIndex) {
  forEachStation(object(), [=](IConstructionStation& s) { s.netEventSeedboxSlotTaken(slotIndex); });
}
void Constructable::netEventSetTorchState(bool bEnabled) {
  forEachStation(object(), [=](IConstructionStation& s) { s.netEventSetTorchState(bEnabled); });
}

// --- templates handed over by a scene ---------------------------------------------------------------

void ConstructablesList::update() {
  ConstructingSystem* manager = ConstructingSystem::Singleton;
  // With no manager yet the list keeps its templates and tries again at the next update.
  if (!manager) return;
  for (const auto& t : pfbConstructables) manager->pfbConstructables.push_back(t);
  // Emptied before the object is destroyed, so that another update in between could not hand the
  // same templates over twice.
  pfbConstructables.clear();
  object()->engine().destroy(object());
  // Drops handles that were already dead when they were handed over.
  manager->removeVanishedTemplates();
}

// --- the manager ------------------------------------------------------------------------------------

void ConstructingSystem::describe(eng::TypeBuilder<ConstructingSystem>& b) {
  b.field("build_cooldown", &ConstructingSystem::build_cooldown);
}

void ConstructingSystem::onStart() {
  Singleton = this;
  // Dead handles go first, so the count logged below covers templates that can really be offered.
  removeVanishedTemplates();
  // Forgetting a kind also hides it from findConstructableTemplate, so outside a survival game
  // instantiateConstructable returns null for these ten as well.
  if (!isAnyRaftGameStyle())
    for (ItemType t : kSurvivalConstructions) forgetAboutConstructable(t);
  eng::logInfo("Constructing: {} constructions offered", pfbConstructables.size());
}

void ConstructingSystem::onDestroy() {
  // The check keeps a newer manager in place when an older one is destroyed after it.
  if (Singleton == this) Singleton = nullptr;
}

void ConstructingSystem::update() {
  const float dt = object()->engine().time().deltaTime;
  // The cooldown runs down whether or not a ghost is shown, so putting the wrench away does not
  // prolong it. It may end slightly below zero, which placeCurrentBuildable treats as ready.
  if (cooldownLeft > 0) cooldownLeft -= dt;
  if (localPlayerExists() && isConstructingModeActive()) {
    // Each time the mode is entered without a ghost, the choice starts again at the first
    // construction. With no templates setupBuildable does nothing, and this is tried again next
    // frame.
    if (!tempObject.alive()) setupBuildable(0);
    updateBuilding();
  } else if (tempObject.alive()) {
    // Reached when the mode ends or the player's body goes. The HUD is refreshed once, because the
    // ghost is dead from then on.
    destroyGhost();
    refreshBuildingHUD();
  }
}

void ConstructingSystem::removeVanishedTemplates() {
  std::erase_if(pfbConstructables, [](const eng::Handle<Constructable>& h) { return !h.alive(); });
  // Keeps curBi a valid index after the list shrinks. With an empty list it is 0, which is still
  // out of range, so users of the index check the size first.
  if (curBi >= static_cast<int>(pfbConstructables.size())) curBi = 0;
}

// Later entries move up when one is removed, so the same curBi may then name another construction.
// The ghost on show is not rebuilt here.
void ConstructingSystem::forgetAboutConstructable(ItemType t) {
  std::erase_if(pfbConstructables, [t](const eng::Handle<Constructable>& h) { return h.alive() && h->type == t; });
  if (curBi >= static_cast<int>(pfbConstructables.size())) curBi = 0;
}

void ConstructingSystem::selectedNextBuildable() {
  if (pfbConstructables.empty()) return;
  // Wraps at the end: with ten templates, 8 goes to 9 and 9 goes to 0. The new ghost replaces the
  // current one at once.
  curBi = curBi + 1 >= static_cast<int>(pfbConstructables.size()) ? 0 : curBi + 1;
  setupBuildable(curBi);
}

void ConstructingSystem::selectedPrevBuildable() {
  if (pfbConstructables.empty()) return;
  // Wraps at the start: with ten templates, 0 goes to 9.
  curBi = curBi - 1 < 0 ? static_cast<int>(pfbConstructables.size()) - 1 : curBi - 1;
  setupBuildable(curBi);
}

void ConstructingSystem::setupBuildable(int bi) {
  // An index out of range leaves the current ghost and choice as they are. An index in range whose
  // template has died removes the ghost instead, through the null passed below.
  if (bi < 0 || bi >= static_cast<int>(pfbConstructables.size())) return;
  curBi = bi;
  const Constructable* tmpl = pfbConstructables[static_cast<size_t>(bi)].get();
  setupPlacingObject(tmpl ? tmpl->object() : nullptr);
}

void ConstructingSystem::destroyGhost() { BuildSystem::destroyGhostCopy(tempObject); }

// Replaces the ghost: the old copy goes first, so there is at most one. The template is remembered
// beside it, because placing copies the template and not the ghost.
void ConstructingSystem::setupPlacingObject(const eng::Object* tmpl) {
  destroyGhost();
  tempObjectPfb = tmpl;
  if (!tmpl) return;
  eng::Object* ghost = BuildSystem::makeGhostCopy(object(), tmpl);
  // The ghost runs no station either.
  std::vector<eng::Component*> all;
  ghost->getComponentsInChildren(all, true);
  // Stations are recognised by exact type name, on the ghost and its children. A new station type
  // has to be added to kStationTypes, or it would run inside the ghost.
  for (eng::Component* c : all)
    if (std::find(kStationTypes.begin(), kStationTypes.end(), c->typeInfo().name) != kStationTypes.end())
      c->setEnabled(false);
  tempObject = ghost;
  updatePlacingObjectColor();
  refreshBuildingHUD();
}

// Moves the ghost to where the screen centre points. When the ray hits nothing, the ghost keeps
// its last position, colour and visibility, and bCurrentPlaceOK keeps its last value.
void ConstructingSystem::updateBuilding() {
  eng::Engine& engine = object()->engine();
  const eng::Camera* cam = eng::Camera::main(engine);
  eng::Object* ghost = tempObject.get();
  if (!cam || !ghost) return;
  const eng::Screen& screen = eng::Screen::of(engine);
  const eng::Ray ray = cam->screenPointToRay({static_cast<float>(screen.width / 2), static_cast<float>(screen.height / 2), 0});
  eng::RaycastHit hit;
  if (!eng::physics(engine).raycast(ray.origin, ray.direction, &hit, kAimDistance, kAimMask)) return;
  // placeCurrentBuildable hides the ghost after each placement; the next hit brings it back here.
  const bool wasHidden = !ghost->activeSelf();
  ghost->setPosition(hit.point);
  if (wasHidden) ghost->setActive(true);
  // The dot product of the unit normal with up is the cosine of the slope: 1 on level ground, 0.5
  // on a 60 degree slope, 0 on a wall and negative on a ceiling.
  const bool ok = glm::dot(hit.normal, glm::vec3(0, 1, 0)) > kFlatEnough;
  // Recolours when the verdict changes or the ghost reappears, not on every frame. Changes in what
  // the player can afford arrive through refreshBuildingHUD instead.
  if (ok != bCurrentPlaceOK) {
    bCurrentPlaceOK = ok;
    updatePlacingObjectColor();
  } else if (wasHidden) {
    updatePlacingObjectColor();
  }
}

void ConstructingSystem::placeCurrentBuildable() {
  eng::Object* ghost = tempObject.get();
  // A red ghost on a steep surface ends the press silently. The later refusals, for the cooldown,
  // a hidden ghost or the cost, refresh the HUD.
  if (!ghost || !bCurrentPlaceOK) return;
  if (cooldownLeft > 0) {
    refreshBuildingHUD();
    return;
  }
  // Kind and cost come from the ghost's own component, so they belong to what the player sees even
  // if the template list has changed since.
  const Constructable* c = getActiveBuildable();
  const ItemType type = c ? c->type : ItemType::None;
  if (!ghost->activeSelf()) {
    System_UINotification::SafeShow("You can't constructed " + itemTypeName(type) +
                                    " here, please look around for better position. ");
    refreshBuildingHUD();
    return;
  }
  if (c && canBuy(c->reqTypes, c->reqCnts)) {
    // The copy is made from the template at the ghost's place, because the ghost itself is tinted
    // and has its stations switched off.
    spawnConstructible(ghost, tempObjectPfb.get());
    cooldownLeft = build_cooldown;
    // Paid after the copy is made; canBuy above has just confirmed the cost. Without an inventory
    // service nothing is taken.
    if (System_Inventory* inv = System_Inventory::singleton) inv->takeFunds(c->reqTypes, c->reqCnts);
    // Comes after the payment, so the colour shows whether another one can still be afforded.
    updatePlacingObjectColor();
    const glm::vec3 p = ghost->position();
    eng::logInfo("Constructing: placed {} at ({:.2f}, {:.2f}, {:.2f})", itemTypeName(type), p.x, p.y, p.z);
    // Other players learn of the placement through the hook, which may be unset. Position and
    // angles are read from the ghost, which still stands where the copy was put.
    if (RunningGame::isNetworkGame())
      if (const auto& send = survivalHooks().onConstructablePlaced) send(type, p, ghost->eulerAngles());
    // Hidden so that it does not overlap the new construction; updateBuilding shows it again at
    // the next hit.
    ghost->setActive(false);
  } else {
    eng::logInfo("Cannot afford that!");
  }
  refreshBuildingHUD();
}

bool ConstructingSystem::spawnConstructible(const eng::Object* tmp, const eng::Object* pfb) {
  if (!tmp || !pfb) return false;
  // Created inactive and switched on after it has its place, so its components do not wake at the
  // template's position. The manager is its parent just for the moment of creation; the copy then
  // stands on its own and does not move or vanish with it.
  eng::Object* copy = object()->engine().instantiateInactive(pfb, object());
  copy->setParent(nullptr, true);
  copy->setPositionAndRotation(tmp->position(), tmp->rotation());
  copy->setLocalScale(tmp->localScale());
  copy->setActive(true);
  if (auto* c = copy->getComponent<Constructable>()) constructed.emplace_back(c);
  return false;
}

// Makes a copy without ghost, cost or cooldown, and records it in constructed like a placed one.
// Unlike spawnConstructible it does not set a place, so the caller has to do that.
eng::Object* ConstructingSystem::instantiateConstructable(ItemType it) {
  const Constructable* tmpl = findConstructableTemplate(it);
  if (!tmpl) return nullptr;
  eng::Object* copy = object()->engine().instantiate(tmpl->object(), object());
  copy->setParent(nullptr, true);
  if (auto* c = copy->getComponent<Constructable>()) constructed.emplace_back(c);
  return copy;
}

eng::Object* ConstructingSystem::instantiateConstructable(ItemType it, const glm::vec3& position,
                                                          const glm::vec3& eulerAngles) {
  // All six numbers are checked before anything is created, so a refused request leaves no stray
  // copy behind. One infinite or not-a-number value is enough to refuse it.
  bool finite = true;
  for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(position[i]) && std::isfinite(eulerAngles[i]);
  if (!finite) {
    eng::logWarning("Constructing: a {} at ({}, {}, {}) turned ({}, {}, {}) is refused: the place is not a number",
                    itemTypeName(it), position.x, position.y, position.z, eulerAngles.x, eulerAngles.y, eulerAngles.z);
    return nullptr;
  }
  eng::Object* copy = instantiateConstructable(it);
  if (copy) copy->setPositionAndRotation(position, eng::quatFromEuler(eulerAngles));
  return copy;
}

Constructable* ConstructingSystem::findConstructableTemplate(ItemType it) const {
  for (const auto& h : pfbConstructables)
    if (Constructable* c = h.get(); c && c->type == it) return c;
  return nullptr;
}

// Returns a fresh list without dead handles or constructions already being destroyed. Callers may
// therefore destroy constructions while they walk it, as deleteAllConstructs does.
std::vector<Constructable*> ConstructingSystem::placedConstructions() const {
  std::vector<Constructable*> out;
  for (const auto& h : constructed)
    if (Constructable* c = h.get(); c && !c->isDestroyed()) out.push_back(c);
  return out;
}

// If two constructions carry the same id, the one recorded first is returned.
Constructable* ConstructingSystem::findConstructibleByNetID(int netTurretID) const {
  for (Constructable* c : placedConstructions())
    if (c->netTurrID == netTurretID) return c;
  return nullptr;
}

Constructable* ConstructingSystem::findConstructibleAtPos(ItemType it, float x, float y, float z) const {
  return findConstructibleAtPos(it, glm::vec3(x, y, z));
}

Constructable* ConstructingSystem::findConstructibleAtPos(ItemType it, const glm::vec3& p) const {
  for (Constructable* c : placedConstructions()) {
    const glm::vec3 d = c->object()->position() - p;
    // The limit applies to the squared distance, so the reach is about 0.316 m. A construction 0.3
    // m away gives 0.09 and matches; one 0.4 m away gives 0.16 and does not.
    if (c->type == it && glm::dot(d, d) < 0.1f) return c;
  }
  return nullptr;
}

bool ConstructingSystem::canAirDropToThisPosXZ(const glm::vec3& point) {
  // Without a manager there are no constructions to keep clear of, so every point is allowed.
  if (!Singleton) return true;
  for (const Constructable* c : Singleton->placedConstructions()) {
    // Just cookers and palm boxes keep drops away; other kinds do not block them.
    if (c->type != ItemType::Cn_Cooker && c->type != ItemType::Cn_PalmBox) continue;
    const glm::vec3 q = c->object()->position();
    const float dx = q.x - point.x, dz = q.z - point.z;
    // Compares squares to save a root. Height is left out, so a cooker far below the point blocks
    // it too, while a point exactly kAirDropKeepOff away is allowed.
    if (dx * dx + dz * dz < kAirDropKeepOff * kAirDropKeepOff) return false;
  }
  return true;
}

void ConstructingSystem::deleteAllConstructs() {
  for (Constructable* c : placedConstructions()) {
    // Each construction is disabled and made inactive before it is destroyed, so it is out of play
    // at once whenever the engine finishes the destruction.
    c->setEnabled(false);
    eng::Object* go = c->object();
    go->setStatic(false);
    go->setActive(false);
    go->engine().destroy(go);
  }
  constructed.clear();
}

// Just trims the list; placedConstructions skips the same entries, so lookups are right whether or
// not this has been called.
void ConstructingSystem::checkForDeletedObjects() {
  std::erase_if(constructed, [](const eng::Handle<Constructable>& h) { return !h.alive() || h->isDestroyed(); });
}

// Null while no ghost exists, which is how callers can tell that nothing is being placed.
Constructable* ConstructingSystem::getActiveBuildable() const {
  const eng::Object* ghost = tempObject.get();
  return ghost ? ghost->getComponent<Constructable>() : nullptr;
}

ItemType ConstructingSystem::getActiveBuildableType() const {
  const Constructable* c = getActiveBuildable();
  return c ? c->type : ItemType::None;
}

// Redraws the HUD panel and then the ghost's colour. Each step is skipped when its target is
// missing, so this may be called before either service has loaded.
void ConstructingSystem::refreshBuildingHUD() {
  if (System_HUD* hud = System_HUD::singleton)
    if (UI_HUD* panel = hud->uiHud.get()) panel->UpdateBuildableWindow();
  if (Singleton) Singleton->updatePlacingObjectColor();
}

// Must not call refreshBuildingHUD, which calls this method in turn.
void ConstructingSystem::updatePlacingObjectColor() {
  eng::Object* ghost = tempObject.get();
  if (!ghost) return;
  const Constructable* c = getActiveBuildable();
  // Green needs a player body, a construction on the ghost, a flat place and the full cost
  // together; if one is missing the ghost is red.
  const bool green = localPlayerExists() && c && bCurrentPlaceOK && canBuy(c->reqTypes, c->reqCnts);
  setMaterialColors(ghost, green ? BuildSystem::kGreen : BuildSystem::kRed);
}

// Colours the materials themselves rather than the renderers, so whatever else shares a material
// changes with it. Renderers on children are included, and empty material slots are skipped.
void ConstructingSystem::setMaterialColors(eng::Object* go, const eng::Color& color) {
  if (!go) return;
  std::vector<eng::MeshRenderer*> renderers;
  go->getComponentsInChildren(renderers, true);
  for (eng::MeshRenderer* r : renderers)
    for (const auto& m : r->sharedMaterials())
      if (m) m->setColor(color.toVec4());
}

// --- the service ------------------------------------------------------------------------------------

void System_Constructing::Load() {
  ISystem::Load();
  // Set before the scene is loaded, so code that runs during the load already finds the service.
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_Constructing::Unload() {
  ISystem::Unload();
  // The scene goes while singleton is still set, and the pointer is cleared last, the reverse of
  // the order in Load.
  Core::UnloadScene(kScene);
  singleton = nullptr;
}
