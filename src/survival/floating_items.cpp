// Items are removed 100 m downstream along the current itself, so a scene
// that turns the current still clears what has drifted past.
#include "survival/floating_items.h"

#include "survival/build_system.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"
#include "survival/survival_hooks.h"

#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"

#include <algorithm>

// The name doStartWave registered here is the one onStart and the method's own retry pass to
// invoke as a string, so a rename has to change all of them together.
void FloatingItemsSystem::describe(eng::TypeBuilder<FloatingItemsSystem>& b) {
  b.field("waterDirection", &FloatingItemsSystem::waterDirection)
      .field("waterSpeed", &FloatingItemsSystem::waterSpeed)
      .field("timeUntilNextItem", &FloatingItemsSystem::timeUntilNextItem)
      .method("doStartWave", &FloatingItemsSystem::doStartWave);
}

bool FloatingItemsSystem::isFloatingItemsSystemEnabled() {
  return RunningGame::aiGameMode == AIGameMode::OceanSurvival ||
         RunningGame::aiGameMode == AIGameMode::SurvivalPeaceNoEnemies;
}

bool FloatingItemsSystem::isFloatingItem(const ItemPickup& pui) const {
  return std::any_of(floating.begin(), floating.end(),
                     [&pui](const eng::Handle<ItemPickup>& h) { return h.get() == &pui; });
}

// Rolls 0 to 3 give 2, 3, 4 and 5 pieces, roll 4 a single one. Each case places one piece without
// offset; the others get signed offsets of 0.2 to 1, or 0.5 to 1 where r(0.5f) is used.
void FloatingItemsSystem::spawnWave() {
  auto r = [](float lo = 0.2f) { return eng::random().range(lo, 1.0f); };
  switch (eng::random().rangeIntInclusive(0, 4)) {
    case 0:
      spawnNextFloatingItem(r(0.5f), r(0.5f));
      spawnNextFloatingItem(0, 0);
      break;
    case 1:
      spawnNextFloatingItem(r(), r());
      spawnNextFloatingItem(-r(), -r());
      spawnNextFloatingItem(0, 0);
      break;
    case 2:
      spawnNextFloatingItem(r(), r());
      spawnNextFloatingItem(-r(), -r());
      spawnNextFloatingItem(0, 0);
      spawnNextFloatingItem(r(), -r());
      break;
    case 3:
      spawnNextFloatingItem(r(), r());
      spawnNextFloatingItem(-r(), -r());
      spawnNextFloatingItem(0, 0);
      spawnNextFloatingItem(r(), -r());
      spawnNextFloatingItem(-r(0.5f), r());
      break;
    default: spawnNextFloatingItem(0, 0); break;
  }
  // With no inventory yet the player counts as not rich, so the next wave follows after the
  // shorter 5 to 30 s.
  const System_Inventory* inventory = System_Inventory::singleton;
  const bool rich = inventory && inventory->getItemCount(ItemType::Plank) >= kSlowAtPlanks;
  timeUntilNextItem = rich ? eng::random().range(20, 60) : eng::random().range(5, 30);
}

// New pieces are spawned before the list is walked, so they already drift in the step that creates
// them. An empty list spawns a wave whatever the timer says, and that wave sets the timer anew.
void FloatingItemsSystem::updateFloatingItems(float dt) {
  if (!isFloatingItemsSystemEnabled()) return;
  // 1.
  cd = waterDirection * waterSpeed * dt;
  timeUntilNextItem -= dt;
  // 2.
  if (timeUntilNextItem < 0 || floating.empty()) spawnWave();
  // 3.
  const std::optional<glm::vec3> player = localPlayerPosition();
  // Normalizing a zero vector would divide by zero. With a zero direction the projection below is
  // 0 for each item, so none is removed for its distance.
  const glm::vec3 along = glm::length(waterDirection) > 0.00001f ? glm::normalize(waterDirection) : glm::vec3(0.0f);
  eng::Engine& engine = object()->engine();
  // The predicate also moves the items that stay; std::erase_if calls it exactly once per element,
  // so each listed handle takes one step.
  std::erase_if(floating, [&](const eng::Handle<ItemPickup>& h) {
    ItemPickup* it = h.get();
    if (!it) return true;
    // Netted and hooked items stay listed but are not moved here, and they keep the list from
    // counting as empty.
    if (it->ownerNet || it->attachedToHook) return false;
    eng::Object* o = it->object();
    // Floating items lie at the top of the scene: their own position is the
    // world's, with no matrix to compose.
    const glm::vec3 at = o->parent() ? o->position() : o->localPosition();
    // Only the distance along the current counts: with direction (0, 0, 1) and the player at z =
    // 0, an item at z = 101 goes, one 150 m to the side stays. Without a player nothing is
    // removed.
    if (player && glm::dot(at - *player, along) > kRemoveDownstream) {
      it->setEnabled(false);
      o->setActive(false);
      engine.destroy(o);
      return true;
    }
    o->setPosition(at + cd);
    return false;
  });
}

