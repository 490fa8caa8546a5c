// Component, collider and material built-ins on a headless scene: what each
// class name adds or finds, which components can be switched, colliders,
// and shared materials by slot.

#include "case_table.h"

#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "script/script_mover.h"
#include "script/script_timer.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// The scene has two objects: A is a cube with a renderer and two material slots, while B starts
// bare, with no renderer, mesh or rigidbody. The test framework builds a new fixture for each
// test, so components added in one test are gone in the next.
class Components : public BuiltinTest {
 public:
  Components() {
    manager();
    a = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "A");
    b = engine.createObject("B");
    renderer = a->getComponent<eng::MeshRenderer>();
    first = std::make_shared<eng::Material>(eng::Shader::standard(), "First");
    second = std::make_shared<eng::Material>(eng::Shader::standard(), "Second");
    // Two slots make indexes 0 and 1 valid. The scripts below use 3 and 5 as indexes past the end,
    // so adding slots here would change what those calls mean.
    renderer->setSharedMaterials({first, second});
  }
  // Goes in front of the scripts so that they can use a and b. The names are looked up again in
  // each run, and the trailing space lets a statement follow directly.
  static constexpr const char* kPrelude = "a = findGameObjectByName(\"A\"); b = findGameObjectByName(\"B\"); ";

  // Plain pointers to what the engine created; the fixture does not own or delete them.
  eng::Object* a = nullptr;
  eng::Object* b = nullptr;
  eng::MeshRenderer* renderer = nullptr;
  // Held here so that a slot can be compared by identity: two shared pointers are equal only if
  // they point to the same material, so an equal-looking copy would fail.
  std::shared_ptr<eng::Material> first, second;
};

// Rigidbody is limited to one per object: the second call hands back the first one, so mass 4 set
// through r2 is read through r1. ScriptTimer is different, as it stacks and the call gives back
// null even though the timer was added. With an array as target, the component goes to the objects
// in it and the 5 is passed over.
TEST_F(Components, AddingByClassName) {
  EXPECT_EQ(run(std::string(kPrelude) +
                "r1 = addComponent(b, \"Rigidbody\"); r2 = addComponent(b, \"Rigidbody\"); printf(r1.classname); "
                "r2.mass = 4; printf(r1.mass); printf(isNULL(addComponent(b, \"ScriptTimer\"))); "
                "addComponent(b, \"ScriptTimer\"); addComponent(makeArray(a, 5, b), \"ScriptMover\"); "
                "m = addComponent(b, \"MeshRenderer\"); printf(m.classname); printf(isNULL(addComponent(a, \"Button\")));"),
            (std::vector<std::string>{"Rigidbody", "4", "1", "MeshRenderer", "0"}));
  EXPECT_EQ(b->getComponents<eng::Rigidbody>().size(), 1u);
  // Two calls, two timers: the null printed for the first call does not mean that it failed.
  EXPECT_EQ(b->getComponents<SVM::ScriptTimer>().size(), 2u);
  EXPECT_EQ(a->getComponents<SVM::ScriptMover>().size(), 1u);
  EXPECT_EQ(b->getComponents<SVM::ScriptMover>().size(), 1u);
}

// Each row is a statement, an expression and the text it should print. The rows share one scene
// and their order matters: the rigidbody count of 2 is B's new one plus the one A got in the row
// before. Moving or removing that earlier row changes the count. A row with an empty statement
// only reads what is already there.
const StatementCase kComponents[] = {
    {"x = getComponent(a, \"MeshRenderer\");", "x.classname", "MeshRenderer"},
    {"x = getComponent(b, \"MeshRenderer\");", "x.classname", "ErrorClass"},  // holds nothing
    {"x = getComponent(a, \"Collider\");", "x", ""},                         // a Null value
    {"x = addOrGetRigidbody(a); y = addOrGetRigidbody(a); y.mass = 2;", "x.mass", "2"},
    {"ensureHasRigidBody(b);", "getArraySize(findGameObjectsWithComponent(\"Rigidbody\"))", "2"},
    {"x = getSharedMaterial(a);", "x.name", "First"},
    {"", "getArraySize(getSharedMaterials(a))", "1"},  // a renderer's shared material is its first slot
    {"x = getRendererSharedMaterialByIndex(a, 1);", "x.name", "Second"},
    {"", "isNULL(getRendererSharedMaterialByIndex(a, 3))", "1"},
    {"", "isNULL(getSharedMaterial(b))", "1"},
    {"m = createMaterial();", "m.shader", "1"},
    {"", "isNULL(createMaterial(\"NoSuchShader\"))", "1"},
};

