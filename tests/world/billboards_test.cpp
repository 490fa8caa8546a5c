// Billboards facing the camera, trees switching between full model and
// billboard with the fog distance, and the billboard picture tool.
#include "core/dev_tools.h"
#include "world/billboards.h"
#include "world/tree_to_billboard.h"

#include "support/temp_dir.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/image.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/object_pool.h"
#include "engine/scene_data/renderer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

// '#' in the pattern stands for any digit.
bool matchesWithDigits(const std::string& text, const std::string& pattern) {
  // The equal length makes it valid to index the pattern with the text's positions. The cast is
  // needed because isdigit is undefined for negative char values.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  return true;
}

bool sameRotation(const glm::quat& a, const glm::quat& b) { return eng::angleBetween(a, b) < 0.01f; }

// A scene with a tagged main camera, the manager that updates the trees, and one template each for
// the near and far version. Tests move the camera, step a frame and look at what the billboards
// and trees did.
class BillboardWorld : public ::testing::Test {
 protected:
  BillboardWorld() {
    camObj = engine.createObject("Main Camera");
    camObj->setTag("MainCamera");
    camera = camObj->addComponent<eng::Camera>();
    engine.createObject("Billboards")->addComponent<BillboardsManager>();
    nearTpl = engine.createTemplate("TreeModel");
    farTpl = engine.createTemplate("TreeBillboard");
  }

  void frame() { engine.step(0.02f); }
  void placeCamera(const glm::vec3& position, const glm::vec3& euler = glm::vec3(0.0f)) {
    camObj->setPosition(position);
    camObj->setRotation(eng::quatFromEuler(euler));
  }
  BillboardYOriented* billboard(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Billboard");
    o->setPosition(at);
    return o->addComponent<BillboardYOriented>();
  }
  SmartTree* tree(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Tree");
    o->setPosition(at);
    auto* t = o->addComponent<SmartTree>();
    // The templates are set after the component exists. That is early enough, because the tree
    // makes its first instance in a later frame.
    t->detailVersion = nearTpl;
    t->farVersion = farTpl;
    return t;
  }
  // The flag, the active instance and the absence of the other instance must all agree, so a tree
  // showing both versions, or neither, fails this check and showsFar alike.
  static bool showsNear(const SmartTree& t) {
    return !t.far && t.dInst && t.dInst->activeInHierarchy() && !t.fInst;
  }
  static bool showsFar(const SmartTree& t) { return t.far && t.fInst && t.fInst->activeInHierarchy() && !t.dInst; }

  // Outlives the engine, being declared first, so messages from its shutdown are still captured.
  eng::LogCapture log;
  eng::Engine engine;
  eng::Object* camObj = nullptr;
  eng::Camera* camera = nullptr;
  eng::Object* nearTpl = nullptr;
  eng::Object* farTpl = nullptr;
};

TEST_F(BillboardWorld, BillboardsFaceTheCameraHeadingAndSkipStillFrames) {
  placeCamera({0, 2, 0}, {20, 30, 0});
  BillboardYOriented* b = billboard({0, 0, 10});
  auto* copier = engine.createObject("Copier")->addComponent<BillBoard>();
  frame();
  // The camera's heading of 30 plus 180. Its pitch of 20 must not appear, while the plain
  // BillBoard takes the full rotation.
  const glm::quat facing = eng::quatFromEuler(0, 210, 0);
  EXPECT_TRUE(sameRotation(b->object()->rotation(), facing)) << "heading plus 180 degrees, no pitch";
  EXPECT_TRUE(sameRotation(copier->object()->rotation(), camObj->rotation())) << "BillBoard copies the camera";
  // The list is static and holds the billboards turned by heading; the BillBoard copier is not in
  // it.
  EXPECT_EQ(BillboardYOriented::allBillbs.size(), 1u);

  // The camera stands still: nothing is turned, a disabled billboard neither.
  b->setEnabled(false);
  // Identity differs clearly from the facing rotation, so it serves as a mark: if it is still
  // there after a frame, nothing turned the billboard.
  b->object()->setRotation(eng::identityQuat());
  frame();
  frame();
  EXPECT_TRUE(sameRotation(b->object()->rotation(), eng::identityQuat()));

  // Enabled while the camera stands still: turned in the next frame.
  b->setEnabled(true);
  frame();
  EXPECT_TRUE(sameRotation(b->object()->rotation(), facing));

  b->object()->setRotation(eng::identityQuat());
  frame();
  EXPECT_TRUE(sameRotation(b->object()->rotation(), eng::identityQuat())) << "the enable was served once";

  engine.destroy(b->object());
  // The entry is expected to be gone once a frame has passed after the destroy.
  frame();
  EXPECT_TRUE(BillboardYOriented::allBillbs.empty());
}

