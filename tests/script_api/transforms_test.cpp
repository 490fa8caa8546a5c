// Transform and hierarchy built-ins on a headless scene: where each source
// of a position or scale comes from, turning and converting, the searches
// through children in their order, and movers whose arrival wakes the
// threads waiting for them.

#include "case_table.h"

#include "engine/scene_data/animator.h"
#include "engine/scene_data/animator_controller.h"
#include "script/script_mover.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// Gives each test a fresh scene: a at the origin, b at (4, 5, 6), and a tree under Root for the
// searches. The C++ pointers and the script variables set by kPrelude refer to the same objects,
// so a test can act from one side and check from the other.
class Transforms : public BuiltinTest {
 public:
  // The order of creation is the order of children, which the hierarchy cases rely on: Left before
  // Right, and Deep, Y, X below Left. Three nodes are named X on purpose, at different depths, so
  // that a search has to choose between them.
  Transforms() {
    manager();
    a = engine.createObject("A");
    b = engine.createObject("B");
    b->setPosition({4, 5, 6});
    root = engine.createObject("Root");
    eng::Object* left = engine.createObject("Left", root);
    // The argument is evaluated first, so Deep is already a child of Left when this X is created
    // below it. That puts Deep ahead of Y and the other X.
    engine.createObject("X", engine.createObject("Deep", left));
    engine.createObject("Y", left);
    engine.createObject("X", left);
    engine.createObject("X", engine.createObject("Right", root));
  }
  // Placed in front of each script body, which is appended directly, so it must end with a
  // complete statement. Cases may then use a, b and r without looking them up.
  static constexpr const char* kPrelude =
      "a = findGameObjectByName(\"A\"); b = findGameObjectByName(\"B\"); r = findGameObjectByName(\"Root\"); ";

  eng::Object* a = nullptr;
  eng::Object* b = nullptr;
  eng::Object* root = nullptr;
};

// Each case starts with a at the origin, unturned and at scale 1.
const StatementCase kPlacing[] = {
    {"setPosition(a, b);", "a.position", "(4.00, 5.00, 6.00)"},
    {"setPosition(a, makeVec3(1, 2, 3));", "a.position", "(1.00, 2.00, 3.00)"},
    {"setPosition(a, 1, 2, 3);", "a.position", "(1.00, 2.00, 3.00)"},
    {"setElementPosition(a, 7);", "a.position", "(7.00, 0.00, 0.00)"},
    {"setLocalPosition(a, 0, 1, 0);", "a.localPosition", "(0.00, 1.00, 0.00)"},
    {"setEulerAngles(a, 0, 90, 0);", "a.eulerAngles", "(0.00, 90.00, 0.00)"},
    {"setScale(a, 2);", "a.localScale", "(2.00, 2.00, 2.00)"},
    {"setScale(a, 1, 2);", "a.localScale", "(1.00, 2.00, 0.00)"},
    {"setScale(a);", "a.localScale", "(0.00, 0.00, 0.00)"},
    {"setElementScale(a, makeVec3(1, 2, 3));", "a.localScale", "(0.00, 0.00, 0.00)"},
    {"setPosition(a, 1, 2, 3); setScale(a, 3); setTransformIdentity(a);", "a.localScale", "(1.00, 1.00, 1.00)"},
    {"setPosition(a, 1, 2, 3); setIdentityLocalTransform(a);", "a.position", "(0.00, 0.00, 0.00)"},
    {"setEulerAngles(a, 0, 90, 0); translate(a, 0, 0, 2);", "a.position", "(2.00, 0.00, 0.00)"},
    {"setEulerAngles(a, 0, 90, 0); translateSelf(a, makeVec3(0, 0, 2));", "a.position", "(2.00, 0.00, 0.00)"},
    {"setEulerAngles(a, 0, 90, 0); translateWorld(a, 0, 0, 2);", "a.position", "(0.00, 0.00, 2.00)"},
    {"rotateSelf(a, 0, 30, 0); rotateSelf(a, 0, 30, 0);", "a.eulerAngles.y", "60"},
    {"rotateWorld(a, 0, -90, 0);", "a.eulerAngles.y", "270"},
    {"addToEulerAngles(a, 0, 45, 0); addToEulerAngles(a, 0, 45, 0);", "a.eulerAngles.y", "90"},
    {"lookAt(a, makeVec3(5, 0, 0));", "a.forward", "(1.00, 0.00, 0.00)"},
    {"lookAt(a, b);", "a.forward.y > 0", "1"},
    {"lookAt(a, makeVec3(5, 0, 0), makeVec3(0, 1, 0), 1);", "a.forward", "(0.00, 0.00, 1.00)"},  // too many
    {"setPosition(a, 1, 0, 0);", "transformPoint(a, 5)", "(1.00, 0.00, 0.00)"},
    {"setPosition(a, 1, 0, 0); setScale(a, 2);", "transformPoint(a, makeVec3(0, 0, 1))", "(1.00, 0.00, 2.00)"},
    {"setPosition(a, 1, 0, 0);", "inverseTransformPoint(a, makeVec3(1, 0, 3))", "(0.00, 0.00, 3.00)"},
    {"setEulerAngles(a, 0, 90, 0);", "transformDirection(a, makeVec3(0, 0, 1))", "(1.00, 0.00, 0.00)"},
    {"setEulerAngles(a, 0, 90, 0);", "inverseTransformDirection(a, makeVec3(1, 0, 0))", "(0.00, 0.00, 1.00)"},
    {"setScale(a, 2); setPosition(a, 9, 9, 9);", "transformVector(a, makeVec3(0, 1, 0))", "(0.00, 2.00, 0.00)"},
    {"setScale(a, 2);", "inverseTransformVector(a, makeVec3(0, 4, 0))", "(0.00, 2.00, 0.00)"},
    {"setPosition(a, 1, 0, 0);", "getTransformVectorMA(a, 2)", "(1.00, 0.00, 2.00)"},
    {"", "getTransformVectorMA(a, 1, 2, 3)", "(3.00, 2.00, 1.00)"},
    {"", "isNULL(transformPoint(makeArray(), makeVec3(1, 1, 1)))", "1"},
};