TEST_F(Components, FetchingComponentsAndMaterials) {
  expectPrintedAfter(*this, kComponents, kPrelude);
  // Comes from the row that asks for "Collider": the script only sees an empty value, so the log
  // is what tells an unknown class name from a component that is not there.
  EXPECT_TRUE(log.contains(L::Error, "Unknown component class Collider"));
}

// Follows the two slots through three runs: {first, second} becomes {first, Third}, then {first,
// first}, then {Fourth, first}. The number of slots stays 2 throughout.
TEST_F(Components, MaterialSlotsAndTiling) {
  // Index 5 is past the end and is ignored; it neither grows the list nor stops the script, so the
  // write to slot 1 still happens. The tiling is set after the material went into the slot and
  // must still show there, which proves that the slot shares the material and does not copy it.
  run(std::string(kPrelude) +
      "m = createMaterial(); m.name = \"Third\"; setRendererSharedMaterialByIndex(a, 5, m); "
      "setRendererSharedMaterialByIndex(a, 1, m); setMaterialTiling(m, 2, 3);");
  // Stops the test here if the count is wrong, because the lines below index the slots directly.
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials()[0], first);
  // The script created this material, so the slot is the way for the test to get hold of it.
  const auto third = renderer->sharedMaterials()[1];
  EXPECT_EQ(third->name, "Third");
  EXPECT_EQ(third->shader()->name(), "Standard");
  EXPECT_EQ(third->mainTextureScale(), glm::vec2(2, 3));
  // A vector works in place of two numbers. Its x and y become the tiling and z is dropped, so (4,
  // 5, 9) gives (4, 5). The material fetched from A is the shared one, so the change reaches first
  // itself.
  run(std::string(kPrelude) + "m = getSharedMaterial(a); setMaterialTiling(m, makeVec3(4, 5, 9)); "
                              "setAllMaterials(a, m);");
  EXPECT_EQ(first->mainTextureScale(), glm::vec2(4, 5));
  // Both slots now hold the same material: the call fills the existing slots and keeps their
  // number.
  EXPECT_EQ(renderer->sharedMaterials(), (std::vector<std::shared_ptr<eng::Material>>{first, first}));
  // Unlike setAllMaterials, this replaces slot 0 alone, so slot 1 keeps first.
  run(std::string(kPrelude) + "m = createMaterial(); m.name = \"Fourth\"; setMaterial(a, m);");
  EXPECT_EQ(renderer->sharedMaterials()[0]->name, "Fourth");
  EXPECT_EQ(renderer->sharedMaterials()[1], first);
}

// B has no renderer of its own, so both calls must look in its children. Child and Twin carry the
// same material, which gives a list of 1, not 2.
TEST_F(Components, SharedMaterialsAreListedOnce) {
  eng::Object* child = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Child", b);
  child->getComponent<eng::MeshRenderer>()->setSharedMaterial(first);
  eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Twin", b)
      ->getComponent<eng::MeshRenderer>()
      ->setSharedMaterial(first);
  EXPECT_EQ(run(std::string(kPrelude) + "printf(getArraySize(getSharedMaterials(b))); x = getSharedMaterial(b); "
                                        "printf(x.name);"),
            (std::vector<std::string>{"1", "First"}));
}

