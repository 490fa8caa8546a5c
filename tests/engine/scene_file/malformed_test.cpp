// Bad scene files: refused when they do not parse, otherwise read with every fault logged and skipped.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/sky.h"
#include "engine/scene_file/scene_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace sf = eng::scene_file;

// Scene files with faults are fed to the reader at three depths. Text that is not well formed or
// has the wrong root gives no file at all. Text that parses gives a file whose bad values, names
// and references are each logged and left out while their neighbours are kept. Texture paths are
// resolved against the folder of the file that names them, and those leading out of it are
// refused. A LogCapture is opened before each read, since the messages are half of what is
// checked.
TEST(SceneFileMalformed, DocumentsThatDoNotParseAreRefused) {
  struct Case {
    const char* what;
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"unclosed element", "<scene>\n<object name=\"a\">\n</scene>", "bad.xml:3: not a well-formed scene file"},
      {"empty text", "", "not a well-formed scene file"},
      {"other root", "<html><body/></html>", "root element is <html>"},
      {"binary junk", "\x89PNG\r\n\x1a\n\x01\x02", "not a well-formed scene file"},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    // The name passed to parse only labels the messages; no file of that name is opened here.
    EXPECT_EQ(sf::SceneFile::parse(c.text, "bad.xml"), nullptr) << c.what;
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.logged)) << c.what;
  }
}

TEST(SceneFileMalformed, BadPartsAreLoggedAndSkipped) {
  // The messages checked below carry line numbers counted from this first line, so a line added
  // near the top of the text shifts them: Broken is on 3, Bad on 4 and Warp on 7.
  const char* text = R"(<scene version="1">
  <material name="Red" color="1 0 0"/>
  <material name="Broken" color="red-ish"/>
  <mesh name="Bad"><vertices>0 0 0 1 1</vertices></mesh>
  <controller name="Loose"><layer name="L"><state name="A"/><transition from="A" to="Nowhere"/></layer></controller>
  <object name="Cam" layer="NoSuchLayer" position="1 2">
    <Warp speed="9"/>
    <Camera fieldOfView="wide" farClipPlane="500" bogus="1" clearFlags="Sideways"/>
    <MeshRenderer materials="Red|Missing"/>
    <Sky sunLight="#nobody" hour="7"/>
    <Renderer enabled="maybe"/>
    <shape/>
  </object>
</scene>)";
  eng::LogCapture log;
  auto file = sf::SceneFile::parse(text, "parts.xml");
  ASSERT_NE(file, nullptr) << "a file that parses is read";
  EXPECT_NE(file->assets().find<eng::Material>("Red"), nullptr);
  EXPECT_EQ(file->assets().find<eng::Material>("Red")->color(), glm::vec4(1, 0, 0, 1)) << "three numbers: opaque";
  EXPECT_NE(file->assets().find<eng::Material>("Broken"), nullptr) << "a bad value leaves the default";
  // Five numbers do not divide into groups of three, and the whole mesh is dropped. The material
  // above lost only its colour, because it is still usable with the default.
  EXPECT_EQ(file->assets().find<eng::Mesh>("Bad"), nullptr);
  auto loose = file->assets().find<eng::AnimatorController>("Loose");
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(loose->layers[0].transitions.empty()) << "a transition to a missing state is dropped";

  // Assets can be looked up as soon as the file is parsed, while objects come into being only
  // here, in an engine. The log was opened before both steps and so holds the faults of either.
  eng::Engine engine;
  const auto roots = file->instantiate(engine);
  ASSERT_EQ(roots.size(), 1u);
  eng::Object* cam = roots[0];
  // An unknown layer name leaves layer 0, and a position of two numbers is dropped whole, not
  // filled up with a zero.
  EXPECT_EQ(cam->layer(), 0);
  EXPECT_EQ(cam->localPosition(), glm::vec3(0));
  auto* c = cam->getComponent<eng::Camera>();
  ASSERT_NE(c, nullptr) << "the good component after an unknown one";
  EXPECT_EQ(c->farClipPlane, 500) << "good values next to bad ones are kept";
  EXPECT_EQ(c->fieldOfView, 60);
  EXPECT_EQ(c->clearFlags, eng::ClearFlags::Skybox);
  EXPECT_TRUE(cam->getComponent<eng::MeshRenderer>()->sharedMaterials().empty()) << "a list with a missing name is not half set";
  // The hour is kept although the sun reference beside it names no object and stays empty.
  EXPECT_EQ(cam->getComponent<eng::Sky>()->hour, 7);
  EXPECT_FALSE(cam->getComponent<eng::Sky>()->sunLight.alive());

  // Fragments of the messages, one or more for each fault planted above; their order in the log is
  // not checked.
  for (const char* expected : {"parts.xml:3: bad value 'red-ish' for 'color'", "parts.xml:4: <vertices> needs groups of 3",
                               "'Nowhere'", "layer' of object", "'position' of object",
                               "parts.xml:7: unknown component class 'Warp'", "'wide' for 'fieldOfView'",
                               "Camera has no field 'bogus'", "'Sideways' for 'clearFlags'", "no material named 'Missing'",
                               "which is no object of the file", "'maybe' for 'enabled'",
                               "unknown component class 'shape'"})
    EXPECT_TRUE(log.contains(expected)) << expected;
}

TEST(SceneFileMalformed, TextureFilesMustStayInTheFilesFolder) {
  testing_support::TempDir dir;
  eng::Texture2D px(1, 1);
  px.fill({1, 1, 1, 1});
  const auto png = px.encodeToPng();
  // Opening an output stream does not create folders, so they must be there before the images are
  // written. This call makes maps as well.
  std::filesystem::create_directories(dir.path() / "maps" / "textures");
  // Both images are valid, and secret.png lies one folder above the scene file. When it fails to
  // load, the cause is its path and not its bytes.
  for (const char* name : {"secret.png", "maps/textures/ok.png"}) {
    std::ofstream out(dir.path() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before load
  // reads it.
  std::ofstream(dir.path() / "maps" / "map.xml") << R"(<assets>
  <texture name="Ok" file="textures/ok.png"/>
  <texture name="Up" file="../secret.png"/>
  <texture name="Root" file="/etc/passwd"/>
  <texture name="Gone" file="textures/none.png"/>
</assets>)";
  eng::LogCapture log;
  auto file = sf::SceneFile::load(dir.path() / "maps" / "map.xml");
  ASSERT_NE(file, nullptr);
  auto ok = file->assets().find<eng::Texture2D>("Ok");
  ASSERT_NE(ok, nullptr);
  // The path is kept as the file wrote it, relative to the file's folder, not as the full path on
  // disk.
  EXPECT_EQ(ok->sourceFile, "textures/ok.png");
  EXPECT_EQ(file->assets().find<eng::Texture2D>("Up"), nullptr);
  EXPECT_EQ(file->assets().find<eng::Texture2D>("Root"), nullptr);
  // This path stays inside the folder, so it is reported as unreadable, not as refused. None of
  // the three failures stops the file from loading.
  EXPECT_EQ(file->assets().find<eng::Texture2D>("Gone"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "'../secret.png' is refused"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "'/etc/passwd' is refused"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "'textures/none.png' could not be read"));
}

}  // namespace
