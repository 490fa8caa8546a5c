// Asset bundles packed from a folder: scenes by name, templates and assets by
// name, unloading with what they made, and the bytes that are refused.
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"
#include "engine/bundle/bundle_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::AssetBundle;
namespace bundle = eng::bundle;

// Counts root templates only: a template's children, such as Crate's Lid, have a parent and add
// nothing. The condition is a bool, so each object adds 0 or 1.
int templateCount(eng::Engine& engine) {
  int n = 0;
  engine.forEachObjectIncludingTemplates([&](eng::Object* o) { n += o->isTemplate() && !o->parent(); });
  return n;
}

// The temporary folder is gone once this returns, so the bytes must hold the whole bundle by
// themselves. EXPECT is used because gtest's ASSERT macros need a void function. If packing fails,
// the result is an empty vector, which the loader refuses, and the callers' null checks then stop
// the test.
std::vector<uint8_t> packedHarbour() {
  testing_support::TempDir dir;
  bundle_test::writeHarbour(dir.path());
  auto bytes = bundle::packFolder(dir.path());
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<uint8_t>{});
}

// The steps build on one another in one engine: what is made from the bundle while it is loaded is
// looked at again after the unload, to tell what goes with the bundle from what stays.
TEST(AssetBundle, ScenesTemplatesAndAssetsComeFromThePackedBundle) {
  eng::Engine engine;
  auto b = AssetBundle::loadFromMemory(engine, packedHarbour(), "harbour");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->scenePaths(), std::vector<std::string>{"scenes/Additive_harbour.xml"});
  EXPECT_EQ(b->sceneNames(), std::vector<std::string>{"Additive_harbour"});
  EXPECT_TRUE(engine.hasScene("Additive_harbour"));

  // The scene builds with its texture read from the bundle and a material of the template file.
  engine.loadScene("Additive_harbour", eng::LoadMode::Additive);
  // One frame runs between asking for the scene and looking for its objects.
  engine.step(1.0f / 60);
  eng::Object* pier = engine.find("Pier");
  ASSERT_NE(pier, nullptr);
  const auto& mats = pier->getComponent<eng::MeshRenderer>()->sharedMaterials();
  // "Deck|Paint" gives two slots: Deck is defined in the scene file, Paint in templates/props.xml.
  // The size is asserted because both slots are indexed below.
  ASSERT_EQ(mats.size(), 2u);
  ASSERT_NE(mats[0]->mainTexture(), nullptr);
  // planks.png is written 8 by 4; unequal sides would show up swapped dimensions.
  EXPECT_EQ(mats[0]->mainTexture()->width(), 8);
  EXPECT_EQ(mats[0]->mainTexture()->height(), 4);
  ASSERT_NE(mats[1], nullptr);
  EXPECT_EQ(mats[1]->color(), glm::vec4(0, 0, 1, 1));

  // "Crate" is both a template and a material: the template comes first.
  auto crate = b->loadAssetWithSubAssets("Crate");
  // Size 1 means that the material also named Crate is not added as a second result.
  ASSERT_EQ(crate.size(), 1u);
  eng::Object* tpl = eng::asTemplate(crate.front());
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(tpl->tag(), "Items");
  EXPECT_EQ(b->loadAsset("Crate").has_value(), true);
  EXPECT_EQ(eng::asTemplate(*b->loadAsset("Crate")), tpl) << "a template is made once";
  // glm::quat takes w first, so this is no rotation. Lid sits at (0, 1, 0) inside Crate, and with
  // the copy placed at (3, 0, 0) it lands at (3, 1, 0).
  eng::Object* copy = engine.instantiate(tpl, {3, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->findChild("Lid")->position(), glm::vec3(3, 1, 0));

  // A texture comes with the sprites cut from it; text and binary assets by name.
  auto tex = b->loadAssetWithSubAssets("CrateTex");
  // The order matters to the checks below: the texture is at index 0 and its sprite at index 1.
  // get_if gives null when the variant holds another type, so a wrong order fails without
  // throwing.
  ASSERT_EQ(tex.size(), 2u);
  EXPECT_NE(std::get_if<std::shared_ptr<eng::Texture2D>>(&tex[0]), nullptr);
  auto* icon = std::get_if<std::shared_ptr<eng::Sprite>>(&tex[1]);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->name, "CrateIcon");
  EXPECT_EQ(eng::asTemplate(tex[0]), nullptr) << "a texture is no template";
  auto heights = b->loadAsset("heights");
  ASSERT_TRUE(heights.has_value());
  // The zero byte and the 255 show that binary content is neither cut at a terminator nor altered
  // as text.
  EXPECT_EQ(std::get<std::shared_ptr<const eng::TextAsset>>(*heights)->bytes, (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_FALSE(b->loadAsset("Nothing").has_value());
  ASSERT_EQ(b->textAssets().size(), 1u) << "binary assets are not text assets";
  EXPECT_EQ(b->textAssets()[0]->text(), "function OnMapStarted() {}");
  // Seven in all: Crate, start, heights, CrateTex, CrateIcon, and the materials Paint and Crate.
  // What the scene file itself defines (Planks, Deck, Gull) is not among them.
  EXPECT_EQ(b->loadAllAssets().size(), 1u + 1u + 1u + 1u + 1u + 2u) << "template, text, binary, texture, sprite, materials";

  // Unloading destroys every template the bundle made (the scene's own too) and forgets its scene.
  eng::Handle<eng::Object> tplHandle(tpl);
  // The handle above is taken before the unload because the raw pointer tpl cannot tell whether
  // its object still exists; after the unload tpl must not be dereferenced. The instantiated copy
  // is no template and does not count.
  ASSERT_EQ(templateCount(engine), 2) << "Crate, and Gull of the scene file";
  b->unload();
  EXPECT_FALSE(tplHandle.alive());
  EXPECT_EQ(templateCount(engine), 0);
  EXPECT_FALSE(engine.hasScene("Additive_harbour"));
  EXPECT_TRUE(engine.sceneNames().empty());
  // An unloaded bundle still answers calls, with empty lists and no asset.
  EXPECT_FALSE(b->isLoaded());
  EXPECT_TRUE(b->sceneNames().empty());
  EXPECT_FALSE(b->loadAsset("Crate").has_value());
  EXPECT_TRUE(b->textAssets().empty());
  // Objects in scenes belong to their scenes: the copy and the loaded map stay, materials intact.
  EXPECT_EQ(engine.find("Crate(Clone)"), copy);
  // The copy's renderer still shows Paint's blue, so a material in use must outlive the unloading
  // of the bundle it came from.
  EXPECT_EQ(copy->getComponent<eng::MeshRenderer>()->sharedMaterial()->color(), glm::vec4(0, 0, 1, 1));
  EXPECT_NE(engine.find("Pier"), nullptr);
  b->unload();  // harmless twice
}

// Each case spoils one thing and must give a null bundle, an error that names the cause, and an
// engine with no scene registered.
TEST(AssetBundle, CorruptOrUnsafeBundlesAreRefusedWithALogLine) {
  const std::vector<uint8_t> good = packedHarbour();
  // value() throws if the archive cannot be written, so a mistake in the table cannot pass for a
  // refused bundle.
  auto zip = [](bundle::ZipEntries entries) { return bundle::writeZip(entries).value(); };
  auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::string scene = "<scene><object name=\"A\"/></scene>";
  // Wraps the body in a valid root element, so that only the entry under test is at fault.
  auto manifest = [&](std::string_view body) {
    return bytes(std::string("<bundle version=\"1\">") + std::string(body) + "</bundle>");
  };
  // "what" labels a failed check; "logged" is the piece of the error line that must appear, so a
  // refusal for the wrong reason fails too.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    const char* logged;
  };
  // The path "text/../../escape.txt" goes one folder down and two up, so it ends outside the root.
  // Its case packs escape.txt as well, so a missing entry cannot be the reason. The other unsafe
  // names are not in their archives, yet "unsafe entry" is expected and not "which the archive
  // lacks": a bad name has to be reported ahead of a missing entry.
  const Case cases[] = {
      {"no archive", bytes("definitely not a zip"), "no readable archive"},
      {"empty bytes", {}, "no readable archive"},
      {"cut-off archive", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "refused"},
      {"no manifest", zip({{"scenes/A.xml", bytes(scene)}}), "has no manifest"},
      {"manifest not XML", zip({{"bundle.xml", bytes("<bundle><scene")}}), "not well-formed"},
      {"manifest of another kind", zip({{"bundle.xml", bytes("<scene/>")}}), "not <bundle>"},
      {"entry missing", zip({{"bundle.xml", manifest("<scene file=\"scenes/A.xml\"/>")}}), "which the archive lacks"},
      {"entry with no file", zip({{"bundle.xml", manifest("<text name=\"x\"/>")}}), "names no file"},
      {"entry climbing out", zip({{"bundle.xml", manifest("<text file=\"text/../../escape.txt\"/>")}, {"escape.txt", bytes("x")}}),
       "unsafe entry 'text/../../escape.txt'"},
      {"entry with '..'", zip({{"bundle.xml", manifest("<scene file=\"../A.xml\"/>")}}), "unsafe entry '../A.xml'"},
      {"absolute entry", zip({{"bundle.xml", manifest("<binary file=\"/etc/passwd\"/>")}}), "unsafe entry"},
      {"drive-letter entry", zip({{"bundle.xml", manifest("<binary file=\"C:/boot.ini\"/>")}}), "unsafe entry"},
      {"scene that does not parse", zip({{"bundle.xml", manifest("<scene file=\"A.xml\"/>")}, {"A.xml", bytes("<scene><object>")}}),
       "scene 'A.xml' does not parse"},
      {"scene that is an assets file", zip({{"bundle.xml", manifest("<scene file=\"A.xml\"/>")}, {"A.xml", bytes("<assets/>")}}),
       "not a scene"},
      {"template file that does not parse",
       zip({{"bundle.xml", manifest("<templates file=\"t.xml\"/>")}, {"t.xml", bytes("<html/>")}}), "template file 't.xml' does not parse"},
  };
  // A new engine and log capture for each case keep one case's messages or scenes from deciding
  // another.
  for (const Case& c : cases) {
    eng::Engine engine;
    eng::LogCapture log;
    EXPECT_EQ(AssetBundle::loadFromMemory(engine, c.data, "broken"), nullptr) << c.what;
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.logged)) << c.what;
    EXPECT_TRUE(engine.sceneNames().empty()) << c.what << ": nothing of a refused bundle is registered";
  }
}

