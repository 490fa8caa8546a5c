// A scene file as the content of a scene, and templates from a file.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_file/scene_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace sf = eng::scene_file;

// Filled both by Probe's hooks and by the scene-loaded callback, so one list shows how they
// interleave. It outlives a test, so the test clears it first.
std::vector<std::string> g_trace;

class Probe : public eng::Component {
  ENG_TYPE(Probe, eng::Component)
 public:
  static void describe(eng::TypeBuilder<Probe>& b) { b.field("label", &Probe::label); }
  std::string label;
  void onCreate() override {
    // The camera is looked up on the same object and its field read here, so ":fov=45" appears
    // only if the Camera is already added and its attribute already set when this hook runs.
    auto* cam = object()->getComponent<eng::Camera>();
    g_trace.push_back("created:" + label + (cam ? ":fov=" + std::to_string(static_cast<int>(cam->fieldOfView)) : ""));
  }
  void onStart() override { g_trace.push_back("started:" + label); }
};

const char* kGarage = R"(<scene>
  <material name="Paint" color="0 1 0 1"/>
  <template name="Crate" tag="Items">
    <MeshRenderer materials="Paint"/>
    <object name="Lid" position="0 1 0"/>
  </template>
  <object name="Garage Camera" tag="MainCamera">
    <Camera fieldOfView="45"/>
    <Probe label="camera"/>
    <object name="Spot" active="false">
      <Probe label="spot"/>
    </object>
  </object>
</scene>)";

TEST(SceneFileRegistration, AFileIsASceneContent) {
  // The result is dropped; the call is made so that the type is known before the file's Probe
  // elements are built.
  eng::typeOf<Probe>();
  g_trace.clear();
  auto file = sf::SceneFile::parse(kGarage, "garage.xml");
  ASSERT_NE(file, nullptr);
  eng::Engine engine;
  std::vector<std::string> loaded;
  engine.onSceneLoaded([&](eng::Scene& s, eng::LoadMode) {
    loaded.push_back(s.name());
    g_trace.push_back("loaded");
  });
  file->registerAsScene(engine, "Garage");
  EXPECT_TRUE(engine.hasScene("Garage"));
  // This only asks for the load. The content is built and the callback runs inside the step that
  // follows, which is why `loaded` is checked after it.
  engine.loadScene("Garage", eng::LoadMode::Single);
  engine.step(1.0f / 60);
  ASSERT_EQ(loaded, std::vector<std::string>{"Garage"});
  eng::Object* cam = engine.find("Garage Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->scene()->name(), "Garage");
  EXPECT_EQ(eng::Camera::main(engine)->fieldOfView, 45);
  // Starts come one frame after the load. "spot" leaves no entry at all, neither created nor
  // started, because its object is inactive.
  engine.step(1.0f / 60);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"created:camera:fov=45", "loaded", "started:camera"}))
      << "hooks see every field already set; an inactive child waits";

  // Loading the scene again builds it again; the templates are made once.
  eng::Object* crate = file->findTemplate(engine, "Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->isTemplate());
  // A Single load replaces the scene's objects, yet the template pointer must stay the same.
  engine.loadScene("Garage", eng::LoadMode::Single);
  engine.step(1.0f / 60);
  EXPECT_EQ(file->findTemplate(engine, "Crate"), crate);
  // glm::quat takes w first, so this is the identity rotation. Lid sits at (0, 1, 0) under a root
  // placed at (5, 0, 0), which gives (5, 1, 0).
  eng::Object* copy = engine.instantiate(crate, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(copy->name(), "Crate(Clone)");
  EXPECT_EQ(copy->tag(), "Items");
  EXPECT_EQ(copy->findChild("Lid")->position(), glm::vec3(5, 1, 0));
  // Pointers are compared: the copy shares the file's own material and does not get a duplicate.
  EXPECT_EQ(copy->getComponent<eng::MeshRenderer>()->sharedMaterial(), file->assets().find<eng::Material>("Paint"));

  eng::Engine other;
  EXPECT_NE(file->findTemplate(other, "Crate"), nullptr) << "each engine gets its own templates";
  EXPECT_NE(file->findTemplate(other, "Crate"), crate);
}

TEST(SceneFileRegistration, AnAssetsFileHasNoObjects) {
  // The capture starts before the parse, so the warning is caught whether reading or instantiating
  // logs it.
  eng::LogCapture log;
  auto file = sf::SceneFile::parse("<assets><object name='x'/></assets>", "lib.xml");
  ASSERT_NE(file, nullptr);
  eng::Engine engine;
  EXPECT_TRUE(file->instantiate(engine).empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "ignored"));
}

}  // namespace
