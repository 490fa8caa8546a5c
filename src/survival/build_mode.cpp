// Building mode: while the player holds the hammer a ghost of the selected
// piece stands in the cell the screen centre aims at, green when the piece
// can be paid for; a fresh attack press places it there. Also the material
// copies and tints that the construction ghost and the axe's aim highlight use.
#include "survival/build_blocking_area.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/inventory.h"
#include "survival/survival_hooks.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

namespace {

using B = BuildableType;

constexpr float kAimDistance = 100.0f;
constexpr int kDefaultLayer = 0, kWaterLayer = 4, kBuildableLayer = 22;
// The aim ray sees only these three layers. updateBuilding() reads the hit's layer again to decide
// how the level of the cell is found.
constexpr uint32_t kAimMask = (1u << kDefaultLayer) | (1u << kWaterLayer) | (1u << kBuildableLayer);
// Marks a material as a private copy by its name. Only marked materials are ever tinted, so the
// materials shared with the templates keep their colours.
constexpr std::string_view kSelected = "SELECTED";

const Character* localPlayerBody() {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  return pc ? pc->getComponent<Character>() : nullptr;
}

}  // namespace

// --- the frame ------------------------------------------------------------------------------------

void BuildSystem::update() {
  const float dt = object()->engine().time().deltaTime;
  // Runs down outside building mode too, so putting the hammer away does not freeze the wait.
  if (cooldownLeft > 0) cooldownLeft -= dt;
  if (localPlayerBody() && isBuildingModeActive()) {
    // Entering the mode starts at the first piece, whatever was selected before. The same happens
    // when the ghost was lost for another reason.
    if (!tempObject.alive()) setupBuildable(0);
    updateBuilding();
  } else if (tempObject.alive()) {
    // Clears tempObject, so this branch runs once on leaving the mode and not in each later frame.
    destroyGhost();
    refreshBuildingHUD();
  }
}

// --- the ghost planes -----------------------------------------------------------------------------

eng::Object* BuildSystem::setupPlane(const char* name) {
  // A flat 10 km plane that follows the player's level; never drawn, and a
  // trigger, so it holds nothing up and stops nobody.
  eng::Object* plane = eng::createPrimitive(object()->engine(), eng::PrimitiveType::Plane, name, object());
  plane->setParent(nullptr, true);
  if (auto* mr = plane->getComponent<eng::MeshRenderer>()) mr->setEnabled(false);
  auto* box = plane->addComponent<eng::BoxCollider>();
  // The scale below turns 10 by 10 into 10,000 by 10,000. Its y of 1 leaves the thickness at 0.01.
  box->setSize({10.0f, 0.01f, 10.0f});
  box->setTrigger(true);
  plane->setLocalScale({1000.0f, 1.0f, 1000.0f});
  plane->setLayer(eng::Layers::fromName("GhostPlaneLayer"));
  return plane;
}

// --- selection ------------------------------------------------------------------------------------

void BuildSystem::selectedNextBuildable() {
  if (buildables.empty()) return;
  // Wraps round: with 5 pieces, index 4 goes on to 0. Stepping back from 0 gives 4.
  curBi = curBi + 1 >= static_cast<int>(buildables.size()) ? 0 : curBi + 1;
  setupBuildable(curBi);
}

void BuildSystem::selectedPrevBuildable() {
  if (buildables.empty()) return;
  curBi = curBi - 1 < 0 ? static_cast<int>(buildables.size()) - 1 : curBi - 1;
  setupBuildable(curBi);
}

void BuildSystem::selectedNextRotation() {
  // Quarter turns 0 to 3, then 0 again. Both indices are set so that the choice also holds in the
  // next cell, and they must be set before the rebuild below, which reads them.
  const int r = chosenRotIndex + 1 > 3 ? 0 : chosenRotIndex + 1;
  preferredRotIndex = chosenRotIndex = r;
  setupBuildable(curBi);
}

void BuildSystem::setupBuildable(int bi) {
  // A bad index leaves the current selection and its ghost as they were.
  if (bi < 0 || bi >= static_cast<int>(buildables.size())) return;
  curBi = bi;
  setupPlacingObject(buildables[static_cast<size_t>(bi)].get());
}

