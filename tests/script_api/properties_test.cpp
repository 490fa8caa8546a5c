// Property reads and writes of object values on a headless scene: the
// common table on every kind of handle, a scene object's own variables, the
// tables of what other handles hold, and the not-supported errors of a
// handle that holds nothing.

#include "case_table.h"

#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/svm_object.h"
#include "script_api/property_tables.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// Fixture for the property tests. Each test gets its own engine and scene, built here before the
// body runs, so changes do not leak from one test to the next; within one test they stay from one
// run() to the following one, and tests that loop over cases must reset what a case may have
// altered.
class Properties : public BuiltinTest {
 public:
  // The names given here are the ones kPrelude looks up. Renaming an object here without changing
  // the prelude leaves the script variable for it without its object.
  Properties() {
    manager();  // binds the script language to the engine's scene
    crate = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Crate");
    crate->setPosition({1, 2, 3});
    auto* box = crate->addComponent<eng::BoxCollider>();
    // The collider sits one unit above the crate's own position, so bounds taken from the collider
    // differ from any guess based on the transform: y runs from 2 + 1 - 1 = 2 to 4, while the
    // crate itself is at y = 2.
    box->setCenter({0, 1, 0});
    box->setSize({2, 2, 2});
    engine.createObject("Kid")->setPosition({5, 0, 0});
    label = engine.createObject("Label");
    label->addComponent<eng::ui::Text>();
    picture = engine.createObject("Picture");
    picture->addComponent<eng::ui::Image>();
  }

  // The objects every case finds by name: c the crate, k a plain object at
  // (5, 0, 0), e an empty handle (the crate's parent), a an array, m a new material.
  static constexpr const char* kPrelude =
      "c = findGameObjectByName(\"Crate\"); k = findGameObjectByName(\"Kid\"); e = c.parent; "
      "a = makeArray(10, 20, 30); m = createMaterial(); "
      "i = getComponent(findGameObjectByName(\"Picture\"), \"Image\"); "
      "t = getComponent(findGameObjectByName(\"Label\"), \"Text\"); ";

  // Borrowed pointers into the engine's scene; the fixture does not delete them. Once a test has
  // destroyed the crate and stepped the engine, this pointer must not be used again, though a
  // script handle made earlier from its id may be.
  eng::Object* crate = nullptr;
  eng::Object* label = nullptr;
  eng::Object* picture = nullptr;
};

// The crate's box has its centre at (1, 3, 3) in the world, half size 1.
const ExpressionCase kCommonReads[] = {
    {"c.position", "(1.00, 2.00, 3.00)"},
    {"c.origin", "(1.00, 2.00, 3.00)"},
    {"c.position.y", "2"},
    {"c.localScale.z", "1"},
    {"c.forward", "(0.00, 0.00, 1.00)"},
    {"c.min", "(0.00, 2.00, 2.00)"},
    {"c.maxY", "4"},
    {"c.minZ", "2"},
    {"k.minX", "NULL"},  // no collider
    {"c.godPath", "NULL"},
    {"c.name", "Crate"},
    {"c.classname", "GameObject"},
    {"a.classname", "Array"},
    {"m.classname", "Material"},
    {"i.classname", "ErrorClass"},
    {"t.classname", "Text"},
    {"e.classname", "ErrorClass"},
    {"c.layer", "0"},
    {"c.tag", "Untagged"},
    {"c.childCount", "0"},
    {"c.firstChild.classname", "ErrorClass"},
    {"c.parent == 1", "1"},  // a root's parent is an empty handle, true as every object value
    {"c.target", ""},        // a Null value
    {"c.leader", "NULL"},
    {"c.onTriggerEnter", "NULL"},
    // Without a transform: vectors are zero, components none, Euler components 0.
    {"a.position", "(0.00, 0.00, 0.00)"},
    // A dotted read takes the vector's component; the dotted entry itself is
    // reached by name.
    {"e.position.x", "0"},
    {"getObjectProperty(e, \"position.x\")", "NULL"},
    {"e.eulerAngles.y", "0"},
    {"e.localEulerAngles.z", "0"},
    {"getObjectProperty(m, \"localScale.x\")", "NULL"},
    {"a.childCount", "0"},
    {"a.tag", ""},
    // A scene object's unknown names are its own variables; a material's are none.
    {"c.colour", "NULL"},
    {"m.colour", "NULL"},
    {"a.size", "3"},
};

