// A scene written to a file and read back into a fresh engine is the same scene.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/scene_writer.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;
namespace sf = eng::scene_file;

// A game-side component holding a template, as scene components do.
class RocketSpawner : public Component {
  ENG_TYPE(RocketSpawner, Component)
 public:
  // Only the plain values are described here. The rocket handle needs an object reference in the
  // file and is added by registerSpawner instead.
  static void describe(TypeBuilder<RocketSpawner>& b) { b.field("count", &RocketSpawner::count).field("label", &RocketSpawner::label); }
  // Holds a template, not an object of the scene, so the writer has to bring that template along
  // for the handle to be alive after reading.
  Handle<Object> rocket;
  int count = 1;
  std::string label;
};

// Adds the rocket attribute to the component's type once per process: the static is initialised on
// the first call, and later calls find it done. It belongs to the type and not to an engine, so
// the engine that reads the scene knows it too. It must run before a spawner is written or read,
// or the rocket would not be part of the text.
void registerSpawner() {
  static const bool done = [] {
    sf::addAttribute(typeOf<RocketSpawner>(), sf::objectAttribute<RocketSpawner>("rocket", &RocketSpawner::rocket));
    return true;
  }();
  (void)done;
}

std::shared_ptr<AnimatorController> smallController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Small";
  c->parameters = {{"bRun", AnimatorParameterType::Bool, 0}, {"speed", AnimatorParameterType::Float, 1.5f}};
  AnimatorLayer l;
  l.name = "Body";
  l.states = {{"Idle", 2, 1, true, "", {}}, {"Run", 0.8f, 1.2f, true, "moving", {}}};
  AnimatorTransition t;
  t.from = 0;
  t.to = 1;
  t.duration = 0.25f;
  t.conditions = {{"bRun", ConditionMode::If, 0}};
  l.transitions = {t};
  c->layers = {l};
  return c;
}

// Fills the engine with seven root objects that between them use many component types, shared
// assets, references between objects and a template. Values are mostly set away from the usual
// ones, since a field lost on the way would otherwise come back as its default and go unnoticed.
// The assets are local shared pointers, reachable afterwards only through the components that hold
// them.
void buildScene(Engine& e) {
  // Defined without naming an engine, so the material can find this shader by name again when the
  // second engine reads it.
  Shader::define("Test/RoundTrip", 2450, {{"_Kolor", ShaderPropertyType::Color, glm::vec4(1)}});
  auto tex = std::make_shared<Texture2D>(4, 4);
  tex->name = "Brick";
  // The half green is stored in eight bits as 128, which is why the test expects 128 / 255 back
  // and not 0.5.
  tex->setPixel(1, 2, {1, 0.5f, 0, 1});
  tex->filterMode = FilterMode::Point;
  tex->wrapMode = TextureWrap::Clamp;
  auto road = std::make_shared<Material>(Shader::find("Test/RoundTrip"), "Road");
  road->setColor({0.25f, 0.5f, 0.75f, 1});
  road->setColor("_Kolor", {1, 0, 0, 1});
  // Not among the properties the shader defines above, yet a value set on the material has to
  // survive all the same.
  road->setFloat("_Transparency", 0.3f);
  road->setMainTexture(tex);
  road->setMainTextureScale({2, 4});
  road->setRenderQueue(3100);
  auto mesh = std::make_shared<Mesh>("Quad");
  mesh->setVertices({{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}});
  mesh->setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->setTriangles({0, 1, 2, 2, 3, 0});
  // The triangles wind so that the normals point along +y: edges (1, 0, 0) and (1, 0, -1) have the
  // cross product (0, 1, 0). The test checks the first normal for that.
  mesh->recalculateNormals();
  // The count is raised before the second part is filled. The same six indices are then split, one
  // triangle to each part.
  mesh->setSubMeshCount(2);
  mesh->setTriangles({0, 1, 2}, 0);
  mesh->setTriangles({2, 3, 0}, 1);
  auto wind = std::make_shared<AudioClip>("wind", 3.5f);
  auto avatar = std::make_shared<Avatar>();
  avatar->name = "Humanoid";
  avatar->bones = {{HumanBone::Hips, "Hips"}};

  // Made as a template, so it is not one of the scene's roots. Only the spawner's handle below
  // leads to it from the scene.
  Object* rocket = e.createTemplate("Rocket");
  rocket->addComponent<MeshFilter>()->setSharedMesh(mesh);
  rocket->addComponent<MeshRenderer>()->setSharedMaterial(road);
  auto* trail = e.createTemplate("Trail", rocket)->addComponent<ParticleSystemRenderer>();
  trail->trailMaterial = road;

  Object* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->setLocalPosition({0, 1.5f, -10});
  // Turned 20 degrees about y after a pitch of 10 degrees about x. The turn does not change the
  // height of the forward vector, so its y is -sin(10 degrees).
  cam->setLocalRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));
  auto* c = cam->addComponent<Camera>();
  c->fieldOfView = 70;
  c->clearFlags = ClearFlags::SolidColor;
  c->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  c->rect = {0, 0, 0.5f, 1};
  cam->addComponent<AudioListener>();

  Object* sun = e.createObject("Sun");
  auto* light = sun->addComponent<Light>();
  light->type = LightType::Directional;
  light->color = {1, 0.9f, 0.8f, 1};
  light->intensity = 1.2f;

  Object* body = e.createObject("Body");
  body->setLayer(Layers::fromName("Character"));
  Object* hips = e.createObject("Hips", body);
  hips->setLocalScale({2, 2, 2});
  Object* helmet = e.createObject("Helmet", hips);
  helmet->setActive(false);
  auto* an = body->addComponent<Animator>();
  an->setController(smallController());
  an->avatar = avatar;
  an->applyRootMotion = true;
  auto* skin = body->addComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = mesh;
  // The same material in both slots: after reading, the two must again be one object and not two
  // equal ones.
  skin->setSharedMaterials({road, road});
  // The gap in the middle is deliberate input: dropping it would move the helmet from slot 2 to
  // slot 1 and break the mesh's bone indices.
  skin->bones = {hips, nullptr, helmet};
  skin->rootBone = hips;
  skin->updateWhenOffscreen = true;

  Object* speaker = e.createObject("Speaker");
  speaker->setStatic(true);
  auto* src = speaker->addComponent<AudioSource>();
  src->clip = wind;
  src->loop = true;
  src->playOnAwake = false;
  src->spatialBlend = 1;
  src->maxDistance = 50;
  src->rolloffMode = AudioRolloff::Linear;
  // A disabled component has to be read back disabled, and not merely present.
  speaker->addComponent<ParticleSystem>()->setEnabled(false);

  Object* skyObj = e.createObject("Sky");
  auto* sky = skyObj->addComponent<Sky>();
  sky->hour = 6.3f;
  sky->timeRuns = false;
  sky->sunLight = sun;

  registerSpawner();
  auto* sp = e.createObject("Spawner")->addComponent<RocketSpawner>();
  sp->rocket = rocket;
  sp->count = 20;
  // Quotes, ampersand and angle brackets have meaning in XML and must be escaped on writing and
  // restored on reading.
  sp->label = "rockets & \"grenades\" <20>";

  RenderSettings& rs = RenderSettings::of(e);
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  rs.fogEndDistance = 250;
  rs.fogColor = {0.5f, 0.6f, 0.7f, 1};
  rs.skybox = std::make_shared<Material>(Shader::find("Skybox/Procedural"), "Sky");

  auto* line = e.createObject("Line")->addComponent<LineRenderer>();
  line->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  line->startColor = {1, 0, 0, 1};
}