eng::Object* BuildSystem::makeGhostCopy(eng::Object* owner, const eng::Object* tmpl) {
  eng::Object* ghost = owner->engine().instantiateInactive(tmpl, owner);
  ghost->setParent(nullptr, true);
  // No part of a ghost collides or moves: it only shows where the piece would go.
  std::vector<eng::Collider*> colliders;
  ghost->getComponentsInChildren(colliders, true);
  for (eng::Collider* c : colliders) c->setEnabled(false);
  std::vector<eng::Joint*> joints;
  ghost->getComponentsInChildren(joints, true);
  for (eng::Joint* j : joints) j->setEnabled(false);
  std::vector<eng::Rigidbody*> bodies;
  ghost->getComponentsInChildren(bodies, true);
  for (eng::Rigidbody* r : bodies) r->setEnabled(false);
  ghost->setLayer(eng::Layers::fromName("BuildableDisabled"));
  // Must come before any tinting: setMaterialColors() skips materials that have not been
  // converted.
  convertMaterialsToSelected(ghost);
  // Waits here, still inactive, until a cell is found for it.
  ghost->setPosition(kParkedGhost);
  return ghost;
}

// Works on an empty or dead handle too, so it may be called twice. Deactivating first takes the
// ghost out of sight whenever destroy() takes effect.
void BuildSystem::destroyGhostCopy(eng::Handle<eng::Object>& ghost) {
  if (eng::Object* g = ghost.get()) {
    g->setActive(false);
    g->engine().destroy(g);
  }
  ghost = nullptr;
}

void BuildSystem::destroyGhost() { destroyGhostCopy(tempObject); }

void BuildSystem::setupPlacingObject(const eng::Object* tmpl) {
  destroyGhost();
  // Set before updateRotIndex(), which takes pitch and roll from it, and kept because placing
  // spawns from this template and not from the ghost.
  tempObjectPfb = tmpl;
  // With no template the old ghost is gone and none replaces it. While the mode stays on, the next
  // update() starts again at index 0.
  if (!tmpl) return;
  eng::Object* ghost = makeGhostCopy(object(), tmpl);
  tempObject = ghost;
  updateRotIndex();
  ghost->setLocalScale(glm::vec3(BUILD_SCALE));
  updatePlacingObjectColor();
  // Changes the ghost only; the placed piece is spawned from the template and is not affected.
  if (getActiveBuildableType() == B::Floor_Catcher && ghost->childCount() > 0) ghost->child(0)->setActive(false);
  refreshBuildingHUD();
}

void BuildSystem::updateRotIndex() {
  eng::Object* ghost = tempObject.get();
  if (!ghost) return;
  if (getActiveBuildableType() == B::Floor_Catcher) preferredRotIndex = chosenRotIndex = 0;
  // The pitch and roll come from the template: read back from a turned
  // upright-pitched ghost, they could carry part of the turn.
  const eng::Object* tmpl = tempObjectPfb.get();
  const glm::vec3 e = tmpl ? tmpl->localEulerAngles() : ghost->eulerAngles();
  // Only the yaw depends on the index: index 3 gives 270 degrees.
  ghost->setEulerAngles({e.x, 90.0f * static_cast<float>(chosenRotIndex), e.z});
}

// Type and cost are read from the ghost's own component, so without a ghost there is no active
// piece, its type is Bad and nothing can be afforded.
Buildable* BuildSystem::getActiveBuildable() const {
  const eng::Object* ghost = tempObject.get();
  return ghost ? ghost->getComponent<Buildable>() : nullptr;
}

BuildableType BuildSystem::getActiveBuildableType() const {
  const Buildable* b = getActiveBuildable();
  return b ? b->type : B::Bad;
}

bool BuildSystem::canAffordCurrentBuildable() const {
  const Buildable* b = getActiveBuildable();
  return b && canBuy(b->reqTypes, b->reqCnts);
}

