// Array built-ins run through the interpreter: indices at and past the
// ends, sharing by reference, and the removals.

#include "case_table.h"

#include "script/array_cycles.h"
#include "script/svm_object.h"

namespace script_api_test {
namespace {

using Arrays = BuiltinTest;

// a holds 10, 20, 30 before each case.
const ExpressionCase kReads[] = {
    {"getArraySize(a)", "3"},
    {"getSize(makeArray())", "0"},
    {"size(a)", "3"},
    {"size(5)", "NULL"},
    {"getArrayElement(a, 0)", "10"},
    {"getArrayElement(a, 2.9)", "30"},
    {"getArrayElement(a, 5)", "NULL"},
    {"getArrayElement(a, -1)", "NULL"},
    {"clampArrayIndex(a, 7)", "2"},
    {"clampArrayIndex(a, -3)", "0"},
    {"clampArrayIndex(makeArray(), 1)", "-1"},
    {"wrapArrayIndex(a, 7)", "0"},
    {"wrapArrayIndex(a, -1)", "2"},
    {"wrapArrayIndex(a, -5)", "2"},
    {"wrapArrayIndex(a, 1)", "1"},
    {"wrapArrayIndex(makeArray(), -1)", "-1"},
    {"wrapArrayIndex(makeArray(), 4)", "0"},
    {"findArrayElement(makeArray(1, \"2\", 3), 2)", "1"},
    {"findArrayElement(a, 40)", "-1"},
    {"findArrayElement(makeArray(), 1)", "-1"},
    {"findArrayElement(makeArray(abs(), 0), 0)", "1"},
    {"findArrayElement(makeArray(0, 1), abs())", "NULL"},  // an absent value is not looked for
    {"arrayToStrings(makeArray(1, \"b\", 3))", "1, b, 3"},
    {"arrayToStrings(makeArray())", ""},
    {"arrayToStrings(7)", ""},
    {"arrayToStrings()", "NULL"},
    {"chooseRandomly(\"x\")", "x"},
    {"chooseRandomly(makeArray(\"only\"))", "only"},
    {"chooseRandomly(makeArray())", "NULL"},
    {"chooseRandomly()", "NULL"},
    {"getArraySize(randomizeArrayOrder(a))", "3"},
};

// All rows run in one script on one shared a, so the shuffling row stands last, after the reads by
// index. Wrapping is not a modulo: past the end gives 0 and below zero gives the last index, so
// with three elements 7 gives 0 (not 1) and -5 gives 2 (not 1). On an empty array the last index
// is size - 1 = -1, which is why -1 gives -1 there while 4 gives 0.
TEST_F(Arrays, Reads) { expectPrinted(*this, kReads, "a = makeArray(10, 20, 30); "); }

// The statements are pasted between the array's creation and the final printf, so each needs its
// own closing semicolon.
struct Change {
  const char* statements;
  const char* expected;  // arrayToStrings(a) afterwards
};

// Index 3 equals the size: setArrayElement refuses it, while insertToArray takes it as an append
// and ignores 4 and -1. b = a shares one array, but makeArray(a) builds a new one with a as its
// element, so adding to it leaves a at three elements.
const Change kChanges[] = {
    {"setArrayElement(a, 1, 5);", "10, 5, 30"},
    {"setArrayElement(a, 3, 5);", "10, 20, 30"},
    {"addToArray(a, 40);", "10, 20, 30, 40"},
    {"addToArrayEnd(a, \"x\");", "10, 20, 30, x"},
    {"addToArrayFront(a, 0);", "0, 10, 20, 30"},
    {"insertToArray(a, 1, 15);", "10, 15, 20, 30"},
    {"insertToArray(a, 3, 40);", "10, 20, 30, 40"},
    {"insertToArray(a, 4, 50); insertToArray(a, -1, 0);", "10, 20, 30"},
    {"addToArray(a, abs());", "10, 20, 30, NULL"},
    {"b = a; addToArray(b, 40);", "10, 20, 30, 40"},
    {"addToArray(makeArray(a), 1);", "10, 20, 30"},
    {"removeFromArray(a, 20);", ""},  // no element has a scene object: all count as the same
    {"removeFromArray(a, abs());", "10, 20, 30"},  // an absent value has no effect
};

TEST_F(Arrays, Changes) {
  for (const Change& c : kChanges) {
    // Every row gets its own script and fresh array, so no change carries over to the next row.
    EXPECT_EQ(run(std::string("a = makeArray(10, 20, 30); ") + c.statements + " printf(arrayToStrings(a));"),
              (std::vector<std::string>{c.expected}))
        << c.statements;
  }
}

TEST_F(Arrays, OutOfRangeWriteIsReported) {
  // With three elements the last valid index is 2, so 3 is the first one refused.
  run("a = makeArray(1, 2, 3); setArrayElement(a, 3, 9);");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "setArrayElement: SVM array index out of range (3) while size is 3"));
}