// A common type is returned as soon as it is drawn. A barrel or box is kept on rolls 0 to 14 and
// otherwise drawn again; the fifth draw is kept without a roll, so the loop ends even if the
// templates hold nothing else.
ItemType FloatingItemsSystem::chooseType() {
  if (itemTemplates.empty()) return ItemType::None;
  for (int choice = 1;; ++choice) {
    const ItemType t = itemTemplates[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(itemTemplates.size())))];
    if (t != ItemType::Barrel && t != ItemType::FloatingWoodenBox) return t;
    if (choice == kChoices || eng::random().rangeIntInclusive(0, 99) < kRareInHundred) return t;
  }
}

glm::vec3 FloatingItemsSystem::spawnPosition(float ofsAlong, float ofsCross) {
  const glm::vec3 crossed = glm::cross(glm::vec3(0, 1, 0), waterDirection);
  // For the current (0, 0, 1) the side is (1, 0, 0). A zero or vertical current has no sideways
  // direction, so the spread across it drops out.
  const glm::vec3 side = glm::length(crossed) <= 0.00001f ? glm::vec3(0.0f) : glm::normalize(crossed);
  const BuildSystem* grid = BuildSystem::Singleton;
  const int minX = grid ? grid->minX : 0, maxX = grid ? grid->maxX : 0, minZ = grid ? grid->minZ : 0;
  constexpr float S = BuildSystem::BUILD_SCALE;
  if (Scene_Play::requestedMapName == "Ocean") {
    const float r = eng::random().range(S * static_cast<float>(minX) - 10, S * static_cast<float>(maxX) + 10);
    const float g = S * static_cast<float>(minZ) - kUpstream;
    return side * (r + ofsCross) + waterDirection * (g + ofsAlong);
  }
  // The width counts as at least 4 cells, so even a tiny raft or a missing grid gives a spread of
  // -8 to 8 m around the player.
  const float w = static_cast<float>(std::max(maxX - minX, 4));
  const float r = eng::random().range(-2 * w, 2 * w);
  const glm::vec3 p = localPlayerPosition().value_or(glm::vec3(0.0f));
  return glm::vec3(p.x, 0, p.z) - kUpstream * waterDirection + side * r;
}

void FloatingItemsSystem::addFloatingItem(ItemPickup& pickup) {
  eng::Object* o = pickup.object();
  if (!o->getComponent<eng::Collider>()) o->addComponent<eng::BoxCollider>();
  floating.emplace_back(&pickup);
}

// The item itself lives on and merely stops drifting; one that is not listed changes nothing.
void FloatingItemsSystem::removeFloatingItem(const ItemPickup& pickup) {
  std::erase_if(floating, [&pickup](const eng::Handle<ItemPickup>& h) { return h.get() == &pickup; });
}

void FloatingItemsSystem::spawnNextFloatingItem(float ofsAlong, float ofsCross) {
  if (!isFloatingItemsSystemEnabled()) return;
  // 1.
  const ItemType type = chooseType();
  if (type == ItemType::None) return;
  // 2. - 3.
  const glm::vec3 at = spawnPosition(ofsAlong, ofsCross);
  // 4.
  ItemManager* items = ItemManager::Singleton;
  ItemPickup* pickup = items ? items->instantiateItemPickup(type) : nullptr;
  if (!pickup) return;
  eng::Object* o = pickup->object();
  o->setPosition(at);
  o->setRotation(eng::quatFromEuler({-90, eng::random().range(0, 360), 0}));
  addFloatingItem(*pickup);
}

void FloatingItemsSystem::doStartWave() {
  // Tries again every 0.1 s until both the inventory and the item system exist.
  if (!System_Inventory::singleton || !System_Items::singleton) {
    invoke("doStartWave", 0.1f);
    return;
  }
  // The steps add up to 150 s, at 0.5 m/s 75 m of drift. The first wave, spawned 20 m upstream of
  // a player, thus ends about 55 m past them, still inside the 100 m limit.
  for (int i = 0; i < kStartWaveSteps; ++i) updateFloatingItems(kStartWaveStep);
  if (isFloatingItemsSystemEnabled()) eng::logInfo("Floating items: {} drifting at the start", floating.size());
}

void FloatingItemsSystem::onCreate() {
  Singleton = this;
  floating.reserve(256);
}

void FloatingItemsSystem::onStart() { invoke("doStartWave", 0.1f); }

void FloatingItemsSystem::update() {
  if (System_Main::gameSpeed < kFrozenBelowSpeed) return;
  updateFloatingItems(object()->engine().time().deltaTime);
}

void FloatingItemsSystem::onDestroy() {
  // Clears the pointer only while it is this instance's, so a successor that has already
  // registered stays reachable.
  if (Singleton == this) Singleton = nullptr;
}

void CatcherNet::onTriggerEnter(eng::Collider* other) {
  eng::Object* o = other ? other->object() : nullptr;
  ItemPickup* it = o ? o->getComponent<ItemPickup>() : nullptr;
  // An item that already belongs to a net is left to it.
  if (!it || it->ownerNet) return;
  it->onCaughtInNet(this);
  eng::logInfo("Catcher net caught {}", itemTypeName(it->itemType));
}