// A ghost can exist without being shown: it starts inactive and is hidden again after each
// placement until updateBuilding() finds a cell.
bool BuildSystem::isGhostShown() const {
  const eng::Object* ghost = tempObject.get();
  return ghost && ghost->activeSelf();
}

// --- aiming ---------------------------------------------------------------------------------------

void BuildSystem::updateBuilding() {
  eng::Engine& engine = object()->engine();
  const eng::Camera* cam = eng::Camera::main(engine);
  eng::Object* ghost = tempObject.get();
  if (!cam || !ghost) return;
  if (getActiveBuildableType() == B::Floor_Catcher) preferredRotIndex = chosenRotIndex = 0;

  const Character* body = localPlayerBody();
  const float playerY = body ? body->object()->position().y : 0.0f;
  // A level is 2 * BUILD_SCALE high. The added 0.5 keeps a player who stands slightly low on the
  // upper level: at 0.3 below level 1 the sum is 0.2 above it, which floors to 1.
  const int b = static_cast<int>(std::floor((playerY + 0.5f) / (2.0f * BUILD_SCALE)));
  // One plane lies at the player's level and one a level above. A plane that no longer exists is
  // skipped.
  for (const auto& [plane, level] : {std::pair{placingPlane.get(), b}, std::pair{placingPlaneTop.get(), b + 1}})
    if (plane) {
      glm::vec3 p = plane->position();
      p.y = GRID_Y * static_cast<float>(level) * BUILD_SCALE;
      plane->setPosition(p);
    }

  const eng::Screen& screen = eng::Screen::of(engine);
  const eng::Ray ray = cam->screenPointToRay({static_cast<float>(screen.width / 2), static_cast<float>(screen.height / 2), 0});
  eng::RaycastHit hit;
  // On a miss the ghost keeps its last cell and, if it was shown, a press still places there.
  if (!eng::physics(engine).raycast(ray.origin, ray.direction, &hit, kAimDistance, kAimMask)) return;
  const eng::Object* hitObject = hit.object();
  const int layer = hitObject ? hitObject->layer() : -1;
  // On the default and buildable layers the height of the hit picks the nearest level: 3.2 *
  // BUILD_SCALE divides to 1.6 and gives level 2. Any other hit takes the player's level, or the
  // one above for the top plane.
  int gy;
  if (layer == kDefaultLayer || layer == kBuildableLayer)
    gy = eng::roundHalfEvenToInt(hit.point.y / (2.0f * BUILD_SCALE));
  else
    gy = hitObject && hitObject == placingPlaneTop.get() ? b + 1 : b;
  // The nearest grid point, with ties going to the even one: 2.5 cells becomes 2 and 3.5 becomes
  // 4.
  int x = eng::roundHalfEvenToInt(hit.point.x / BUILD_SCALE);
  int z = eng::roundHalfEvenToInt(hit.point.z / BUILD_SCALE);

  // pX, pY and pZ change only when the ghost is moved, so a refused cell counts as new again in
  // the next frame.
  if (x != pX || gy != pY || z != pZ) {
    // The player's own rotation is tried first in every new cell.
    const int old = chosenRotIndex;
    // canPlace() is not passed a rotation, so the one to try is set before the call.
    chosenRotIndex = preferredRotIndex;
    updateRotIndex();
    if (!canPlace(x, gy, z)) {
      preferredRotIndex = chosenRotIndex = old;
      updateRotIndex();
    }
  }
  if (!canPlace(x, gy, z)) {
    // The ray may hit a child of the piece, so the search goes up through the parents.
    const Buildable* aimed = hitObject ? hitObject->getComponentInParent<Buildable>() : nullptr;
    const B t = getActiveBuildableType();
    if (t == B::Floor && aimed && aimed->type == B::Floor) {
      // Aiming at a floor's edge offers the cell beyond that edge.
      const glm::vec3 d = hit.point - aimed->object()->position();
      // The longer horizontal offset picks the side: an offset of 0.9 in x and -0.4 in z moves to
      // x + 1.
      if (std::fabs(d.x) > std::fabs(d.z)) x += d.x > 0 ? 1 : -1;
      else z += d.z > 0 ? 1 : -1;
    } else if (t == B::Pillar) {
      // A pillar gets one more try a level lower, since a hit in the upper half of a level is
      // rounded up.
      gy -= 1;
    } else {
      return;
    }
    // The shifted cell has to pass the same test, and there is no second shift.
    if (!canPlace(x, gy, z)) return;
  }
  ghost->setPosition({BUILD_SCALE * static_cast<float>(x), BUILD_SCALE * GRID_Y * static_cast<float>(gy),
                      BUILD_SCALE * static_cast<float>(z)});
  if (!ghost->activeSelf()) ghost->setActive(true);
  // The l values are the cell that placeCurrentBuildable() spawns at; the p values tell the next
  // frame whether the aim has moved on.
  lX = pX = x;
  lY = pY = gy;
  lZ = pZ = z;
}

