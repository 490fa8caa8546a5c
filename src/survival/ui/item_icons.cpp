// The built-in icon pictures: each item's own silhouette (a blade and
// handle, a fish, a mug, bullets...) in its colours, drawn in code at 64 x 64
// on clear ground, so the slot's tint and background show round it.
#include "survival/ui/item_icons.h"

#include "core/core.h"

#include "engine/scene_data/picture_painter.h"
#include "engine/scene_data/texture.h"

#include <array>
#include <functional>
#include <map>
#include <string>

namespace {

using eng::Color;
using eng::PicturePainter;
using eng::Vec2;
using Draw = std::function<void(PicturePainter&)>;

// Ties one picture's name to the UI_ItemIcons member that holds it and the function that paints
// it. The name serves both as the lookup key of builtInItemIcon and as the sprite's name.
struct IconField {
  const char* name;
  UI_ItemIcons::Pic UI_ItemIcons::*field;
  Draw draw;
};

constexpr Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
constexpr Color kWood = rgb(170, 120, 60), kDark = rgb(60, 60, 66), kSteel = rgb(175, 180, 190),
                kBrass = rgb(215, 175, 60), kRed = rgb(210, 40, 40), kWhite = rgb(240, 240, 240);

// A gun side on, muzzle to the right: stock, body, barrel and grip.
Draw gun(float barrel, float stock, bool magazine) {
  // Captures by value, because the returned function is kept in the icon table and runs long after
  // these parameters are gone.
  return [=](PicturePainter& p) {
    // The stock ends at 0.05 + stock, exactly where the body begins; a stock of 0 leaves it out
    // and the body starts at 0.05.
    if (stock > 0) p.polygon({{0.05f, 0.42f}, {0.05f, 0.6f}, {0.05f + stock, 0.62f}, {0.05f + stock, 0.5f}}, kWood);
    p.box({0.05f + stock, 0.5f}, {0.6f, 0.66f}, kDark, 0.02f);
    p.box({0.6f, 0.56f}, {0.6f + barrel, 0.62f}, kDark);
    // The grip moves right by 0.3 of the stock's length to stay under the shorter body: a stock of
    // 0.18 shifts it by 0.054, so its top runs from 0.354 to 0.474.
    p.polygon({{0.3f + stock * 0.3f, 0.5f}, {0.42f + stock * 0.3f, 0.5f}, {0.36f + stock * 0.3f, 0.26f},
               {0.25f + stock * 0.3f, 0.26f}},
              kWood);
    if (magazine) p.polygon({{0.5f, 0.5f}, {0.58f, 0.5f}, {0.62f, 0.3f}, {0.54f, 0.28f}}, kDark);
  };
}

// The size is part of the type and must match the number of entries. One entry too many does not
// compile; one too few does, leaving a last entry with a null name and no painter, which the loops
// below would then use.
const std::array<IconField, 30>& iconFields() {
  using I = UI_ItemIcons;
  // Built on the first call and kept from then on. Coordinates are fractions of the picture, so
  // 0.5 is pixel 32 of 64, and y grows upward, as the torch shows with its handle at 0.1 and flame
  // tip at 0.95. Later shapes cover earlier ones, so details follow the body they lie on.
  static const std::array<IconField, 30> fields{{
      {"defaultIco", &I::defaultIco,
       [](PicturePainter& p) {  // a plain crate
         p.box({0.15f, 0.15f}, {0.85f, 0.85f}, kWood, 0.05f);
         p.line({0.2f, 0.2f}, {0.8f, 0.8f}, 0.07f, rgb(120, 80, 40));
         p.line({0.2f, 0.8f}, {0.8f, 0.2f}, 0.07f, rgb(120, 80, 40));
       }},
      {"axe", &I::axe,
       [](PicturePainter& p) {
         p.line({0.3f, 0.1f}, {0.62f, 0.9f}, 0.09f, kWood);
         p.polygon({{0.5f, 0.62f}, {0.82f, 0.78f}, {0.86f, 0.5f}, {0.56f, 0.5f}}, kSteel);
       }},
      {"fish", &I::fish,
       [](PicturePainter& p) {
         p.polygon({{0.12f, 0.5f}, {0.45f, 0.72f}, {0.75f, 0.55f}, {0.75f, 0.45f}, {0.45f, 0.28f}}, rgb(70, 130, 200));
         p.polygon({{0.72f, 0.5f}, {0.92f, 0.7f}, {0.92f, 0.3f}}, rgb(70, 130, 200));
         p.circle({0.25f, 0.54f}, 0.035f, kWhite);
       }},
      {"fishing_rod", &I::fishing_rod,
       [](PicturePainter& p) {
         p.line({0.15f, 0.1f}, {0.8f, 0.9f}, 0.05f, kWood);
         p.line({0.8f, 0.9f}, {0.8f, 0.35f}, 0.015f, kWhite);
         // The float's top edge, 0.32 + 0.04 = 0.36, reaches just above the line's end at 0.35, so
         // no gap shows between them.
         p.circle({0.8f, 0.32f}, 0.04f, kRed);
         p.circle({0.26f, 0.24f}, 0.06f, kDark);
       }},
      {"hammer", &I::hammer,
       [](PicturePainter& p) {
         p.line({0.5f, 0.1f}, {0.5f, 0.72f}, 0.1f, kWood);
         p.box({0.22f, 0.68f}, {0.78f, 0.88f}, kSteel, 0.03f);
       }},
      {"leaves", &I::leaves,
       [](PicturePainter& p) {
         p.polygon({{0.2f, 0.2f}, {0.3f, 0.7f}, {0.6f, 0.88f}, {0.55f, 0.45f}}, rgb(60, 160, 60));
         p.polygon({{0.45f, 0.15f}, {0.85f, 0.35f}, {0.85f, 0.75f}, {0.6f, 0.45f}}, rgb(90, 185, 70));
         p.line({0.2f, 0.2f}, {0.58f, 0.8f}, 0.02f, rgb(40, 100, 40));
       }},
      {"mug", &I::mug,
       [](PicturePainter& p) {
         // The handle is a whole ring drawn first; the body, which reaches x = 0.66, then covers
         // its left part and leaves only the loop outside.
         p.ring({0.72f, 0.52f}, 0.14f, 0.06f, rgb(180, 180, 200));
         p.box({0.22f, 0.18f}, {0.66f, 0.8f}, rgb(180, 180, 200), 0.05f);
         p.box({0.28f, 0.62f}, {0.6f, 0.74f}, rgb(90, 150, 210));
       }},
      {"plank", &I::plank,
       [](PicturePainter& p) {
         p.polygon({{0.08f, 0.3f}, {0.8f, 0.72f}, {0.92f, 0.6f}, {0.2f, 0.18f}}, kWood);
         p.line({0.2f, 0.3f}, {0.75f, 0.62f}, 0.015f, rgb(120, 80, 40));
       }},
      {"potato", &I::potato,
       [](PicturePainter& p) {
         // Two overlapping circles of one colour merge into a single lumpy outline from x = 0.16
         // to 0.84.
         p.circle({0.42f, 0.48f}, 0.26f, rgb(190, 160, 90));
         p.circle({0.62f, 0.52f}, 0.22f, rgb(190, 160, 90));
         for (Vec2 e : {Vec2(0.36f, 0.56f), Vec2(0.6f, 0.42f), Vec2(0.7f, 0.6f)}) p.circle(e, 0.025f, rgb(120, 95, 50));
       }},
      {"rope", &I::rope,
       [](PicturePainter& p) {
         p.ring({0.5f, 0.5f}, 0.3f, 0.08f, rgb(200, 170, 110));
         p.ring({0.5f, 0.5f}, 0.18f, 0.07f, rgb(200, 170, 110));
         p.line({0.78f, 0.4f}, {0.9f, 0.12f}, 0.07f, rgb(200, 170, 110));
       }},
      {"scrap", &I::scrap,
       [](PicturePainter& p) {
         p.polygon({{0.12f, 0.3f}, {0.5f, 0.18f}, {0.62f, 0.45f}, {0.3f, 0.6f}}, rgb(130, 130, 130));
         p.polygon({{0.45f, 0.55f}, {0.85f, 0.5f}, {0.78f, 0.85f}, {0.5f, 0.8f}}, rgb(160, 160, 160));
       }},
      {"spear", &I::spear,
       [](PicturePainter& p) {
         p.line({0.12f, 0.12f}, {0.72f, 0.72f}, 0.06f, kWood);
         // The middle of the tip's base, between (0.66, 0.78) and (0.78, 0.66), is (0.72, 0.72),
         // the very point where the shaft ends.
         p.polygon({{0.66f, 0.78f}, {0.92f, 0.92f}, {0.78f, 0.66f}}, kSteel);
       }},
      {"seeds", &I::seeds,
       [](PicturePainter& p) {
         for (Vec2 c : {Vec2(0.35f, 0.35f), Vec2(0.62f, 0.4f), Vec2(0.45f, 0.64f), Vec2(0.7f, 0.68f)})
           p.circle(c, 0.1f, rgb(120, 150, 50));
       }},
      {"torch", &I::torch,
       [](PicturePainter& p) {
         p.line({0.5f, 0.1f}, {0.5f, 0.6f}, 0.1f, kWood);
         // The flame's lowest point, 0.58, lies below the handle's end at 0.6, so the two overlap
         // and join without a gap.
         p.polygon({{0.5f, 0.95f}, {0.34f, 0.66f}, {0.5f, 0.58f}, {0.66f, 0.66f}}, rgb(240, 140, 30));
         p.circle({0.5f, 0.68f}, 0.08f, rgb(255, 220, 80));
       }},
      {"crowbar", &I::crowbar,
       [](PicturePainter& p) {
         p.line({0.3f, 0.12f}, {0.62f, 0.82f}, 0.07f, rgb(180, 40, 40));
         p.line({0.62f, 0.82f}, {0.8f, 0.78f}, 0.07f, rgb(180, 40, 40));
       }},
      {"ammo", &I::ammo,
       [](PicturePainter& p) {  // three cartridges standing
         for (float x : {0.28f, 0.5f, 0.72f}) {
           // Each case is 0.14 wide and the centres are 0.22 apart, which leaves 0.08 of clear
           // ground between neighbours.
           p.box({x - 0.07f, 0.15f}, {x + 0.07f, 0.6f}, kBrass, 0.02f);
           p.polygon({{x - 0.07f, 0.6f}, {x + 0.07f, 0.6f}, {x, 0.82f}}, rgb(190, 110, 60));
         }
       }},
      {"pistol", &I::pistol,
       [](PicturePainter& p) {
         p.box({0.15f, 0.55f}, {0.85f, 0.72f}, kDark, 0.03f);
         p.polygon({{0.2f, 0.55f}, {0.38f, 0.55f}, {0.34f, 0.2f}, {0.16f, 0.2f}}, kDark);
         p.line({0.42f, 0.5f}, {0.48f, 0.42f}, 0.03f, kDark);
       }},
      {"assault_rifle", &I::assault_rifle, gun(0.32f, 0.18f, true)},
      {"rifle", &I::rifle,
       [](PicturePainter& p) {  // a long gun with a telescope sight
         // gun() only returns a painter, so it is called at once with p. The sight has to follow
         // it: its mounts start at the body's top, 0.66, and end at the sight's lower edge, 0.7.
         gun(0.36f, 0.26f, false)(p);
         p.box({0.34f, 0.7f}, {0.62f, 0.8f}, kDark, 0.04f);
         p.line({0.44f, 0.66f}, {0.44f, 0.7f}, 0.04f, kDark);
         p.line({0.54f, 0.66f}, {0.54f, 0.7f}, 0.04f, kDark);
       }},
      {"bandage", &I::bandage,
       [](PicturePainter& p) {
         p.box({0.1f, 0.35f}, {0.9f, 0.65f}, kWhite, 0.12f);
         // Same height as the strip and drawn after it, so the pad reads as the middle part of one
         // plaster.
         p.box({0.4f, 0.35f}, {0.6f, 0.65f}, rgb(230, 190, 160));
       }},
      {"pills", &I::pills,
       [](PicturePainter& p) {
         p.box({0.28f, 0.12f}, {0.72f, 0.72f}, rgb(220, 80, 120), 0.06f);
         p.box({0.24f, 0.72f}, {0.76f, 0.88f}, kWhite, 0.03f);
         p.box({0.34f, 0.32f}, {0.66f, 0.52f}, kWhite);
       }},
      {"firstAidKit", &I::firstAidKit,
       [](PicturePainter& p) {
         p.box({0.12f, 0.18f}, {0.88f, 0.8f}, kWhite, 0.06f);
         // The two bars are the same size turned by a quarter, 0.16 by 0.38, and share the centre
         // (0.5, 0.49), which makes an even cross.
         p.box({0.42f, 0.3f}, {0.58f, 0.68f}, kRed);
         p.box({0.31f, 0.41f}, {0.69f, 0.57f}, kRed);
       }},
      {"bottle", &I::bottle,
       [](PicturePainter& p) {
         p.box({0.33f, 0.1f}, {0.67f, 0.62f}, rgb(60, 170, 170), 0.08f);
         p.box({0.43f, 0.62f}, {0.57f, 0.85f}, rgb(60, 170, 170));
         p.box({0.41f, 0.85f}, {0.59f, 0.92f}, kRed);
       }},
      {"helmet", &I::helmet,
       [](PicturePainter& p) {
         p.polygon({{0.12f, 0.35f}, {0.2f, 0.62f}, {0.38f, 0.78f}, {0.62f, 0.78f}, {0.8f, 0.62f}, {0.88f, 0.35f}},
                   rgb(80, 110, 70));
         // The rim overlaps the shell's base at 0.35 and stands out by 0.06 on either side, from
         // 0.06 to 0.94.
         p.box({0.06f, 0.3f}, {0.94f, 0.38f}, rgb(60, 85, 55), 0.03f);
       }},
      {"adrenaline", &I::adrenaline,
       [](PicturePainter& p) {  // a syringe
         p.line({0.2f, 0.2f}, {0.7f, 0.7f}, 0.16f, kWhite);
         p.line({0.28f, 0.28f}, {0.58f, 0.58f}, 0.1f, rgb(240, 60, 60));
         p.line({0.7f, 0.7f}, {0.9f, 0.9f}, 0.025f, kSteel);
         p.line({0.08f, 0.26f}, {0.26f, 0.08f}, 0.06f, kWhite);
       }},
      {"fuel", &I::fuel,
       [](PicturePainter& p) {  // a jerrycan
         p.box({0.2f, 0.12f}, {0.8f, 0.78f}, rgb(220, 100, 20), 0.06f);
         p.box({0.6f, 0.78f}, {0.74f, 0.9f}, kDark);
         p.line({0.28f, 0.2f}, {0.72f, 0.7f}, 0.04f, rgb(170, 70, 10));
       }},
      {"wrench", &I::wrench,
       [](PicturePainter& p) {
         p.line({0.25f, 0.2f}, {0.62f, 0.62f}, 0.09f, rgb(110, 110, 140));
         p.ring({0.7f, 0.72f}, 0.13f, 0.08f, rgb(110, 110, 140));
       }},
      {"stone", &I::stone,
       [](PicturePainter& p) {
         p.polygon({{0.12f, 0.3f}, {0.3f, 0.7f}, {0.62f, 0.78f}, {0.88f, 0.52f}, {0.78f, 0.22f}, {0.4f, 0.16f}},
                   rgb(140, 140, 130));
         p.line({0.35f, 0.45f}, {0.6f, 0.55f}, 0.02f, rgb(100, 100, 95));
       }},
      {"grapplingHook", &I::grapplingHook,
       [](PicturePainter& p) {  // a shaft with three curved prongs
         const Color c = rgb(100, 100, 100);
         p.line({0.5f, 0.2f}, {0.5f, 0.9f}, 0.06f, c);
         p.ring({0.5f, 0.9f}, 0.05f, 0.03f, c);
         // The side prongs mirror each other about x = 0.5: 0.22 pairs with 0.78 and 0.2 with 0.8.
         // A change to one side needs the same change on the other.
         p.line({0.5f, 0.2f}, {0.22f, 0.32f}, 0.05f, c);
         p.line({0.22f, 0.32f}, {0.2f, 0.5f}, 0.05f, c);
         p.line({0.5f, 0.2f}, {0.78f, 0.32f}, 0.05f, c);
         p.line({0.78f, 0.32f}, {0.8f, 0.5f}, 0.05f, c);
       }},
      {"nails", &I::nails,
       [](PicturePainter& p) {
         for (float x : {0.3f, 0.5f, 0.7f}) {
           p.line({x, 0.15f}, {x, 0.75f}, 0.04f, rgb(160, 160, 170));
           // Heads are 0.16 wide on centres 0.2 apart, so 0.04 stays clear between them; wider
           // heads would soon run together.
           p.box({x - 0.08f, 0.75f}, {x + 0.08f, 0.8f}, rgb(160, 160, 170));
         }
       }},
  }};
  return fields;
}

std::shared_ptr<eng::Sprite> makeIcon(const IconField& f) {
  PicturePainter painter(64);
  f.draw(painter);
  return painter.toSprite(f.name);
}

}  // namespace

