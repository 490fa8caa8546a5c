// The interface's built-in pictures: each is a drawn shape (neither empty nor
// a filled square), and every picture the interface's scene files name is
// found, in the file itself or among the built-in ones.
#include "ui/stand_in_pictures.h"
#include "ui/ui_setup.h"

#include "core/game_config.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_data/texture.h"
#include "engine/scene_file/scene_file.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The share of a sprite's pixels that are not transparent.
float coverage(const eng::Sprite& s) {
  const eng::Texture2D& t = *std::static_pointer_cast<eng::Texture2D>(s.texture());
  int opaque = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) opaque += t.getPixel(x, y).a > 0.5f ? 1 : 0;
  return static_cast<float>(opaque) / static_cast<float>(t.width() * t.height());
}

TEST(StandInPictures, EachIsADrawnShapeUnderItsName) {
  const auto& library = uiStandInPictures();
  std::set<std::string> seen;
  for (const std::string& name : uiStandInPictureNames()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(seen.insert(name).second) << "one picture a name";
    const auto sprite = library.find<eng::Sprite>(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, name);
    const float c = coverage(*sprite);
    EXPECT_GT(c, 0.03f) << "something is drawn";
    // The map picture is a whole scene and the square button a whole face; every
    // other picture leaves clear ground round its shape.
    if (name != "MapPicture" && name != "TouchButtonSquare") {
      EXPECT_LT(c, 0.9f) << "no filled square";
    }
  }
  // The crosshair is open between its marks round the dot: no solid block in the middle.
  const auto cross = library.find<eng::Sprite>("Crosshair");
  const auto& t = *std::static_pointer_cast<eng::Texture2D>(cross->texture());
  EXPECT_LT(t.getPixel(t.width() / 2 + t.width() / 8, t.height() / 2 + t.height() / 8).a, 0.1f);
  EXPECT_GT(t.getPixel(t.width() / 2, t.height() / 2).a, 0.9f) << "its dot";
}

TEST(StandInPictures, EveryPictureTheInterfaceScenesNameIsFound) {
  registerUiScenes(*std::make_unique<eng::Engine>());  // the UI's scene-file types
  for (const char* file : {"ui/Additive_HUD.xml", "ui/Additive_Interaction.xml", "ui/Additive_MainMenu_Old.xml",
                           "ui/Additive_PauseMenu.xml", "survival/Additive_UIItems.xml", "modes/Additive_GameSummary.xml"}) {
    SCOPED_TRACE(file);
    eng::LogCapture log;
    const auto path = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), file);
    ASSERT_TRUE(path);
    const auto scene = eng::scene_file::SceneFile::load(*path, &uiStandInPictures());
    ASSERT_NE(scene, nullptr);
    eng::Engine engine;
    scene->instantiate(engine);
    EXPECT_FALSE(log.contains("no sprite named")) << "a picture is missing";
  }
}

}  // namespace
