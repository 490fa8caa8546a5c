// The built-in icon pictures: 16 x 16 squares in a colour of their own with
// the name's first letter drawn from a 3 x 5 pixel font, scaled by two.
#include "survival/ui/item_icons.h"

#include "core/core.h"

#include "engine/scene_data/texture.h"

#include <array>
#include <cctype>
#include <map>
#include <string>

namespace {

struct IconField {
  const char* name;
  UI_ItemIcons::Pic UI_ItemIcons::*field;
  glm::vec4 colour;
};

constexpr glm::vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

const std::array<IconField, 30>& iconFields() {
  using I = UI_ItemIcons;
  static const std::array<IconField, 30> fields{{
      {"defaultIco", &I::defaultIco, rgb(120, 120, 120)},  {"axe", &I::axe, rgb(150, 90, 40)},
      {"fish", &I::fish, rgb(70, 130, 200)},               {"fishing_rod", &I::fishing_rod, rgb(110, 80, 50)},
      {"hammer", &I::hammer, rgb(90, 90, 110)},            {"leaves", &I::leaves, rgb(60, 160, 60)},
      {"mug", &I::mug, rgb(180, 180, 200)},                {"plank", &I::plank, rgb(170, 120, 60)},
      {"potato", &I::potato, rgb(190, 160, 90)},           {"rope", &I::rope, rgb(200, 170, 110)},
      {"scrap", &I::scrap, rgb(130, 130, 130)},            {"spear", &I::spear, rgb(140, 100, 60)},
      {"seeds", &I::seeds, rgb(120, 150, 50)},             {"torch", &I::torch, rgb(230, 140, 30)},
      {"crowbar", &I::crowbar, rgb(180, 40, 40)},          {"ammo", &I::ammo, rgb(200, 170, 40)},
      {"pistol", &I::pistol, rgb(60, 60, 60)},             {"assault_rifle", &I::assault_rifle, rgb(80, 80, 50)},
      {"rifle", &I::rifle, rgb(90, 70, 50)},               {"bandage", &I::bandage, rgb(230, 230, 230)},
      {"pills", &I::pills, rgb(220, 80, 120)},             {"firstAidKit", &I::firstAidKit, rgb(210, 30, 30)},
      {"bottle", &I::bottle, rgb(60, 170, 170)},           {"helmet", &I::helmet, rgb(80, 110, 70)},
      {"adrenaline", &I::adrenaline, rgb(240, 60, 60)},    {"fuel", &I::fuel, rgb(220, 100, 20)},
      {"wrench", &I::wrench, rgb(110, 110, 140)},          {"stone", &I::stone, rgb(140, 140, 130)},
      {"grapplingHook", &I::grapplingHook, rgb(100, 100, 100)}, {"nails", &I::nails, rgb(160, 160, 170)},
  }};
  return fields;
}

// Rows top to bottom, three bits a row (the high bit is the left pixel).
const std::map<char, std::array<uint8_t, 5>>& glyphs() {
  static const std::map<char, std::array<uint8_t, 5>> g{
      {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
      {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
      {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'P', {6, 5, 6, 4, 4}}, {'R', {6, 5, 6, 5, 5}},
      {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'W', {5, 5, 7, 7, 5}},
  };
  return g;
}

std::shared_ptr<eng::Sprite> makeIcon(const IconField& f) {
  constexpr int kSize = 16;
  auto tex = std::make_shared<eng::Texture2D>(kSize, kSize, eng::TextureFormat::RGBA32, false);
  tex->fill(f.colour);
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(f.name[0])));
  if (auto it = glyphs().find(letter); it != glyphs().end()) {
    // 3 x 5 scaled by two is 6 x 10, centred: columns 5..10, rows 3..12 from the top.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        if (!(it->second[row] & (4 >> col))) continue;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            tex->setPixel(5 + col * 2 + dx, kSize - 1 - (3 + row * 2 + dy), glm::vec4(1.0f));
      }
  }
  tex->apply();
  auto sprite = eng::Sprite::create(tex);
  sprite->name = f.name;
  return sprite;
}

}  // namespace

std::shared_ptr<eng::Sprite> builtInItemIcon(std::string_view name) {
  static std::map<std::string, std::shared_ptr<eng::Sprite>, std::less<>> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const IconField& f : iconFields())
    if (name == f.name) return made[std::string(name)] = makeIcon(f);
  return nullptr;
}

void UI_ItemIcons::onCreate() {
  for (const IconField& f : iconFields())
    if (!(this->*f.field)) this->*f.field = builtInItemIcon(f.name);
  singleton = eng::Handle<UI_ItemIcons>(this);
  Core::SetScriptExecutionOrder(this, -1);
}

void UI_ItemIcons::onDestroy() {
  if (singleton.get() == this) singleton.reset();
}

UI_ItemIcons::Pic UI_ItemIcons::sharedPictureFor(ItemType t) const {
  using T = ItemType;
  switch (t) {
    case T::Vest1: return defaultIco;
    case T::Axe: return axe;
    case T::Fish: case T::Fish_Cooked: case T::Fish2: case T::Fish2_Cooked: return fish;
    case T::FishingRod: return fishing_rod;
    case T::Hammer: return hammer;
    case T::Leaves: return leaves;
    case T::EmptyMug: case T::SaltWaterMug: case T::DrinkableWaterMug: return mug;
    case T::Plank: return plank;
    case T::Potato: case T::Potato_Cooked: return potato;
    case T::Rope: return rope;
    case T::Scrap: return scrap;
    case T::Spear: return spear;
    case T::Seeds: return seeds;
    case T::Torch: return torch;
    case T::Crowbar: return crowbar;
    case T::Ammo_9mm: case T::Ammo_Rocket: case T::Ammo_Shotgun: return ammo;
    case T::WP_Revolver: case T::WP_Makarov: return pistol;
    case T::WP_Ak47: case T::WP_HeavyMachineGun: case T::WP_G36: case T::WP_Bazooka: case T::WP_Flamer:
    case T::WP_Enfield: return assault_rifle;
    case T::WP_Shotgun: case T::WP_Sniper: return rifle;
    case T::Bandage: return bandage;
    case T::Pills: return pills;
    case T::FirstAidKit: return firstAidKit;
    case T::EnergyDrink: case T::ColaDrink: case T::BottleOfWater: return bottle;
    case T::Helmet_M88: case T::Helmet_Stanhelm: case T::Helmet_rx7gp: case T::Helmet_Bust: case T::Helmet_Barbute:
    case T::Helmet_Spartan: case T::Helmet_AmericanFootball: return helmet;
    case T::Adrenaline: return adrenaline;
    case T::Ammo_Flamer: return fuel;
    case T::WP_Wrench: return wrench;
    case T::Stone: return stone;
    case T::WP_Harpoon: return grapplingHook;
    case T::Nails: return nails;
    default: return nullptr;
  }
}
