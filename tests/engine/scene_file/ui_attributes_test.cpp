// UI layouts as scene files: event bindings of controls (to an object of the
// file or by path), references to components and reference fields, sprites
// by name, and the faults logged and skipped.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/texture.h"
#include "engine/scene_file/attributes.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/scene_writer.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace sf = eng::scene_file;
using namespace eng::ui;

// Records the calls its bindings make, and names a text it points at.
class Panel : public eng::Component {
  ENG_TYPE(Panel, eng::Component)
 public:
  // Makes the methods callable by name from a binding. Close is bound directly, while Say and
  // Slide each take one Variant and convert it themselves. A failed conversion records "?" or -1,
  // so a wrong argument type shows up in `calls`.
  static void describe(eng::TypeBuilder<Panel>& b) {
    b.method("Close", &Panel::Close);
    b.method("Say", 1, [](Panel& p, std::span<const eng::Variant> a) -> eng::Variant {
      p.calls.push_back("say " + eng::fromVariant<std::string>(a[0]).value_or("?"));
      return {};
    });
    b.method("Slide", 1, [](Panel& p, std::span<const eng::Variant> a) -> eng::Variant {
      // std::to_string writes a float with six decimals, so 0.5 is recorded as "slide 0.500000".
      p.calls.push_back("slide " + std::to_string(eng::fromVariant<float>(a[0]).value_or(-1)));
      return {};
    });
  }
  void Close() { calls.push_back("close"); }
  std::vector<std::string> calls;
  // Filled from the attribute label="#label" through the attribute that the fixture adds, as
  // describe() does not list it.
  eng::Handle<Text> label;
};

// Targets are given as "#id" or as a path of names, and &quot; puts a quote inside an attribute.
// Slide has no parentheses, so it receives the slider's own value. The raw string needs the xml
// delimiter, because a call such as Close() followed by a quote would end a plain one.
const char* kLayout = R"xml(<scene>
  <texture name="Dot" width="4" height="4" format="RGBA32" fill="1 0 0 1"/>
  <sprite name="Dot" texture="Dot" rect="0 0 4 4"/>
  <object id="panel" name="Panel">
    <Canvas/>
    <Panel label="#label"/>
    <object id="label" name="Label"><Text text="hi"/></object>
    <object name="Close"><Button onClick="#panel:Panel.Close()"/></object>
    <object name="Hello"><Button onClick="Panel:Panel.Say(&quot;hello&quot;)"/></object>
    <object id="track" name="Track">
      <Image sprite="Dot"/>
      <Slider handleRect="#handle" targetGraphic="#track" onValueChanged="#panel:Panel.Slide"/>
      <object id="handle" name="Handle"><RectTransform/></object>
    </object>
    <object name="Touch"><Image/><EventTrigger pointerDown="#panel:Panel.Say(&quot;down&quot;)" pointerUp="#panel:Panel.Close()"/></object>
  </object>
</scene>)xml";

class SceneFileUi : public testing::Test {
 protected:
  SceneFileUi() {
    eng::ui::registerUiTypes();
    // The constructor runs for each test, but a static's initialiser runs once per process, so the
    // attribute is added to the type a single time.
    static const bool registered = [] {
      sf::addAttribute(eng::typeOf<Panel>(), sf::componentAttribute<Panel, Text>("label", &Panel::label));
      return true;
    }();
    (void)registered;
  }
  // Returns the first root, or null when the text does not parse or holds no objects. The file is
  // kept in a member, so it stays alive while the test uses what was built from it.
  eng::Object* build(const char* text) {
    file = sf::SceneFile::parse(text, "layout.xml");
    if (!file) return nullptr;
    auto roots = file->instantiate(engine);
    return roots.empty() ? nullptr : roots.front();
  }
  // Members are destroyed in reverse order: the file goes first, then the engine, and the log
  // last, so it still captures what the engine logs while shutting down.
  eng::LogCapture log;
  eng::Engine engine;
  std::shared_ptr<sf::SceneFile> file;
};

TEST_F(SceneFileUi, BindingsReferencesAndSpritesAreRead) {
  eng::Object* root = build(kLayout);
  ASSERT_NE(root, nullptr);
  auto* panel = root->getComponent<Panel>();
  ASSERT_TRUE(panel->label.get());
  EXPECT_EQ(panel->label->text(), "hi");
  root->findChild("Close")->getComponent<Button>()->press();
  root->findChild("Hello")->getComponent<Button>()->press();
  auto* slider = root->findChild("Track")->getComponent<Slider>();
  EXPECT_EQ(slider->handleRect(), root->findChild("Track/Handle")->getComponent<RectTransform>());
  EXPECT_EQ(slider->targetGraphic(), root->findChild("Track")->getComponent<Image>()) << "a reference field takes the component that fits";
  // Changing the value fires onValueChanged, which passes 0.5 to Slide.
  slider->setValue(0.5f);
  eng::ui::PointerEventData e;
  auto* trigger = root->findChild("Touch")->getComponent<EventTrigger>();
  // The handlers are called directly, so no pointer input or layout pass is needed.
  trigger->onPointerDown(e);
  trigger->onPointerUp(e);
  // The order is that of the presses above: two buttons, the slider, then pointer down and up. The
  // "?" of a failed conversion would show here.
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"close", "say hello", "slide 0.500000", "say down", "close"}));
  auto* image = root->findChild("Track")->getComponent<Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name, "Dot");
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
}

TEST_F(SceneFileUi, BadBindingsAndReferencesAreLoggedAndSkipped) {
  // Each line breaks one rule: an id that no object has, text that is no binding, a target without
  // a method, a reference without '#', and an id whose object carries a Panel but no Text.
  eng::Object* root = build(R"xml(<scene>
    <object name="Panel">
      <Panel label="#nowhere"/>
      <object name="A"><Button onClick="no binding here"/></object>
      <object name="B"><Button onClick="#panel"/></object>
      <object name="C"><Slider handleRect="label"/></object>
      <object id="plain" name="D"><Panel label="#plain"/></object>
    </object>
  </scene>)xml");
  ASSERT_NE(root, nullptr) << "the layout is read as far as it goes";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "nowhere"));
  EXPECT_TRUE(log.contains("no binding here"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "#panel"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "handleRect"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "has no Text")) << "an object without the component named";
  // A skipped binding leaves the button with no call at all, not with an empty one.
  EXPECT_EQ(root->findChild("A")->getComponent<Button>()->onClick.persistentCalls().size(), 0u);
  EXPECT_FALSE(root->getComponent<Panel>()->label.get());
}

TEST_F(SceneFileUi, WrittenBindingsReadBackTheSame) {
  eng::Object* root = build(kLayout);
  ASSERT_NE(root, nullptr);
  sf::SceneWriter writer;
  writer.addObject(root);
  const std::string text = writer.write();
  // At least one binding must be written with an id as its target, so the writer has to give the
  // object that same id for the text to read back.
  EXPECT_NE(text.find("onClick=\"#"), std::string::npos) << text;
  // A second engine keeps the reread objects apart from the first ones, so the press below can
  // only be recorded by the new panel.
  eng::Engine other;
  auto again = sf::SceneFile::parse(text, "again.xml");
  ASSERT_NE(again, nullptr);
  auto roots = again->instantiate(other);
  ASSERT_EQ(roots.size(), 1u);
  roots.front()->findChild("Close")->getComponent<Button>()->press();
  EXPECT_EQ(roots.front()->getComponent<Panel>()->calls, std::vector<std::string>{"close"});
}

}  // namespace
