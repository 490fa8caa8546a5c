// Rendering helpers (snapshot camera, culling override, camera in a UI panel)
// and map helpers (clock, navigation link ends, rectangles, the start floor
// waiting for the building service, grass switching on hand-made terrains).
#include "world/behaviour_types.h"
#include "world/map_helpers.h"
#include "world/prop_behaviours.h"
#include "world/render_helpers.h"
#include "world_services_fixture.h"

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/physics/terrain.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/texture.h"
#include "engine/scene_file/scene_file.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// GoogleTest makes a new fixture, and so a new engine, for each test, while the hooks and texts
// the behaviours read are shared by the whole process and have to be put back by hand.
class SmallBehaviours : public ::testing::Test {
 protected:
  // Some hooks capture locals of the test body by reference, and those are gone once the body
  // returns. This body runs before the engine member is destroyed, so behaviours torn down with
  // the engine can't reach a stale hook. It also runs when an ASSERT ends a test early.
  ~SmallBehaviours() override {
    buildingHooks() = {};
    ClockHands::localTime = nullptr;
    RemoveQXModelCredit::creditText.clear();
  }
  // Steps are a fixed 1/60 s, so frames(300) is five seconds of game time however fast the machine
  // is.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
  }
  // Adds 1 for each match. The walk has to visit inactive objects too, because the snapshot camera
  // is counted while it is switched off.
  int objectsNamed(const std::string& name) {
    int n = 0;
    engine.forEachObject([&](eng::Object* o) { n += o->name() == name; });
    return n;
  }
  eng::Engine engine;
};

TEST_F(SmallBehaviours, SnapshotCameraIsMadeOnceRendersEachObjectAndStaysInactive) {
  auto* loader = engine.createObject("Loader")->addComponent<AssetGPULoader>();
  loader->PreLoadObject(nullptr);
  EXPECT_EQ(objectsNamed("TestCam"), 0) << "nothing for a missing object";

  eng::Object* crate = engine.createObject("Crate");
  crate->setPosition({10, 2, -4});
  eng::Object* barrel = engine.createObject("Barrel");
  barrel->setPosition({-3, 0, 7});
  // The first real object creates the camera and its render target. The second call must reuse
  // both, which the single "TestCam" and the render count of 2 show together.
  loader->PreLoadObject(crate);
  loader->PreLoadObject(barrel);

  EXPECT_EQ(objectsNamed("TestCam"), 1);
  ASSERT_TRUE(loader->cameraO);
  ASSERT_TRUE(loader->activeCamera);
  ASSERT_TRUE(loader->_rt);
  EXPECT_FALSE(loader->cameraO->activeSelf());
  EXPECT_EQ(loader->_rt->width(), 32);
  EXPECT_EQ(loader->_rt->height(), 32);
  EXPECT_EQ(loader->_rt->depthBits, 24);
  EXPECT_EQ(loader->_rt->renderCount(), 2) << "the second snapshot renders into the target too";
  EXPECT_EQ(loader->activeCamera->targetTexture, nullptr) << "detached between snapshots";
  // The camera stays where the last snapshot put it: half a unit above the barrel at (-3, 0, 7),
  // not above the crate.
  const glm::vec3 at = loader->cameraO->position();
  EXPECT_NEAR(glm::distance(at, glm::vec3(-3, 0.5f, 7)), 0.0f, 1e-4f);
  EXPECT_NEAR(loader->cameraO->forward().y, -1.0f, 1e-4f) << "looks down at the object";
}

