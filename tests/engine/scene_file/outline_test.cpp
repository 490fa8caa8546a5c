// A scene file read without building it: where each object stands by the
// file's positions, rotations and scales through its parents, its tag and
// line, its components' attribute texts; and the first class or field name
// the type registry does not know, told with its line.
#include "engine/log.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/scene_file/scene_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace sf = eng::scene_file;

glm::vec3 placeOf(const sf::SceneFile::OutlineObject& o) { return glm::vec3(o.localToWorld * glm::vec4(0, 0, 0, 1)); }

TEST(SceneFileOutline, TellsWhereEachObjectStandsWithoutBuildingIt) {
  const char* text = R"(<scene>
  <object name="Yard" position="100 0 50" rotation="0 90 0" scale="2 2 2">
    <BoxCollider size="10 1 20"/>
    <object name="Shed" tag="Terrain" position="5 0 0"/>
  </object>
  <object name="Lone"/>
</scene>)";
  auto file = sf::SceneFile::parse(text, "yard.xml");
  ASSERT_NE(file, nullptr);
  const auto outline = file->outline();
  ASSERT_EQ(outline.size(), 3u);
  EXPECT_EQ(outline[0].name, "Yard");
  EXPECT_EQ(outline[0].line, 2);
  EXPECT_EQ(outline[0].parent, -1);
  ASSERT_NE(outline[0].component("BoxCollider"), nullptr);
  EXPECT_EQ(*outline[0].component("BoxCollider")->attribute("size"), "10 1 20");
  EXPECT_EQ(outline[0].component("BoxCollider")->line, 3);
  EXPECT_EQ(outline[0].component("Camera"), nullptr);
  // The child 5 m along the parent's x, turned a quarter right and scaled by 2: 10 m along -z.
  EXPECT_EQ(outline[1].name, "Shed");
  EXPECT_EQ(outline[1].tag, "Terrain");
  EXPECT_EQ(outline[1].parent, 0);
  const glm::vec3 shed = placeOf(outline[1]);
  EXPECT_NEAR(shed.x, 100, 1e-4f);
  EXPECT_NEAR(shed.z, 40, 1e-4f);
  EXPECT_EQ(placeOf(outline[2]), glm::vec3(0.0f));
  EXPECT_TRUE(sf::SceneFile::parse("<assets/>", "lib.xml")->outline().empty());
}

TEST(SceneFileOutline, TheFirstUnknownClassOrFieldIsToldWithItsLine) {
  struct Case {
    const char* text;
    const char* found;  // empty: every name is known
  } cases[] = {
      {"<scene>\n<object name=\"a\"><BoxCollider size=\"1 1 1\" isTrigger=\"true\" enabled=\"false\"/></object>\n</scene>", ""},
      {"<scene>\n<object name=\"a\">\n  <BoxColider/>\n</object>\n</scene>", "f.xml:3: unknown component class 'BoxColider'"},
      {"<scene>\n<object name=\"a\"><object name=\"b\">\n<BoxCollider sise=\"1 1 1\"/></object></object>\n</scene>",
       "f.xml:3: BoxCollider has no field 'sise'"},
      {"<scene>\n<template name=\"t\">\n<Camera fieldOfView=\"40\"/><Nothing/></template>\n</scene>",
       "f.xml:3: unknown component class 'Nothing'"},
      {"<scene>\n<object name=\"a\"><NavMeshSurface buildOnCreate=\"true\"/></object>\n</scene>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = sf::SceneFile::parse(c.text, "f.xml");
    ASSERT_NE(file, nullptr);
    const std::optional<std::string> found = file->firstUnknownName();
    EXPECT_EQ(found.value_or(""), c.found);
  }
}

// A surface that builds when it is created does so over its whole tree, so
// the objects of the file's later roots find the mesh when they are created.
class MeshProbe : public eng::Component {
  ENG_TYPE(MeshProbe, eng::Component)
 public:
  bool foundMesh = false;
  void onCreate() override {
    eng::NavHit hit;
    foundMesh = eng::NavWorld::of(object()->engine()).samplePosition(object()->position(), 2, eng::kNavAllAreas, hit);
  }
};

TEST(SceneFileOutline, ASurfaceBuiltOnCreationCoversItsTreeForTheRootsThatFollow) {
  eng::typeOf<MeshProbe>();
  const char* text = R"(<scene>
  <object name="Island">
    <NavMeshSurface buildOnCreate="true"/>
    <object name="Ground" position="0 -0.5 0"><BoxCollider size="40 1 40"/></object>
    <object name="Off" active="false" position="100 -0.5 0"><BoxCollider size="40 1 40"/></object>
  </object>
  <object name="OnIt" position="5 0.5 5"><MeshProbe/></object>
  <object name="Beside" position="100 0.5 0"><MeshProbe/></object>
</scene>)";
  auto file = sf::SceneFile::parse(text, "island.xml");
  ASSERT_NE(file, nullptr);
  eng::Engine engine;
  file->instantiate(engine);
  EXPECT_TRUE(engine.find("Island")->getComponent<eng::NavMeshSurface>()->hasData());
  EXPECT_TRUE(engine.find("OnIt")->getComponent<MeshProbe>()->foundMesh);
  EXPECT_FALSE(engine.find("Beside")->getComponent<MeshProbe>()->foundMesh) << "an inactive child is no ground";
}

}  // namespace
