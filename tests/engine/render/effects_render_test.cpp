// What the renderer draws besides plain meshes, under a real OpenGL context:
// particles, lines and trails, the sun's shadow by quality level, skinned
// meshes bent by their bones (several in one frame), and terrains shaded
// across their borders.
#include "engine/log.h"
#include "engine/physics/terrain.h"
#include "support/gl_fixture.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

namespace render_test {
namespace {

const glm::vec4 kBlack{0, 0, 0, 1};

std::shared_ptr<eng::Material> material(const char* shader, const glm::vec4& tint = glm::vec4(0.5f)) {
  auto m = std::make_shared<eng::Material>(eng::Shader::find(shader), shader);
  m->setColor("_TintColor", tint);
  return m;
}

class EffectsRender : public GlTest {
 protected:
  glm::ivec2 screenOf(const eng::Camera& cam, const glm::vec3& world) {
    const glm::vec3 p = cam.worldToScreenPoint(world);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
  }
  glm::ivec4 at(const eng::Camera& cam, const glm::vec3& world) {
    const glm::ivec2 p = screenOf(cam, world);
    return pixel(p.x, p.y);
  }
  int brightness(const glm::ivec4& p) { return p.r + p.g + p.b; }
  // A camera 20 m up looking straight down on a grey 20 m ground at the
  // origin, lit by a sun turned by `sunEuler` that casts soft shadows.
  struct ShadowScene {
    eng::Camera* cam;
    eng::Object* ground;  // the ground's look, with its mesh renderer
  };
  ShadowScene groundUnderShadowingSun(const glm::vec3& sunEuler) {
    eng::Camera* cam = addCamera(kBlack);
    cam->object()->setPosition({0, 20, 0});
    cam->object()->setEulerAngles({90, 0, 0});
    eng::Object* sun = engine->createObject("Sun");
    sun->setEulerAngles(sunEuler);
    auto* light = sun->addComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->shadows = eng::LightShadows::Soft;
    eng::Object* ground = eng::addFallbackLook(*engine->createObject("Ground"), eng::PrimitiveType::Cube,
                                               {20, 0.1f, 20}, {0.8f, 0.8f, 0.8f, 1});
    ground->parent()->setPosition({0, -0.05f, 0});
    return {cam, ground};
  }
};

TEST_F(EffectsRender, AParticleBurstAndALineLeaveTheirColoursWhereTheyAre) {
  eng::Camera* cam = addCamera(kBlack);
  eng::Object* fx = engine->createObject("Flash");
  auto* ps = fx->addComponent<eng::ParticleSystem>();
  ps->stop(false, true);
  ps->looping = false;
  ps->emissionRate = 0;
  ps->startSpeed = 0;
  ps->startSize = 0.6f;
  ps->startLifetime = 1;
  ps->startColor = {1, 0.2f, 0, 1};
  ps->bursts = {{0.0f, 20, 1, 0.01f}};
  fx->addComponent<eng::ParticleSystemRenderer>()->setSharedMaterial(material("Particles/Additive"));
  ps->play();

  eng::Object* beam = engine->createObject("Tracer");
  auto* line = beam->addComponent<eng::LineRenderer>();
  line->positions = {{-2, 1, 0}, {2, 1, 0}};
  line->startWidth = line->endWidth = 0.2f;
  line->startColor = line->endColor = {0, 1, 0, 1};
  line->setSharedMaterial(material("Particles/Alpha Blended"));
  drawFrame();

  const glm::ivec4 flash = at(*cam, {0, 0, 0});
  EXPECT_GT(flash.r, 200) << "additive orange where the burst is";
  EXPECT_GT(flash.g, 20);
  EXPECT_LT(flash.b, 20);
  EXPECT_EQ(at(*cam, {0.9f, 0, 0}), glm::ivec4(0, 0, 0, 255)) << "nothing beside the burst";
  const glm::ivec4 lineMid = at(*cam, {1, 1, 0});
  EXPECT_GT(lineMid.g, 200);
  EXPECT_LT(lineMid.r, 20);
  EXPECT_EQ(at(*cam, {1, 1.3f, 0}), glm::ivec4(0, 0, 0, 255)) << "the line is 0.2 m wide";
  EXPECT_EQ(renderer->scene().lastStats().particles, 20);

  // A line in its object's space moves with the object; one with no number in it is skipped.
  line->useWorldSpace = false;
  beam->setPosition({0, -2, 0});
  eng::LogCapture log;
  auto* broken = engine->createObject("Broken")->addComponent<eng::LineRenderer>();
  broken->positions = {{0, 0, 0}, {std::nanf(""), 0, 0}};
  drawFrame();
  drawFrame();
  EXPECT_GT(at(*cam, {1, -1, 0}).g, 200);
  EXPECT_EQ(at(*cam, {1, 1, 0}).g, 0);
  EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                          [](const eng::LogCapture::Entry& e) { return e.message.find("'Broken'") != std::string::npos; }),
            1)
      << "logged once, not every frame";
}