// A yaw of 90 degrees turns +z to +x, so translate by (0, 0, 2) ends at (2, 0, 0), while
// translateWorld stays on z. One number means x alone for a position but all axes for setScale,
// and absent scale components become 0. Points take scale and position: (0, 0, 1) at scale 2 from
// (1, 0, 0) gives (1, 0, 2). Vectors take the scale but not the position, so (0, 1, 0) becomes (0,
// 2, 0). getTransformVectorMA with 1, 2, 3 on an unturned object moves 1 along z, 2 along y and 3
// along x.
TEST_F(Transforms, PlacingTurningAndConverting) {
  for (const StatementCase& c : kPlacing) {
    // The rows share one object, so position, rotation and scale are all put back before each of
    // them; otherwise a turn or scale left by one row would change the result of the next. b needs
    // no reset, since the rows only read it.
    a->setPosition(glm::vec3(0.0f));
    a->setRotation(eng::identityQuat());
    a->setLocalScale(glm::vec3(1.0f));
    // The statements run first and may be empty; the expression is then printed as the only line.
    // Angles come back in the range from 0 up to 360, which is why a world turn of -90 prints 270.
    const std::string body = std::string(kPrelude) + c.statements + " printf(" + c.expression + ");";
    EXPECT_EQ(run(body), (std::vector<std::string>{c.expected})) << c.statements << " " << c.expression;
  }
}