// The manifest's order is zeta, Intro, mid; sorting by name would give Intro, mid, zeta, so a
// sorted list fails here.
TEST(AssetBundle, TextAssetsKeepTheManifestOrder) {
  const auto text = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // Entries without a name take the file's stem, such as zeta. alpha.txt is listed twice, as the
  // binary blob and as the text Intro, so one archive entry can serve two assets. Its literal is
  // split after the byte-order mark because "a" is a hex digit and would be read as part of the
  // last \x escape.
  auto data = bundle::writeZip({
                                   {"bundle.xml", text(R"(<bundle version="1">
  <text file="scripts/zeta.txt"/>
  <binary name="blob" file="scripts/alpha.txt"/>
  <text name="Intro" file="scripts/alpha.txt"/>
  <text file="scripts/mid.txt"/>
  <future file="scripts/mid.txt"/>
</bundle>)")},
                                   {"scripts/zeta.txt", text("z")},
                                   {"scripts/alpha.txt", text("\xEF\xBB\xBF" "a")},
                                   {"scripts/mid.txt", text("m")},
                               })
                  .value();
  eng::Engine engine;
  eng::LogCapture log;
  auto b = AssetBundle::loadFromMemory(engine, data, "pack");
  ASSERT_NE(b, nullptr);
  // An unknown element costs only a warning; the bundle loads and the known entries around it
  // still count.
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "unknown manifest element <future>"));
  std::vector<std::string> seen;
  for (const auto& t : b->textAssets()) seen.push_back(t->name + "=" + t->text());
  EXPECT_EQ(seen, (std::vector<std::string>{"zeta=z", "Intro=a", "mid=m"})) << "manifest order; a byte-order mark is dropped";
}

