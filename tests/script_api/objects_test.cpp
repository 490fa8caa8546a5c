// Object built-ins on a headless scene: the searches (active, loaded,
// templates, by class), the shapes and copies scripts make, switching
// objects on and off, destroying at the end of a frame or after a delay,
// and the class names scripts can resolve.

#include "case_table.h"

#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "script/script_timer.h"
#include "script_api/hidden_scenes.h"
#include "script_api/type_helper.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// Builds one small scene whose names, counts and positions the tables below spell out, so a change
// here changes their expected values. The crate gets a renderer from the primitive but no collider
// of its own, which is why the counts of colliders come to one, the lid's. The other objects each
// stand for a kind of search: inactive, tagged, template and texture.
class Objects : public BuiltinTest {
 public:
  Objects() {
    manager();
    crate = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Crate");
    crate->setPosition({1, 2, 3});
    // The second argument is the parent. Scripts reach the lid as "Crate/Lid", and it follows the
    // crate when that is switched off, copied or destroyed.
    lid = engine.createObject("Lid", crate);
    lid->addComponent<eng::BoxCollider>();
    lid->addComponent<SVM::ScriptTimer>();
    // Being inactive hides it from findGameObjectByName, while findInActiveObjectByName and
    // findPrefabByName still return it.
    engine.createObject("Hidden")->setActive(false);
    engine.createObject("Guard")->setTag("Player");
    // The height of 5 is there to be recognised: an instance made from the template must report
    // (0, 5, 0), which shows that a copy takes over the template's position.
    engine.createTemplate("Barrel")->setPosition({0, 5, 0});
    // The two shared pointers here are locals, so after the constructor it is the crate's renderer
    // that keeps the material, and through it the texture, alive. The search for "Wood" depends on
    // that chain.
    auto wood = std::make_shared<eng::Texture2D>(2, 2);
    wood->name = "Wood";
    auto material = std::make_shared<eng::Material>();
    material->setMainTexture(wood);
    crate->getComponent<eng::MeshRenderer>()->setSharedMaterial(material);
  }

  // Plain pointers into the engine's scene, which the fixture does not delete. After a test
  // destroys the crate it must ask the engine by name, as the destroying test does, because these
  // would then point at nothing.
  eng::Object* crate = nullptr;
  eng::Object* lid = nullptr;
};

// c is the crate, with its child Lid.
const StatementCase kFinding[] = {
    {"x = findGameObjectByName(\"Crate\");", "x.name", "Crate"},
    {"x = findGameObjectByName(\"Crate/Lid\");", "x.name", "Lid"},
    {"", "isNULL(findGameObjectByName(\"Missing\"))", "1"},
    {"", "isNULL(findGameObjectByName(\"Hidden\"))", "1"},
    {"", "getArraySize(findGameObjects(\"Crate\"))", "1"},
    {"", "getArraySize(findGameObjects(\"Missing\"))", "0"},
    {"", "getArraySize(findGameObjectsByName(\"Lid\"))", "1"},
    {"", "isNULL(findGameObjectsByName(\"Missing\"))", "1"},
    {"x = findGameObjectsWithTag(\"Player\");", "x.name", "Guard"},
    {"", "isNULL(findGameObjectsWithTag(\"NoSuchTag\"))", "1"},
    {"x = findInActiveObjectByName(\"Hidden\");", "x.name", "Hidden"},
    {"x = findPrefabByName(\"Hidden\");", "x.name", "Hidden"},
    {"x = findPrefabByNameAndInstantiate(\"Barrel\");", "x.name", "Barrel(Clone)"},
    {"", "x.position", "(0.00, 5.00, 0.00)"},
    {"x = findTextureInAssets(\"Wood\");", "x.classname", "Texture2D"},
    {"x = findTextureInAssets(\"Stone\");", "x.classname", "ErrorClass"},
    {"", "getArraySize(findGameObjectsWithComponent(\"BoxCollider\"))", "1"},
    {"", "getArraySize(findGameObjectsWithComponent(\"MeshRenderer\"))", "1"},
    {"x = findFirstWithComponent(\"ScriptTimer\");", "x.name", "Lid"},
    {"", "isNULL(findFirstWithComponent(\"BoxCollider\"))", "1"},  // a platform kind
    {"x = findFirstComponentGameObjectInChildren(c, \"Collider\");", "x.name", "Lid"},
    {"x = findFirstComponentGameObjectInChildren(c, \"Renderer\");", "x.name", "Crate"},
    {"", "getArraySize(getComponentsInChildren(c, \"Collider\"))", "1"},
    {"", "getArraySize(getComponentsInChildren(c, \"MeshFilter\"))", "1"},
    {"x = getRandomObjectOfType(\"ScriptTimer\");", "x.name", "Lid"},
    {"", "getArraySize(findGameObjectsWithSpecificGOD(\"x\"))", "0"},
    {"", "isActiveInHierarchy(findGameObjectByName(\"Crate/Lid\"))", "1"},
    {"", "isActiveInHierarchy(findInActiveObjectByName(\"Hidden\"))", "0"},
    {"", "isActiveInHierarchy(5)", "0"},
    {"", "isActiveInHierarchy()", "0"},
};