TEST_F(EffectsRender, ATrailLeavesAFadingBandBehindItsObject) {
  eng::Camera* cam = addCamera(kBlack);
  eng::Object* car = engine->createObject("Car");
  auto* trail = car->addComponent<eng::TrailRenderer>();
  trail->time = 1.0f;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = trail->endWidth = 0.3f;
  trail->startColor = {1, 1, 1, 1};
  trail->endColor = {1, 1, 1, 0};
  for (int f = 0; f <= 30; ++f) {  // from x -2 to +2 in half a second
    car->setPosition({-2 + f * (4.0f / 30), 0, 0});
    drawFrame();
  }
  const int head = brightness(at(*cam, {1.8f, 0, 0}));
  const int middle = brightness(at(*cam, {0, 0, 0}));
  const int tail = brightness(at(*cam, {-1.8f, 0, 0}));
  EXPECT_GT(head, 600);
  EXPECT_LT(middle, head);
  EXPECT_LT(tail, middle) << "older parts of the trail have faded more";
  EXPECT_EQ(at(*cam, {0, 0.5f, 0}), glm::ivec4(0, 0, 0, 255));
}

TEST_F(EffectsRender, TheSunsShadowDarkensTheGroundUnderACubeExceptOnTheLowestLevel) {
  const auto [cam, ground] = groundUnderShadowingSun({45, 0, 0});  // the light falls towards +z
  eng::Object* cube = eng::addFallbackLook(*engine->createObject("Crate"), eng::PrimitiveType::Cube, glm::vec3(1.5f),
                                           {1, 0, 0, 1});
  cube->parent()->setPosition({0, 2, 0});
  // A ball of another mesh casts in the same pass (drawn in a group of its own).
  eng::Object* ball = eng::addFallbackLook(*engine->createObject("Ball"), eng::PrimitiveType::Sphere, glm::vec3(1.5f),
                                           {0, 0, 1, 1});
  ball->parent()->setPosition({-4, 2, 0});
  const glm::vec3 shaded{0, 0, 2.5f}, open{0, 0, -3.0f};  // the shadow falls 2 m along +z from under the cube
  const glm::vec3 ballShade{-4, 0, 2.2f};

  struct Case {
    int level;
    bool shadow;
  } cases[] = {{3, true}, {7, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    eng::QualitySettings::of(*engine).setLevel(c.level);
    drawFrame();
    const int dark = brightness(at(*cam, shaded)), lit = brightness(at(*cam, open));
    EXPECT_GT(lit, 300);
    if (c.shadow) {
      EXPECT_LT(dark, lit * 7 / 10);
      EXPECT_LT(brightness(at(*cam, ballShade)), lit * 7 / 10);
    } else {
      EXPECT_NEAR(dark, lit, 3);
    }
  }
  // The shadow's side edge at the default level ("High") is filtered: walking
  // across it pixel by pixel, the ground passes through several shades
  // between shadow and light instead of stepping from one to the other.
  eng::QualitySettings::of(*engine).setLevel(3);
  drawFrame();
  {
    const int dark = brightness(at(*cam, shaded)), lit = brightness(at(*cam, open));
    const glm::ivec2 from = screenOf(*cam, {0, 0, 2.5f}), to = screenOf(*cam, {2.5f, 0, 2.5f});
    int between = 0;
    const int step = from.x < to.x ? 1 : -1;
    for (int x = from.x; x != to.x; x += step) {
      const int b = brightness(pixel(x, from.y));
      if (b > dark + (lit - dark) / 8 && b < lit - (lit - dark) / 8) ++between;
    }
    EXPECT_GE(between, 14) << "pixels in the penumbra (one filtered lookup gave 7)";
  }
  // A renderer that casts no shadow leaves the ground lit; one that receives none stays lit in the shadow.
  eng::QualitySettings::of(*engine).setLevel(7);
  cube->getComponent<eng::MeshRenderer>()->shadowCasting = eng::ShadowCasting::Off;
  drawFrame();
  EXPECT_NEAR(brightness(at(*cam, shaded)), brightness(at(*cam, open)), 3);
  cube->getComponent<eng::MeshRenderer>()->shadowCasting = eng::ShadowCasting::On;
  ground->getComponent<eng::MeshRenderer>()->receiveShadows = false;
  drawFrame();
  EXPECT_NEAR(brightness(at(*cam, shaded)), brightness(at(*cam, open)), 3);
}

// Seen from straight above with the sun straight down, the camera drawing up
// to 30 m: a crate anywhere, even out of the camera's sight, darkens the ground
// where its shadow lands in the view; one whose shadow lands outside the view
// is not drawn into the map, though the map reaches it.
TEST_F(EffectsRender, ACasterOutsideTheViewShadowsWhatItsShadowReachesAndIsLeftOutOtherwise) {
  eng::Camera* cam = groundUnderShadowingSun({90, 0, 0}).cam;  // the light falls straight down
  cam->farClipPlane = 30;
  eng::Object* crate = eng::addFallbackLook(*engine->createObject("Crate"), eng::PrimitiveType::Cube, glm::vec3(1.5f),
                                            {1, 0, 0, 1});
  eng::QualitySettings::of(*engine).setLevel(3);
  const glm::vec3 shaded{0, 0, 2.5f}, open{0, 0, -3.0f};
  struct Case {
    const char* what;
    glm::vec3 at;
    bool darkens;
    int casters;  // the ground and the crate, or the ground alone
  } cases[] = {
      {"in view", {0, 2, 2.5f}, true, 2},
      {"above the camera, out of its sight", {0, 25, 2.5f}, true, 2},
      {"beside the view (which reaches 31 m out at 30 m deep)", {35, 2, 0}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crate->parent()->setPosition(c.at);
    drawFrame();
    const int dark = brightness(at(*cam, shaded)), lit = brightness(at(*cam, open));
    EXPECT_GT(lit, 300);
    if (c.darkens) EXPECT_LT(dark, lit * 7 / 10);
    else EXPECT_NEAR(dark, lit, 3);
    EXPECT_EQ(renderer->scene().lastStats().shadowCasters, c.casters);
  }
}

// A strip 0.4 m wide and 2 m tall in two bones: the lower half follows the
// root, the upper half the joint at 1 m.
std::shared_ptr<eng::Mesh> strip(int strayBone = -1) {
  auto mesh = std::make_shared<eng::Mesh>("Strip");
  std::vector<glm::vec3> v;
  std::vector<eng::BoneWeight> w;
  for (int row = 0; row <= 4; ++row) {
    const float y = row * 0.5f;
    for (float x : {-0.2f, 0.2f}) {
      v.emplace_back(x, y, 0);
      eng::BoneWeight bw;
      bw.bones = {row <= 2 ? 0 : 1, 0, 0, 0};
      if (row == 4 && strayBone >= 0) bw.bones[0] = strayBone;
      bw.weights = {1, 0, 0, 0};
      w.push_back(bw);
    }
  }
  mesh->setVertices(v);
  mesh->setBoneWeights(w);
  std::vector<int> tris;
  for (int row = 0; row < 4; ++row) {
    const int a = row * 2;
    // Facing -z (towards the camera): clockwise seen from there.
    tris.insert(tris.end(), {a, a + 2, a + 3, a + 3, a + 1, a});
  }
  mesh->setTriangles(tris);
  mesh->recalculateNormals();
  mesh->setBindPoses({glm::mat4(1.0f), glm::inverse(glm::translate(glm::mat4(1.0f), {0, 1, 0}))});
  return mesh;
}

TEST_F(EffectsRender, ASkinnedStripBendsWithItsBoneAndStrayBoneIndicesStayPut) {
  eng::Camera* cam = addCamera(kBlack);
  cam->object()->setPosition({0, 1, -5});
  eng::Object* root = engine->createObject("Figure");
  eng::Object* joint = engine->createObject("Joint", root);
  joint->setLocalPosition({0, 1, 0});
  auto* skin = root->addComponent<eng::SkinnedMeshRenderer>();
  skin->sharedMesh = strip();
  skin->bones = {root, joint};
  skin->updateWhenOffscreen = true;
  auto red = std::make_shared<eng::Material>(eng::Shader::find("Unlit/Color"), "Red");
  red->setColor("_Color", {1, 0, 0, 1});
  skin->setSharedMaterial(red);

  drawFrame();
  EXPECT_GT(at(*cam, {0, 1.8f, 0}).r, 200) << "upright in the bind pose";
  joint->setLocalEulerAngles({0, 0, 90});  // the upper half turns to lie along -x
  drawFrame();
  EXPECT_EQ(at(*cam, {0, 1.8f, 0}).r, 0);
  EXPECT_GT(at(*cam, {-0.8f, 1.0f, 0}).r, 200);
  EXPECT_GT(at(*cam, {0, 0.5f, 0}).r, 200) << "the lower half stays with the root";

  eng::LogCapture log;
  skin->sharedMesh = strip(7);
  drawFrame();
  drawFrame();
  EXPECT_GT(at(*cam, {0, 1.95f, 0}).r, 200) << "vertices naming bone 7 of 2 stay where the mesh has them";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "names bone 7 of 2"));
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 1);
}