// A scene's texture names are relative to the scene's own folder, here maps/, so "../secret.png"
// would reach the file at the archive's root.
TEST(AssetBundle, TexturesNamedOutsideTheirFolderAreNotRead) {
  const auto text = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // A real image is packed at the target, so neither a missing file nor a failed decode can
  // explain why the texture is not there.
  eng::Texture2D secret(2, 2);
  auto data = bundle::writeZip({
                                   {"bundle.xml", text(R"(<bundle><scene file="maps/Island.xml"/></bundle>)")},
                                   {"maps/Island.xml", text(R"(<scene>
  <texture name="Stolen" file="../secret.png"/>
  <object name="Rock"/>
</scene>)")},
                                   {"secret.png", secret.encodeToPng()},
                               })
                  .value();
  eng::Engine engine;
  eng::LogCapture log;
  auto b = AssetBundle::loadFromMemory(engine, data, "island");
  ASSERT_NE(b, nullptr) << "a bad texture reference is a fault of the file, not of the bundle";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "file name '../secret.png' is refused"));
  EXPECT_EQ(b->loadAsset("Stolen"), std::nullopt);
  // The scene stays on offer although one of its textures was refused.
  EXPECT_EQ(b->sceneNames(), std::vector<std::string>{"Island"});
}

// A scene registered in the ordinary way wins over a bundle's scene of the same name. The bundle
// still loads, with a warning, and must remember that this name is not its own to remove.
TEST(AssetBundle, AKnownSceneNameIsNotTakenOver) {
  eng::Engine engine;
  int builtIn = 0;
  engine.registerScene("Additive_harbour", [&](eng::Engine&, eng::Scene&) { ++builtIn; });
  eng::LogCapture log;
  auto b = AssetBundle::loadFromMemory(engine, packedHarbour(), "harbour");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "'Additive_harbour' is already known"));
  b->unload();
  ASSERT_TRUE(engine.hasScene("Additive_harbour")) << "unloading leaves the scene it did not register";
  engine.loadScene("Additive_harbour", eng::LoadMode::Additive);
  engine.step(1.0f / 60);
  // The counter shows that the built-in builder ran, and the missing Pier that the bundle's scene
  // was not built.
  EXPECT_EQ(builtIn, 1);
  EXPECT_EQ(engine.find("Pier"), nullptr);
}

