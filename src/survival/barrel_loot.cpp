// What a barrel or a floating wooden box holds when it reaches the
// inventory: one of fifteen random sets of supplies plus one or two planks,
// added item by item, and a toast that lists what was found. A gold bar
// turns into a few gold coins.
#include "survival/inventory.h"

#include "core/engine_systems.h"
#include "survival/gold.h"

#include "engine/random.h"

#include <string>

namespace {

struct Loot {
  int metal = 0, leaves = 0, potatoes = 0, ropes = 0, fish = 0, bandages = 0, medkits = 0;
  int ammo9mm = 0, fuel = 0, water = 0, cola = 0, shells = 0, revolver = 0;
  int extraDraw = 0;  // the further draw of set 14
};

Loot drawSet(eng::Random& r, int set) {
  auto draw = [&r](int lo, int hi) { return r.rangeIntInclusive(lo, hi); };
  Loot l;
  switch (set) {
    case 0:
      l.metal = draw(0, 2);
      l.leaves = draw(0, 2);
      l.potatoes = draw(0, 2);
      l.ropes = draw(0, 2);
      break;
    case 1: l.metal = draw(1, 3); break;
    case 2:
      l.potatoes = draw(1, 2);
      l.metal = draw(0, 1);
      break;
    case 3: l.leaves = draw(1, 3); break;
    case 4: l.ropes = draw(1, 2); break;
    case 5: l.metal = 1; break;
    case 6: l.fish = draw(1, 2); break;
    case 7: l.ammo9mm = 5 * draw(1, 4); break;
    case 8: l.fuel = 15 * draw(1, 4); break;
    case 9:
      l.bandages = draw(1, 2);
      l.medkits = draw(0, 1);
      break;
    case 10: l.water = draw(0, 2); break;
    case 11: l.revolver = 1; break;
    case 12: l.cola = draw(0, 1); break;
    case 13: l.shells = draw(5, 24); break;
    default:
      l.metal = draw(0, 1);
      l.leaves = draw(0, 1);
      l.potatoes = draw(0, 1);
      l.ropes = draw(0, 1);
      l.extraDraw = draw(0, 1);
      break;
  }
  // Water, cola, shells and the revolver do not count: such a set brings one metal too.
  const bool empty = l.metal == 0 && l.leaves == 0 && l.potatoes == 0 && l.ropes == 0 && l.fish == 0 &&
                     l.bandages == 0 && l.medkits == 0 && l.ammo9mm == 0 && l.fuel == 0 && l.extraDraw == 0;
  if (empty) l.metal = 1;
  return l;
}

}  // namespace

void System_Inventory::payGoldBar() { System_Gold::GiveGold(eng::random().rangeIntInclusive(2, 10), 0.25f); }

void System_Inventory::addLoot(ItemType t) {
  eng::Random& r = eng::random();
  const int set = r.rangeIntInclusive(0, 14);
  const int planks = r.rangeIntInclusive(1, 2);
  const Loot l = drawSet(r, set);

  std::string list;
  auto part = [&](ItemType type, int n, const std::string& text) {
    if (n <= 0) return;
    addItem(type, n, false, false);
    if (!list.empty()) list += ", ";
    list += text;
  };
  auto counted = [&](ItemType type, int n, const char* what) { part(type, n, std::to_string(n) + what); };
  part(ItemType::WP_Revolver, l.revolver, " revolver");
  counted(ItemType::Ammo_9mm, l.ammo9mm, " 9mm bullets");
  counted(ItemType::Ammo_Shotgun, l.shells, " shotgun bullets");
  counted(ItemType::Ammo_Flamer, l.fuel, " fuel");
  counted(ItemType::BottleOfWater, l.water, " water bottles");
  counted(ItemType::ColaDrink, l.cola, " cola drinks");
  counted(ItemType::Bandage, l.bandages, " bandages");
  counted(ItemType::FirstAidKit, l.medkits, " medkits");
  counted(ItemType::Scrap, l.metal, " metal");
  counted(ItemType::Plank, planks, " wood");
  counted(ItemType::Leaves, l.leaves, " leaves");
  counted(ItemType::Potato, l.potatoes, " potatoes");
  counted(ItemType::Rope, l.ropes, " ropes");
  if (l.fish > 0) counted(r.rangeIntInclusive(0, 9) < 6 ? ItemType::Fish2 : ItemType::Fish, l.fish, " fish");
  const char* kind = t == ItemType::Barrel ? "barrel" : "box";
  System_UINotification::SafeShow(std::string("Picked up ") + kind + " with " + list + "!" + "!");
}