TEST_F(EffectsRender, SkinnedStripsDrawnInOneFrameEachBendWithTheirOwnBones) {
  eng::Camera* cam = addCamera(kBlack);
  cam->object()->setPosition({0, 1, -5});
  struct Figure {
    float x, turn;  // where it stands; how far its joint turns about z
    glm::vec4 colour;
    eng::Object* joint = nullptr;
  } figures[] = {{-1.5f, 90, {1, 0, 0, 1}}, {0, 0, {0, 1, 0, 1}}, {1.5f, -90, {0, 0, 1, 1}}};
  for (Figure& f : figures) {
    eng::Object* root = engine->createObject("Figure");
    root->setPosition({f.x, 0, 0});
    f.joint = engine->createObject("Joint", root);
    f.joint->setLocalPosition({0, 1, 0});
    f.joint->setLocalEulerAngles({0, 0, f.turn});
    auto* skin = root->addComponent<eng::SkinnedMeshRenderer>();
    skin->sharedMesh = strip();
    skin->bones = {root, f.joint};
    skin->updateWhenOffscreen = true;
    auto look = std::make_shared<eng::Material>(eng::Shader::find("Unlit/Color"), "Look");
    look->setColor("_Color", f.colour);
    skin->setSharedMaterial(look);
  }
  drawFrame();
  auto shows = [&](const glm::ivec4& p, const glm::vec4& c) {
    return (p.r > 200) == (c.r > 0) && (p.g > 200) == (c.g > 0) && (p.b > 200) == (c.b > 0);
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.x);
    // The upper half lies along -x for a turn of 90 degrees, along +x for -90, upright for none.
    const float side = f.turn > 0 ? -0.8f : f.turn < 0 ? 0.8f : 0.0f;
    EXPECT_TRUE(shows(at(*cam, {f.x + side, f.turn != 0 ? 1.0f : 1.8f, 0}), f.colour)) << "the upper half";
    EXPECT_TRUE(shows(at(*cam, {f.x, 0.5f, 0}), f.colour)) << "the lower half";
    if (f.turn != 0) {
      EXPECT_EQ(at(*cam, {f.x, 1.8f, 0}), glm::ivec4(0, 0, 0, 255)) << "nothing upright";
    }
  }
}