// --- placing --------------------------------------------------------------------------------------

void BuildSystem::placeCurrentBuildable() {
  eng::Object* ghost = tempObject.get();
  if (!ghost) return;
  // Belongs to the ghost, so the ghost must not be destroyed or rebuilt before the last use of
  // piece in the network message below.
  const Buildable* piece = getActiveBuildable();
  if (cooldownLeft > 0) {
    refreshBuildingHUD();
    return;
  }
  const std::string kind(buildableTypeName(piece ? piece->type : B::Bad));
  // A hidden ghost means there is no cell to build in, so the press only explains why. Without a
  // blocking area the general text is used.
  if (!ghost->activeSelf()) {
    const BuildablesBlockingArea* area = lastAreaThatBlocked.get();
    System_UINotification::SafeShow(
        "You can't build " + kind +
        (area && area->hintType == BuildingBlockedHintType::Spawn
             ? " on PLAYER SPAWN area, please look around for better position. "
             : " here, please look around for better position. "));
    refreshBuildingHUD();
    return;
  }
  if (piece && canBuy(piece->reqTypes, piece->reqCnts)) {
    // A true result ends the attempt here: nothing is paid, no cooldown starts and nothing is
    // sent.
    if (spawnOnGrid(tempObjectPfb.get(), lX, lY, lZ, chosenRotIndex, true, -1, true)) {
      refreshBuildingHUD();
      return;
    }
    cooldownLeft = kPlaceCooldown;
    // Paid only after the spawn, so an attempt that ended above costs nothing.
    if (System_Inventory* inv = System_Inventory::singleton) inv->takeFunds(piece->reqTypes, piece->reqCnts);
    eng::logInfo("Building: placed {} at cell ({}, {}, {}) rotation {}", kind, lX, lY, lZ, chosenRotIndex);
    // The payment may have used up the funds for another piece: with 15 held and a cost of 10, the
    // ghost turns from green to red.
    updatePlacingObjectColor();
    rebuildNav();
    if (Buildable* placed = lastSpawnedOnGrid.get()) placed->updateLinks();
    if (RunningGame::isNetworkGame())
      if (const auto& send = survivalHooks().onBuildablePlaced)
        send(static_cast<int>(piece->type), lX, lY, lZ, chosenRotIndex);
    if (const auto& hammer = survivalHooks().playHammerHit) hammer();
    // Hidden until updateBuilding() finds a cell again, so the ghost does not stand inside the new
    // piece.
    if (eng::Object* g = tempObject.get()) g->setActive(false);
  } else {
    eng::logInfo("Cannot afford that!");
  }
  refreshBuildingHUD();
}

// --- the HUD and the tint -------------------------------------------------------------------------

void BuildSystem::refreshBuildingHUD() {
  if (System_HUD* hud = System_HUD::singleton)
    if (UI_HUD* panel = hud->uiHud.get()) panel->UpdateBuildableWindow();
  // Renews the tint along with the window, so both show the same funds.
  if (Singleton) Singleton->updatePlacingObjectColor();
}

void BuildSystem::updatePlacingObjectColor() {
  eng::Object* ghost = tempObject.get();
  if (!ghost) return;
  const Buildable* piece = getActiveBuildable();
  const bool green = localPlayerBody() && piece && canBuy(piece->reqTypes, piece->reqCnts);
  setMaterialColors(ghost, green ? kGreen : kRed);
}

