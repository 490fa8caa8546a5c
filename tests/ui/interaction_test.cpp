// The interaction service with its hint from the interaction scene: which
// registered object the player may use (distance, angle, sight), the hint's
// text, icon, fade and scale, the switch-off in vehicles and while
// spectating, and "Use".
#include "hud_fixture.h"

#include "ui/hud/interaction.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_interaction.h"

#include "core/system_input_action.h"
#include "world/doors.h"

#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace ui_test {
namespace {

// Something the player can use, standing where its object is.
class Usable : public eng::Component, public Interactionable {
  ENG_TYPE(Usable, eng::Component)
 public:
  // Tests change these fields directly; the service reads them through the getters below.
  std::string hint = "open";
  int icon = static_cast<int>(InteractionIconType::Chest);
  // While this is false the object stays registered but cannot become the target.
  bool state = true;
  int uses = 0;
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position(); }
  std::string GetHint() const override { return hint; }
  int GetInteractionIcoType() const override { return icon; }
  void OnLocalPlayerInteraction() override { ++uses; }
  bool GetState() const override { return state; }
};

// Loads the input, HUD and interaction services and puts camera and player at the origin, so an
// object's position is also its offset from both. A test places objects, runs a frame so that the
// service chooses again, and then reads target() and the hint.
class Interaction : public HudFixture {
 protected:
  Interaction() {
    load<System_InputAction>();
    load<System_HUD>();
    service = load<System_Interaction>();
    hint = service->ui_interaction.get();
    cam = addMainCamera();  // at the origin, looking along +z
    me = addPlayer();       // the player at the origin too
  }
  // Registers the object by hand with the service. Unless the test takes it out again, it stays a
  // candidate in every later frame.
  Usable* usable(const char* name, const glm::vec3& at, eng::Object* parent = nullptr) {
    eng::Object* o = engine.createObject(name, parent);
    o->setPosition(at);
    auto* u = o->addComponent<Usable>();
    service->RegisterInteraction(u);
    return u;
  }
  // A plate 4 m wide and high but only 0.2 m thick, facing the player, so it crosses the line to
  // anything behind it on the z axis.
  eng::Object* wall(const glm::vec3& at, int layer = 0, eng::Object* parent = nullptr) {
    eng::Object* o = engine.createObject("Wall", parent);
    o->setPosition(at);
    o->setLayer(layer);
    o->addComponent<eng::BoxCollider>()->setSize({4, 4, 0.2f});
    return o;
  }
  // The choice made in the last frame; a change to an object shows here only after another
  // frame().
  Interactionable* target() const { return service->activeInteractable; }
  System_Interaction* service = nullptr;
  UI_Interaction* hint = nullptr;
  eng::Camera* cam = nullptr;
  Character* me = nullptr;
};

TEST_F(Interaction, TheServiceStartsWithItsHintAndTheUseAction) {
  ASSERT_NE(hint, nullptr) << "the hint widget of Additive_Interaction registered";
  EXPECT_TRUE(service->isSystemActive);
  EXPECT_NE(System_InputAction::singleton->GetAction("Use"), nullptr);
  EXPECT_FALSE(hint->isHintShown());
}

TEST_F(Interaction, OnlyObjectsCloserThanThreeMetres) {
  struct Case {
    glm::vec3 at;
    bool target;
  };
  // The limit is strict: 3.0 is out and 2.99 is in. It is measured as a straight line and not per
  // axis: (2.2, 2.0) is about 2.97 m away and (2.2, 2.2) about 3.11 m.
  const Case cases[] = {{{0, 0, 3.0f}, false}, {{0, 0, 2.99f}, true}, {{2.2f, 0, 2.0f}, true}, {{2.2f, 0, 2.2f}, false}};
  for (const Case& c : cases) {
    Usable* u = usable("Thing", c.at);
    frame();
    EXPECT_EQ(target() == u, c.target) << c.at.x << "," << c.at.z;
    EXPECT_EQ(hint->isHintShown(), c.target);
    // Taken out so that the next case has a single candidate; the frame after it lets the hint go.
    service->UnregisterInteraction(u);
    frame();
  }
}