// Reads the common names through handles of different kinds: scene object, array, material,
// components and an empty handle. A value that is missing must come out as the fallback in the
// table, for instance NULL for c.godPath or a zero vector for a.position.
TEST_F(Properties, CommonReadsOnEveryKindOfHandle) {
  expectPrinted(*this, kCommonReads, kPrelude);
  // A fallback must also be silent here. The front() in the message is evaluated only when the
  // check fails, so an empty problem list does not lead to reading its first element.
  EXPECT_TRUE(problems().empty()) << problems().front();
}

// One write and the read that shows its effect. The statements run after the prelude in the same
// script, and the expression is then printed as the single expected line.
struct WriteCase {
  const char* statements;
  const char* expression;
  const char* expected;
};

// Several rows pin a conversion or a refusal. An angle of -90 reads back as 270, layer 3.9 is cut
// to 3, and a plain number written to position counts as a zero vector. An unknown layer name and
// layer 40 both leave the 0 set before the case. Writing firstChild puts Kid ahead of the child X
// that was already there.
const WriteCase kCommonWrites[] = {
    {"c.position.x = 5;", "c.position", "(5.00, 2.00, 3.00)"},
    {"c.origin.z = -1;", "c.position", "(1.00, 2.00, -1.00)"},
    {"c.position = 7;", "c.position", "(0.00, 0.00, 0.00)"},
    {"c.localScale = makeVec3(2, 3, 4);", "c.localScale", "(2.00, 3.00, 4.00)"},
    {"c.eulerAngles.y = -90;", "c.eulerAngles.y", "270"},
    {"c.min = 1;", "c.min", "(0.00, 2.00, 2.00)"},
    {"c.childCount = 4;", "c.childCount", "0"},
    {"c.name = \"Box\";", "c.name", "Box"},
    {"m.name = \"Steel\";", "m.name", "Steel"},
    {"c.layer = \"Water\";", "c.layer", "4"},
    {"c.layer = 3.9;", "c.layer", "3"},
    {"c.layer = \"Nowhere\";", "c.layer", "0"},
    {"c.layer = 40;", "c.layer", "0"},
    {"c.tag = \"Player\";", "c.tag", "Player"},
    {"k.parent = c;", "k.position", "(5.00, 0.00, 0.00)"},
    {"k.parent = c;", "c.childCount", "1"},
    {"k.parent = c;", "k.parent.name", "Crate"},
    {"k.parent = c; k.parent = e;", "c.childCount", "0"},
    {"x = createGameObject(\"X\"); x.parent = c; c.firstChild = k;", "c.firstChild.name", "Kid"},
    {"c.hp = 3;", "c.hp", "3"},
    {"c.color = \"red\";", "c.color", "red"},  // a scene object never reaches a component table
    {"a.first = 5;", "a.first", "5"},
    {"e.position = makeVec3(1, 1, 1);", "e.position", "(0.00, 0.00, 0.00)"},
};

// Runs the write cases one after another on the same crate. The script is started afresh for each
// case, but the scene is not, which is why the loop restores the crate before a case and detaches
// its children after it.
TEST_F(Properties, CommonWritesAndScriptVariables) {
  for (const WriteCase& w : kCommonWrites) {
    crate->setPosition({1, 2, 3});
    // Needed for the prelude as much as for the expected values: after the case that renames the
    // crate to Box, the next lookup of Crate would otherwise not find it.
    crate->setName("Crate");
    crate->setLocalScale(glm::vec3(1.0f));
    crate->setLayer(0);
    crate->setEulerAngles(glm::vec3(0.0f));
    const std::string body = std::string(kPrelude) + w.statements + " printf(" + w.expression + ");";
    EXPECT_EQ(run(body), (std::vector<std::string>{w.expected})) << w.statements;
    // Taken as a copy, because setParent(nullptr, true) alters the crate's child list while the
    // loop below is walking over it.
    const std::vector<eng::Object*> children = crate->children();
    // Leaves the crate without children for the next case, so that a childCount of 0 or 1 is the
    // result of that case's own statements.
    for (eng::Object* child : children) child->setParent(nullptr, true);
  }
}