TEST_F(BillboardWorld, SmallCameraMotionDoesNotTurnBillboards) {
  struct Case {
    const char* what;
    glm::vec3 euler;
    glm::vec3 position;
    bool turns;
  };
  const glm::vec3 base{30, 123, 0};  // read back, 1-degree turns from here land a hair under 1
  // Each axis is tried just below and at the 1-degree limit, and the position on either side of a
  // limit between 0.3 and 0.4. The limit for angles has to allow for rounding, or the 1-degree
  // rows would not turn.
  const Case cases[] = {
      {"yaw by half a degree", {30, 123.5f, 0}, {0, 0, 0}, false},
      {"yaw by 1 degree", {30, 124, 0}, {0, 0, 0}, true},
      {"pitch by half a degree", {30.5f, 123, 0}, {0, 0, 0}, false},
      {"pitch by 1 degree", {31, 123, 0}, {0, 0, 0}, true},
      {"roll by half a degree", {30, 123, 0.5f}, {0, 0, 0}, false},
      {"roll by 1 degree", {30, 123, 1}, {0, 0, 0}, true},
      {"a 0.3 step", base, {0.3f, 0, 0}, false},
      {"a 0.4 step", base, {0.4f, 0, 0}, true},
  };
  BillboardYOriented* b = billboard({0, 0, 10});
  for (const Case& c : cases) {
    // Every case starts from the same recorded pose, so motion does not add up from one row to the
    // next.
    placeCamera({0, 0, 0}, base);
    frame();  // settles at the base pose (a new billboard turns without recording the pose)
    frame();
    // Set after the settling frames, which could otherwise overwrite the mark.
    b->object()->setRotation(eng::identityQuat());
    placeCamera(c.position, c.euler);
    frame();
    const bool turned = !sameRotation(b->object()->rotation(), eng::identityQuat());
    EXPECT_EQ(turned, c.turns) << c.what;
    if (turned) {
      // The new heading follows the camera's yaw alone: after a pitch to 31 degrees it is still
      // 123 + 180.
      EXPECT_TRUE(sameRotation(b->object()->rotation(), eng::quatFromEuler(0, c.euler.y + 180, 0))) << c.what;
    }
  }
}

TEST_F(BillboardWorld, TreeSwitchesAtHalfTheFogEndDistance) {
  // Trees switch at half of this, so at 200. A tree exactly at that distance counts as far.
  eng::RenderSettings::of(engine).fogEndDistance = 400;
  struct Case {
    const char* what;
    float distance;
    bool near;
  };
  const Case cases[] = {
      {"well inside", 50, true},
      {"just inside", 199.9f, true},
      {"exactly at the switch distance", 200, false},
      {"beyond", 250, false},
  };
  std::vector<SmartTree*> trees;
  for (const Case& c : cases) trees.push_back(tree({0, 0, c.distance}));
  EXPECT_EQ(BillboardsManager::bils.size(), trees.size()) << "trees join the list when created";
  frame();
  for (size_t i = 0; i < trees.size(); ++i)
    EXPECT_EQ(showsNear(*trees[i]), cases[i].near) << cases[i].what;
  for (size_t i = 0; i < trees.size(); ++i)
    EXPECT_EQ(showsFar(*trees[i]), !cases[i].near) << cases[i].what;

  SmartTree* t = trees[0];
  EXPECT_EQ(t->dInst->parent(), t->object()) << "the shown version hangs under the tree";
  EXPECT_EQ(t->dInst->position(), t->object()->position());
  // A copy of a shown tree starts afresh with an instance of its own.
  eng::Object* clone = engine.instantiate(t->object(), {0, 0, 300}, eng::identityQuat());
  auto* copy = clone->getComponent<SmartTree>();
  frame();
  EXPECT_TRUE(showsFar(*copy));
  EXPECT_EQ(clone->childCount(), 1) << "the copied near instance is dropped";
  EXPECT_TRUE(showsNear(*t)) << "the original keeps its own instance";
  EXPECT_EQ(BillboardsManager::bils.size(), trees.size() + 1);

  engine.destroy(clone);
  engine.destroy(trees.back()->object());
  frame();
  // The clone had raised the count by one. Two trees are gone, which leaves one fewer than at the
  // start.
  EXPECT_EQ(BillboardsManager::bils.size(), trees.size() - 1) << "a destroyed tree leaves the list";
}

