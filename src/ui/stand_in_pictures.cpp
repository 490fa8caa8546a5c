// The built-in interface pictures, each a few shapes on a transparent square.
// Faces are light shapes on clear ground so that an image's colour tints them.
#include "ui/stand_in_pictures.h"

#include "engine/scene_data/picture_painter.h"

#include <functional>

namespace {

using eng::Color;
using eng::PicturePainter;
using eng::Vec2;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShade{0, 0, 0, 0.55f};

struct Picture {
  const char* name;
  int size;
  std::function<void(PicturePainter&)> draw;
};

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> list = {
      // Four ticks round an open centre and a dot, each with a dark edge so
      // it reads on sky and on sand.
      {"Crosshair", 64,
       [](PicturePainter& p) {
         const Vec2 c(0.5f);
         for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) p.line(c + d * 0.16f, c + d * 0.44f, 0.13f, kShade);
         p.circle(c, 0.08f, kShade);
         for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) p.line(c + d * 0.18f, c + d * 0.42f, 0.06f, kWhite);
         p.circle(c, 0.04f, kWhite);
       }},
      // A dial: dark disc, light rim, ticks at the quarters, the north arrow red.
      {"CompassRose", 128,
       [](PicturePainter& p) {
         const Vec2 c(0.5f);
         p.circle(c, 0.48f, Color{0.05f, 0.09f, 0.14f, 0.6f});
         p.ring(c, 0.45f, 0.03f, kWhite);
         for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, -1)}) p.line(c + d * 0.34f, c + d * 0.43f, 0.03f, kWhite);
         p.polygon({{0.5f, 0.93f}, {0.44f, 0.76f}, {0.56f, 0.76f}}, Color{0.9f, 0.2f, 0.2f, 1});
         p.polygon({{0.5f, 0.58f}, {0.46f, 0.5f}, {0.5f, 0.42f}, {0.54f, 0.5f}}, Color{1, 1, 1, 0.7f});
       }},
      {"CompassBlip", 32,
       [](PicturePainter& p) {
         p.circle(Vec2(0.5f), 0.45f, Color{0.1f, 0.1f, 0.1f, 0.9f});
         p.circle(Vec2(0.5f), 0.33f, kWhite);
       }},
      // A round touch button: a dark face with a light rim (the image's colour tints both).
      {"TouchButton", 128,
       [](PicturePainter& p) {
         p.circle(Vec2(0.5f), 0.48f, Color{0.08f, 0.12f, 0.18f, 0.55f});
         p.ring(Vec2(0.5f), 0.455f, 0.05f, kWhite);
       }},
      // A square touch button with rounded corners, for the wide ones.
      {"TouchButtonSquare", 128,
       [](PicturePainter& p) {
         p.box(Vec2(0.02f), Vec2(0.98f), kWhite, 0.18f);
         p.box(Vec2(0.06f), Vec2(0.94f), Color{0.08f, 0.12f, 0.18f, 1}, 0.14f);
       }},
      {"ArrowLeft", 64,
       [](PicturePainter& p) {
         p.line({0.62f, 0.8f}, {0.32f, 0.5f}, 0.12f, kWhite);
         p.line({0.32f, 0.5f}, {0.62f, 0.2f}, 0.12f, kWhite);
       }},
      {"ArrowRight", 64,
       [](PicturePainter& p) {
         p.line({0.38f, 0.8f}, {0.68f, 0.5f}, 0.12f, kWhite);
         p.line({0.68f, 0.5f}, {0.38f, 0.2f}, 0.12f, kWhite);
       }},
      {"JoystickPad", 128,
       [](PicturePainter& p) {
         p.circle(Vec2(0.5f), 0.48f, Color{0.08f, 0.12f, 0.18f, 0.35f});
         p.ring(Vec2(0.5f), 0.46f, 0.03f, kWhite);
         for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
           p.polygon({Vec2(0.5f) + d * 0.42f, Vec2(0.5f) + d * 0.34f + Vec2(d.y, d.x) * 0.05f,
                      Vec2(0.5f) + d * 0.34f - Vec2(d.y, d.x) * 0.05f},
                     kWhite);
       }},
      {"JoystickKnob", 64,
       [](PicturePainter& p) {
         p.circle(Vec2(0.5f), 0.48f, kWhite);
         p.circle(Vec2(0.5f), 0.36f, Color{0.85f, 0.88f, 0.92f, 1});
       }},
      // The damage marker: a wedge pointing up (the marker is turned towards the source).
      {"DamageMarker", 64,
       [](PicturePainter& p) { p.polygon({{0.5f, 0.95f}, {0.15f, 0.35f}, {0.5f, 0.5f}, {0.85f, 0.35f}}, kWhite); }},
      // Interaction icons: a hand-held box, a door, a parachute crate, a chest.
      {"IcoPickup", 64,
       [](PicturePainter& p) {
         p.box({0.18f, 0.15f}, {0.82f, 0.62f}, Color{0.35f, 0.85f, 0.35f, 1}, 0.06f);
         p.line({0.5f, 0.62f}, {0.5f, 0.9f}, 0.1f, Color{0.35f, 0.85f, 0.35f, 1});
         p.polygon({{0.3f, 0.78f}, {0.5f, 0.96f}, {0.7f, 0.78f}}, Color{0.35f, 0.85f, 0.35f, 1});
       }},
      {"IcoDoor", 64,
       [](PicturePainter& p) {
         p.box({0.25f, 0.08f}, {0.75f, 0.92f}, Color{0.85f, 0.65f, 0.35f, 1}, 0.04f);
         p.box({0.32f, 0.15f}, {0.68f, 0.85f}, Color{0.55f, 0.38f, 0.18f, 1});
         p.circle({0.6f, 0.5f}, 0.05f, Color{0.95f, 0.85f, 0.4f, 1});
       }},
      {"IcoAirDrop", 64,
       [](PicturePainter& p) {
         const Color blue{0.35f, 0.6f, 0.95f, 1};
         p.polygon({{0.1f, 0.72f}, {0.5f, 0.97f}, {0.9f, 0.72f}}, blue);
         p.line({0.15f, 0.72f}, {0.38f, 0.38f}, 0.04f, blue);
         p.line({0.85f, 0.72f}, {0.62f, 0.38f}, 0.04f, blue);
         p.box({0.32f, 0.06f}, {0.68f, 0.4f}, Color{0.75f, 0.55f, 0.3f, 1}, 0.03f);
       }},
      {"IcoChest", 64,
       [](PicturePainter& p) {
         p.box({0.1f, 0.15f}, {0.9f, 0.75f}, Color{0.75f, 0.5f, 0.25f, 1}, 0.08f);
         p.line({0.1f, 0.52f}, {0.9f, 0.52f}, 0.05f, Color{0.35f, 0.22f, 0.1f, 1});
         p.box({0.44f, 0.4f}, {0.56f, 0.6f}, Color{0.95f, 0.85f, 0.4f, 1});
       }},
      // A map without its own picture: an island of sand and grass in the sea.
      {"MapPicture", 128,
       [](PicturePainter& p) {
         p.box(Vec2(0.0f), Vec2(1.0f), Color{0.16f, 0.42f, 0.66f, 1});
         p.circle({0.5f, 0.5f}, 0.36f, Color{0.87f, 0.8f, 0.55f, 1});
         p.circle({0.47f, 0.53f}, 0.3f, Color{0.33f, 0.62f, 0.28f, 1});
         p.circle({0.58f, 0.58f}, 0.11f, Color{0.22f, 0.45f, 0.2f, 1});
         p.circle({0.78f, 0.22f}, 0.07f, Color{0.87f, 0.8f, 0.55f, 1});
       }},
      // The summary's header: a golden cup.
      {"SummaryHeader", 128,
       [](PicturePainter& p) {
         const Color gold{0.96f, 0.78f, 0.2f, 1};
         p.ring({0.22f, 0.7f}, 0.12f, 0.05f, gold);
         p.ring({0.78f, 0.7f}, 0.12f, 0.05f, gold);
         p.polygon({{0.22f, 0.9f}, {0.78f, 0.9f}, {0.66f, 0.5f}, {0.34f, 0.5f}}, gold);
         p.box({0.45f, 0.28f}, {0.55f, 0.5f}, gold);
         p.box({0.3f, 0.12f}, {0.7f, 0.28f}, gold, 0.03f);
       }},
  };
  return list;
}

}  // namespace

const std::vector<std::string>& uiStandInPictureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Picture& p : pictures()) out.emplace_back(p.name);
    return out;
  }();
  return names;
}

const eng::scene_file::AssetLibrary& uiStandInPictures() {
  static const eng::scene_file::AssetLibrary library = [] {
    eng::scene_file::AssetLibrary lib;
    for (const Picture& p : pictures()) {
      PicturePainter painter(p.size);
      p.draw(painter);
      auto sprite = painter.toSprite(p.name);
      lib.add<eng::Texture2D>(p.name, sprite->texture());
      lib.add<eng::Sprite>(p.name, sprite);
    }
    return lib;
  }();
  return library;
}