// --- material copies ------------------------------------------------------------------------------

std::shared_ptr<eng::Material> BuildSystem::convertMaterialToSelected(const std::shared_ptr<eng::Material>& m) {
  // An empty slot stays empty, which keeps the other materials at their places in the renderer's
  // list.
  if (!m) return nullptr;
  // Already a private copy, so converting an object again neither copies it twice nor lengthens
  // its name.
  if (m->name.starts_with(kSelected)) return m;
  auto copy = std::make_shared<eng::Material>(*m);
  copy->name = std::string(kSelected) + m->name;
  return copy;
}

void BuildSystem::convertMaterialsToSelected(eng::Renderer* renderer) {
  if (!renderer) return;
  std::vector<std::shared_ptr<eng::Material>> list = renderer->sharedMaterials();
  for (auto& m : list) m = convertMaterialToSelected(m);
  renderer->setSharedMaterials(std::move(list));
}

void BuildSystem::convertMaterialsToSelected(eng::Object* go) {
  if (!go) return;
  std::vector<eng::MeshRenderer*> renderers;
  go->getComponentsInChildren(renderers, true);
  for (eng::MeshRenderer* r : renderers) convertMaterialsToSelected(r);
}

void BuildSystem::setMaterialColors(eng::Object* go, const eng::Color& color) {
  // Tints the object's own renderer only; children need a call of their own.
  const auto* mr = go ? go->getComponent<eng::MeshRenderer>() : nullptr;
  if (!mr) return;
  for (const auto& m : mr->sharedMaterials())
    if (m && m->name.starts_with(kSelected)) m->setColor(color.toVec4());
}

// --- the aim highlight ----------------------------------------------------------------------------

const eng::Object* BuildSystem::findTemplateForObject(const eng::Object* go) {
  if (!go) return nullptr;
  if (const Buildable* b = go->getComponent<Buildable>())
    return Singleton ? Singleton->findBuildableForType(b->type) : nullptr;
  if (const Constructable* c = go->getComponent<Constructable>(); c && ConstructingSystem::Singleton) {
    const Constructable* tmpl = ConstructingSystem::Singleton->findConstructableTemplate(c->type);
    return tmpl ? tmpl->object() : nullptr;
  }
  return nullptr;
}

void BuildSystem::setObjectColor(eng::Object* go, const eng::Color& color) {
  // Without a template restoreObjectColor() could not undo the tint, so such an object is left
  // alone.
  if (!go || !findTemplateForObject(go)) return;
  auto tint = [&color](eng::Object* o) {
    convertMaterialsToSelected(o->getComponent<eng::MeshRenderer>());
    setMaterialColors(o, color);
  };
  // An object with its own renderer is tinted alone. Otherwise its direct children are tinted, but
  // nothing deeper.
  if (go->getComponent<eng::MeshRenderer>()) {
    tint(go);
    return;
  }
  for (eng::Object* child : go->children())
    if (child->getComponent<eng::MeshRenderer>()) tint(child);
}

void BuildSystem::restoreObjectColor(eng::Object* go) {
  if (!go) return;
  const eng::Object* tmpl = findTemplateForObject(go);
  if (!tmpl) {
    eng::logWarning("Building: no template found for {}; its look stays as it is", go->name());
    return;
  }
  auto restore = [](eng::Object* to, const eng::Object* from) {
    auto* dst = to->getComponent<eng::MeshRenderer>();
    const auto* src = from->getComponent<eng::MeshRenderer>();
    // Puts the template's own materials back in place of the marked copies, so no earlier colour
    // has to be remembered.
    if (dst && src) dst->setSharedMaterials(src->sharedMaterials());
  };
  restore(go, tmpl);
  // Children are paired by index up to the shorter count, so they must stand in the same order as
  // in the template.
  for (int i = 0; i < go->childCount() && i < tmpl->childCount(); ++i) restore(go->child(i), tmpl->child(i));
}