TEST_F(SmallBehaviours, CullingOverrideKeepsFarObjectsInsideAndIsRestoredOnDisable) {
  eng::Object* o = engine.createObject("Camera");
  o->setPosition({100, 20, 50});
  o->setEulerAngles({10, 70, 0});
  auto* cam = o->addComponent<eng::Camera>();
  cam->targetTexture = std::make_shared<eng::RenderTexture>(32, 32, 24);
  auto* hack = o->addComponent<DisableCullingHack>();
  // The component has found the camera on its own object by the time addComponent returns, so the
  // camera is added first.
  ASSERT_EQ(hack->cam.get(), cam);
  EXPECT_FALSE(cam->hasCullingOverride()) << "set only when the camera culls";

  cam->render();
  ASSERT_TRUE(cam->hasCullingOverride());
  // Points the camera's own frustum drops: far behind, far to the side, far beyond its far plane.
  for (const glm::vec3 p : {o->position() - o->forward() * 5000.0f, o->position() + o->right() * 20000.0f,
                            o->position() + o->forward() * 30000.0f}) {
    // Dividing by w gives normalised device coordinates. A point survives culling when x, y and z
    // all lie within -1 to 1.
    const glm::vec4 clip = cam->cullingMatrix() * glm::vec4(p, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_LE(std::abs(ndc.x), 1.0f);
    EXPECT_LE(std::abs(ndc.y), 1.0f);
    EXPECT_LE(std::abs(ndc.z), 1.0f);
  }

  hack->setEnabled(false);
  EXPECT_FALSE(cam->hasCullingOverride());
  cam->render();
  EXPECT_FALSE(cam->hasCullingOverride()) << "a disabled hack no longer overrides";
  hack->setEnabled(true);
  cam->render();
  EXPECT_TRUE(cam->hasCullingOverride());
  // The frame after this lets the destruction take effect, so the hack is then disabled while it
  // refers to a camera that no longer exists.
  engine.destroy(cam);
  frames(1);
  hack->setEnabled(false);  // the camera is gone: nothing to restore, no fault
}

// Each side is multiplied by 1.5 and the fraction dropped: 101 x 67 gives 151.5 x 100.5, so 151 x
// 100, and 33.3 x 9.9 gives 49.95 x 14.85, so 49 x 14. Rounding would fail both cases. An
// anti-aliasing setting of 0 becomes 1 sample on the target.
TEST_F(SmallBehaviours, RenderToImageSizesTheTargetAtOneAndAHalfTimesTheAreaTruncated) {
  struct Case {
    float w, h;
    int antiAliasing;
    int expectW, expectH, expectAa;
  };
  for (const Case c : {Case{100, 100, 0, 150, 150, 1}, Case{101, 67, 4, 151, 100, 4}, Case{33.3f, 9.9f, 2, 49, 14, 2}}) {
    eng::QualitySettings::of(engine).antiAliasing = c.antiAliasing;
    eng::Object* area = engine.createObject("Area");
    auto* rect = area->addComponent<eng::ui::RectTransform>();
    // With both anchors on the same corner the parent adds nothing to the size, so the area
    // measures exactly its size delta.
    rect->setAnchors({0, 0}, {0, 0});
    rect->setSizeDelta({c.w, c.h});
    auto* image = engine.createObject("Image")->addComponent<eng::ui::RawImage>();
    auto* cam = engine.createObject("PanelCamera")->addComponent<eng::Camera>();

    eng::Object* o = engine.createObject("RT");
    // The object stays inactive until the camera, area and image are assigned, because activation
    // is what builds the target from them.
    o->setActive(false);
    auto* rt = o->addComponent<RTToImage>();
    rt->rtCamera = cam;
    rt->targetAreaSize = rect;
    rt->targetRawImage = image;
    o->setActive(true);

    ASSERT_TRUE(rt->renderTarget) << c.w;
    EXPECT_EQ(rt->areaW, c.expectW);
    EXPECT_EQ(rt->areaH, c.expectH);
    EXPECT_EQ(rt->renderTarget->width(), c.expectW);
    EXPECT_EQ(rt->renderTarget->height(), c.expectH);
    EXPECT_EQ(rt->renderTarget->depthBits, 24);
    EXPECT_EQ(rt->renderTarget->antiAliasing, c.expectAa);
    EXPECT_EQ(cam->targetTexture, rt->renderTarget);
    EXPECT_EQ(cam->pixelRect(), (eng::Rect{0, 0, static_cast<float>(c.expectW), static_cast<float>(c.expectH)}));
    EXPECT_EQ(image->texture, rt->renderTarget);

    // This extra reference keeps the old target alive after the component drops it, so its
    // released state can still be read.
    const std::shared_ptr<eng::RenderTexture> first = rt->renderTarget;
    // Created explicitly, so that isCreated() turning false later proves a release and not merely
    // a target that was never used.
    first->create();
    rect->setSizeDelta({c.w * 2, c.h * 2});
    rt->SetupRT();
    EXPECT_FALSE(first->isCreated()) << "the previous target is released";
    EXPECT_NE(rt->renderTarget, first);
    EXPECT_EQ(cam->targetTexture, rt->renderTarget);
  }
}

// The hour hand turns 30 degrees an hour plus half a degree a minute, wrapped at 360: 15:30 gives
// 450 + 15 = 465, so 105. The minute hand turns 6 degrees a minute, so 59 gives 354.
TEST_F(SmallBehaviours, ClockHandsShowTheLocalTime) {
  struct Case {
    int hour, minute;
    float hourHand, minuteHand;  // degrees about local Z, in [0, 360)
  };
  eng::Object* clock = engine.createObject("Clock");
  eng::Object* hourHand = engine.createObject("Hours", clock);
  eng::Object* minuteHand = engine.createObject("Minutes", clock);
  auto* hands = clock->addComponent<ClockHands>();
  hands->hours = hourHand;
  hands->minutes = minuteHand;
  for (const Case c : {Case{3, 0, 90, 0}, Case{15, 30, 105, 180}, Case{9, 45, 292.5f, 270}, Case{0, 59, 29.5f, 354}}) {
    // The case is captured by value because the hook outlives this pass of the loop.
    ClockHands::localTime = [c] { return ClockHands::LocalTime{c.hour, c.minute}; };
    frames(1);
    EXPECT_NEAR(hourHand->localEulerAngles().z, c.hourHand, 1e-2f) << c.hour << ":" << c.minute;
    EXPECT_NEAR(minuteHand->localEulerAngles().z, c.minuteHand, 1e-2f) << c.hour << ":" << c.minute;
  }
}

TEST_F(SmallBehaviours, NavLinkPicksTheAnimationOfTheNearerEnd) {
  eng::Object* o = engine.createObject("Ladder");
  o->setPosition({10, 0, 0});
  o->setEulerAngles({0, 180, 0});  // the ends are taken without the link's rotation
  auto* link = o->addComponent<NavMeshLink_RNK>();
  // Only the object's position is added, so the ends lie at (10, 0, -2.5) and (10, 3, 2.5).
  // Applying the half turn would swap their z values and reverse the answers.
  link->setPoints({0, 0, -2.5f}, {0, 3, 2.5f});
  link->animation_FromStart = "climb_up";
  link->animation_FromEnd = "climb_down";
  struct Case {
    glm::vec3 pos;
    bool nearStart;
  };
  // Distance is measured in 3D, so height counts: (10, 3, 0) is 2.5 from the end but about 3.9
  // from the start. At (10, 1.5, 0) both are about 2.9, and a tie goes to the end.
  for (const Case c : {Case{{10, 0, -3}, true}, Case{{10, 3, 3}, false}, Case{{10, 0, -1}, true}, Case{{10, 3, 0}, false},
                       Case{{10, 1.5f, 0}, false}}) {  // the last is as far from both: the end's
    EXPECT_EQ(link->IsTargetNearStart(c.pos), c.nearStart) << c.pos.y << " " << c.pos.z;
    EXPECT_EQ(link->GetAnimName(c.pos), c.nearStart ? "climb_up" : "climb_down");
  }
}

// A Rect is x, y, width, height, so moving a minimum must also grow the size. For (-1, 8), x runs
// from -1 to 5 and y from 2 to 8, giving {-1, 2, 6, 6}. Points inside or on a corner change
// nothing.
TEST_F(SmallBehaviours, ExtendedRectangleHoldsTheRectangleAndThePoint) {
  const eng::Rect r{1, 2, 4, 3};  // x 1..5, y 2..5
  struct Case {
    eng::Vec2 p;
    eng::Rect expect;
  };
  for (const Case c : {Case{{3, 3}, r}, Case{{1, 2}, r}, Case{{5, 5}, r}, Case{{0, 3}, {0, 2, 5, 3}},
                       Case{{7, 3}, {1, 2, 6, 3}}, Case{{2, -1}, {1, -1, 4, 6}}, Case{{-1, 8}, {-1, 2, 6, 6}}})
    EXPECT_EQ(RectExtensions::GetExtended(r, c.p), c.expect) << c.p.x << "," << c.p.y;
}

TEST_F(SmallBehaviours, StartFloorWaitsForTheBuildingServiceThenSpawnsOnceAndGoes) {
  eng::Object* o = engine.createObject("StartFloor");
  // The handle turns false once the object is destroyed, where the raw pointer would dangle.
  eng::Handle<eng::Object> alive = o;
  o->addComponent<Spawn4x4FloorBlock>();
  int spawned = 0;
  buildingHooks().spawnStartBlock2x2 = [&] { ++spawned; };
  frames(300);
  EXPECT_TRUE(alive) << "no building service: it keeps waiting";
  bool ready = false;
  // A second way of waiting: the hook now exists but answers false. It reads the local by
  // reference, so setting ready later is enough to release the floor.
  buildingHooks().buildSystemReady = [&] { return ready; };
  frames(60);
  EXPECT_TRUE(alive);
  EXPECT_EQ(spawned, 0);
  ready = true;
  // More frames than one, so a floor that spawned again on a later frame would push the count past
  // 1.
  frames(5);
  EXPECT_EQ(spawned, 1);
  EXPECT_FALSE(alive);
}

TEST_F(SmallBehaviours, ModelCreditIsCutFromItsTextOnlyWhenKnown) {
  for (const std::string credit : {"", "Model by Someone"}) {
    // Set before the component is added, so the text is already known when the component first
    // runs.
    RemoveQXModelCredit::creditText = credit;
    eng::Object* o = engine.createObject("Credits");
    auto* text = o->addComponent<eng::ui::Text>();
    text->setText("Thanks for playing!\nModel by Someone\n");
    o->addComponent<RemoveQXModelCredit>();
    frames(1);
    // Only the credit's own characters are cut. The line breaks on either side of it stay, which
    // leaves two in a row.
    EXPECT_EQ(text->text(), credit.empty() ? "Thanks for playing!\nModel by Someone\n" : "Thanks for playing!\n\n");
  }
}

TEST_F(SmallBehaviours, SceneFilesPlaceTheComponentsByName) {
  // Registration comes before the file is parsed and instantiated, since the elements name their
  // components by type.
  registerWorldBehaviourTypes();
  const char* text = R"(<scene version="1">
  <object name="Ladder">
    <NavMeshLink_RNK animation_FromStart="climb_up" animation_FromEnd="climb_down"/>
    <ClockHands/>
    <DisableCullingHack/>
    <FanSpin/>
  </object>
</scene>)";
  auto file = eng::scene_file::SceneFile::parse(text, "map.xml");
  ASSERT_NE(file, nullptr);
  file->instantiate(engine);
  eng::Object* o = engine.find("Ladder");
  ASSERT_NE(o, nullptr);
  auto* link = o->getComponent<NavMeshLink_RNK>();
  ASSERT_NE(link, nullptr);
  // The attributes carry the same names as the component's fields, so renaming a field can break
  // existing scene files.
  EXPECT_EQ(link->animation_FromStart, "climb_up");
  EXPECT_EQ(link->animation_FromEnd, "climb_down");
  EXPECT_NE(o->getComponent<ClockHands>(), nullptr);
  EXPECT_NE(o->getComponent<DisableCullingHack>(), nullptr);
  EXPECT_NE(o->getComponent<FanSpin>(), nullptr);
}

