// UI layouts as scene files: controls call methods of the file's objects,
// references to components and objects come from "#id", and a drop-down's
// options are listed; what is read writes back the same.
#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/scene_writer.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;
namespace sf = eng::scene_file;

// A panel as game code writes one: references to a label and an object, and
// methods the buttons call.
class CountingPanel : public Component {
  ENG_TYPE(CountingPanel, Component)
 public:
  // handleField lets both handles be set from "#id" attributes and be written out again, so this
  // type needs no separately added attribute.
  static void describe(TypeBuilder<CountingPanel>& b) {
    handleField(b, "label", &CountingPanel::label);
    handleField(b, "window", &CountingPanel::window);
    b.method("Bump", &CountingPanel::Bump);
    b.method("Say", 1, [](CountingPanel& p, std::span<const Variant> a) -> Variant {
      p.said.push_back(fromVariant<std::string>(a[0]).value_or("?"));
      return {};
    });
    b.method("Pick", 1, [](CountingPanel& p, std::span<const Variant> a) -> Variant {
      // An object argument arrives as an Entity pointer and is narrowed to Object. A failed
      // conversion, a null and an entity of another kind all end as "picked nothing".
      auto* o = dynamic_cast<Object*>(fromVariant<Entity*>(a[0]).value_or(nullptr));
      p.said.push_back(o ? "picked " + o->name() : "picked nothing");
      return {};
    });
  }
  void Bump() { ++bumps; }
  Handle<ui::Text> label;
  Handle<Object> window;
  int bumps = 0;
  std::vector<std::string> said;
};

// One onClick holds three calls separated by ';', which run from left to right. The caption is
// shared: the panel's label and the drop-down's captionText both name "#caption". Window is
// inactive, yet a reference and a call argument can still name it.
constexpr const char* kPanel = R"xml(<scene version="1">
  <object id="canvas" name="Canvas">
    <Canvas/>
    <object id="panel" name="Panel">
      <RectTransform sizeDelta="400 300 0"/>
      <CountingPanel label="#caption" window="#window"/>
      <object id="caption" name="Caption"><RectTransform/><Image/><Text text="Hello"/></object>
      <object id="window" name="Window" active="false"><RectTransform/></object>
      <object name="Go">
        <RectTransform/><Image/>
        <Button onClick="#panel:CountingPanel.Bump(); #panel:CountingPanel.Say('it''s'); #panel:CountingPanel.Pick(#window)"/>
      </object>
      <object name="Choice">
        <RectTransform/><Image/>
        <Dropdown options="EASY|NORMAL|SURVIVAL" captionText="#caption" onValueChanged="Canvas/Panel:CountingPanel.Bump()"/>
      </object>
    </object>
  </object>
</scene>)xml";

TEST(UiSceneFile, ControlsCallTheFilesObjectsAndReferencesFindTheirComponents) {
  LogCapture log;
  Engine engine;
  // Makes the type known by name before the file that uses it is instantiated.
  typeOf<CountingPanel>();
  auto file = sf::SceneFile::parse(kPanel, "panel.xml");
  ASSERT_TRUE(file);
  file->instantiate(engine);
  auto* panel = engine.find("Canvas/Panel")->getComponent<CountingPanel>();
  ASSERT_TRUE(panel);
  // The label field takes the Text, not the Image that comes first on its object.
  ASSERT_TRUE(panel->label);
  // The file says "Hello", but the drop-down puts its chosen option into its caption. No value is
  // given, so that is option 0, "EASY".
  EXPECT_EQ(panel->label->text(), "EASY") << "the drop-down's caption (the same text) shows its chosen option";
  ASSERT_TRUE(panel->window);
  EXPECT_EQ(panel->window->name(), "Window");

  engine.find("Canvas/Panel/Go")->getComponent<ui::Button>()->press();
  EXPECT_EQ(panel->bumps, 1);
  // Bump leaves nothing in `said`, so three calls give two entries. The doubled quote in 'it''s'
  // is not folded into one.
  EXPECT_EQ(panel->said, (std::vector<std::string>{"it''s", "picked Window"}))
      << "single quotes hold the text as it is written; an object of the file can be the argument";

  auto* choice = engine.find("Canvas/Panel/Choice")->getComponent<ui::Dropdown>();
  ASSERT_EQ(choice->options().size(), 3u);
  EXPECT_EQ(choice->optionText(2), "SURVIVAL");
  // Option 1 is "NORMAL". The change runs the bound Bump once, taking the count from 1 to 2, and
  // rewrites the caption.
  choice->setValue(1);
  EXPECT_EQ(panel->bumps, 2) << "a call by path from a root";
  EXPECT_EQ(panel->label->text(), "NORMAL") << "the caption shows the chosen option";
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);

  // Written and read again: the same text.
  const std::string first = sf::SceneWriter::writeScene(*engine.activeScene());
  Engine again;
  auto reread = sf::SceneFile::parse(first, "written.xml");
  ASSERT_TRUE(reread);
  reread->instantiate(again);
  EXPECT_EQ(sf::SceneWriter::writeScene(*again.activeScene()), first);
}

TEST(UiSceneFile, BadCallsAndReferencesAreLoggedAndSkipped) {
  LogCapture log;
  Engine engine;
  typeOf<CountingPanel>();
  auto file = sf::SceneFile::parse(R"xml(<scene>
    <object id="p" name="P">
      <CountingPanel label="caption" window="#missing"/>
      <Button onClick="no call here"/>
    </object>
  </scene>)xml", "bad.xml");
  ASSERT_TRUE(file);
  // Instantiating goes on past the bad attributes: the object and both its components exist, and
  // only the faulty values are left unset.
  file->instantiate(engine);
  auto* panel = engine.find("P")->getComponent<CountingPanel>();
  EXPECT_FALSE(panel->label);
  EXPECT_FALSE(panel->window);
  EXPECT_TRUE(engine.find("P")->getComponent<ui::Button>()->onClick.persistentCalls().empty());
  EXPECT_TRUE(log.contains("bad.xml:3")) << "the label without '#'";
  EXPECT_TRUE(log.contains("missing"));
  EXPECT_TRUE(log.contains("bad.xml:4"));
}

}  // namespace