TEST_F(Components, SwitchingComponentsAndColliders) {
  auto* mover = a->addComponent<SVM::ScriptMover>();
  // ScriptMover and MeshRenderer can be switched. MeshFilter is a known class without a switch, so
  // the call logs a warning and changes nothing.
  run(std::string(kPrelude) +
      "setComponentEnabled(a, \"ScriptMover\", 0); setComponentEnabled(a, \"MeshRenderer\", 0); "
      "setComponentEnabled(a, \"MeshFilter\", 0);");
  EXPECT_FALSE(mover->enabled());
  EXPECT_FALSE(renderer->enabled());
  EXPECT_TRUE(log.contains(L::Warning, "Component MeshFilter + not supported"));

  // The order of these two lines matters: setColliderEnabled below acts on the box and leaves the
  // sphere alone.
  auto* box = a->addComponent<eng::BoxCollider>();
  auto* sphere = a->addComponent<eng::SphereCollider>();
  // A trigger flag does not keep a collider from being disabled; the box ends up with both.
  run(std::string(kPrelude) + "setColliderTriggerFlag(a, 1); disableColliders(a);");
  EXPECT_TRUE(box->isTrigger());
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(sphere->enabled());
  // enableColliders turns both back on, then setColliderEnabled turns off just one. The sphere
  // staying on is what separates the single call from the plural ones.
  run(std::string(kPrelude) + "enableColliders(a); setColliderEnabled(a, 0);");
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(sphere->enabled());
  // A missing or absent flag switches nothing.
  run(std::string(kPrelude) + "setColliderEnabled(a, 1); setColliderEnabled(a); setColliderEnabled(a, abs());");
  // Still on from the first call with flag 1. Had the missing or null flag been read as 0, the box
  // would be off.
  EXPECT_TRUE(box->enabled());
}

// The second call on A finds the collider made by the first and adds no other. B has no mesh to
// build from, so it gets no collider.
TEST_F(Components, AConvexMeshColliderOnlyForAMeshWithoutCollider) {
  run(std::string(kPrelude) + "makeSureHasConvexMeshCollider(a); makeSureHasConvexMeshCollider(a); "
                              "makeSureHasConvexMeshCollider(b);");
  const auto colliders = a->getComponents<eng::MeshCollider>();
  ASSERT_EQ(colliders.size(), 1u);
  EXPECT_TRUE(colliders[0]->convex());
  EXPECT_TRUE(colliders[0]->mesh());
  EXPECT_FALSE(b->getComponent<eng::Collider>());
}

