// The HUD's self-running widgets from the HUD's scene: the compass dial and
// its blip, the crosshair's colour over what the camera's centre ray hits,
// and the rolling gold counter.
#include "hud_fixture.h"

#include "ui/hud/compass.h"
#include "ui/hud/crosshair.h"
#include "ui/hud/gold_bar.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <cmath>

namespace ui_test {
namespace {

class HudWidgets : public HudFixture {
 protected:
  HudWidgets() { load<System_HUD>(); }
};

TEST_F(HudWidgets, TheCompassBlipPointsAtItsTargetAndReachesTheRimAt40m) {
  UICompass* compass = UICompass::singleton.get();
  ASSERT_NE(compass, nullptr);
  const glm::vec3 t{100, 0, 100};
  compass->SetTargetProps(t, 7);
  EXPECT_EQ(compass->blipTxt->text(), "7");
  struct Case {
    glm::vec3 player;
    float yaw;
    glm::vec2 blip;
  };
  const Case cases[] = {
      {{100, 0, 80}, 0, {1.5f, 32.5f}},     // 20 m straight ahead: half way up
      {{100, 0, 0}, 0, {1.5f, 65}},         // 100 m ahead: on the rim
      {{100, 0, 120}, 0, {1.5f, -32.5f}},   // 20 m behind
      {{80, 0, 100}, 90, {1.5f, 32.5f}},    // heading east, the target ahead in the east
      {{80, 0, 100}, 0, {34, 0}},           // heading north, the target on the right
      {{100, 5, 100}, 30, {1.5f, 0}},       // on the target: the centre
  };
  Character* me = addPlayer();
  for (const Case& c : cases) {
    place(me, c.player, c.yaw);
    frame();
    const glm::vec2 p = compass->blip->rectTransform()->anchoredPosition();
    EXPECT_NEAR(p.x, c.blip.x, 1e-3f) << c.player.x << "," << c.player.z << " yaw " << c.yaw;
    EXPECT_NEAR(p.y, c.blip.y, 1e-3f) << c.player.x << "," << c.player.z << " yaw " << c.yaw;
    EXPECT_NEAR(compass->compass->object()->localEulerAngles().z, c.yaw, 1e-3f) << "the dial turns with the player";
  }
  compass->SetTargetVisible(false);
  EXPECT_FALSE(compass->blip->object()->activeSelf());
}

TEST_F(HudWidgets, TheCrosshairColourFollowsWhatItPointsAt) {
  eng::Object* crossObject = System_HUD::singleton->uiHud->img_crosshair.get();
  crossObject->setActive(true);
  auto* cross = crossObject->getComponent<Crosshair>();
  auto* image = crossObject->getComponent<eng::ui::Image>();
  addMainCamera();  // at the origin, looking along +z
  addPlayer({0, -50, 0});
  // A body stands 10 m ahead; its hit box is the target the ray meets.
  Character* other = CharacterFigure::assembleFigureBody(engine, {50, -1, 10}, false);
  other->team = AITeam::Reds;
  eng::Object* target = engine.createObject("HitBox", other->object());
  target->setPosition({0, 0, 10});
  target->addComponent<eng::BoxCollider>()->setSize({2, 6, 1});
  eng::Object* wall = engine.createObject("Wall");
  wall->setPosition({0, 0, 12});
  wall->addComponent<eng::BoxCollider>()->setSize({4, 4, 1});
  const eng::Color grey{0.5f, 0.5f, 0.5f, 1}, green{0, 1, 0, 1}, red{1, 0, 0, 1};
  struct Case {
    const char* what;
    int layer;
    bool friendly, dead, present;
    eng::Color colour;
  };
  const Case cases[] = {
      {"an enemy", 20, false, false, true, red},
      {"a friend", 20, true, false, true, green},
      {"a dead body", 9, false, true, true, grey},
      {"the wall behind a body that is not there", 20, false, false, false, eng::Color::white},
  };
  for (const Case& c : cases) {
    target->setLayer(c.layer);
    target->setActive(c.present);
    player.friendly = c.friendly;
    other->health = c.dead ? 0.0f : 100.0f;
    frame();
    EXPECT_EQ(image->color(), c.colour) << c.what;
  }
  // Vehicles and ground keep the crosshair white, whoever is on them.
  target->setActive(true);
  other->health = 100;
  for (int layer : {15, 0}) {
    target->setLayer(layer);
    frame();
    EXPECT_EQ(image->color(), eng::Color::white) << layer;
  }
  // The image is painted on a change of colour only.
  image->setColor(eng::Color::blue);
  frame();
  EXPECT_EQ(image->color(), eng::Color::blue);
  target->setLayer(9);
  frame();
  EXPECT_EQ(image->color(), red);
  cross->setColor({1, 0, 0, 1.000001f});
  EXPECT_FALSE(cross->bDirty) << "a difference under 1e-10 is no change";
}

// The centre ray reaches 9999 m and is cast in stretches: what it meets
// first decides at any distance, at the seams between stretches too.
TEST_F(HudWidgets, TheCrosshairSeesTheNearestThingAlongItsWholeReach) {
  eng::Object* crossObject = System_HUD::singleton->uiHud->img_crosshair.get();
  crossObject->setActive(true);
  auto* image = crossObject->getComponent<eng::ui::Image>();
  addMainCamera();  // at the origin, looking along +z
  addPlayer({0, -50, 0});
  player.friendly = false;
  Character* other = CharacterFigure::assembleFigureBody(engine, {50, -1, 10}, false);
  other->team = AITeam::Reds;
  eng::Object* target = engine.createObject("HitBox", other->object());
  target->setLayer(20);
  target->addComponent<eng::BoxCollider>()->setSize({2, 6, 1});
  eng::Object* wall = engine.createObject("Wall");
  auto* wallBox = wall->addComponent<eng::BoxCollider>();
  const eng::Color red{1, 0, 0, 1}, white = eng::Color::white;
  struct Case {
    float target;     // centre of the 1 m deep hit box along the ray
    float wall;       // front face of the wall, 0: no wall
    float wallDepth;
    eng::Color colour;
  };
  const Case cases[] = {
      {10, 0, 0, red},
      {31.8f, 0, 0, red},        // the box spans the end of the first stretch
      {32.2f, 0, 0, red},        // its face lies where two stretches overlap
      {32.5f, 0, 0, red},        // its face right on the seam
      {128.4f, 0, 0, red},
      {600, 0, 0, red},
      {5000, 0, 0, red},
      {9500, 0, 0, red},         // in the last, shorter stretch
      {10100, 0, 0, white},      // beyond the reach
      {40, 20, 1, white},        // a wall in front, both in the first stretch
      {40, 27, 10, white},       // a thick wall across the first seam
      {100, 30, 4, white},       // a wall whose back is in the next stretch
      {100, 300, 1, red},        // a wall behind the body
      {3000, 1000, 1, white},    // a wall far in front, both far away
  };
  for (const Case& c : cases) {
    target->setPosition({0, 0, c.target});
    wall->setActive(c.wall > 0);
    if (c.wall > 0) {
      wallBox->setSize({40, 40, c.wallDepth});
      wall->setPosition({0, 0, c.wall + c.wallDepth / 2});
    }
    frame();
    frame();
    EXPECT_EQ(image->color(), c.colour) << "body at " << c.target << " m, wall at " << c.wall << " m";
  }
}

TEST_F(HudWidgets, TheGoldCounterRollsAFifthOfTheWayEachFrame) {
  GoldBar* bar = engine.findObjectOfType<GoldBar>();
  ASSERT_NE(bar, nullptr);
  int balance = 0;
  uiHooks.gold = [&balance] { return balance; };
  frame();
  EXPECT_EQ(bar->text->text(), "0 G");
  balance = 1;
  frame();
  EXPECT_EQ(bar->text->text(), "1 G") << "a change of 1 or less is shown at once";
  balance = 100;
  std::vector<std::string> shown;
  for (int i = 0; i < 40; ++i) {
    frame();
    shown.push_back(bar->text->text());
  }
  EXPECT_EQ(shown.front(), "20 G") << "ceil(0 + 100 x 0.2)";
  EXPECT_EQ(shown[1], "36 G") << "ceil(20 + 80 x 0.2)";
  for (const std::string& s : shown) EXPECT_LE(std::stoi(s), 100) << "never past the balance";
  EXPECT_EQ(shown.back(), "100 G");
  int windows = 0;
  uiHooks.showGoldWindow = [&windows] { ++windows; };
  bar->object()->getComponent<eng::ui::Button>()->press();
  EXPECT_EQ(windows, 1) << "a tap opens the gold window";
}

}  // namespace
}  // namespace ui_test