TEST_F(BillboardWorld, TreesAreRevisitedAfterFiveUnitsOfTravel) {
  // Fog end 300: everything beyond 150 shows the billboard.
  eng::RenderSettings::of(engine).fogEndDistance = 300;
  const float distances[] = {160, 190, 210, 300};
  std::vector<SmartTree*> trees;
  for (float d : distances) trees.push_back(tree({0, 0, d}));
  frame();
  for (SmartTree* t : trees) EXPECT_TRUE(showsFar(*t));

  // The switch distance becomes 200, so the trees at 160 and 190 are now due for a change that
  // waits for the next revisit.
  eng::RenderSettings::of(engine).fogEndDistance = 400;
  placeCamera({4.9f, 0, 0});
  frame();
  for (SmartTree* t : trees) EXPECT_TRUE(showsFar(*t)) << "less than 5 units: no revisit";

  // Just 0.2 units beyond the last position, yet it triggers a revisit: travel is measured from
  // the last revisit, not from the last frame.
  placeCamera({5.1f, 0, 0});
  frame();
  for (size_t i = 0; i < trees.size(); ++i)
    EXPECT_EQ(showsNear(*trees[i]), distances[i] < 200) << "tree at " << distances[i];

  // A jump of the camera is put right at once by a full update.
  placeCamera({0, 0, 180});
  BillboardsManager::doFullUpdate(camera);
  for (SmartTree* t : trees) EXPECT_TRUE(showsNear(*t));
  BillboardsManager::doFullUpdate(nullptr);  // no camera: nothing
}

TEST_F(BillboardWorld, SwitchingBackAndForthReusesPooledInstances) {
  eng::RenderSettings::of(engine).fogEndDistance = 400;
  SmartTree* t = tree({0, 0, 100});
  frame();  // starts far, then the first revisit shows it near
  ASSERT_TRUE(showsNear(*t));
  // Now 400 units from the tree, twice the switch distance.
  placeCamera({0, 0, -300});
  frame();
  ASSERT_TRUE(showsFar(*t));
  // Counted after both versions have been made once, so a later switch that creates an object
  // instead of reusing one shows up as a difference.
  const size_t objects = engine.objectCount();
  eng::Object* firstNear = nullptr;
  eng::Object* firstFar = t->fInst.get();
  for (int i = 0; i < 4; ++i) {
    placeCamera({0, 0, 0});
    frame();
    ASSERT_TRUE(showsNear(*t)) << i;
    // Taken in the first round and compared in the later ones.
    if (!firstNear) firstNear = t->dInst.get();
    EXPECT_EQ(t->dInst.get(), firstNear) << "the same near copy comes back";
    placeCamera({0, 0, -300});
    frame();
    ASSERT_TRUE(showsFar(*t)) << i;
    EXPECT_EQ(t->fInst.get(), firstFar) << "the same far copy comes back";
  }
  EXPECT_EQ(engine.objectCount(), objects) << "switches create no objects";
  eng::ObjectPool& pool = eng::ObjectPool::of(engine);
  // The tree shows its far version here, so its near copy is the one waiting in the pool.
  EXPECT_EQ(pool.freeCount(nearTpl), 1);
  EXPECT_FALSE(firstNear->activeSelf());
  EXPECT_EQ(firstNear->parent(), nullptr) << "a returned copy is detached from the tree";

  // A repeated call must neither take a second copy nor give back the one in use, so the far pool
  // stays empty.
  t->setFar();  // already far: nothing
  EXPECT_EQ(t->fInst.get(), firstFar);
  EXPECT_EQ(pool.freeCount(farTpl), 0);
}

TEST_F(BillboardWorld, TreeWithoutTemplateShowsNothingAndSaysSo) {
  SmartTree* t = tree({0, 0, 500});
  t->farVersion = nullptr;
  frame();
  // The tree counts as far although there is no instance to show for it, and it leaves a warning.
  EXPECT_TRUE(t->far);
  EXPECT_FALSE(t->fInst);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no far version"));
}

// ---- the picture tool ------------------------------------------------------