// A statement and the log line it must cause. Level and text are both checked, so a warning turned
// into an error fails the case even when the wording stays the same.
struct MessageCase {
  const char* statements;
  L level;
  const char* message;
};

// Here abs() without an argument serves as the source of a Null value, as the message about
// setting parent to Null shows. The rows cover writes to read-only names, values of the wrong
// type, and names the handle does not support, for reading as well as for writing.
const MessageCase kCommonMessages[] = {
    {"c.min = 1;", L::Warning, "This is read only."},
    {"c.godPath = 1;", L::Warning, "This is read only."},
    {"c.classname = \"X\";", L::Warning, "You can't set classname"},
    {"c.parent = 5;", L::Warning, "parent can't be set to Float because it is not an object (or is null)"},
    {"c.parent = \"x\";", L::Warning, "parent can't be set to String because it is not an object (or is null)"},
    {"setObjectProperty(c, \"parent\", abs());", L::Warning,
     "parent can't be set to Null because it is not an object (or is null)"},
    {"setObjectProperty(c, \"name\", abs());", L::Warning, "Set_name: given NULL argument"},
    {"printf(a.name);", L::Warning, "Has no name, can't get!"},
    {"a.name = \"x\";", L::Warning, "Has no name, can't set x!"},
    {"c.tag = \"NoSuchTag\";", L::Error, "Tag: NoSuchTag is not defined."},
    {"printf(e.foo);", L::Error, "getPropertyValue: not supported case foo!"},
    {"e.foo = 1;", L::Error, "setPropertyValue Not supported case for foo!"},
    {"a.size = 5;", L::Error, "Size is read only."},
    {"a.Length = 5;", L::Error, "Size is read only."},
    {"a.random = 5;", L::Error, "Random is read only."},
    {"a.randomOutsideCameraViewDistance = 5;", L::Error, "Random is read only."},
};

// First checks the reports, then in one further script that refused writes left the old values and
// that the script went on after the errors.
TEST_F(Properties, WrongWritesAreReportedAndChangeNothing) {
  for (const MessageCase& m : kCommonMessages) {
    crate->setName("Crate");
    run(std::string(kPrelude) + m.statements);
    EXPECT_TRUE(log.contains(m.level, m.message)) << m.statements;
  }
  crate->setName("Crate");
  // The five failing or reading steps share one script on purpose: had an error ended it, the
  // later printf calls would be missing. The tag stays Untagged, the size stays 3, and reading an
  // unsupported name of an empty handle prints 0.
  run(std::string(kPrelude) + "c.tag = \"NoSuchTag\"; a.size = 5; printf(c.tag); printf(a.size); printf(e.foo);");
  EXPECT_EQ(printed(), (std::vector<std::string>{"Untagged", "3", "0"}));
}

// The two cases differ in kind. Reading the name of an array gives the text NoNameFound, while
// writing a Null name to a scene object does take effect and leaves it with an empty name, in
// spite of the warning.
TEST_F(Properties, EmptyAndNamelessNamesReadTheirFallbacks) {
  EXPECT_EQ(run(std::string(kPrelude) + "printf(a.name); setObjectProperty(c, \"name\", abs()); printf(c.name);"),
            (std::vector<std::string>{"NoNameFound", ""}));
}

// --- kind tables ----------------------------------------------------------------------

const ExpressionCase kArrayReads[] = {
    {"a.size", "3"},   {"a.Count", "3"},          {"a.Length", "3"},  {"a.count", "3"},
    {"a.length", "3"}, {"a.first", "10"},         {"a.last", "30"},   {"z.first", "NULL"},
    {"z.last", "NULL"}, {"z.random", "NULL"},     {"one.random", "7"}, {"z.randomOutsideCameraViewDistance", "NULL"},
};