std::shared_ptr<eng::Sprite> builtInItemIcon(std::string_view name) {
  // Each picture is painted once, on first request, and then shared by whoever asks for that name.
  // std::less<> lets find take the string_view directly, so a hit builds no temporary string.
  static std::map<std::string, std::shared_ptr<eng::Sprite>, std::less<>> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const IconField& f : iconFields())
    if (name == f.name) return made[std::string(name)] = makeIcon(f);
  // An unknown name gives null and is not stored, so asking again walks the whole table again.
  return nullptr;
}

void UI_ItemIcons::onCreate() {
  // Fills only the members that are still empty, so a picture assigned before creation is kept.
  // All of them are filled before the singleton is set, so code that reaches the icons through it
  // finds them complete.
  for (const IconField& f : iconFields())
    if (!(this->*f.field)) this->*f.field = builtInItemIcon(f.name);
  singleton = eng::Handle<UI_ItemIcons>(this);
  Core::SetScriptExecutionOrder(this, -1);
}

void UI_ItemIcons::onDestroy() {
  // Clears the singleton only if it still points here, so destroying an older instance does not
  // take away one that has since replaced it.
  if (singleton.get() == this) singleton.reset();
}

// What this returns wins over the item table's own sprite in UI_ItemBox::UpdateIcon. Null means no
// shared picture, and the widget then keeps the table's sprite or the default.
UI_ItemIcons::Pic UI_ItemIcons::sharedPictureFor(ItemType t) const {
  using T = ItemType;
  switch (t) {
    // Returning the default picture differs from returning null: it hides even a sprite that the
    // item table has for this vest.
    case T::Vest1: return defaultIco;
    case T::Axe: return axe;
    // Raw and cooked forms share one picture, so only the widget's name text tells them apart; the
    // mugs and potatoes below work the same way.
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
    // Rockets and shells show the same cartridges as 9 mm rounds; Ammo_Flamer is the exception and
    // has its own case with the fuel picture.
    case T::Ammo_9mm: case T::Ammo_Rocket: case T::Ammo_Shotgun: return ammo;
    case T::WP_Revolver: case T::WP_Makarov: return pistol;
    case T::WP_Ak47: case T::WP_HeavyMachineGun: case T::WP_G36: case T::WP_Bazooka: case T::WP_Flamer:
    // The Enfield takes the magazine-fed outline, while the shotgun and the sniper below share the
    // one with the telescope sight.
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
    // A new item type lands here until it gets a case, and is then drawn with its table sprite or
    // the default icon.
    default: return nullptr;
  }
}