// Root -> {Left -> {Deep -> {X}, Y, X}, Right -> {X}}.
const StatementCase kHierarchy[] = {
    {"", "getChildCount(r)", "2"},
    {"x = getChild(r, 1);", "x.name", "Right"},
    {"", "arrayToStrings(getChildrenOf(r))", "[Object=Left], [Object=Right]"},
    {"x = getFirstChild(r);", "x.name", "Left"},
    {"x = getLastChild(r);", "x.name", "Right"},
    {"", "isNULL(getFirstChild(a))", "1"},
    {"x = findChild(r, \"Left/Deep\");", "x.name", "Deep"},
    {"", "isNULL(findChild(r, \"Deep\"))", "1"},
    // Every node's children are looked at before its subtrees are entered, in
    // child order: Left's own X comes before the X below Deep, Right's after both.
    {"x = findDeepChild(r, \"X\"); p = x.parent;", "p.name", "Left"},
    {"x = findDeepChildren(r, \"X\", \"Y\", \"Right\");", "getArraySize(x)", "5"},
    {"y = getArrayElement(x, 0); p = y.parent;", "p.name", "Left"},
    {"y = getArrayElement(x, 1); p = y.parent;", "p.name", "Deep"},
    {"y = getArrayElement(x, 2); p = y.parent;", "p.name", "Right"},
    {"y = getArrayElement(x, 3);", "y.name", "Y"},
    {"", "getSibilingIndex(getLastChild(r))", "1"},
    {"setAsFirstSibling(getLastChild(r));", "arrayToStrings(getChildrenOf(r))", "[Object=Right], [Object=Left]"},
    {"setSibilingIndex(getFirstChild(r), 1);", "arrayToStrings(getChildrenOf(r))", "[Object=Left], [Object=Right]"},
    {"setAsLastSibling(getFirstChild(r));", "arrayToStrings(getChildrenOf(r))", "[Object=Right], [Object=Left]"},
    {"setParent(a, b);", "getChildCount(b)", "0"},
    {"setParentAndSetIdentityPosRotScale(a, b);", "getChildCount(b)", "0"},
    {"", "isNULL(getAnimatorBone(a, \"Head\"))", "1"},
    {"", "isNULL(getSubNodePositionWorld(a, 0))", "1"},
};

// The rows depend on their order. The array x from findDeepChildren is read by the four rows after
// it, and each sibling change starts from the order left by the one before: Right, Left, then
// Left, Right, then Right, Left again.
TEST_F(Transforms, Hierarchy) {
  // findDeepChildren groups its result by the names in the order given: three X, one Y and one
  // Right make 5, so index 3 is Y. findChild follows a path from the node, so "Left/Deep" is found
  // while "Deep" alone, not a direct child of Root, gives no value.
  expectPrintedAfter(*this, kHierarchy, kPrelude);
  // Several rows look for something that does not exist, such as the first child of a. Finding
  // nothing is an ordinary answer there and must not be logged as a problem.
  EXPECT_TRUE(problems().empty()) << problems().front();
}

// The bone name is first translated to a node name by the avatar, and the node is then searched
// for below the object that carries the animator.
TEST_F(Transforms, AnimatorBonesByHumanoidName) {
  auto avatar = std::make_shared<eng::Avatar>();
  // Only Head is mapped, and its node name differs from the bone name, so a plain search for
  // "Head" among the children could not pass the test.
  avatar->bones = {{eng::HumanBone::Head, "mixamo_head"}};
  // The node sits two levels below a, under spine, so looking at direct children alone would miss
  // it.
  engine.createObject("mixamo_head", engine.createObject("spine", a));
  a->addComponent<eng::Animator>()->avatar = avatar;
  // The three NULL cases fail for different reasons: "head" differs in case from the bone name,
  // LeftHand has no entry in this avatar, and b has no animator. As the check at the end shows,
  // none of them logs a problem.
  EXPECT_EQ(run(std::string(kPrelude) + "h = getAnimatorBone(a, \"Head\"); printf(h.name); "
                                        "printf(isNULL(getAnimatorBone(a, \"head\"))); "
                                        "printf(isNULL(getAnimatorBone(a, \"LeftHand\"))); "
                                        "printf(isNULL(getAnimatorBone(b, \"Head\")));"),
            (std::vector<std::string>{"mixamo_head", "1", "1", "1"}));
  EXPECT_TRUE(problems().empty()) << problems().front();
}