// Joins the logged messages one to a line, to be shown when a check on the log fails.
std::string lines(const LogCapture& log) {
  std::string out;
  for (const auto& e : log.entries()) out += e.message + "\n";
  return out;
}

TEST(SceneFileRoundTrip, WrittenSceneReadsBackTheSame) {
  LogCapture log;
  std::string first;
  {
    // This engine ends with the block, so the text is all that passes on to the second one; no
    // object of the first can stand in for something the file lost.
    Engine a;
    buildScene(a);
    first = sf::SceneWriter::writeScene(*a.activeScene(), &RenderSettings::of(a));
  }
  // The capture was opened before the scene was built, so this covers building and writing. The
  // same count after reading covers all three.
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << lines(log) << first;

  auto file = sf::SceneFile::parse(first, "written.xml");
  ASSERT_NE(file, nullptr);
  Engine b;
  const std::vector<Object*> roots = file->instantiate(b);
  // Main Camera, Sun, Body, Speaker, Sky, Spawner and Line. The Rocket template is read too but is
  // not a root of the scene.
  ASSERT_EQ(roots.size(), 7u);
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << lines(log) << first;

  Object* cam = b.find("Main Camera");
  ASSERT_NE(cam, nullptr);
  Camera* c = Camera::main(b);
  ASSERT_NE(c, nullptr) << "the camera ran its enabled hook and is found by its tag";
  EXPECT_EQ(c->fieldOfView, 70);
  EXPECT_EQ(c->clearFlags, ClearFlags::SolidColor);
  EXPECT_EQ(c->backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(c->rect, (RectF{0, 0, 0.5f, 1}));
  EXPECT_EQ(cam->localPosition(), glm::vec3(0, 1.5f, -10));
  EXPECT_NEAR(cam->forward().y, -std::sin(glm::radians(10.0f)), 1e-5);
  EXPECT_NE(AudioListener::current(b), nullptr);

  auto* light = b.find("Sun")->getComponent<Light>();
  EXPECT_EQ(light->type, LightType::Directional);
  EXPECT_EQ(light->color, glm::vec4(1, 0.9f, 0.8f, 1));

  Object* body = b.find("Body");
  EXPECT_EQ(Layers::name(body->layer()), "Character");
  Object* hips = body->findChild("Hips");
  Object* helmet = body->findDeepChild("Helmet");
  EXPECT_EQ(hips->localScale(), glm::vec3(2));
  EXPECT_FALSE(helmet->activeSelf());
  auto* skin = body->getComponent<SkinnedMeshRenderer>();
  ASSERT_EQ(skin->bones.size(), 3u);
  EXPECT_EQ(skin->bones[0].get(), hips);
  EXPECT_EQ(skin->bones[1].get(), nullptr) << "an empty bone slot keeps its place";
  EXPECT_EQ(skin->bones[2].get(), helmet);
  EXPECT_EQ(skin->rootBone.get(), hips);
  EXPECT_TRUE(skin->updateWhenOffscreen);
  ASSERT_EQ(skin->sharedMaterials().size(), 2u);
  EXPECT_EQ(skin->sharedMaterials()[0], skin->sharedMaterials()[1]) << "one material, shared";
  const auto road = skin->sharedMaterials()[0];
  EXPECT_EQ(road->name, "Road");
  EXPECT_EQ(road->shader()->name(), "Test/RoundTrip");
  EXPECT_EQ(road->renderQueue(), 3100);
  EXPECT_EQ(road->getColor("_Kolor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(road->getFloat("_Transparency"), 0.3f);
  EXPECT_EQ(road->mainTextureScale(), glm::vec2(2, 4));
  auto tex = std::dynamic_pointer_cast<Texture2D>(road->mainTexture());
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->filterMode, FilterMode::Point);
  EXPECT_EQ(tex->getPixel(1, 2), glm::vec4(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(skin->sharedMesh->subMeshCount(), 2);
  EXPECT_EQ(skin->sharedMesh->triangles(1), (std::vector<int>{2, 3, 0}));
  EXPECT_NEAR(skin->sharedMesh->normals()[0].y, 1, 1e-6);

  auto* an = body->getComponent<Animator>();
  ASSERT_NE(an->controller(), nullptr);
  EXPECT_TRUE(an->applyRootMotion);
  // Nothing sets the parameter in this engine, so the value is the start value from the controller
  // in the file.
  EXPECT_EQ(an->getFloat("speed"), 1.5f);
  EXPECT_EQ(an->controller()->layers[0].states[1].tag, "moving");
  // The avatar stores only the bone's name, and the animator finds the object of that name under
  // Body.
  EXPECT_EQ(an->boneTransform(HumanBone::Hips), hips);

  auto* src = b.find("Speaker")->getComponent<AudioSource>();
  EXPECT_EQ(src->clip->length, 3.5f);
  EXPECT_EQ(src->rolloffMode, AudioRolloff::Linear);
  EXPECT_EQ(src->maxDistance, 50);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FALSE(b.find("Speaker")->getComponent<ParticleSystem>()->enabled());
  EXPECT_TRUE(b.find("Speaker")->isStatic());
  EXPECT_EQ(b.find("Sky")->getComponent<Sky>()->sunLight.get(), b.find("Sun"));
  // The hour passes through decimal text, so it is compared with a small tolerance.
  EXPECT_NEAR(b.find("Sky")->getComponent<Sky>()->hour, 6.3f, 1e-6);
  EXPECT_EQ(b.find("Line")->getComponent<LineRenderer>()->positions.size(), 3u);

  auto* sp = b.find("Spawner")->getComponent<RocketSpawner>();
  EXPECT_EQ(sp->count, 20);
  EXPECT_EQ(sp->label, "rockets & \"grenades\" <20>");
  ASSERT_TRUE(sp->rocket.alive());
  EXPECT_TRUE(sp->rocket->isTemplate()) << "the template came along";
  // The file gives out the same template the handle points to, so reading did not build a second
  // one.
  EXPECT_EQ(sp->rocket.get(), file->findTemplate(b, "Rocket"));
  Object* fired = b.instantiate(sp->rocket.get());
  // The copy uses the very material that the skinned body holds, which shows that assets are
  // shared across templates and scene objects after reading.
  EXPECT_EQ(fired->getComponent<MeshRenderer>()->sharedMaterial(), road);
  EXPECT_EQ(fired->findChild("Trail")->getComponent<ParticleSystemRenderer>()->trailMaterial, road);

  // The fired copy has to be gone before the scene is written again, or it would appear in the
  // text as an extra root. Immediate removal is used as no step runs in between.
  b.destroyImmediate(fired);
  const RenderSettings& rs = RenderSettings::of(b);
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.fogMode, FogMode::Linear);
  EXPECT_EQ(rs.fogEndDistance, 250);
  ASSERT_NE(rs.skybox, nullptr);
  EXPECT_EQ(rs.skybox->shader()->name(), "Skybox/Procedural");

  // Comparing the whole text also catches what the checks above do not name, such as order, number
  // format or a field written in only one of the two passes.
  const std::string second = sf::SceneWriter::writeScene(*b.activeScene(), &rs);
  EXPECT_EQ(second, first) << "writing what was read gives the same text";
}

}  // namespace