TEST(BillboardPicture, PixelsNearTheBackgroundBecomeTransparent) {
  // The limit is a distance of 0.2 in colour space, not a limit per channel. An offset of 0.19
  // spread over three channels is about 0.11 in each and still has length 0.19.
  const glm::vec4 bg{0.2f, 0.4f, 0.6f, 1.0f};
  const float diag = 1.0f / std::sqrt(3.0f);
  struct Case {
    const char* what;
    glm::vec3 offset;
    bool transparent;
  };
  const Case cases[] = {
      {"the background itself", {0, 0, 0}, true},
      {"0.19 off in red", {0.19f, 0, 0}, true},
      {"0.21 off in red", {0.21f, 0, 0}, false},
      {"0.19 off in blue, darker", {0, 0, -0.19f}, true},
      {"0.21 off in green, darker", {0, -0.21f, 0}, false},
      {"0.19 off spread over all three", glm::vec3(0.19f * diag), true},
      {"0.21 off spread over all three", glm::vec3(0.21f * diag), false},
  };
  for (const Case& c : cases) {
    // The alpha of 0.5 appears in neither expected result, so the output alpha must be set anew: 0
    // near the background, 1 elsewhere.
    const glm::vec4 pixel(glm::vec3(bg) + c.offset, 0.5f);
    const glm::vec4 out = billboardPixel(pixel, bg);
    if (c.transparent) {
      EXPECT_EQ(out, glm::vec4(glm::vec3(bg), 0.0f)) << c.what;
    } else {
      EXPECT_EQ(out, glm::vec4(glm::vec3(pixel), 1.0f)) << c.what;
    }
  }
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and is written as 03. Single
  // digits are padded with a zero.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  EXPECT_EQ(billboardFileName("Oak", when), "Oak_billboard_2026-03-04 05-06-07.png");
}

TEST(BillboardPicture, ConvertedMaterialsDrawUnlit) {
  eng::LogCapture log;
  struct Case {
    const char* shader;
    const char* expected;
  };
  const Case cases[] = {
      {"Standard", "Unlit/Texture"},
      {"Unlit/Transparent", "Unlit/Transparent Cutout"},
      {"Sprites/Default", "Unlit/Texture"},
  };
  for (const Case& c : cases) {
    auto original = std::make_shared<eng::Material>(eng::Shader::find(c.shader), "Leaves");
    // A value that the conversion does not need, used to show that properties survive the change
    // of shader.
    original->setFloat("_Wind", 2.0f);
    auto converted = TreeToBillboard::convertMat(original);
    ASSERT_NE(converted, nullptr);
    EXPECT_NE(converted, original) << "a copy";
    EXPECT_EQ(converted->shader()->name(), c.expected) << c.shader;
    EXPECT_EQ(converted->getFloat("_Wind"), 2.0f) << "values travel with the copy";
    // The change must go to the copy, because the original may be shared by other renderers.
    EXPECT_EQ(original->shader()->name(), c.shader) << "the original keeps its shader";
  }
  EXPECT_EQ(TreeToBillboard::convertMat(nullptr), nullptr);
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "")) << "both unlit shaders are known";
}

// The tool is a developer tool: it acts only while the developer tools are on.
struct DeveloperToolsOn {
  // The switch is global. Turning it off in the destructor covers a test that leaves early through
  // a failed ASSERT.
  DeveloperToolsOn() { DevTools::setEnabled(true); }
  ~DeveloperToolsOn() { DevTools::setEnabled(false); }
};