// Rows run in order and share script variables: a row with an empty statement prints from what an
// earlier row left behind. For example, instantiating "Barrel" sets x, and the next row reads
// x.position from it. Moving or inserting a row can therefore change what its neighbours test. The
// text passed here binds c before the rows use it.
TEST_F(Objects, Finding) {
  expectPrintedAfter(*this, kFinding, "c = findGameObjectByName(\"Crate\"); ");
  // The streamed operand is evaluated only when the expectation fails, so front() is not called on
  // an empty list. The check also says that plain misses, such as a search for "Missing", and odd
  // arguments such as isActiveInHierarchy(5) are answered without a logged problem.
  EXPECT_TRUE(problems().empty()) << problems().front();
}

// Unlike "Hidden", which findPrefabByName returns under its own name because it is a scene object,
// a template comes back as a new object with "(Clone)" added to its name and switched off.
TEST_F(Objects, ATemplateIsHandedOutAsAnInactiveCopy) {
  // A template lives in no scene, so it cannot carry a script object itself.
  EXPECT_EQ(run("x = findPrefabByName(\"Barrel\"); printf(x.name); printf(isActiveInHierarchy(x));"),
            (std::vector<std::string>{"Barrel(Clone)", "0"}));
  // The search succeeds and still warns, so a script gets its copy and a log line together.
  EXPECT_TRUE(log.contains(L::Warning, "Unimplemented for PostProcessor-generated prefabs!"));
}

// The optional third argument widens both child searches to inactive objects. With the lid off,
// the default search finds no BoxCollider and isNULL prints 1; passing 1 finds the lid again, and
// the array search then counts one.
TEST_F(Objects, InactiveChildrenAreSearchedOnlyWhenAsked) {
  // Only the child is switched off. The crate stays active, so the script can still find it by
  // name as the root of the search.
  lid->setActive(false);
  EXPECT_EQ(run("c = findGameObjectByName(\"Crate\"); "
                "printf(isNULL(findFirstComponentGameObjectInChildren(c, \"BoxCollider\"))); "
                "x = findFirstComponentGameObjectInChildren(c, \"BoxCollider\", 1); printf(x.name); "
                "printf(getArraySize(getComponentsInChildren(c, \"BoxCollider\", 1)));"),
            (std::vector<std::string>{"1", "Lid", "1"}));
}