TEST_F(Arrays, ShuffleKeepsTheElements) {
  // The order is random, so the checks use what no order changes: 1 + 2 + 3 + 4 + 5 + 6 = 21, and
  // the size.
  EXPECT_EQ(run("a = makeArray(1, 2, 3, 4, 5, 6); shuffleArray(a); s = 0; i = 0; "
                "while (i < 6) { s += getArrayElement(a, i); i += 1; } printf(s); printf(getSize(a));"),
            (std::vector<std::string>{"21", "6"}));
}

TEST_F(Arrays, ChooseRandomlyPicksEachArgument) {
  // A sum of 100 shows that every draw gave 1 or 2, and the two other prints that neither was left
  // out.
  EXPECT_EQ(run("n1 = 0; n2 = 0; i = 0; while (i < 100) { r = chooseRandomly(1, 2); if (r == 1) { n1 += 1; } "
                "if (r == 2) { n2 += 1; } i += 1; } printf(n1 + n2); printf(n1 > 0); printf(n2 > 0);"),
            (std::vector<std::string>{"100", "1", "1"}));
}

TEST_F(Arrays, AnArrayChangedInAnotherThreadIsChangedForBoth) {
  // The delay lets grow run before the print; without it the list could be read before 2 is added.
  EXPECT_EQ(run("a = makeArray(1); startThread(\"grow\", 0, a); delay_frames(2); printf(arrayToStrings(a));",
                "void grow(var list) { addToArray(list, 2); }\n"),
            (std::vector<std::string>{"1, 2"}));
}

TEST_F(Arrays, ArraysThatHoldThemselvesAreFreedOnceTheScriptDropsThem) {
  // Taken before the script runs, since the count covers every live array and not just those of
  // this test.
  const std::size_t before = SVM::arrayCycles::liveArrays();
  // This builds a = [1, a, b] and b = [a], a loop through itself and one through another array.
  // Element 2 of a is b, whose element 0 is a again, hence size 3.
  EXPECT_EQ(run("a = makeArray(1); addToArray(a, a); b = makeArray(a); addToArray(a, b); "
                "printf(getArraySize(getArrayElement(getArrayElement(a, 2), 0)));"),
            (std::vector<std::string>{"3"}));
  // Freeing may come some frames after the script ends, so up to 61 frames, just over a second,
  // are stepped, stopping early once the count is back.
  for (int frame = 0; frame < 61 && SVM::arrayCycles::liveArrays() > before; ++frame) engine.step(1.0f / 60.0f);
  EXPECT_EQ(SVM::arrayCycles::liveArrays(), before);
}

class ArraysWithObjects : public BuiltinTest {
 protected:
  // The objects exist before any script runs, so that $Alpha and $Beta can name them.
  ArraysWithObjects() {
    for (const char* name : {"Alpha", "Beta"}) SVM::ScriptManager::getSVMObject(engine.createObject(name));
  }
};

TEST_F(ArraysWithObjects, RemovingAnObjectRemovesEveryReferenceToIt) {
  // Both references go, at 0 and 3, and the rest keep their order. The number 1 stays because it
  // has no scene object to match Alpha's.
  EXPECT_EQ(run("a = makeArray($Alpha, 1, $Beta, $Alpha); removeFromArray(a, $Alpha); printf(arrayToStrings(a));"),
            (std::vector<std::string>{"1, [Object=Beta]"}));
}

TEST_F(ArraysWithObjects, FindComparesObjectsByWhatTheyStandFor) {
  // The last search looks for an array inside another and finds it at 0, so arrays can be sought
  // as well as objects and numbers.
  EXPECT_EQ(run("a = makeArray($Alpha, 7, $Beta); printf(findArrayElement(a, $Beta)); "
                "printf(findArrayElement(a, 7)); printf(findArrayElement(makeArray(a, 1), a));"),
            (std::vector<std::string>{"2", "1", "0"}));
}

TEST_F(ArraysWithObjects, RemoveDeadOrNullKeepsLiveObjects) {
  // The number 3 goes along with the absent value, because it stands for no scene object.
  EXPECT_EQ(run("a = makeArray($Alpha, abs(), 3, $Beta); removeDeadOrNullGameObjectsFromArray(a); "
                "printf(arrayToStrings(a));"),
            (std::vector<std::string>{"[Object=Alpha], [Object=Beta]"}));
}

}  // namespace
}  // namespace script_api_test