TEST_F(Interaction, TheObjectNearestTheLineOfSightWins) {
  // About 63 degrees off the line of sight at 1.3 m, against about 7 degrees at 2.5 m for the next
  // one. Angle decides, not distance.
  Usable* near = usable("Near", {1.2f, 0, 0.6f});   // closer to the player, far off the line of sight
  Usable* ahead = usable("Ahead", {0.3f, 0, 2.5f});  // farther, nearly straight ahead
  frame();
  EXPECT_EQ(target(), ahead);
  Usable* twin = usable("Twin", {0.3f, 0, 2.5f});    // the same angle, later in the list
  frame();
  // On equal angles the later registration wins, so the comparison has to accept a tie.
  EXPECT_EQ(target(), twin);
  service->UnregisterInteraction(ahead);
  service->UnregisterInteraction(twin);
  Usable* behind = usable("Behind", {0, 0, -1});     // 180 degrees off
  frame();
  // At 63 degrees it is still within the 90 allowed, and the one behind at 180 is not, so the near
  // one is chosen although it is far off to the side.
  EXPECT_EQ(target(), near);
  service->UnregisterInteraction(near);
  frame();
  EXPECT_EQ(target(), nullptr) << "more than 90 degrees off is never a target";
  EXPECT_FALSE(hint->isHintShown());
  (void)behind;
}

TEST_F(Interaction, WallsOnTheDefaultLayerHideObjectsTheirOwnCollidersDoNot) {
  Usable* u = usable("Chest", {0, 0, 2});
  eng::Object* w = wall({0, 0, 1});
  frame();
  EXPECT_EQ(target(), nullptr) << "behind a wall";
  // Only the layer changes and the plate stays where it was, so the layer alone decides whether it
  // blocks.
  w->setLayer(9);
  frame();
  EXPECT_EQ(target(), u) << "the sight ray sees the default layer only";
  engine.destroyImmediate(w);
  // A collider on the object, or under the same topmost parent, does not hide it.
  eng::Object* crate = engine.createObject("Crate");
  crate->setPosition({0, 0, 2.5f});
  // The box reaches from z = 2 to z = 3 and the lid sits at its middle, so a ray to the lid meets
  // the crate first and must let it pass.
  crate->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
  Usable* lid = usable("Lid", {0, 0, 2.5f}, crate);
  // Both objects lie straight ahead; without the chest the lid is the only candidate.
  service->UnregisterInteraction(u);
  // This plate stands between the player and the lid but hangs under the crate, so it counts as
  // part of the same object.
  wall({0, 0, 1.9f}, 0, crate);
  frame();
  EXPECT_EQ(target(), lid);
}

TEST_F(Interaction, InactiveOrStatelessObjectsAreNoTargets) {
  Usable* u = usable("Door", {0, 0, 2});
  u->state = false;
  frame();
  EXPECT_EQ(target(), nullptr);
  u->state = true;
  u->object()->setActive(false);
  frame();
  EXPECT_EQ(target(), nullptr);
  u->object()->setActive(true);
  frame();
  // Activity is looked at again in each selection, so switching the object back on is enough and
  // no new registration is needed.
  EXPECT_EQ(target(), u) << "it stays registered while inactive";
  // From here on u points to a destroyed component and must not be used; the test looks only at
  // the service.
  engine.destroyImmediate(u->object());
  frame();
  EXPECT_EQ(target(), nullptr);
  EXPECT_TRUE(service->interactions.empty()) << "a destroyed object is dropped";
}

TEST_F(Interaction, TheHintShowsTheUpperCasedVerbWithItsIconAndLightsTheUseButton) {
  Usable* u = usable("Box", {0, 0, 2});
  u->hint = "open the box";
  u->icon = static_cast<int>(InteractionIconType::Airdrop);
  frame();
  // The service hands over the bare verb text; the hint puts "TO " in front and turns it into
  // capitals.
  EXPECT_EQ(hint->txt_hint->text(), "TO OPEN THE BOX");
  EXPECT_EQ(hint->img_ico->sprite, hint->img_ico_airDrop);
  ASSERT_NE(hint->img_ico_airDrop, nullptr) << "the icons come from the scene";
  UI_HUD* hud = System_HUD::singleton->uiHud.get();
  EXPECT_TRUE(hud->button_use->object()->activeSelf());
  EXPECT_EQ(hud->img_ico_use->sprite, hint->img_ico_airDrop);
  // A second frame, so that the panel has been fitted to the new text before its width is read.
  frame();
  EXPECT_TRUE(hint->isBoxSizeChanged) << "the panel was sized to its text";
  const float width = hint->hintBox->getComponent<eng::ui::RectTransform>()->sizeDelta().x;
  // The width is the sum of the fixed left text, the verb text and the margin off1.
  EXPECT_NEAR(width, hint->txt_hintLft->preferredWidth() + hint->txt_hint->preferredWidth() + hint->off1, 0.01f);
  service->UnregisterInteraction(u);
  frame();
  // Losing the target also darkens the HUD's button and clears the hint's icon, so no old picture
  // is left for the next target.
  EXPECT_FALSE(hud->button_use->object()->activeSelf());
  EXPECT_EQ(hint->img_ico->sprite, nullptr);
}