// The argument after the name decides the position: two numbers give x and y with z at 0, a vector
// is taken as it is, and an object lends its own position, here the crate's (1, 2, 3). A lone
// number or nothing gives the origin. The collider rows pin which collider each shape carries; a
// cylinder has a capsule one and a plane a mesh one. As in kFinding, x, y and r carry over between
// rows.
const StatementCase kCreating[] = {
    {"x = createGameObject(\"G\");", "x.name", "G"},
    {"", "x.position", "(0.00, 0.00, 0.00)"},
    {"x = createCube(\"Box\", 1, 2);", "x.position", "(1.00, 2.00, 0.00)"},
    {"x = createCube(\"Box\", makeVec3(1, 2, 3));", "x.position", "(1.00, 2.00, 3.00)"},
    {"x = createCube(\"Box\", c);", "x.position", "(1.00, 2.00, 3.00)"},
    {"x = createCube(\"Box\", 7);", "x.position", "(0.00, 0.00, 0.00)"},
    {"x = createCube(\"Box\");", "x.position", "(0.00, 0.00, 0.00)"},
    {"x = createCube();", "x.name", "Cube"},
    {"x = createSphere(\"S\");", "x.classname", "GameObject"},
    {"y = findFirstComponentGameObjectInChildren(x, \"SphereCollider\");", "y.name", "S"},
    {"x = createCube(\"B\"); y = findFirstComponentGameObjectInChildren(x, \"BoxCollider\");", "y.name", "B"},
    {"x = createCapsule(\"C\"); y = findFirstComponentGameObjectInChildren(x, \"CapsuleCollider\");", "y.name", "C"},
    {"x = createCylinder(\"Y\"); y = findFirstComponentGameObjectInChildren(x, \"CapsuleCollider\");", "y.name", "Y"},
    {"x = createPlane(\"P\"); y = findFirstComponentGameObjectInChildren(x, \"MeshCollider\");", "y.name", "P"},
    {"r = getComponent(x, \"MeshRenderer\");", "r.classname", "MeshRenderer"},
    {"x = instantiate(c);", "x.name", "Crate(Clone)"},
    {"", "getChildCount(x)", "1"},
    {"", "x.position", "(1.00, 2.00, 3.00)"},
};

// The rows that place a cube at c or instantiate c need the crate bound first. Several rows create
// a "Box" in the same scene, which does no harm because they read the object through x and not by
// its name.
TEST_F(Objects, Creating) {
  expectPrintedAfter(*this, kCreating, "c = findGameObjectByName(\"Crate\"); ");
  EXPECT_TRUE(problems().empty()) << problems().front();
}

// The script fetches the lid before switching the crate off, since a search by name skips inactive
// objects. The lid's own flag is not touched, so it comes back with its parent. abs() without an
// argument yields NULL, and the third call therefore leaves the lid active and prints 1 again.
TEST_F(Objects, SwitchingAnObjectSwitchesItsChildren) {
  EXPECT_EQ(run("c = findGameObjectByName(\"Crate\"); l = findGameObjectByName(\"Crate/Lid\"); "
                "setGameObjectActive(c, 0); printf(isActiveInHierarchy(l)); setGameObjectActive(c, 1); "
                "printf(isActiveInHierarchy(l)); setGameObjectActive(c, abs()); printf(isActiveInHierarchy(l));"),
            (std::vector<std::string>{"0", "1", "1"}))
      << "an absent flag switches nothing";
}