// Each row is a call, the log level and the message. The rows vary the reason for refusal: too few
// arguments, a null (abs() without an argument gives one), or a value that is no object, such as 1
// or 5. Class names are case-sensitive, so "rigidbody" is refused where "Rigidbody" works. "Nope"
// and "ScriptTimer" differ too: the first is no type at all, the second is a type that cannot be
// switched. B serves the rows that need an object without a renderer.
const CallMessage kMessages[] = {
    {"addComponent(a)", L::Error, "addComponent - first argument should be an object, second type name"},
    {"addComponent(1, \"Rigidbody\")", L::Error, "addComponent - first argument should be an object"},
    {"addComponent(a, \"rigidbody\")", L::Error, "addComponent rigidbody is not known."},
    {"addComponent(a, \"Collider\")", L::Error, "addComponent Collider is not known."},  // no instances of it
    {"getComponent(a)", L::Warning, "Function_getComponent: requires 2 arguments"},
    {"getComponent(abs(), \"Text\")", L::Error, "getComponent - first argument should be an object"},
    {"ensureHasRigidBody()", L::Error, "Function_ensureHasRigidBody - first argument should be an object"},
    {"addOrGetRigidbody(3)", L::Error, "Function_addOrGetRigidbody - first argument should be an object"},
    {"setComponentEnabled(a, 1)", L::Warning, "Function_setComponentEnabled: requires three arguments"},
    {"setComponentEnabled(a, abs(), 1)", L::Warning, "Function_setComponentEnabled: requires three non-null arguments"},
    {"setComponentEnabled(1, \"X\", 1)", L::Warning, "Function_setComponentEnabled: requires GameObject"},
    {"setComponentEnabled(a, \"Nope\", 1)", L::Warning, "There is no type called Nope"},
    {"setComponentEnabled(a, \"ScriptTimer\", 1)", L::Warning, "Component ScriptTimer + not supported"},
    {"playLoopAnim(a)", L::Warning, "Function_playLoopAnim: requires two arguments!"},
    {"playLoopAnim(1, \"CustomAnim1\")", L::Warning, "Function_playLoopAnim: NULL object given!"},
    {"setAnimator()", L::Warning, "Function_setAnimator: arguments given NULL !"},
    {"setAnimator(a)", L::Warning, "Function_setAnimator: requires two arguments !"},
    {"setAnimator(abs(), a)", L::Warning, "Function_setAnimator: [first argument] requires string, given NULL !"},
    {"setAnimator(a, abs())", L::Warning, "Function_setAnimator: [second argument] requires gameobject, given NULL !"},
    {"setAnimator(1, 2)", L::Warning, "Function_setAnimator: given gameobject is null!"},
    {"setColliderEnabled(1, 1)", L::Warning, "Function_setColliderEnabled: NULL object given"},
    {"setColliderTriggerFlag(a)", L::Warning, "Function_setColliderTriggerFlag: requires two arguments"},
    {"setColliderTriggerFlag(a, abs())", L::Warning, "Function_setColliderTriggerFlag: requires two non-null arguments"},
    {"setColliderTriggerFlag(1, 1)", L::Warning, "Function_setColliderTriggerFlag: requires GameObject"},
    {"disableColliders()", L::Warning, "Function_disableColliders: requires NON-null object"},
    {"enableColliders(5)", L::Warning, "Function_enableColliders: requires NON-null object"},
    {"makeSureHasConvexMeshCollider()", L::Warning, "Function_makeSureHasConvexMeshCollider: NULL object given"},
    {"getSharedMaterial(2)", L::Error, "Function_getSharedMaterial - first argument should be an object"},
    {"getSharedMaterials()", L::Error, "Function_getSharedMaterials - first argument should be an object"},
    {"setMaterial(b, createMaterial())", L::Warning, "Function_setMaterial: this object has no Renderer"},
    {"setMaterial(a, 5)", L::Warning, "Function_setMaterial: requires two NON-null objects"},
    {"getRendererSharedMaterialByIndex(a)", L::Warning, "Function_getRendererSharedMaterialByIndex: requires two arguments"},
    {"getRendererSharedMaterialByIndex(1, 0)", L::Warning, "Function_getRendererSharedMaterialByIndex: given argument is NULL"},
    {"getRendererSharedMaterialByIndex(b, 0)", L::Warning, "Function_getRendererSharedMaterialByIndex: object has no renderer"},
    {"setRendererSharedMaterialByIndex(a, 0)", L::Warning,
     "Function_setRendererSharedMaterialByIndex: requires three arguments"},
    {"setRendererSharedMaterialByIndex(a, 0, 1)", L::Warning, "Function_setRendererSharedMaterialByIndex: given argument is NULL"},
    {"setAllMaterials(a, 1, 2)", L::Warning, "Function_setAllMaterials: requires two arguments"},
    {"setAllMaterials(b, createMaterial())", L::Warning, "Function_setAllMaterials: object has no renderer"},
    {"setMaterialTiling(a, 1, 1)", L::Error, "Function_setMaterialTiling requires Material"},
};

TEST_F(Components, BadCallsLogTheirMessageAndGiveNoValue) {
  expectMessages(*this, kMessages, kPrelude);
  // A refused call must leave the scene as it was. Several rows aim at A's materials and
  // rigidbody, so a call that logs its message but still acts would show up here.
  EXPECT_EQ(renderer->sharedMaterials(), (std::vector<std::shared_ptr<eng::Material>>{first, second}));
  EXPECT_FALSE(a->getComponent<eng::Rigidbody>());
}

}  // namespace
}  // namespace script_api_test