// Covers reading and writing by position. The array named one has a single element so that its
// random pick can only be 7, and the empty array z shows that first, last and random give NULL
// when there is nothing to pick.
TEST_F(Properties, ArrayTable) {
  expectPrinted(*this, kArrayReads, std::string(kPrelude) + "z = makeArray(); one = makeArray(7); ");
  // Writing last replaces the final element, turning 1, 2 into 1, 9. Writing first on an empty
  // array adds nothing, so its size is still 0.
  EXPECT_EQ(run("a = makeArray(1, 2); a.last = 9; z = makeArray(); z.first = 1; printf(arrayToStrings(a)); "
                "printf(z.size);"),
            (std::vector<std::string>{"1, 9", "0"}));
}

// The pick is random, so the arrays are built to allow one answer. With a far clip of 100, Near at
// distance 60 does not qualify and Far at 150 does. An array of near objects gives NULL, and in
// the mixed one the number and the Null value are passed over, leaving Far.
TEST_F(Properties, RandomOutsideTheViewIsAnElementBeyondTheFarClip) {
  eng::Object* eye = engine.createObject("Eye");
  // The array property takes no camera as an argument; the test provides the view by putting a
  // camera with this tag into the scene.
  eye->setTag("MainCamera");
  eye->addComponent<eng::Camera>()->farClipPlane = 100;
  engine.createObject("Near")->setPosition({0, 0, 60});
  engine.createObject("Far")->setPosition({0, 0, 150});
  const std::string prelude =
      "n = findGameObjectByName(\"Near\"); f = findGameObjectByName(\"Far\"); ";
  EXPECT_EQ(run(prelude + "near = makeArray(n, n); printf(isNULL(near.randomOutsideCameraViewDistance)); "
                          "mixed = makeArray(n, 3, abs(), f, n); far = mixed.randomOutsideCameraViewDistance; "
                          "printf(far.name);"),
            (std::vector<std::string>{"1", "Far"}));
}

TEST_F(Properties, TextTableNamesAnchorsAndStylesInAnyCase) {
  const std::string prelude = "t = getComponent(findGameObjectByName(\"Label\"), \"Text\"); ";
  // Names match in any case but read back in their standard spelling. The unknown name Sideways
  // keeps MiddleCenter, the number 8 selects LowerRight, and 18.7 written to size reads as 18 from
  // fontSize, so the two names share one value.
  EXPECT_EQ(run(prelude + "t.alignment = \"middleCENTER\"; printf(t.alignment); t.alignment = \"Sideways\"; "
                          "printf(t.alignment); t.alignment = 8; printf(t.alignment); t.fontStyle = \"bold\"; "
                          "printf(t.fontStyle); t.size = 18.7; printf(t.fontSize); t.text = 5; printf(t.text);"),
            (std::vector<std::string>{"MiddleCenter", "MiddleCenter", "LowerRight", "Bold", "18", "5"}));
  // Checks the component itself, since a script that only read back its own stored text would pass
  // the lines above as well.
  EXPECT_EQ(label->getComponent<eng::ui::Text>()->alignment, eng::ui::TextAnchor::LowerRight);
}

// The first 0 printed is what setObjectProperty returns, the second is the gravity flag read back.
// The collision mode accepts a name in any case or a number held in a string, so "3" gives
// ContinuousSpeculative, and an unknown name leaves the mode as it was.
TEST_F(Properties, RigidBodyTable) {
  EXPECT_EQ(run(std::string(kPrelude) +
                "rb = addOrGetRigidbody(c); printf(setObjectProperty(rb, \"useGravity\", 0)); printf(rb.useGravity); "
                "rb.mass = 3; printf(rb.mass); rb.collisionDetectionMode = \"continuousdynamic\"; "
                "printf(rb.collisionDetectionMode); rb.collisionDetectionMode = \"3\"; "
                "printf(rb.collisionDetectionMode); rb.collisionDetectionMode = \"Sometimes\"; "
                "printf(rb.collisionDetectionMode); rb.velocity = makeVec3(0, 2, 0); printf(rb.velocity.y);"),
            (std::vector<std::string>{"0", "0", "3", "ContinuousDynamic", "ContinuousSpeculative",
                                      "ContinuousSpeculative", "2"}));
  EXPECT_FALSE(crate->getComponent<eng::Rigidbody>()->useGravity());
}