// Covers three forms: a delay of -1, no delay, and a delay of 2 seconds. The first two remove the
// object at the end of the running frame.
TEST_F(Objects, DestroyingWaitsForTheEndOfTheFrameOrTheDelay) {
  engine.createObject("Later");
  engine.createObject("Soon");
  // start leaves the stepping to the test, so the scene can be looked at between single frames.
  ASSERT_TRUE(start("destroyGameObject(findGameObjectByName(\"Crate\"), -1); "
                    "destroyGameObject(findGameObjectByName(\"Soon\")); "
                    "destroyGameObject(findGameObjectByName(\"Later\"), 2); "
                    "printf(isNULL(findGameObjectByName(\"Crate\")));"));
  engine.step(1.0f / 60.0f);
  EXPECT_EQ(printed(), (std::vector<std::string>{"0"}));  // still there inside the frame
  EXPECT_FALSE(engine.find("Crate"));
  EXPECT_FALSE(engine.find("Soon"));
  // Together with the step above this makes 61 frames, about 1.02 seconds, which is well short of
  // the delay of 2.
  for (int i = 0; i < 60; ++i) engine.step(1.0f / 60.0f);
  EXPECT_TRUE(engine.find("Later"));
  // Now 126 frames have passed, or 2.1 seconds. The few frames beyond 120 leave room for rounding
  // in the summed frame times.
  for (int i = 0; i < 65; ++i) engine.step(1.0f / 60.0f);
  EXPECT_FALSE(engine.find("Later"));
}

// The extra hinge gives the crate two children, so a call that removed only the first would leave
// a count of 1. The crate itself survives, which keeps the fixture's pointer usable for the last
// check.
TEST_F(Objects, DestroyChildrenKeepsTheObject) {
  engine.createObject("Hinge", crate);
  run("destroyChildren(findGameObjectByName(\"Crate\"));");
  engine.step(1.0f / 60.0f);
  EXPECT_TRUE(engine.find("Crate"));
  EXPECT_EQ(crate->childCount(), 0);
}

// Each row pins the text and also the level, which differs between functions: a missing argument
// is a warning for the searches but an error for instantiate. abs() without an argument serves as
// the NULL value, while 5 or makeArray() is a value that is not a game object. Unknown class names
// are reported in two ways, as an error by findFirstWithComponent and as a warning by the other
// searches listed.
const CallMessage kMessages[] = {
    {"findGameObjectByName()", L::Warning, "Function_findGameObjectByName: requires one argument"},
    {"findGameObjectByName(abs())", L::Warning, "Function_findGameObjectByName: given argument is NULL"},
    {"findGameObjectsByName(1, 2)", L::Warning, "Function_findGameObjectsByName: requires one argument"},
    {"findInActiveObjectByName()", L::Warning, "Function_findInActiveObjectByName: NULL args given"},
    {"findInActiveObjectByName(abs())", L::Warning, "Function_findInActiveObjectByName: NULL object given"},
    {"findPrefabByName(\"Nope\")", L::Warning, "Function_findPrefabByName: Failed to find Nope"},
    {"findPrefabByNameAndInstantiate(abs())", L::Warning, "Function_findPrefabByNameAndInstantiate: given argument is NULL"},
    {"findGameObjectsWithComponent(\"boxcollider\")", L::Warning, "There is no type called boxcollider"},
    {"findFirstWithComponent(\"Nope\")", L::Error, "Type Nope is not known."},
    {"findFirstComponentGameObjectInChildren()", L::Warning,
     "Function_findFirstComponentGameObjectInChildren: arguments given NULL !"},
    {"findFirstComponentGameObjectInChildren(1)", L::Warning,
     "Function_findFirstComponentGameObjectInChildren: requires two arguments !"},
    {"findFirstComponentGameObjectInChildren(abs(), 1)", L::Warning,
     "Function_findFirstComponentGameObjectInChildren: [first argument] requires string, given NULL !"},
    {"findFirstComponentGameObjectInChildren(1, abs())", L::Warning,
     "Function_findFirstComponentGameObjectInChildren: [second argument] requires gameobject, given NULL !"},
    {"findFirstComponentGameObjectInChildren(1, \"Collider\")", L::Warning,
     "Function_findFirstComponentGameObjectInChildren: given gameobject is null!"},
    {"getComponentsInChildren(abs(), 1)", L::Warning,
     "Function_getComponentsInChildren: [first argument] requires go, given NULL !"},
    {"getComponentsInChildren(findGameObjectByName(\"Crate\"), \"Nope\")", L::Warning, "There is no type called Nope"},
    {"getRandomObjectOfType(\"ScriptValueNot\")", L::Warning, "There is no type called ScriptValueNot"},
    {"findGameObjectsWithSpecificGOD()", L::Warning, "Function_findGameObjectsWithSpecificGOD: requires one argument"},
    {"setHealthForAllObjectsWithComponent(1)", L::Warning, "Function_setHealthForAllObjectsWithComponent: requires 2 arguments"},
    {"setHealthForAllObjectsWithComponent(abs(), 1)", L::Warning,
     "Function_setHealthForAllObjectsWithComponent: frst argument is NULL"},
    {"setHealthForAllObjectsWithComponent(\"Nope\", 1)", L::Warning, "There is no type called Nope"},
    {"instantiate()", L::Error, "Function_instantiate: requires one argument, 0 given"},
    {"instantiate(abs())", L::Error, "Function_instantiate: given argument 0 is NULL"},
    {"instantiate(makeArray())", L::Error, "Function_instantiate: No gameobject."},
    {"destroyGameObject()", L::Warning, "Function_destroyGameObject: No gameobject."},
    {"destroyGameObject(5)", L::Error, "Function_destroyGameObject: No gameobject."},
    {"destroyGameObject(createGameObject(\"D\"), abs())", L::Error, "Function_destroyGameObject: time argument is NULL"},
    {"destroyChildren(abs())", L::Warning, "Function_destroyChildren: No gameobject."},
    {"setGameObjectActive()", L::Error, "Function_setGameObjectActive: requires GO, check "},
    {"setGameObjectActive(findGameObjectByName(\"Crate\"))", L::Error,
     "Function_setGameObjectActive: requires two arguments, check "},
};