// Each wait call suspends the script until the movement before it has finished, so the printed
// values are end positions. If a wait returned early, a position part of the way would be printed;
// if it never woke, the later lines would be missing.
TEST_F(Transforms, AMoverWakesTheThreadWaitingForIt) {
  // An ASSERT, because the frame counts and positions below mean nothing if the script did not
  // start.
  ASSERT_TRUE(start(std::string(kPrelude) +
                    "moveTowardsPosition(a, makeVec3(0, 0, 1), 2); waitForMoveDone(a); printf(a.position); "
                    "moveTowardsWorldOffset(a, makeVec3(1, 0, 0), 10); waitForMoveDone(a); printf(a.position); "
                    "rotateTowardsLocalEulerAngles(a, makeVec3(0, 90, 0), 180); waitForRotationDone(a); "
                    "printf(a.localEulerAngles); lerpPosRotTowardsTransform(a, b, 50); waitForMoveDone(a); "
                    "printf(a.position);"));
  // The script spans many frames here, so it is started above and then driven frame by frame, and
  // the number of frames it took is kept for the bounds below.
  const int frames = runToEnd(600);
  // The second move is an offset from where the first ended, so (0, 0, 1) plus (1, 0, 0) gives (1,
  // 0, 1). The last one takes its target from b, which stands at (4, 5, 6).
  EXPECT_EQ(printed(), (std::vector<std::string>{"(0.00, 0.00, 1.00)", "(1.00, 0.00, 1.00)", "(0.00, 90.00, 0.00)",
                                                  "(4.00, 5.00, 6.00)"}));
  // Half a second at 2 units a second, then about a tenth, half a second and a fifth.
  EXPECT_GT(frames, 60);
  // The bounds are loose on purpose of rounding to whole frames: the lower one fails if a mover
  // jumps straight to its target, the upper one if a thread is woken long after the arrival.
  EXPECT_LT(frames, 120);
  // One mover and one rotator, reused by each call.
  EXPECT_EQ(a->getComponents<SVM::ScriptMover>().size(), 1u);
  EXPECT_EQ(a->getComponents<SVM::ScriptRotater>().size(), 1u);
}