TEST(BillboardPicture, HeadlessRenderWritesATransparentPng) {
  testing_support::TempDir dir;
  // The data folder is one level inside the temporary folder, so a picture written beside it
  // instead of into it can be noticed.
  eng::files::setDataFolder(dir.path() / "data");
  eng::LogCapture log;
  DeveloperToolsOn devTools;
  {
    eng::Engine engine;
    eng::Object* camObj = engine.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* camera = camObj->addComponent<eng::Camera>();
    // The alpha is 0, so untouched background counts as transparent in the finished picture. As
    // bytes the colour is 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 0.0f};
    // The camera's own sky would hide the background; the tool switches it off.
    auto* sky = camObj->addComponent<eng::Skybox>();
    sky->material = std::make_shared<eng::Material>(eng::Shader::find("Skybox/Procedural"), "Sky");
    sky->material->setColor("_SkyTint", {1, 0, 0, 1});

    eng::Object* model = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Oak");
    model->setPosition({1, 2, 3});
    model->setLocalScale({2, 4, 1});
    // Left inactive to show that the tool activates the model itself before rendering.
    model->setActive(false);
    auto* tool = engine.createObject("Tool")->addComponent<TreeToBillboard>();
    tool->objectToRender = model;
    tool->imageWidth = 64;
    tool->imageHeight = 32;

    // Ten steps are 0.2 seconds, short of the quarter second that the tool waits. Twenty more
    // bring the time to 0.6 seconds.
    for (int i = 0; i < 10; ++i) engine.step(0.02f);
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, "TreeToBillboard::Start "));
    EXPECT_FALSE(log.contains("Starting to render")) << "the render waits a quarter second";
    for (int i = 0; i < 20; ++i) engine.step(0.02f);

    EXPECT_TRUE(model->activeSelf());
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(camera->pixelRect(), (eng::RectF{0, 0, 64, 32}));
    // The box spans x 0..2, y 0..4, z 2.5..3.5.
    EXPECT_EQ(camObj->position(), glm::vec3(1, 2, 4));
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 3.5f + 10 - 4);
    // Half the box's height of 4, with one percent added as a margin.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1.01f * 2);
    EXPECT_FALSE(sky->enabled());
    EXPECT_EQ(model->getComponent<eng::MeshRenderer>()->sharedMaterial()->shader()->name(), "Unlit/Texture");
  }
  // The engine is gone by now and its work is finished. This listing covers the folder's own
  // entries, as the picture one level down does not appear in it.
  EXPECT_TRUE(eng::files::list(dir.path(), ".png").empty()) << "nothing outside the data folder";
  std::vector<std::string> pngs = eng::files::list(dir.path() / "data", ".png");
  ASSERT_EQ(pngs.size(), 1u) << "written into the data folder";
  // The name carries the time of the run, so digits are matched by position and not by value.
  EXPECT_TRUE(matchesWithDigits(pngs[0], "Oak_billboard_####-##-## ##-##-##.png")) << pngs[0];
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Written billboard file "));
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Starting to render "));

  auto bytes = eng::files::readAll(dir.path() / "data" / pngs[0]);
  ASSERT_TRUE(bytes);
  auto image = eng::decodeImage(bytes->data(), bytes->size(), 4);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 32);
  // Headless, the view shows only the background: every pixel is see-through.
  const std::vector<uint8_t> background{51, 102, 153, 0};
  // Four bytes per pixel. The ASSERT stops at the first wrong pixel instead of reporting up to 64
  // * 32 = 2048 of them.
  for (size_t i = 0; i < image->pixels.size(); i += 4) {
    const std::vector<uint8_t> px(image->pixels.begin() + static_cast<long>(i), image->pixels.begin() + static_cast<long>(i) + 4);
    ASSERT_EQ(px, background) << "pixel " << i / 4;
  }
  // The data folder is a global setting, so it is reset before the temporary folder goes away.
  eng::files::setDataFolder({});
}

TEST(BillboardPicture, NothingToRenderOrToolsOffIsLoggedNotWritten) {
  testing_support::TempDir dir;
  eng::files::setDataFolder(dir.path() / "data");
  eng::LogCapture log;
  for (const bool toolsOn : {true, false}) {
    SCOPED_TRACE(toolsOn ? "tools on, an empty model" : "tools off");
    // One capture serves both passes, so the first pass's messages must not reach the checks of
    // the second.
    log.clear();
    DevTools::setEnabled(toolsOn);
    eng::Engine engine;
    engine.createObject("Main Camera")->setTag("MainCamera");
    engine.find("Main Camera")->addComponent<eng::Camera>();
    auto* tool = engine.createObject("Tool")->addComponent<TreeToBillboard>();
    // Each pass has a single reason to write nothing: an object without a renderer while the tools
    // are on, or a proper cube while they are off.
    tool->objectToRender = toolsOn ? engine.createObject("Empty")
                                   : eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Oak");
    // 0.6 seconds, well past the quarter second after which a picture would be rendered.
    for (int i = 0; i < 30; ++i) engine.step(0.02f);
    if (toolsOn) {
      EXPECT_TRUE(log.contains(eng::LogLevel::Error, "has nothing that renders"));
    } else {
      EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "while the developer tools are off"));
      EXPECT_FALSE(log.contains("Starting to render"));
    }
    EXPECT_TRUE(eng::files::list(dir.path() / "data", ".png").empty());
  }
  DevTools::setEnabled(false);
  EXPECT_TRUE(eng::files::list(dir.path(), ".png").empty());
  eng::files::setDataFolder({});
}

}  // namespace