// A mesh whose every vertex follows one bone at full weight is drawn by a
// shader that reads that bone alone: the picture, and the shadow it casts, are
// those of the weighted blend (here the same bone twice at half weight).
TEST_F(EffectsRender, AStripOnOneBoneAVertexIsDrawnAsTheBlendOfItsBonesDrawsIt) {
  eng::Camera* cam = addCamera(kBlack);
  cam->object()->setPosition({0, 2, -5});
  cam->object()->setEulerAngles({15, 0, 0});
  eng::Object* sun = engine->createObject("Sun");
  sun->setEulerAngles({45, -70, 0});
  auto* light = sun->addComponent<eng::Light>();
  light->type = eng::LightType::Directional;
  light->shadows = eng::LightShadows::Soft;
  eng::QualitySettings::of(*engine).setLevel(3);
  eng::addFallbackLook(*engine->createObject("Ground"), eng::PrimitiveType::Cube, {8, 0.1f, 8}, {0.8f, 0.8f, 0.8f, 1});
  eng::Object* root = engine->createObject("Figure");
  root->setPosition({0, 0.05f, 0});
  eng::Object* joint = engine->createObject("Joint", root);
  joint->setLocalPosition({0, 1, 0});
  joint->setLocalEulerAngles({20, 0, 45});
  auto* skin = root->addComponent<eng::SkinnedMeshRenderer>();
  skin->bones = {root, joint};
  skin->updateWhenOffscreen = true;
  skin->shadowCasting = eng::ShadowCasting::TwoSided;  // the strip has one face
  skin->setSharedMaterial(std::make_shared<eng::Material>(eng::Shader::standard(), "Skin"));

  const std::shared_ptr<eng::Mesh> rigid = strip();
  auto halves = std::make_shared<eng::Mesh>(*rigid);
  std::vector<eng::BoneWeight> split = rigid->boneWeights();
  for (eng::BoneWeight& w : split) {
    w.bones[1] = w.bones[0];
    w.weights = {0.5f, 0.5f, 0, 0};
  }
  halves->setBoneWeights(split);
  auto blended = std::make_shared<eng::Mesh>(*rigid);
  std::vector<eng::BoneWeight> mixed = rigid->boneWeights();
  mixed[4].bones = {0, 1, 0, 0};
  mixed[4].weights = {0.7f, 0.3f, 0, 0};
  blended->setBoneWeights(mixed);

  eng::GpuCache& cache = renderer->scene().cache();
  EXPECT_TRUE(cache.mesh(rigid)->rigid());
  EXPECT_FALSE(cache.mesh(halves)->rigid());
  EXPECT_FALSE(cache.mesh(blended)->rigid());

  skin->setEnabled(false);
  drawFrame();
  const std::vector<eng::Color32> empty = frame->pixels32();
  skin->setEnabled(true);
  skin->sharedMesh = halves;
  drawFrame();
  const std::vector<eng::Color32> blend = frame->pixels32();
  skin->sharedMesh = rigid;
  drawFrame();
  const std::vector<eng::Color32>& one = frame->pixels32();
  ASSERT_EQ(one.size(), blend.size());
  int differ = 0, shown = 0;
  for (size_t i = 0; i < one.size(); ++i) {
    differ += std::memcmp(&one[i], &blend[i], sizeof(eng::Color32)) != 0;
    shown += std::memcmp(&one[i], &empty[i], sizeof(eng::Color32)) != 0;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(shown, 5000);
  EXPECT_EQ(renderer->scene().lastStats().shadowTriangles, 12 + 8) << "the ground and the strip cast";
}

// Two terrains side by side whose heights and colours run on across the border.
TEST_F(EffectsRender, NeighbouringTerrainsAreShadedAcrossTheirBorderAsInsideEither) {
  eng::Camera* cam = addCamera(kBlack);
  cam->object()->setPosition({64, 60, 32});
  cam->object()->setEulerAngles({90, 0, 0});
  eng::Object* sun = engine->createObject("Sun");
  sun->setEulerAngles({40, 70, 0});
  sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
  auto picture = [](glm::vec4 c) {
    auto t = std::make_shared<eng::Texture2D>(2, 2);
    t->fill(c);
    return t;
  };
  for (int cell = 0; cell < 2; ++cell) {
    auto data = std::make_shared<eng::TerrainData>();
    data->setHeightmapResolution(33);
    data->setSize({64, 20, 64});
    eng::Grid<float> h(33, 33);
    for (int z = 0; z < 33; ++z)
      for (int x = 0; x < 33; ++x) {
        const float wx = cell * 64.0f + x * 2.0f, wz = z * 2.0f;
        h.at(z, x) = 0.5f + 0.3f * std::sin(wx * 0.07f) * std::cos(wz * 0.05f);
      }
    data->setHeights(0, 0, h);
    eng::TerrainLayer grass, sand;
    grass.diffuse = picture({0.3f, 0.6f, 0.2f, 1});
    sand.diffuse = picture({0.8f, 0.7f, 0.5f, 1});
    data->setTerrainLayers({grass, sand});
    data->setAlphamapResolution(32);
    eng::AlphaMap a(32, 32, 2);
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        const float w = std::clamp((cell * 64.0f + x * 64.0f / 31.0f) / 128.0f, 0.0f, 1.0f);
        a.at(z, x, 0) = 1 - w;
        a.at(z, x, 1) = w;
      }
    data->setAlphamaps(0, 0, a);
    eng::Object* o = engine->createObject("Terrain" + std::to_string(cell));
    o->setPosition({cell * 64.0f, 0, 0});
    o->addComponent<eng::Terrain>()->setTerrainData(data);
  }
  drawFrame();
  // Along a row of pixels across the border: the step across it is no larger than the steps beside it.
  const glm::ivec2 border = screenOf(*cam, {64, 10, 32});
  auto step = [&](int x) {
    const glm::ivec4 a = pixel(x, border.y), b = pixel(x + 1, border.y);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  int inside = 0;
  for (int dx = 4; dx < 40; ++dx) inside = std::max({inside, step(border.x - dx), step(border.x + dx)});
  int across = 0;
  for (int dx = -2; dx <= 2; ++dx) across = std::max(across, step(border.x + dx));
  EXPECT_GT(brightness(pixel(border.x, border.y)), 100);
  EXPECT_LE(across, inside + 2);
}

TEST_F(EffectsRender, GrassGrowsOnTheGrassMapNearTheCameraWhileTheTerrainDrawsFoliage) {
  addCamera(kBlack)->object()->setPosition({32, 1.2f, 4});  // low over the ground, looking along +z
  eng::Object* sun = engine->createObject("Sun");
  sun->setEulerAngles({50, 20, 0});
  sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
  auto data = std::make_shared<eng::TerrainData>();
  data->setHeightmapResolution(33);
  data->setSize({64, 10, 64});
  eng::DetailPrototype blade;
  blade.healthyColor = {0, 0, 1, 1};  // blue, to tell the blades from the ground
  blade.dryColor = {0, 0, 0.8f, 1};
  blade.minHeight = 0.4f;
  blade.maxHeight = 1.0f;
  data->setDetailResolution(32, 8);
  data->setDetailPrototypes({blade});
  data->setDetailLayer(0, 0, 0, eng::Grid<int>(32, 32, 1));
  eng::Object* o = engine->createObject("Meadow");
  auto* terrain = o->addComponent<eng::Terrain>();
  terrain->setTerrainData(data);
  terrain->detailObjectDistance = 30;
  auto bluePixels = [&] {
    int n = 0;
    for (int y = 0; y < 720; y += 4)
      for (int x = 0; x < 1280; x += 4) {
        const glm::ivec4 p = pixel(x, y);
        n += p.b > 60 && p.b > 2 * p.g && p.b > 2 * p.r;
      }
    return n;
  };
  drawFrame();
  EXPECT_GT(bluePixels(), 500);
  terrain->drawTreesAndFoliage = false;
  drawFrame();
  EXPECT_EQ(bluePixels(), 0);
}

}  // namespace
}  // namespace render_test