// The rows separate three kinds of bad input: too few arguments, a NULL value from abs(), and a
// value of the wrong type such as 1 where an object is needed. setPosition has a different message
// for each. For getChild, both 5 and -1 lie outside the valid indices 0 and 1 of Root. Texts and
// levels are matched as the built-ins give them, and related built-ins can differ: transformVector
// warns about a missing argument where inverseTransformVector reports an error.
const CallMessage kMessages[] = {
    {"setPosition(a)", L::Error,
     "setPosition - requires two arguments - object and position (vec3, 3 floats or source gameobject)"},
    {"setPosition(abs(), 1)", L::Error, "setPosition - first argument is NULL"},
    {"setPosition(a, abs())", L::Error, "setPosition - second argument is NULL"},
    {"setPosition(1, 1)", L::Error, "setPosition - first argument should be an object"},
    {"setLocalPosition(1, 1)", L::Error, "Function_setLocalPosition - first argument should be an object"},
    {"setEulerAngles(a)", L::Error, "Function_setEulerAngles - requires two arguments"},
    {"setScale(1)", L::Error, "setScale - first argument should be an object"},
    {"setIdentityLocalTransform(1)", L::Warning, "setIdentityLocalTransform: NULL object given"},
    {"translate(a)", L::Warning, "Function_translate: requires at least 2 arguments"},
    {"translateSelf(a)", L::Error, "Function_translateSelf: requires two arguments"},
    {"translateWorld(a)", L::Error, "Function_translateWorld: requires two arguments"},
    {"rotateSelf(1, 2, 3, 4)", L::Error, "Function_rotateSelf: No gameobject."},
    {"rotateWorld()", L::Error, "Function_rotateWorld: No gameobject."},
    {"addToEulerAngles(makeArray())", L::Error, "Function_addToEulerAngles: No gameobject."},
    {"lookAt(a)", L::Warning, "Function_lookAt: requires at least 2 arguments"},
    {"transformPoint(a)", L::Error, "Function_transformPoint: requires two arguments"},
    {"transformVector(a)", L::Warning, "Function_transformVector: requires 2 arguments"},
    {"inverseTransformVector(a)", L::Error, "Function_inverseTransformVector: requires two arguments"},
    {"getTransformVectorMA(a)", L::Warning, "Function_getTransformVectorMA: requires 4 argsuments"},
    {"getTransformVectorMA(1, 2)", L::Warning, "Function_getTransformVectorMA: first argument must be NOT-NULL"},
    {"moveTowardsPosition(a, 1)", L::Warning, "Function_moveTowardsPosition: requires 3 arguments"},
    {"moveTowardsWorldOffset(1, 2, 3)", L::Warning,
     "Function_moveTowardsWorldOffset: first arugment should be objevt, tranfsorm"},
    {"lerpPosRotTowardsTransform(a, b)", L::Warning, "Function_lerpPosRotTowardsTRansform: requires 3 arguments"},
    {"rotateTowardsLocalEulerAngles(a)", L::Warning, "Function_rotateTowardsLocalEulerAngles: requires 3 arguments"},
    {"getChildCount(5)", L::Warning, "Function_getChildCount: requires NON-null object"},
    {"getChild(r)", L::Warning, "Function_getChild: requires NON-null object and indx"},
    {"getChild(1, 1)", L::Warning, "Function_getChild: requires NON-null object"},
    {"getChild(r, abs())", L::Warning, "Function_getChild: requires valid index"},
    {"getChild(r, 5)", L::Warning, "Function_getChild: child index out of range"},
    {"getChild(r, -1)", L::Warning, "Function_getChild: child index out of range"},
    {"getChildrenOf()", L::Warning, "Function_getChildrenOf: requires NON-null object"},
    {"getFirstChild(r, 1)", L::Warning, "Function_getFirstChild: NULL args given"},
    {"getLastChild(abs())", L::Warning, "Function_getLastChild: NULL object given"},
    {"findChild()", L::Error, "Function_findChild: requires GO, check "},
    {"findChild(r)", L::Error, "Function_findChild: requires two arguments, check "},
    {"findChild(r, abs())", L::Error, "Function_findChild: requires name, check "},
    {"findDeepChild(abs(), 1)", L::Error, "Function_findDeepChild: requires GO"},
    {"findDeepChild(r)", L::Error, "Function_findDeepChild: requires two arguments"},
    {"findDeepChildren(r, abs())", L::Error, "Function_findDeepChildren: requires  at least one name"},
    {"getSibilingIndex(a, b)", L::Error, "Function_getSibilingIndex: requires one argument"},
    {"setSibilingIndex(a)", L::Error, "Function_setSibilingIndex: requires 2 arguments"},
    {"setSibilingIndex(abs(), 1)", L::Error, "Function_setSibilingIndex: first argument is NULL"},
    {"setSibilingIndex(1, 1)", L::Error, "Function_setSibilingIndex: first argument should have a transform"},
    {"getAnimatorBone()", L::Error, "Function_getAnimatorBone: requires GO"},
    {"getAnimatorBone(a)", L::Error, "Function_getAnimatorBone: requires two arguments"},
    {"getAnimatorBone(a, abs())", L::Error, "Function_getAnimatorBone: requires name"},
    {"setParent()", L::Warning, "Function_setParent: NULL args given"},
    {"setParent(a)", L::Warning, "Function_setParent: requires 2 arguments"},
    {"setParent(abs(), a)", L::Warning, "Function_setParent: NULL arg given"},
    {"setParent(1, a)", L::Warning, "Function_setParent: NULL object given"},
    {"setParent(a, abs())", L::Warning, "Function_setParent: NULL arg 2 given"},
    {"setParentAndSetIdentityPosRotScale(a, 1)", L::Warning,
     "Function_setParentAndSetIdentityPosRotScale: NULL object 2 given"},
    {"getSubNodePositionLocal()", L::Warning, "Function_getSubNodePositionLocal:  requires argument"},
    {"getSubNodeDirectionWorld(a)", L::Warning, "Function_getSubNodeDirectionWorld: requires at least 2 arguments"},
    {"getSubNodeDirectionLocal(1, 2)", L::Warning, "Function_getSubNodeDirectionLocal first argument should be go"},
};

TEST_F(Transforms, BadCallsLogTheirMessageAndGiveNoValue) {
  // The prelude is needed here too, since the calls name a, b and r; a row meant to fail on its
  // second argument has to pass a real object as the first.
  expectMessages(*this, kMessages, kPrelude);
  // a starts at the origin and many rows name it as their target, so a rejected call that still
  // moved it, for example by treating a missing position as some other value, would show up here.
  EXPECT_EQ(a->position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace script_api_test
