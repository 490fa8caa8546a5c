// The renderer under a real OpenGL context (Xvfb with Mesa's software renderer).
#include "support/gl_fixture.h"
#include "engine/render/primitives.h"
#include "engine/render/shadow_map.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/world_surfaces.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/capture.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

namespace render_test {
namespace {

const glm::vec4 kBlue{0, 0, 1, 1};
const glm::ivec4 kBlue8{0, 0, 255, 255};

bool isRed(const glm::ivec4& p) { return p.r > 200 && p.g < 40 && p.b < 40; }

class RenderTest : public GlTest {
 protected:
  // A lit red cube (a sun shining along +z onto its face towards the camera).
  eng::Object* addRedCube(const glm::vec3& at) {
    eng::Object* sun = engine->createObject("Sun");
    sun->setRotation(glm::quat(1, 0, 0, 0));
    sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
    eng::Object* cube = eng::addFallbackLook(*engine->createObject("Crate"), eng::PrimitiveType::Cube,
                                             glm::vec3(1.5f), {1, 0, 0, 1});
    cube->parent()->setPosition(at);
    return cube;
  }
  // A sun turned by these angles whose light casts soft shadows.
  void addCastingSun(const glm::vec3& eulerAngles) {
    eng::Object* sun = engine->createObject("Sun");
    sun->setEulerAngles(eulerAngles);
    auto* light = sun->addComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->shadows = eng::LightShadows::Soft;
  }
};

TEST_F(RenderTest, RedCubeOnBlueLandsWhereTheCameraProjectsIt) {
  const eng::Camera* cam = addCamera(kBlue);
  struct Case {
    glm::vec3 at;
  } cases[] = {{{0, 0, 0}}, {{1.5f, 0.8f, 2.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    eng::Object* crate = addRedCube(c.at)->parent();
    drawFrame();
    const glm::vec3 p = cam->worldToScreenPoint(c.at);
    const int w = frame->width(), h = frame->height();
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Lit from the front: a cube drawn inside out would show its dark inner faces.
    const glm::ivec4 at = pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(isRed(at)) << at.r << " " << at.g << " " << at.b;
    EXPECT_EQ(pixel(0, 0), kBlue8);
    EXPECT_EQ(pixel(w - 1, h - 1), kBlue8);
    if (c.at.x != 0) {
      EXPECT_EQ(pixel(w - 1 - static_cast<int>(p.x), static_cast<int>(p.y)), kBlue8);
    }
    engine->destroyImmediate(crate);
    engine->destroyImmediate(engine->find("Sun"));
  }
}

TEST_F(RenderTest, CameraRenderIntoTextureAndScreenCaptureShowTheDrawnPicture) {
  eng::Camera* cam = addCamera(kBlue);
  addRedCube({0, 0, 0});
  drawFrame();
  const auto shot = eng::captureScreen(*engine);
  EXPECT_TRUE(isRed(glm::ivec4(glm::round(shot->getPixel(640, 360) * 255.0f))));

  // The map-screenshot path: half the screen, 24-bit depth, 2 samples, read back as RGB24.
  auto target = std::make_shared<eng::RenderTexture>(640, 360, 24);
  target->antiAliasing = 2;
  cam->targetTexture = target;
  cam->render();
  cam->targetTexture.reset();
  EXPECT_EQ(target->renderCount(), 1);
  eng::Texture2D picture(640, 360, eng::TextureFormat::RGB24, false);
  picture.readPixels(*target, {0, 0, 640, 360}, 0, 0);
  EXPECT_TRUE(isRed(glm::ivec4(glm::round(picture.getPixel(320, 180) * 255.0f))));
  EXPECT_EQ(glm::ivec4(glm::round(picture.getPixel(2, 2) * 255.0f)), kBlue8);
}

TEST_F(RenderTest, ScreenCameraCullsWithWhatItsPreCullListenerSetThatFrame) {
  eng::Camera* cam = addCamera(kBlue);
  addRedCube({0, 0, 0});
  int calls = 0;
  bool hide = true;
  cam->addPreCullListener([&](eng::Camera& c) {
    ++calls;
    // A culling box far off to the side leaves the cube out; no override culls as the camera sees.
    if (hide) c.setCullingMatrix(c.projectionMatrix() * glm::translate(glm::mat4(1.0f), {1e5f, 0, 0}) *
                                 c.worldToCameraMatrix());
    else c.resetCullingMatrix();
  });
  drawFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(pixel(640, 360), kBlue8) << "culled by the box set just before this frame's cull";
  hide = false;
  drawFrame();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(isRed(pixel(640, 360)));
}

TEST_F(RenderTest, UiQuadsCoverTheirRectsOverTheSceneAndStayInsideTheirClip) {
  addCamera(kBlue);
  addRedCube({0, 0, 0});
  // A glyph atlas: coverage only, tinted with the label's colour.
  auto atlas = std::make_shared<eng::Texture2D>(8, 8, eng::TextureFormat::Alpha8, false);
  atlas->fill({1, 1, 1, 1});
  eng::UiDrawList ui;
  ui.addQuad({600, 330, 80, 60}, {1, 1, 1, 1});  // a white image over the cube
  ui.addQuad({100, 600, 40, 40}, {0, 1, 0, 1}, atlas);
  ui.setClip(eng::RectF{900, 100, 50, 50});
  ui.addQuad({880, 80, 100, 100}, {1, 1, 0, 1});  // half outside its scroll view
  drawFrame(&ui);
  EXPECT_EQ(pixel(640, 360), glm::ivec4(255));
  EXPECT_EQ(pixel(600, 330), glm::ivec4(255));
  EXPECT_EQ(pixel(679, 389), glm::ivec4(255));
  EXPECT_TRUE(isRed(pixel(590, 360)));
  EXPECT_EQ(pixel(120, 620), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(pixel(920, 120), glm::ivec4(255, 255, 0, 255));
  EXPECT_EQ(pixel(890, 90), kBlue8);
}

TEST_F(RenderTest, HeightGridAndWaterAreDrawnFromTheWorldSurfaces) {
  eng::Camera* cam = addCamera(kBlue);
  cam->object()->setPosition({0, 20, 0});
  cam->object()->setEulerAngles({90, 0, 0});  // looking straight down
  auto grid = std::make_shared<eng::HeightGrid>();
  grid->origin = {-50, 0, -50};
  grid->size = {100, 10, 100};
  grid->resolutionX = grid->resolutionZ = 9;
  grid->heights.assign(81, 0.5f);
  grid->colors.assign(81, {0, 1, 0, 1});
  eng::WorldSurfaces& world = eng::WorldSurfaces::of(*engine);
  world.grids.push_back(grid);
  drawFrame();
  const glm::ivec4 ground = pixel(640, 360);
  EXPECT_GT(ground.g, 20);
  EXPECT_EQ(ground.r, 0);
  EXPECT_EQ(ground.b, 0);

  world.water = {.visible = true, .level = 8.0f, .color = {0, 0, 1, 1}};
  drawFrame();
  const glm::ivec4 water = pixel(640, 360);
  EXPECT_GT(water.b, 20);
  EXPECT_EQ(water.g, 0);
}

TEST_F(RenderTest, AHeightGridShowsEveryPartInViewWhereverTheCameraLooks) {
  eng::Camera* cam = addCamera(kBlue);
  // 22 x 14 cells of 5 m: blocks that do not fill a whole block along either side.
  auto grid = std::make_shared<eng::HeightGrid>();
  grid->size = {110, 4, 70};
  grid->resolutionX = 23;
  grid->resolutionZ = 15;
  grid->heights.assign(23 * 15, 0.0f);
  grid->colors.assign(23 * 15, {0, 1, 0, 1});
  eng::WorldSurfaces::of(*engine).grids.push_back(grid);
  struct Case {
    const char* what;
    glm::vec3 at, euler;
  } cases[] = {
      {"from high above, all of it", {55, 120, 35}, {90, 0, 0}},
      {"low, towards the far corner", {60, 8, 20}, {25, 45, 0}},
      {"low, along the last row", {2, 8, 66}, {25, 90, 0}},
      {"from outside, back over it", {130, 20, 80}, {35, 230, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam->object()->setPosition(c.at);
    cam->object()->setEulerAngles(c.euler);
    drawFrame();
    int seen = 0;
    for (float z = 1.25f; z < 70; z += 2.5f)
      for (float x = 1.25f; x < 110; x += 2.5f) {
        const glm::vec3 p = cam->worldToScreenPoint({x, 0, z});
        if (p.z < 1 || p.x < 1 || p.y < 1 || p.x >= 1279 || p.y >= 719) continue;
        const glm::ivec4 at = pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        ++seen;
        EXPECT_TRUE(at.g > 20 && at.b == 0) << "ground at " << x << ", " << z << " shows " << at.r << " " << at.g << " " << at.b;
      }
    EXPECT_GT(seen, 20);
    // Past the grid's far edges there is nothing.
    for (const glm::vec3 beyond : {glm::vec3(113, 0, 35), glm::vec3(55, 0, 73)}) {
      const glm::vec3 p = cam->worldToScreenPoint(beyond);
      if (p.z < 1 || p.x < 1 || p.y < 1 || p.x >= 1279 || p.y >= 719) continue;
      EXPECT_EQ(pixel(static_cast<int>(p.x), static_cast<int>(p.y)), kBlue8) << beyond.x << ", " << beyond.z;
    }
  }
}

TEST_F(RenderTest, TheSunsShadowMapTellsWhetherABoxHoldsATexelCentre) {
  const eng::Camera* cam = addCamera(kBlue);
  eng::ShadowMap map;
  ASSERT_TRUE(map.ensure(256));
  map.fit(*cam, glm::normalize(glm::vec3(0.3f, -1, 0.2f)), 50);
  const glm::mat4 toWorld = glm::inverse(map.lightViewProjection());
  // The world point the sun sees at (tx, ty) in texels (texel k's centre at k + 0.5), at mid depth.
  auto world = [&](float tx, float ty) {
    const glm::vec4 p = toWorld * glm::vec4(tx / 128 - 1, ty / 128 - 1, 0, 1);
    return glm::vec3(p) / p.w;
  };
  struct Case {
    const char* what;
    glm::vec2 at;
    float texels;  // the box's side
    bool holds;
  } cases[] = {
      {"a speck on a centre", {100.5f, 60.5f}, 0.1f, true},
      {"a speck between four centres", {100.0f, 60.0f}, 0.1f, false},
      {"a speck between two centres", {100.5f, 60.0f}, 0.1f, false},
      {"a box over a texel, between centres", {100.0f, 60.0f}, 1.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const eng::Aabb box{world(c.at.x, c.at.y), glm::vec3(c.texels * map.texelWorldSize() * 0.5f)};
    EXPECT_EQ(map.mayCoverTexel(box), c.holds);
  }
}

// A camera 10 m up looking along +z, the sun straight down: the view's image
// in the map is its footprint up to the shadow distance (50 m ahead). A box
// is kept while a surface in view can look up a texel under it.
TEST_F(RenderTest, TheSunsShadowMapKeepsTheBoxesWhoseShadowTheViewCanRead) {
  eng::Camera* cam = addCamera(kBlue);
  cam->object()->setPosition({0, 10, 0});
  cam->object()->setEulerAngles({0, 0, 0});
  eng::ShadowMap map;
  ASSERT_TRUE(map.ensure(256));
  map.fit(*cam, {0, -1, 0}, 50);
  const float texel = map.texelWorldSize(), side = 0.2f;
  const float farEdge = 50.0f * 1.001f + 0.01f;  // where the view is cut, a little past 50 m
  struct Case {
    const char* what;
    glm::vec3 at;  // the box's centre
    bool kept;
  } cases[] = {
      {"on the ground ahead", {0, 0, 25}, true},
      {"high above the view, out of the camera's sight", {0, 40, 25}, true},
      {"behind the camera", {0, 0, -20}, false},
      {"far out to the side", {60, 0, 25}, false},
      {"beyond the shadow distance", {0, 0, 80}, false},
      {"3 texels past the far edge: the edge's lookups reach it", {0, 0, farEdge + 3 * texel + side / 2}, true},
      {"12 texels past the far edge", {0, 0, farEdge + 12 * texel + side / 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(map.mayShadowView({c.at, glm::vec3(side / 2)}), c.kept);
  }
}

// Crates and balls of two materials, made in mixed order, each turned and
// stretched its own way, some tinted through their property block, on a
// ground under a sun: drawn as instanced copies, in far fewer calls, the
// frame is the frame of one call each, pixel for pixel, with and without the
// sun's shadows.
TEST_F(RenderTest, CopiesOfAMeshDrawnInOneCallGiveThePictureOfOneCallEach) {
  eng::Camera* cam = addCamera(kBlue);
  cam->object()->setPosition({0, 7, -14});
  cam->object()->setEulerAngles({22, 0, 0});
  addCastingSun({50, 30, 0});
  eng::addFallbackLook(*engine->createObject("Ground"), eng::PrimitiveType::Cube, {30, 0.1f, 30}, {0.8f, 0.8f, 0.8f, 1});
  auto stone = std::make_shared<eng::Material>(eng::Shader::standard(), "Stone");
  stone->setColor({0.7f, 0.6f, 0.5f, 1});
  auto paint = std::make_shared<eng::Material>(eng::Shader::standard(), "Paint");
  paint->setColor({0.2f, 0.5f, 0.9f, 1});
  for (int i = 0; i < 24; ++i) {
    eng::Object* o = eng::createPrimitive(*engine, i % 2 ? eng::PrimitiveType::Sphere : eng::PrimitiveType::Cube, "Copy");
    o->setPosition({(i % 8 - 3.5f) * 2.2f, 0.8f + 0.3f * static_cast<float>(i % 3), static_cast<float>(i / 8) * 3.0f});
    o->setEulerAngles({i * 23.0f, i * 41.0f, i * 7.0f});
    o->setLocalScale({1.0f + 0.15f * static_cast<float>(i % 3), 1.0f, 1.0f - 0.1f * static_cast<float>(i % 4)});
    auto* r = o->getComponent<eng::MeshRenderer>();
    r->setSharedMaterial(i % 3 == 0 ? paint : stone);
    if (i % 5 == 0) {
      eng::MaterialPropertyBlock tint;
      tint.setColor("_Color", {0.9f, 0.2f, 0.2f, 1});
      r->setPropertyBlock(tint);
    }
  }
  for (int level : {0, 3}) {  // without and with the sun's shadows
    SCOPED_TRACE(level);
    eng::QualitySettings::of(*engine).setLevel(level);
    renderer->scene().setInstancing(false);
    drawFrame();
    const std::vector<eng::Color32> single = frame->pixels32();
    const int singleCalls = renderer->scene().lastStats().drawCalls;
    renderer->scene().setInstancing(true);
    drawFrame();
    EXPECT_LT(renderer->scene().lastStats().drawCalls, singleCalls - 15);
    const std::vector<eng::Color32>& copies = frame->pixels32();
    ASSERT_EQ(copies.size(), single.size());
    int differ = 0, copiesShown = 0;
    for (size_t i = 0; i < single.size(); ++i) {
      differ += std::memcmp(&single[i], &copies[i], sizeof(eng::Color32)) != 0;
      copiesShown += single[i].r > single[i].b + 20;  // stone and red, over the grey ground and the blue
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(copiesShown, 20000);
  }
}

// A sphere or capsule far off is drawn with fewer faces: the picture differs
// from the full mesh's only along the outline, by no more than its length, and
// near ones are drawn with the full mesh. The figure parts stay as they are.
TEST_F(RenderTest, RoundShapesFarOffAreDrawnWithFewerFacesAndLookTheSame) {
  eng::Camera* cam = addCamera(kBlue);
  cam->object()->setPosition({0, 0, 0});
  addCastingSun({40, 20, 0});
  eng::QualitySettings::of(*engine).setLevel(3);
  auto paint = std::make_shared<eng::Material>(eng::Shader::standard(), "Paint");
  paint->setColor({0.9f, 0.5f, 0.2f, 1});
  const float focal = 720.0f / (2 * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
  struct Case {
    eng::PrimitiveType type;
    float distance;  // metres ahead of the camera
    bool coarser;
  } cases[] = {{eng::PrimitiveType::Sphere, 3, false},   {eng::PrimitiveType::Sphere, 45, true},
               {eng::PrimitiveType::Sphere, 120, true},  {eng::PrimitiveType::Sphere, 400, true},
               {eng::PrimitiveType::Capsule, 4, false},  {eng::PrimitiveType::Capsule, 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Three of a kind side by side, turned, one on the edge of the view.
    std::vector<eng::Object*> shapes;
    for (int i = 0; i < 3; ++i) {
      eng::Object* o = eng::createPrimitive(*engine, c.type, "Shape");
      const float side = c.distance * (i == 2 ? 0.9f : 0.25f * static_cast<float>(i));
      o->setPosition({side, 0.1f * c.distance * static_cast<float>(i), c.distance});
      o->setEulerAngles({30.0f * static_cast<float>(i), 50.0f, 10.0f});
      o->getComponent<eng::MeshRenderer>()->setSharedMaterial(paint);
      shapes.push_back(o);
    }
    renderer->scene().setRoundDetail(false);
    drawFrame();
    const std::vector<eng::Color32> full = frame->pixels32();
    const long fullTriangles = renderer->scene().lastStats().triangles;
    renderer->scene().setRoundDetail(true);
    drawFrame();
    const std::vector<eng::Color32>& detail = frame->pixels32();
    ASSERT_EQ(detail.size(), full.size());
    int shown = 0, outline = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      const bool a = full[i].b < 128, b = detail[i].b < 128;  // the shape over the blue
      shown += a;
      outline += a != b;
    }
    EXPECT_GT(shown, 0);
    // The outline of three shapes of this size on screen, in pixels.
    const float radius = 0.5f * focal / c.distance;
    EXPECT_LE(outline, static_cast<int>(3 * 2 * 3.1416f * radius * (c.type == eng::PrimitiveType::Capsule ? 2 : 1)) + 3);
    if (c.coarser) {
      EXPECT_LT(renderer->scene().lastStats().triangles, fullTriangles);
    } else {
      EXPECT_EQ(renderer->scene().lastStats().triangles, fullTriangles);
      EXPECT_EQ(outline, 0);
    }
    for (eng::Object* o : shapes) engine->destroyImmediate(o);
  }
}

// The sky fills only what the scene leaves empty, however far off a shape
// stands, and what is transparent blends over it.
TEST_F(RenderTest, TheSkyShowsBehindEverythingAndUnderWhatIsTransparent) {
  eng::Camera* cam = addCamera(kBlue);
  cam->clearFlags = eng::ClearFlags::Skybox;
  cam->backgroundColor = {0.2f, 0.4f, 0.8f, 1};
  auto unlit = [](const glm::vec4& c) {
    auto m = std::make_shared<eng::Material>(eng::Shader::find("Unlit/Color"), "Flat");
    m->setColor("_Color", c);
    return m;
  };
  eng::Object* near = eng::createPrimitive(*engine, eng::PrimitiveType::Cube, "Near");
  near->setPosition({-1, 0, 0});
  near->getComponent<eng::MeshRenderer>()->setSharedMaterial(unlit({1, 0, 0, 1}));
  eng::Object* far = eng::createPrimitive(*engine, eng::PrimitiveType::Cube, "Far");
  far->setPosition({300, 0, 994.9f});  // its face 999.5 m ahead, the far plane at 1000
  far->setLocalScale({150, 150, 0.8f});
  far->getComponent<eng::MeshRenderer>()->setSharedMaterial(unlit({0, 1, 0, 1}));
  auto glass = std::make_shared<eng::Material>(eng::Shader::find("Unlit/Transparent"), "Glass");
  glass->setColor({1, 1, 1, 0.5f});
  eng::Object* pane = eng::createPrimitive(*engine, eng::PrimitiveType::Cube, "Pane");
  pane->setPosition({0, 1.2f, 0});
  pane->setLocalScale({1, 1, 0.05f});
  pane->getComponent<eng::MeshRenderer>()->setSharedMaterial(glass);
  drawFrame();
  auto seen = [&](const glm::vec3& at) {
    const glm::vec3 p = cam->worldToScreenPoint(at);
    return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  EXPECT_EQ(seen({-1, 0, 0}), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(seen({300, 0, 994.5f}), glm::ivec4(0, 255, 0, 255));
  const glm::ivec4 sky = seen({-2.5f, 1.2f, 0});  // empty: the sky
  EXPECT_GT(sky.b, sky.r + 40);
  const glm::ivec4 behindPane = seen({0, 1.2f, 0});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(behindPane[c], (sky[c] + 255) / 2, 12) << c;
}

// Two crates share one mesh and one picture. What changes between frames is
// drawn as it is now on both: the mesh moved up, or the picture turned red.
TEST_F(RenderTest, ASharedMeshOrPictureChangedBetweenFramesIsDrawnAsItIsNow) {
  const eng::Camera* cam = addCamera(kBlue);
  struct Case {
    const char* what;
    bool moveMesh;
  } cases[] = {{"the mesh moves up", true}, {"the picture turns red", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mesh = std::make_shared<eng::Mesh>(*eng::primitiveMesh(eng::PrimitiveType::Cube));
    auto picture = std::make_shared<eng::Texture2D>(4, 4, eng::TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) picture->setPixel(x, y, {1, 1, 1, 1});
    picture->apply();
    auto look = std::make_shared<eng::Material>(eng::Shader::find("Unlit/Texture"), "Look");
    look->setMainTexture(picture);
    std::vector<eng::Object*> crates;
    for (float x : {-1.5f, 1.5f}) {
      eng::Object* o = engine->createObject("Crate");
      o->setPosition({x, 0, 0});
      o->addComponent<eng::MeshFilter>()->setSharedMesh(mesh);
      o->addComponent<eng::MeshRenderer>()->setSharedMaterial(look);
      crates.push_back(o);
    }
    auto seen = [&](const glm::vec3& at) {
      const glm::vec3 p = cam->worldToScreenPoint(at);
      return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    drawFrame();
    for (eng::Object* o : crates) EXPECT_EQ(seen(o->position()), glm::ivec4(255, 255, 255, 255));
    if (c.moveMesh) {
      std::vector<glm::vec3> up = mesh->vertices();
      for (glm::vec3& v : up) v.y += 1.2f;
      mesh->setVertices(std::move(up));
      mesh->recalculateBounds();
    } else {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture->setPixel(x, y, {1, 0, 0, 1});
      picture->apply();
    }
    drawFrame();
    for (eng::Object* o : crates) {
      if (c.moveMesh) {
        EXPECT_EQ(seen(o->position()), kBlue8);
        EXPECT_EQ(seen(o->position() + glm::vec3(0, 1.2f, 0)), glm::ivec4(255, 255, 255, 255));
      } else {
        EXPECT_EQ(seen(o->position()), glm::ivec4(255, 0, 0, 255));
      }
      engine->destroyImmediate(o);
    }
  }
}

}  // namespace
}  // namespace render_test