// Reading r.material gives the renderer a copy of its own, named with the suffix (Instance), and
// later colour writes go to that copy. An unknown shader name leaves the shader readable as
// before, and 3000.5 is cut to 3000.
TEST_F(Properties, MaterialAndRendererTables) {
  EXPECT_EQ(run(std::string(kPrelude) +
                "printf(m.shader); printf(m.texture); printf(m.renderQueue); m.shader = \"NoSuchShader\"; "
                "printf(m.shader); m.renderQueue = 3000.5; printf(m.renderQueue); "
                "r = getComponent(c, \"MeshRenderer\"); own = r.material; printf(own.name); own.color = \"red\";"),
            (std::vector<std::string>{"1", "0", "2000", "1", "3000", "Default-Material (Instance)"}));
  // The renderer's own copy changed; the shared default stays white.
  auto* renderer = crate->getComponent<eng::MeshRenderer>();
  // After the script has read r.material, sharedMaterial() returns that private copy, which is why
  // it is red here.
  EXPECT_EQ(renderer->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(eng::defaultMaterial()->color(), glm::vec4(1.0f));
}

TEST_F(Properties, ImageTable) {
  auto* image = picture->getComponent<eng::ui::Image>();
  // A sprite has to be present first: the script prints its class name and then writes the number
  // 5, which is no sprite and therefore clears the field.
  image->sprite = eng::Sprite::create(std::make_shared<eng::Texture2D>(4, 4));
  run("i = getComponent(findGameObjectByName(\"Picture\"), \"Image\"); printf(i.sprite.classname); "
      "i.raycastTarget = 0; i.color = \"blue\"; i.sprite = 5;");
  EXPECT_EQ(printed(), (std::vector<std::string>{"Sprite"}));
  EXPECT_FALSE(image->sprite);
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_EQ(image->color(), eng::Color::blue);
}

// A click path has the form file::function. Writing it a second time must replace the path and not
// add a second listener, or one press would print A as well as B.
TEST_F(Properties, ButtonClickIsAttachedOnceAndRunsTheLastPath) {
  auto file = manager().createFile("void A() { printf(\"A\"); }\nvoid B() { printf(\"B\"); }\n", "clicks.txt");
  ASSERT_TRUE(file);
  run("b = addComponent(findGameObjectByName(\"Picture\"), \"Button\"); b.onClick = \"clicks.txt::A\"; "
      "b.onClick = \"clicks.txt::B\";");
  auto* button = picture->getComponent<eng::ui::Button>();
  ASSERT_TRUE(button);
  // The button was added to an object that already had an Image, and takes that image as its
  // target without being told.
  EXPECT_EQ(button->targetGraphic(), picture->getComponent<eng::ui::Image>());
  EXPECT_EQ(button->onClick.listenerCount(), 1);
  // Removes what setting up has logged, so the list checked below holds the output of the press
  // alone.
  log.clear();
  button->press();
  runToEnd();
  EXPECT_EQ(printed(), (std::vector<std::string>{"B"}));
}

TEST_F(Properties, CameraTable) {
  eng::Object* eye = engine.createObject("Eye");
  auto* camera = eye->addComponent<eng::Camera>();
  // The handle is built directly from the component's id, and properties are then read and written
  // through valueGo, without a script in between.
  const SVM::ValueRef cam = SVM::ScriptValue::makeTarget(SVM::HandleTargetKind::Camera, SVM::idOf(camera));
  cam->valueGo->setPropertyValue("fov", SVM::ScriptValue::makeFloat(40));
  EXPECT_FLOAT_EQ(cam->valueGo->getPropertyValue("fov")->getFloatValue(), 40.0f);
  cam->valueGo->setPropertyValue("far", SVM::ScriptValue::makeFloat(250));
  EXPECT_FLOAT_EQ(camera->farClipPlane, 250.0f);
  // A computed direction, so it is compared by distance with a small tolerance. An unrotated
  // camera looks along +z, as the crate's forward does.
  EXPECT_LT(glm::distance(cam->valueGo->getPropertyValue("centerRayDirection")->getVec3(), glm::vec3(0, 0, 1)), 1e-4f);
  cam->valueGo->setPropertyValue("centerRayPosition", SVM::ScriptValue::makeFloat(1));
  EXPECT_TRUE(log.contains(L::Warning, "This is read only."));
  // A camera handle answers the common names too: it moves its object.
  cam->valueGo->setPropertyValue("position.y", SVM::ScriptValue::makeFloat(9));
  EXPECT_FLOAT_EQ(eye->position().y, 9.0f);
}

// Follows a collision from the physics step to a script function and checks what its argument
// offers. The handler's last statement writes a read-only name, so the warning checked at the end
// also shows that the handler ran through.
TEST_F(Properties, ContactReportsReachTheCollisionCallback) {
  auto file = manager().createFile(
      "void Hit(var col) { printf(col.relativeVelocity.y > 0); printf(col.collider.name); "
      "printf(col.rigidBody.classname); col.impulse = 1; }\n",
      "hits.txt");
  ASSERT_TRUE(file);
  eng::Object* ball = eng::createPrimitive(engine, eng::PrimitiveType::Sphere, "Ball");
  ball->addComponent<eng::SphereCollider>();
  ball->addComponent<eng::Rigidbody>();
  // Straight above the crate, whose box ends at y = 4. The fall of less than four units takes
  // under a second with ordinary gravity, well inside the 180 steps, or three seconds, allowed
  // below.
  ball->setPosition({1, 8, 3});
  run("b = findGameObjectByName(\"Ball\"); b.onCollisionEnter = \"hits.txt::Hit\";");
  // Stops stepping as soon as the handler has printed something; runToEnd() then lets the script
  // finish before the lines are compared.
  for (int i = 0; i < 180 && printed().empty(); ++i) engine.step(1.0f / 60.0f);
  runToEnd();
  // The ball's report: the crate's collider was hit, and the crate has no body.
  EXPECT_EQ(printed(), (std::vector<std::string>{"1", "Crate", "ErrorClass"}));
  EXPECT_TRUE(log.contains(L::Warning, "This is read only."));
}

// The body given to run() executes as file t.txt, so the bare name OnIn becomes t.txt::OnIn. A
// path that already names a file is stored unchanged.
TEST_F(Properties, ContactCallbackPathsAreCompletedWithTheCallersFile) {
  run(std::string(kPrelude) + "c.onTriggerEnter = \"OnIn\"; c.onTriggerExit = \"other.txt::OnOut\";");
  auto* enter = crate->getComponent<SVM::SVMObject_OnTriggerEnter>();
  auto* exit = crate->getComponent<SVM::SVMObject_OnTriggerExit>();
  ASSERT_TRUE(enter && exit);
  EXPECT_EQ(enter->calls.toCall, (std::vector<std::string>{"t.txt::OnIn"}));
  EXPECT_EQ(exit->calls.toCall, (std::vector<std::string>{"other.txt::OnOut"}));
  // Outside a thread a bare name has no file to go with: kept, with a warning.
  SVM::ScriptValue::makeEngineObject(SVM::idOf(crate))
      ->valueGo->setPropertyValue("onTriggerEnter", SVM::ScriptValue::makeString("Bare"));
  EXPECT_EQ(enter->calls.toCall, (std::vector<std::string>{"Bare"}));
  EXPECT_TRUE(log.contains(L::Warning, "onTriggerEnter: no script is running to complete the function name Bare"));
}

TEST_F(Properties, AnObjectParentedUnderAUiElementBecomesOne) {
  eng::Object* kid = engine.find("Kid");
  // The new parent is given as an Image handle, not as a scene object, and resolves to the object
  // that carries the component. The crate is then hung under Kid, two levels below the UI element.
  run(std::string(kPrelude) + "k.parent = i; c.parent = k;");
  EXPECT_EQ(kid->parent(), picture);
  EXPECT_TRUE(kid->getComponent<eng::ui::RectTransform>());
  EXPECT_EQ(crate->parent(), kid);
  EXPECT_EQ(crate->position(), glm::vec3(1, 2, 3));  // the world pose is kept
}

// Calls the array operations on the handle directly. The steps build on each other, and the text
// compared at the end shows both the order of the elements and that the out-of-range calls changed
// nothing.
TEST_F(Properties, HandleArrayOperations) {
  using SVM::ScriptValue;
  const SVM::ValueRef object = ScriptValue::makeEngineObject(SVM::idOf(crate));
  const SVM::ValueRef list =
      ScriptValue::makeArray({ScriptValue::makeFloat(1), object, nullptr, ScriptValue::makeString("x")});
  SVM::SVMObjectAccessor& a = *list->valueGo;
  EXPECT_EQ(a.getArrayGameObject(1), SVM::idOf(crate));
  EXPECT_EQ(a.getArrayComponent(1, SVM::HandleTargetKind::MeshRenderer),
            SVM::idOf(crate->getComponent<eng::MeshRenderer>()));
  // Element 2 is an absent value; asking it for a component gives an empty id.
  EXPECT_FALSE(a.getArrayComponent(2, SVM::HandleTargetKind::MeshRenderer));
  // Things without a transform all count as the same: a number removes them all.
  a.removeFromArray(ScriptValue::makeFloat(5));
  ASSERT_EQ(a.getArraySize(), 1);
  EXPECT_EQ(a.getArrayGameObject(0), SVM::idOf(crate));
  // The array has one element at this point, so index 2 lies beyond its end and nothing is
  // inserted. Index 1 on the next line equals the size and appends. With the 0 put in front, the
  // result is 0, crate, 2.
  a.insertToArray(2, object);
  a.insertToArray(1, ScriptValue::makeFloat(2));
  a.addToArrayFront(ScriptValue::makeFloat(0));
  EXPECT_EQ(a.getArraySize(), 3);
  // The valid indexes are 0 to 2 here, so 3 is refused with an error and does not lengthen the
  // array.
  a.setArrayElement(3, object);
  EXPECT_TRUE(log.contains(L::Error, "setArrayElement: SVM array index out of range (3) while size is 3"));
  const SVM::ValueRef notArray = ScriptValue::makeEngineObject(SVM::idOf(crate));
  notArray->valueGo->addToArrayEnd(object);
  notArray->valueGo->removeFromArray(object);
  EXPECT_TRUE(log.contains(L::Error, "addToArrayEnd: this is not an array"));
  EXPECT_TRUE(log.contains(L::Error, "removeFromArray: this is not an array"));
  EXPECT_EQ(list->valueGo->ToString(),
            "array: [ScriptValue[Float,0], ScriptValue[SVMObject,go: Crate], ScriptValue[Float,2]]");
}

// The handle was made from an id, so it can outlive the object and find that nothing is there.
// Being true says only that it is an object value; a script cannot use that to learn whether the
// object still exists.
TEST_F(Properties, ADestroyedObjectReadsAsAnEmptyHandleAndStaysTrue) {
  const SVM::ValueRef value = SVM::ScriptValue::makeEngineObject(SVM::idOf(crate));
  engine.destroy(crate);
  engine.step(1.0f / 60.0f);
  EXPECT_TRUE(value->isTrue());
  EXPECT_EQ(value->valueGo->getPropertyValue("position")->getVec3(), glm::vec3(0.0f));
  EXPECT_EQ(value->valueGo->getPropertyValue("classname")->getStringValue(), "ErrorClass");
  EXPECT_EQ(value->valueGo->ToString(), "null");
}

// The two getters return different numbers, so that the test below can tell which of two entries
// with the same name was kept.
SVM::ValueRef one(int&) { return SVM::ScriptValue::makeFloat(1); }
SVM::ValueRef two(int&) { return SVM::ScriptValue::makeFloat(2); }

TEST(PropertyTables, ASecondEntryOfANameIsRefused) {
  // Must exist before the table is built, because the refusal of the second entry is logged during
  // construction.
  eng::LogCapture log;
  static const SVM::ClassAccessor<int> list[] = {{"a", &one}, {"a", &two}, {"b", &two}};
  const SVM::ClassAccessorManager<int> table(list);
  int thing = 0;
  EXPECT_EQ(table.size(), 2u);
  EXPECT_FLOAT_EQ(table.getPropertyValue(thing, "a")->getFloatValue(), 1.0f);
  EXPECT_TRUE(log.contains(L::Error, "property table: a is already registered; the second entry is refused"));
  bool found = true;
  // The result and the flag answer different questions: false with found still true means a known
  // name that cannot be written, false with found cleared means an unknown name.
  EXPECT_FALSE(table.setPropertyValue(thing, "b", nullptr, found));  // read-only, but found
  EXPECT_TRUE(found);
  EXPECT_FALSE(table.getPropertyValue(thing, "A", found));  // names are exact
  EXPECT_FALSE(found);
}

// The sizes are fixed on purpose, so adding or removing a property means changing the number here
// too. A name entered twice shows up as a size one too small, since the table refuses the second
// entry.
TEST(PropertyTables, HoldEveryNameOnce) {
  eng::LogCapture log;
  EXPECT_EQ(SVM::commonAccessors().size(), 50u);
  EXPECT_EQ(SVM::arrayAccessors().size(), 9u);
  EXPECT_EQ(SVM::buttonAccessors().size(), 3u);
  EXPECT_EQ(SVM::cameraAccessors().size(), 7u);
  EXPECT_EQ(SVM::collisionAccessors().size(), 4u);
  EXPECT_EQ(SVM::imageAccessors().size(), 3u);
  EXPECT_EQ(SVM::materialAccessors().size(), 4u);
  EXPECT_EQ(SVM::meshRendererAccessors().size(), 1u);
  EXPECT_EQ(SVM::rigidbodyAccessors().size(), 7u);
  EXPECT_EQ(SVM::spriteAccessors().size(), 1u);
  EXPECT_EQ(SVM::textAccessors().size(), 6u);
  EXPECT_EQ(SVM::textureAccessors().size(), 1u);
  EXPECT_EQ(log.count(L::Error), 0);
}

// An absent value names no function: the contact and click handlers are
// refused with an error and stay as they were (the game once crashed here).
TEST_F(Properties, AnAbsentHandlerIsRefusedAndTheOldOneKept) {
  // Gives three properties a handler and then writes a Null value to each. The last printf shows
  // that the script carries on after the three refusals. This differs from name, where a Null
  // value is written as an empty text.
  run(std::string(kPrelude) + "c.onTriggerEnter = \"OnIn\"; c.onCollisionEnter = \"OnHit\"; "
      "b = addComponent(findGameObjectByName(\"Picture\"), \"Button\"); b.onClick = \"Clicked\"; "
      "setObjectProperty(c, \"onTriggerEnter\", abs()); setObjectProperty(c, \"onCollisionEnter\", abs()); "
      "setObjectProperty(b, \"onClick\", abs()); printf(\"still running\");",
      "void Clicked() { printf(\"clicked\"); }\n");
  EXPECT_EQ(printed(), (std::vector<std::string>{"still running"}));
  for (const char* property : {"onTriggerEnter", "onCollisionEnter", "onClick"})
    EXPECT_TRUE(log.contains(L::Error, std::string(property) + ": no value was given for the function to run")) << property;
  EXPECT_EQ(crate->getComponent<SVM::SVMObject_OnTriggerEnter>()->calls.toCall, (std::vector<std::string>{"t.txt::OnIn"}));
  auto* button = picture->getComponent<eng::ui::Button>();
  ASSERT_TRUE(button);
  // Clears the earlier output, so that the single line clicked can come only from the press and
  // proves that the first handler is still attached.
  log.clear();
  button->press();
  runToEnd();
  EXPECT_EQ(printed(), (std::vector<std::string>{"clicked"}));
}

}  // namespace
}  // namespace script_api_test