TEST_F(Interaction, TheHintShrinksWithTheCameraDistanceAndGoesAt7Point5Metres) {
  // Camera and player are 5 m apart here, which separates the two distances: reach is measured
  // from the player, fade and scale from the camera.
  cam->object()->setPosition({0, 0, -5});
  struct Case {
    float z;  // the object's distance from the player; the camera is 5 m further back
    bool shown;
    float scale;
  };
  // The scale falls in a straight line to 0.25 at 7.5 m. At 3.75 m half the way is left, so it is
  // 0.25 + 0.5 * 0.64 = 0.57.
  const Case cases[] = {
      {2.5f, true, 0.25f},                       // exactly 7.5 m from the camera: the least scale
      {2.6f, false, 0},                          // within 3 m of the player, but past the fade's end
      {-1.25f, true, 0.25f + 0.5f * 0.64f},      // 3.75 m from the camera (behind the player, ahead of the camera)
  };
  for (const Case& c : cases) {
    Usable* u = usable("Thing", {0, 0, c.z});
    frame();
    // The object is the target in all three cases, also where the hint is hidden: choosing a
    // target and showing the hint are separate decisions. The last case also shows that the angle
    // is taken from the camera, since the object is behind the player.
    EXPECT_EQ(target(), u);
    EXPECT_EQ(hint->isHintShown(), c.shown) << c.z;
    if (c.shown) {
      EXPECT_NEAR(hint->hintBox->localScale().x, c.scale, 1e-4f) << c.z;
    }
    service->UnregisterInteraction(u);
    frame();
  }
}

TEST_F(Interaction, VehiclesSwitchItOffUntilThePlayerIsOutSpectatingUntilSwitchedOn) {
  Usable* u = usable("Crate", {0, 0, 2});
  frame();
  ASSERT_EQ(target(), u);
  seat(me, true);
  frame();
  EXPECT_EQ(target(), nullptr) << "entering a vehicle clears the target at once";
  EXPECT_FALSE(hint->isHintShown());
  EXPECT_FALSE(service->isSystemActive);
  seat(me, false);
  frame();
  EXPECT_EQ(target(), u) << "in the first frame out the hint is back";

  // The service has to tell its own switch-off in a vehicle from one made by other code. It undoes
  // only the first, when the player gets out.
  service->SetActive(false);  // the player starts spectating
  frame();
  // Two frames, because an unwanted switch-on could come one frame late.
  frame();
  EXPECT_FALSE(service->isSystemActive) << "a switch-off from elsewhere is not undone the next frame";
  EXPECT_EQ(target(), nullptr);
  // Getting in and out again must not switch the service on if it was already off before the ride.
  seat(me, true);
  frame();
  seat(me, false);
  frame();
  EXPECT_FALSE(service->isSystemActive) << "nor by a ride in a vehicle";
  service->SetActive(true);  // respawned
  frame();
  EXPECT_EQ(target(), u);
}

TEST_F(Interaction, UseRunsTheTargetAndNothingWithout) {
  service->TryDoInteraction();  // no target: nothing
  Usable* u = usable("Crate", {0, 0, 2});
  frame();
  service->TryDoInteraction();
  EXPECT_EQ(u->uses, 1);
  // Without a player no new choice is made, so the old target is kept and "Use" still reaches it,
  // for the second time.
  removePlayer();  // no player: the selection waits, the target stays
  frame();
  service->TryDoInteraction();
  EXPECT_EQ(u->uses, 2);
}

TEST_F(Interaction, DoorsAndComponentsRegisterThroughTheirHooks) {
  eng::Object* o = engine.createObject("Gate");
  o->setPosition({0, 0, 2});
  auto* door = o->addComponent<Door>();
  frame();
  EXPECT_TRUE(service->isRegistered(door)) << "a started door lists itself";
  // The first frame starts the door, which registers it; the second gives the selection a full
  // pass with the door in the list.
  frame();
  EXPECT_EQ(target(), door);
  EXPECT_EQ(hint->img_ico->sprite, hint->img_ico_door);
  engine.destroyImmediate(o);
  // No frame runs after the destruction: the door leaves the list and the target is cleared at
  // once.
  EXPECT_FALSE(service->isRegistered(door));
  EXPECT_EQ(target(), nullptr);
  // A collider is a component but not something to interact with, so the hook only warns.
  registerInteractableComponent(engine.createObject("Plain")->addComponent<eng::BoxCollider>());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "not something the player can use"));
}

}  // namespace
}  // namespace ui_test