// Uses the other fixture because these tests need its settings() and frame().
class TerrainGrass : public world_test::WorldServices {};

TEST_F(TerrainGrass, FollowsTheGrassSettingUntilDisabled) {
  eng::Object* o = engine.createObject("HandMadeTerrain");
  auto* terrain = o->addComponent<eng::Terrain>();
  settings().SetGrass(0);
  auto* script = o->addComponent<TerrainScript>();
  frame();
  EXPECT_EQ(script->terr.get(), terrain);
  EXPECT_FALSE(terrain->drawTreesAndFoliage) << "applied when it starts";
  // The change reaches the terrain inside the setter call, with no frame in between.
  settings().SetGrass(1);
  EXPECT_TRUE(terrain->drawTreesAndFoliage);

  // Put out of step with the setting by hand: grass is still 1, so a script that reacted to the
  // clouds change by applying grass again would turn this back to true.
  terrain->drawTreesAndFoliage = false;
  settings().SetClouds(0);
  EXPECT_FALSE(terrain->drawTreesAndFoliage) << "only the grass setting counts";

  // Grass is already 1, yet the flag has to return to true for the check below, so the script must
  // be told even when the value set is the same.
  settings().SetGrass(1);
  script->setEnabled(false);
  settings().SetGrass(0);
  EXPECT_TRUE(terrain->drawTreesAndFoliage) << "a disabled script no longer listens";
  // Enabling neither applies the current setting, which is 0, nor starts listening again, so the
  // flag keeps its value through the frame and the next change.
  script->setEnabled(true);
  frame();
  settings().SetGrass(0);
  EXPECT_TRUE(terrain->drawTreesAndFoliage) << "it listens again only when made anew";
}

}  // namespace
