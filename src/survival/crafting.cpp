/*
 * Turns ingredients held in the inventory into one made item, driven by a recipe table that Load
 * fills. CanCraft and CraftItem both look the recipe up in that table and put its two lists to the
 * same inventory test. CraftItem then also asks for room before it changes anything, so its
 * refusals leave the inventory as it was. The inventory is reached through its singleton, and
 * without one nothing can be crafted.
 */
#include "survival/crafting.h"

#include "core/engine_systems.h"
#include "core/text_helpers.h"
#include "survival/inventory.h"
#include "survival/survival_hooks.h"

#include "engine/log.h"

namespace {

using T = ItemType;

// The two lists of a recipe run in parallel: the count at an index belongs to the type at that
// index. The Axe, for example, takes 2 Rope, 2 Plank and 4 Scrap.
std::vector<CraftableDef> recipes() {
  return {
      {T::Rope, {T::Leaves}, {2}},
      {T::EmptyMug, {T::Scrap}, {2}},
      {T::FishingRod, {T::Rope, T::Plank, T::Scrap}, {2, 2, 1}},
      {T::Axe, {T::Rope, T::Plank, T::Scrap}, {2, 2, 4}},
      {T::WP_Harpoon, {T::Rope, T::Plank, T::Scrap}, {2, 1, 2}},
      {T::Spear, {T::Rope, T::Plank, T::Scrap}, {1, 3, 3}},
      {T::Hammer, {T::Rope, T::Plank, T::Scrap}, {2, 2, 2}},
      {T::Crowbar, {T::Rope, T::Plank, T::Scrap}, {1, 1, 8}},
      {T::Torch, {T::Rope, T::Plank}, {2, 8}},
      {T::Nails, {T::Scrap}, {2}},
      {T::WP_Wrench, {T::Rope, T::Plank, T::Scrap}, {2, 2, 2}},
  };
}

}  // namespace

const CraftableDef* System_Crafting::FindDefForItem(ItemType t) const {
  // The returned pointer points into defs, so it must not be kept across a Load, which replaces
  // the table.
  for (const CraftableDef& d : defs)
    if (d.createdType == t) return &d;
  return nullptr;
}

bool System_Crafting::CanCraft(ItemType t) const {
  const CraftableDef* def = FindDefForItem(t);
  return def && System_Inventory::singleton && System_Inventory::singleton->canBuy(def->reqTypes, def->reqCnts);
}

bool System_Crafting::CraftItem(ItemType t) {
  const CraftableDef* def = FindDefForItem(t);
  if (!def) {
    System_UINotification::SafeShow(itemTypeName(t) + " is not craftable.");
    return false;
  }
  System_Inventory* inventory = System_Inventory::singleton;
  if (!inventory || !inventory->canBuy(def->reqTypes, def->reqCnts)) {
    System_UINotification::SafeShow("Don't have required");
    return false;
  }
  // The ingredients are only taken when the made item will find a place.
  if (!inventory->hasRoomFor(def->createdType, 1, def->reqTypes, def->reqCnts)) {
    System_UINotification::SafeShow("Your inventory is full!");
    return false;
  }
  const ItemType made = def->createdType;
  // The room check was given these same ingredients, so they leave before the made item goes in.
  inventory->takeFunds(def->reqTypes, def->reqCnts);
  inventory->addItem(made, 1, false, false);
  if (made == ItemType::EmptyMug)
    if (const auto& notice = survivalHooks().fastNotification) notice("Find some water so you can fill mug.", "", 10.0f);
  const std::string name = Helpers::FixSpacesInStr(itemTypeName(made));
  eng::logInfo("Crafted {}", itemTypeName(made));
  System_UINotification::SafeShow("Successfully crafted " + name + ". You can find it in your Inventory.");
  return true;
}

void System_Crafting::Load() {
  ISystem::Load();
  singleton = this;
  defs = recipes();
}

void System_Crafting::Unload() {
  ISystem::Unload();
  singleton = nullptr;
}