// Rows that aim at a later argument pass a real object first, such as the fixture's crate, so that
// the call gets past its earlier checks.
TEST_F(Objects, BadCallsLogTheirMessageAndGiveNoValue) {
  expectMessages(*this, kMessages);
}

// A plain test without a scene, since names resolve without one. isGameClass separates the game's
// own classes from the platform's kinds, the split behind findFirstWithComponent finding a
// ScriptTimer but not a BoxCollider in the table above. The asserts come before the calls through
// the returned value, which would otherwise be dereferenced while empty.
TEST(ClassNames, GameClassesAndPlatformKindsResolveCaseSensitively) {
  ASSERT_TRUE(GetTypeHelper::GetType("Character"));
  EXPECT_TRUE(GetTypeHelper::GetType("Character")->isGameClass());
  ASSERT_TRUE(GetTypeHelper::GetType("ScriptTimer"));
  EXPECT_TRUE(GetTypeHelper::GetType("ScriptTimer")->isGameClass());
  ASSERT_TRUE(GetTypeHelper::GetType("Rigidbody"));
  EXPECT_FALSE(GetTypeHelper::GetType("Rigidbody")->isGameClass());
  EXPECT_TRUE(GetTypeHelper::GetType("Image"));
  EXPECT_TRUE(GetTypeHelper::GetType("BoxCollider"));
  EXPECT_FALSE(GetTypeHelper::GetType("scripttimer"));
  EXPECT_FALSE(GetTypeHelper::GetType("rigidbody"));
}

TEST(HiddenSceneList, HoldsANameOnce) {
  // The list is static and shared by the whole process, so names left by another test must go
  // before its exact contents are compared.
  HiddenScenes::list.clear();
  HiddenScenes::hideScene("A");
  HiddenScenes::hideScene("A");
  EXPECT_EQ(HiddenScenes::list, (std::vector<std::string>{"A"}));
  // Hiding is not counted: one show undoes both hides above and leaves the list empty for later
  // tests.
  HiddenScenes::showScene("A");
  EXPECT_FALSE(HiddenScenes::isHidden("A"));
  EXPECT_TRUE(HiddenScenes::list.empty());
}

}  // namespace
}  // namespace script_api_test