TEST(AssetBundle, ABundlesSceneTakesThePlaceOfAStandInUntilItUnloads) {
  eng::Engine engine;
  int standIn = 0;
  engine.registerStandInScene("Additive_harbour", [&](eng::Engine&, eng::Scene&) { ++standIn; });
  eng::LogCapture log;
  auto b = AssetBundle::loadFromMemory(engine, packedHarbour(), "harbour");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "its scene 'Additive_harbour' takes the place of the built-in stand-in"));
  engine.loadScene("Additive_harbour", eng::LoadMode::Additive);
  engine.step(1.0f / 60);
  EXPECT_NE(engine.find("Pier"), nullptr);
  EXPECT_EQ(standIn, 0);
  // The loaded map is removed first, so that the load below asks for the name afresh.
  engine.unloadScene("Additive_harbour");
  b->unload();
  EXPECT_TRUE(engine.isStandInScene("Additive_harbour"));
  engine.loadScene("Additive_harbour", eng::LoadMode::Additive);
  engine.step(1.0f / 60);
  EXPECT_EQ(standIn, 1);
}

// The bundle is declared outside the block and the engine inside it, so the engine is destroyed
// first while the bundle lives on.
TEST(AssetBundle, ABundleMayOutliveItsEngine) {
  std::shared_ptr<AssetBundle> b;
  {
    eng::Engine engine;
    b = AssetBundle::loadFromMemory(engine, packedHarbour(), "harbour");
    ASSERT_NE(b, nullptr);
    // Makes the template while the engine exists, so that the bundle has already handed one out
    // when that engine goes.
    ASSERT_NE(eng::asTemplate(*b->loadAsset("Crate")), nullptr);
  }
  // Crate names both a template and a material. With the engine gone the template is passed over,
  // and the lookup falls through to the material.
  auto crate = b->loadAsset("Crate");
  ASSERT_TRUE(crate.has_value());
  EXPECT_EQ(eng::asTemplate(*crate), nullptr) << "no engine to make templates in: the material of that name is found";
  EXPECT_TRUE(b->loadAsset("Paint").has_value()) << "assets stay readable";
  // Both the unload and the destructor run with no engine left; getting through them without a
  // crash is the check.
  b->unload();
  b.reset();
}

}  // namespace
